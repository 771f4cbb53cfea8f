#pragma once

#include "render/SupplementDrawing.h"

#include <QString>

#include <array>
#include <span>

class QAction;
class QObject;
class QWidget;

// One of the nine toggle commands that switch a print group on and off.
struct PrintGroupCommand {
    const char* Name; // the action's objectName
    TBlankSide Side;
    QString CheckText; // the panel's check box
    QString Hint;
    bool PrintGroups::*Group;
};

// The nine commands in the panel's order: the five of the spread, then the four of the back side.
const std::array<PrintGroupCommand, 9>& PrintGroupCommands();

// The nine checked states, in the commands' order, as the drawing reads them.
PrintGroups PrintGroupsFrom(const std::array<bool, 9>& checked);
// The same from the window's nine actions, in the commands' order.
PrintGroups PrintGroupsFrom(std::span<QAction* const> actions);

// Nine checkable actions, all checked, named, captioned and hinted as the commands are.
std::array<QAction*, 9> CreatePrintGroupActions(QObject* parent);

namespace PartialPrintTexts {
QString ShowPanelCaption(); // acShowPartialPrintPanel
QString ShowPanelHint();
QString Title();
} // namespace PartialPrintTexts

// btnShowPartialPrintPanel's caption warns (red, bold) while any group is off, so a partial print
// is never started by mistake.
bool PartialPrintWarns(const PrintGroups& groups);
// Sets that caption: red RGB(255, 0, 0) and bold when it warns, the normal window-text colour and
// regular otherwise.
void StyleShowPartialPrintButton(QWidget* button, const PrintGroups& groups);
