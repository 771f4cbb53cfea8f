#pragma once

#include "render/SupplementDrawing.h"

#include <QList>
#include <QString>

#include <array>
#include <cstddef>

class QAction;
class QObject;

// The window's commands, named by type so that a misspelt one does not compile. Each action keeps
// the command's original name as its objectName, for what finds it from outside the code.
enum class Command {
    ImportFromExcel,
    OpenTemplate,
    SharedData,
    BlankAppearance,
    SideSwitch,
    SetClass,
    BlankSettings,
    Undo,
    OpenBlank,
    SaveBlankSettings,
    SaveBlankAs,
    RestoreDefaultBlank,
    Fonts,
    Print,
    SelectPrinter,
    PrintToPdf,
    PrintAll,
    PrintAllToPdf,
    ShowPartialPrintPanel,
    AdaptToPrinter,
    Help,
    CheckUpdate,
    ShowAbout,
    TwoRowsAvg,
    ShowDpaFreeGenderEnding,
    ShowMedalGenderEnding,
    AllowDopBottomRow,
    AllowDopTopRow,
    PrintUnprinted,
    MarkSpoiled,
    PrintJournal,
    IssuedRegister,
    SpoiledAct,
    Count
};
inline constexpr std::size_t CommandCount = static_cast<std::size_t>(Command::Count);

// A row of the command table: what differs from a plain command, which is enabled and not
// checkable.
struct CommandSpec {
    Command id = Command::Count;
    const char* name = "";
    const char* caption = "";
    const char* shortcut = ""; // empty: none
    bool checkable = false;
    bool checkedAtStart = false;
    bool enabledAtStart = true; // false: enabled once there is something to work on
    const char* hint = "";      // the program's own light markup: b, i, u, p, br; empty: none
};

// The table, in the order of `Command`.
const std::array<CommandSpec, CommandCount>& CommandTable();
// A command's caption, for the dialogs it opens.
QString CommandCaption(Command command);

// The hint markup as a tooltip: Qt renders the same tags once the text is marked as rich text.
QString HintToToolTip(const QString& hint);

// One QAction per command of the table and per print group (whose captions the print layer
// writes), owned by `owner`.
class Commands {
public:
    static constexpr std::size_t GroupCount = 9;

    explicit Commands(QObject& owner);

    QAction* operator[](Command command) const { return fixed_[static_cast<std::size_t>(command)]; }
    // The toggle of one print group, by its switch in the drawing's options.
    QAction* group(bool PrintGroups::*member) const;
    // The nine toggles in the partial-print panel's order.
    const std::array<QAction*, GroupCount>& groups() const { return groups_; }
    // Every action, for the window's shortcuts.
    QList<QAction*> all() const;

private:
    std::array<QAction*, CommandCount> fixed_{};
    std::array<QAction*, GroupCount> groups_{};
};
