#pragma once

#include <QHash>
#include <QString>

#include <vector>

class QAction;
class QObject;

// The window's command table: every command with its caption, shortcut, kind and start state.
struct CommandSpec {
    const char* name;
    const char* caption;
    const char* shortcut; // empty: none
    bool checkable;
    bool checkedAtStart;
    bool enabledAtStart; // before the window disables the commands whose work is not wired yet
    const char* hint;    // the program's own light markup: b, i, u, p, br
};

const std::vector<CommandSpec>& CommandTable();

// The hint markup as a tooltip: Qt renders the same tags once the text is marked as rich text.
QString HintToToolTip(const QString& hint);

// Creates one QAction per command, owned by `owner`, with the command's name as objectName.
QHash<QString, QAction*> CreateCommands(QObject* owner);
