#pragma once

#include <QHash>
#include <QString>

#include <vector>

class QAction;
class QObject;

// The window's command table: every command with its caption, shortcut, kind and start state.
// Rows name what differs from a plain command, which is enabled and not checkable.
struct CommandSpec {
    const char* name = "";
    const char* caption = "";
    const char* shortcut = ""; // empty: none
    bool checkable = false;
    bool checkedAtStart = false;
    bool enabledAtStart = true; // false: enabled once there is something to work on
    const char* hint = "";      // the program's own light markup: b, i, u, p, br
};

const std::vector<CommandSpec>& CommandTable();
// A command's caption by its name, for the dialogs it opens.
QString CommandCaption(const char* name);

// The hint markup as a tooltip: Qt renders the same tags once the text is marked as rich text.
QString HintToToolTip(const QString& hint);

// Creates one QAction per command, owned by `owner`, with the command's name as objectName.
QHash<QString, QAction*> CreateCommands(QObject* owner);
