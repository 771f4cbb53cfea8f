#pragma once

#include <QStringList>

class QTextStream;

// `marvuta check SHEET [--json] [--old-blank]`: imports a grade sheet without a window and prints
// what the window would show, with the stored blank pattern unless --old-blank overrides it. Exit status 0 when the sheet imports (warnings included), 1 when it cannot
// be imported, 2 for a usage error.
int RunCheckCommand(const QStringList& args, QTextStream& out, QTextStream& err);
