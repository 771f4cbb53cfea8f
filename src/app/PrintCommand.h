#pragma once

#include <QStringList>

class QTextStream;

// `marvuta print SHEET (--out FILE.pdf | --printer NAME) [--side spread|back|both] [--layout FILE.blf]
// [--shared FILE.ini] [--pupil N] [--old-blank]`: prints graduates' supplements without a window,
// with the window's own drawing. Exit status 0 when every page was printed, 1 when nothing was
// (the reason in Ukrainian on `err`), 2 for a usage error.
int RunPrintCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// The command's help text.
QString PrintCommandUsage();
