#include "session/CommandArgs.h"

#include "data/TextUtils.h"

#include <QTextStream>

RunOverrides CommandArgs::overrides() const {
    return {value(QStringLiteral("--shared")), value(QStringLiteral("--layout")),
            has(QStringLiteral("--old-blank"))};
}

QStringList RunFlags() {
    return {QStringLiteral("--old-blank")};
}

QStringList RunValued() {
    return {QStringLiteral("--shared"), QStringLiteral("--layout")};
}

std::optional<CommandArgs> ParseCommandArgs(const QStringList& args, const QStringList& flags,
                                            const QStringList& valued, qsizetype maxPositional,
                                            QString* problem) {
    CommandArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
        } else if (flags.contains(arg)) {
            parsed.flags.insert(arg);
        } else if (valued.contains(arg)) {
            // A value that looks like an option is a forgotten value, not a file named "--json".
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--"))) {
                *problem = QStringLiteral("Параметр %1 потребує значення.").arg(arg);
                return std::nullopt;
            }
            parsed.values.insert(arg, args.at(++i));
        } else if (arg.startsWith(QLatin1String("--")) || parsed.positional.size() >= maxPositional) {
            *problem = QStringLiteral("Невідомий параметр: %1").arg(arg);
            return std::nullopt;
        } else {
            parsed.positional << arg;
        }
    }
    return parsed;
}

QString TerminalText(const QString& message) {
    return TextUtils::PlainLines(message).trimmed();
}

int ReportError(QTextStream& err, const QString& message) {
    err << "Помилка: " << TerminalText(message) << "\n";
    return 1;
}

void ReportNotices(const std::vector<RunNotice>& notices, QTextStream& err) {
    for (const RunNotice& notice : notices)
        err << "Увага: " << TerminalText(notice.text) << "\n";
}

std::optional<int> HelpOrMisuse(const std::optional<CommandArgs>& parsed, bool usable, const QString& problem,
                                const QString& usage, QTextStream& out, QTextStream& err) {
    if (parsed && parsed->help) {
        out << usage;
        return 0;
    }
    if (parsed && usable)
        return std::nullopt;
    if (!problem.isEmpty())
        err << problem << "\n";
    err << usage;
    return 2;
}
