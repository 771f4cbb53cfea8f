#pragma once

#include <QString>

class Prompts;
class QWidget;

// The name a save dialog gave, with the suffix the file must have. The dialog itself asked about
// a name that already had it; for a name the suffix was added to, the user is asked before an
// existing file is replaced. Empty when cancelled or the user would rather not replace it.
QString SaveNameWithSuffix(Prompts& prompts, QWidget* parent, const QString& path, const QString& suffix);
