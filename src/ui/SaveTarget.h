#pragma once

#include <QString>

class Prompts;
class QWidget;

// The file a save dialog's answer names: `suffix` added when the user typed none. The dialog asked
// about an existing file of the name it returned, not about the one with the suffix added, so that
// one's replacement is asked here. Empty when the dialog was cancelled or the user said No.
QString WithSuffixAsked(Prompts& prompts, QWidget* parent, const QString& path, const QString& suffix);
