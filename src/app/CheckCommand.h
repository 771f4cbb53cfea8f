#pragma once

#include <QStringList>

class QTextStream;

// `marvuta check SHEET [--json] [--layout FILE.blf] [--shared FILE.ini] [--old-blank]`: imports a
// grade sheet without a window and prints what the window would show, with the run's settings as
// `print` settles them (LoadRunSettings). Exit status 0 when the sheet imports (warnings included),
// 1 when it cannot be imported or an override cannot be used, 2 for a usage error.
int RunCheckCommand(const QStringList& args, QTextStream& out, QTextStream& err);
