#pragma once

#include <QStringList>

class QTextStream;

// `marvuta settings show | export FILE.ini | import FILE.ini`: the settings store as plain INI
// text, so it can be inspected, moved to another computer and scripted. Exit status 0 on success,
// 1 when a file cannot be read or written or holds a bad value, 2 for a usage error.
int RunSettingsCommand(const QStringList& args, QTextStream& out, QTextStream& err);
