#include "app/JournalCommand.h"

#include "journal/Journal.h"
#include "journal/JournalDocuments.h"
#include "session/CommandArgs.h"
#include "session/RunSettings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

struct Options {
    QString verb;
    QString what; // export: register or spoiled
    QString file;
    QString year;
    bool json = false;
};

std::optional<Options> Parse(const CommandArgs& args, QString* problem) {
    Options o;
    o.json = args.has(QStringLiteral("--json"));
    o.year = args.value(QStringLiteral("--year"));
    const QStringList& words = args.positional;
    o.verb = words.value(0);
    if (!o.year.isEmpty() && !QRegularExpression(QStringLiteral("^\\d{4}$")).match(o.year).hasMatch()) {
        *problem = QStringLiteral("--year чекає рік із чотирьох цифр, а не «%1».").arg(o.year);
        return std::nullopt;
    }
    if (o.verb == QLatin1String("show") && words.size() == 1)
        return o;
    if (o.verb == QLatin1String("export") && words.size() == 3 && !o.json) {
        o.what = words.at(1);
        o.file = words.at(2);
        const QString suffix = QFileInfo(o.file).suffix().toLower();
        if (o.what != QLatin1String("register") && o.what != QLatin1String("spoiled")) {
            *problem = QStringLiteral("Вивантажити можна register або spoiled, а не «%1».").arg(o.what);
            return std::nullopt;
        }
        if (suffix != QLatin1String("pdf") &&
            !(suffix == QLatin1String("xlsx") && o.what == QLatin1String("register"))) {
            *problem = QStringLiteral("Файл має бути .pdf (реєстр — також .xlsx).");
            return std::nullopt;
        }
        return o;
    }
    *problem = QStringLiteral("Невідома дія журналу.");
    return std::nullopt;
}

QString When(const JournalEntry& e) {
    return e.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString Describe(const JournalEntry& e) {
    QStringList parts{When(e)};
    if (e.kind == JournalEntry::Kind::Spoiled) {
        parts << QStringLiteral("бланк списано як зіпсований") << e.RegNum << e.FIO
              << JournalTexts::SeriaNumber(e.Seria, e.Number);
        if (!e.note.isEmpty())
            parts << QStringLiteral("«%1»").arg(e.note);
        return parts.join(QStringLiteral("  "));
    }
    parts << JournalTexts::Result(e.result) << JournalTexts::Face(e.face) << e.RegNum << e.FIO
          << JournalTexts::SeriaNumber(e.Seria, e.Number) << e.printer
          << QStringLiteral("групи: %1").arg(JournalTexts::Groups(e.groups, e.face));
    if (!e.reason.isEmpty())
        parts << QString(e.reason).replace(QRegularExpression(QStringLiteral("[\r\n]+")),
                                           QStringLiteral(" "));
    return parts.join(QStringLiteral("  "));
}

} // namespace

QString JournalCommandUsage() {
    return QStringLiteral(
        "Використання: marvuta journal show [--json] | export register|spoiled ФАЙЛ [параметри]\n"
        "Журнал друку поточного року випуску: кожна сторона додатка, надіслана на принтер, і\n"
        "зіпсовані бланки.\n"
        "  show                      показати записи журналу (--json — як JSON)\n"
        "  export register ФАЙЛ      реєстр виданих додатків: ФАЙЛ.pdf або ФАЙЛ.xlsx\n"
        "  export spoiled ФАЙЛ.pdf   акт списання зіпсованих бланків\n"
        "  --year РРРР               журнал іншого року випуску\n"
        "  --shared ФАЙЛ.ini         спільні дані (рік випуску, назва закладу) замість збережених\n");
}

int RunJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString problem;
    const auto parsed = ParseCommandArgs(args, {QStringLiteral("--json")},
                                         {QStringLiteral("--year"), QStringLiteral("--shared")}, 3, &problem);
    const std::optional<Options> options = parsed && !parsed->help ? Parse(*parsed, &problem) : std::nullopt;
    if (const std::optional<int> exit =
            HelpOrMisuse(parsed, options.has_value(), problem, JournalCommandUsage(), out, err))
        return *exit;
    const Options& o = *options;
    QString error;
    RunOverrides overrides;
    overrides.sharedPath = parsed->value(QStringLiteral("--shared"));
    const std::optional<RunSettings> run = LoadRunSettings(overrides, &error);
    if (!run)
        return ReportError(err, error);
    // Only what concerns the school's data; the layout plays no part here.
    std::vector<RunNotice> notices;
    for (const RunNotice& n : run->notices)
        if (n.kind == RunNotice::Kind::StoreDamaged || n.kind == RunNotice::Kind::StoreUnreadable)
            notices.push_back(n);
    ReportNotices(notices, err);
    const StoredSettings& stored = run->settings;
    const QString year = o.year.isEmpty() ? JournalYear(stored.Shared) : o.year;
    Journal journal(JournalPath(year));
    if (journal.unreadable())
        return ReportError(err, journal.takeNotice());
    if (const QString notice = journal.takeNotice(); !notice.isEmpty())
        err << "Увага: " << TerminalText(notice) << "\n";

    if (o.verb == QLatin1String("show")) {
        if (o.json) {
            // Streamed as the document of the same values would be written, the root's members
            // sorted as QJsonObject sorts them.
            IndentedJsonWriter w(TextStreamSink(out));
            w.beginObject();
            w.key(u"entries");
            w.beginArray();
            for (const JournalEntry& e : journal.entries())
                WriteEntryJson(w, e);
            w.endArray();
            w.key(u"file");
            w.stringValue(journal.path());
            w.key(u"year");
            w.stringValue(year);
            w.endObject();
            return 0;
        }
        out << "Журнал друку " << year << " року випуску (" << journal.path()
            << "), записів: " << journal.entries().size() << "\n";
        for (const JournalEntry& e : journal.entries())
            out << Describe(e) << "\n";
        return 0;
    }
    const DocumentHeading heading = HeadingOf(stored.Shared, year);
    bool written = false;
    if (o.what == QLatin1String("spoiled")) {
        // The commission the window remembered; the number and the date are left to be written in.
        const ActDetails act{{},
                             {},
                             stored.Commission.Chair,
                             SplitNames(stored.Commission.Members),
                             stored.Commission.Destruction};
        written = WriteSpoiledActPdf(o.file, SpoiledRows(journal.entries()), heading, act, &error);
    } else if (QFileInfo(o.file).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        written = WriteRegisterWorkbook(o.file, RegisterOf(journal.entries()), heading, &error);
    } else {
        written = WriteRegisterPdf(o.file, RegisterOf(journal.entries()), heading, &error);
    }
    if (!written)
        return ReportError(err, QStringLiteral("не вдалося записати «%1»: %2").arg(o.file, error));
    out << "Записано: " << o.file << "\n";
    return 0;
}
