#pragma once

#include "render/SupplementDrawing.h"

#include <QString>

#include <array>

// One of the nine toggle commands that switch a print group on and off: the only place their
// captions and hints are written; the window's command table and the panel take them from here.
struct PrintGroupCommand {
    const char* Name; // the action's objectName
    TBlankSide Side;
    const char* CheckText; // UTF-8: the command's caption and the panel's check box
    const char* Hint;      // UTF-8, the program's light markup
    bool PrintGroups::*Group;
};

// The nine commands in the panel's order: the five of the spread, then the four of the back side.
const std::array<PrintGroupCommand, 9>& PrintGroupCommands();

namespace PartialPrintTexts {
QString Title();
} // namespace PartialPrintTexts
