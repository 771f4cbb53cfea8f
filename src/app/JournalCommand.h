#pragma once

#include <QStringList>

class QTextStream;

// `marvuta journal show [--json]` and `marvuta journal export register|spoiled FILE` (.pdf, and for
// the register also .xlsx), for the school year of the stored shared data unless `--year YYYY` or
// `--shared FILE.ini` says otherwise. Exit status 0 on success, 1 on a failure (the reason on `err`),
// 2 for a usage error.
int RunJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err);

QString JournalCommandUsage();
