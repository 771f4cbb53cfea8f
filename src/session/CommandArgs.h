#pragma once

#include "session/RunSettings.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

class QTextStream;

// A subcommand's arguments: flags, options with a value, and the rest in order.
struct CommandArgs {
    QStringList positional;
    QSet<QString> flags;
    QHash<QString, QString> values;
    bool help = false; // --help or -h anywhere

    bool has(const QString& flag) const { return flags.contains(flag); }
    QString value(const QString& option) const { return values.value(option); }
    // --shared, --layout and --old-blank, which every command that prints or checks takes.
    RunOverrides overrides() const;
};

// The option names every settling command takes.
QStringList RunFlags();  // --old-blank
QStringList RunValued(); // --shared, --layout

// `flags` take no value; each of `valued` takes the next argument, which must not itself be an
// option. nullopt with the reason for an unknown option, a value missing, or more positional
// arguments than `maxPositional`.
std::optional<CommandArgs> ParseCommandArgs(const QStringList& args, const QStringList& flags,
                                            const QStringList& valued, qsizetype maxPositional,
                                            QString* problem);

// What every command answers to --help (its usage on standard output, 0) and to arguments it cannot
// take (the problem and its usage on standard error, 2); nullopt when the command goes on.
std::optional<int> HelpOrMisuse(const std::optional<CommandArgs>& parsed, bool usable, const QString& problem,
                                const QString& usage, QTextStream& out, QTextStream& err);

// A message of the program as a terminal shows it: "\r" breaks as new lines, no blank edges.
QString TerminalText(const QString& message);

// A command's failure on standard error as "Помилка: …"; its exit status, 1.
int ReportError(QTextStream& err, const QString& message);

// The notices of a settled run on standard error, each once.
void ReportNotices(const std::vector<RunNotice>& notices, QTextStream& err);
