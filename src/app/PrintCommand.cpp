#include "app/PrintCommand.h"

#include "app/Platform.h"
#include "app/StoredSettings.h"
#include "data/GradeSheetImport.h"
#include "data/IniFile.h"
#include "data/WorkbookReader.h"
#include "layout/LayoutFile.h"
#include "print/PrintJob.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

// Ctrl+C stops between pages, so the job is abandoned whole instead of the process dying mid-file.
class InterruptGuard {
public:
    InterruptGuard() : previous_(std::signal(SIGINT, OnInterrupt)) { interrupted = 0; }
    ~InterruptGuard() { std::signal(SIGINT, previous_); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*previous_)(int);
};

// The "\r" line breaks of the program's messages, as a terminal shows them.
QString Lines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.trimmed();
}

struct Options {
    QString sheet;
    QString out;
    QString printer;
    QString side = QStringLiteral("spread");
    QString layout;
    QString shared;
    std::optional<int> pupil;
    bool oldBlank = false;
    bool proof = false;
};

// nullopt with the reason when the arguments make no command.
std::optional<Options> Parse(const QStringList& args, QString* problem) {
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const auto next = [&](QString& into) {
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--"))) {
                *problem = QStringLiteral("Параметр %1 потребує значення.").arg(arg);
                return false;
            }
            into = args.at(++i);
            return true;
        };
        QString value;
        if (arg == QLatin1String("--out")) {
            if (!next(o.out))
                return std::nullopt;
        } else if (arg == QLatin1String("--printer")) {
            if (!next(o.printer))
                return std::nullopt;
        } else if (arg == QLatin1String("--side")) {
            if (!next(o.side))
                return std::nullopt;
        } else if (arg == QLatin1String("--layout")) {
            if (!next(o.layout))
                return std::nullopt;
        } else if (arg == QLatin1String("--shared")) {
            if (!next(o.shared))
                return std::nullopt;
        } else if (arg == QLatin1String("--pupil")) {
            if (!next(value))
                return std::nullopt;
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < 1) {
                *problem = QStringLiteral("--pupil чекає номер випускника від 1, а не «%1».").arg(value);
                return std::nullopt;
            }
            o.pupil = n;
        } else if (arg == QLatin1String("--old-blank")) {
            o.oldBlank = true;
        } else if (arg == QLatin1String("--proof")) {
            o.proof = true;
        } else if (arg.startsWith(QLatin1String("--")) || !o.sheet.isEmpty()) {
            *problem = QStringLiteral("Невідомий параметр: %1").arg(arg);
            return std::nullopt;
        } else {
            o.sheet = arg;
        }
    }
    if (o.sheet.isEmpty()) {
        *problem = QStringLiteral("Не вказано оціночну відомість.");
        return std::nullopt;
    }
    if (o.out.isEmpty() == o.printer.isEmpty()) {
        *problem = QStringLiteral("Вкажіть або --out ФАЙЛ.pdf, або --printer НАЗВА.");
        return std::nullopt;
    }
    if (o.proof && o.out.isEmpty()) {
        *problem = QStringLiteral("--proof лише з --out ФАЙЛ.pdf: на бланк імітація не друкується.");
        return std::nullopt;
    }
    if (o.side != QLatin1String("spread") && o.side != QLatin1String("back") &&
        o.side != QLatin1String("both")) {
        *problem = QStringLiteral("--side чекає spread, back або both, а не «%1».").arg(o.side);
        return std::nullopt;
    }
    return o;
}

std::vector<PrintPage> PagesOf(const Options& o, int pupilCount) {
    const bool both = o.side == QLatin1String("both");
    const TBlankSide side = o.side == QLatin1String("back") ? bsBack : bsSpread;
    if (!o.pupil)
        return BatchPages(pupilCount, side, both);
    const int index = *o.pupil - 1;
    if (both)
        return {{index, bsSpread}, {index, bsBack}};
    return {{index, side}};
}

} // namespace

QString PrintCommandUsage() {
    return QStringLiteral(
        "Використання: marvuta print ВІДОМІСТЬ (--out ФАЙЛ.pdf | --printer НАЗВА) [параметри]\n"
        "Друкує додатки випускників тим самим малюванням, що й вікно програми.\n"
        "  --out ФАЙЛ.pdf           записати PDF (з'являється лише цілим)\n"
        "  --printer НАЗВА          надіслати на принтер\n"
        "  --side spread|back|both  розворот з оцінками (типово), зворот або обидва:\n"
        "                           спершу всі розвороти, потім усі звороти\n"
        "  --layout ФАЙЛ.blf        макет (типово — збережений у налаштуваннях)\n"
        "  --shared ФАЙЛ.ini        спільні дані замість збережених: [CommonData] IssueDate\n"
        "                           (дд.мм.рррр), God, Director; [SchoolName] Line1_9 ... LineDown_11\n"
        "  --pupil N                лише випускник № N у списку (від 1)\n"
        "  --old-blank              11 клас на бланку старого зразка\n"
        "  --proof                  з --out: сіра імітація бланка під даними, щоб перевірити\n"
        "                           додатки на звичайному папері\n"
        "Решту (шрифти, середні бали, закінчення, корекцію принтера) взято з налаштувань програми\n"
        "(marvuta settings show); параметри діють лише на цей запуск.\n");
}

int RunPrintCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << PrintCommandUsage();
        return 0;
    }
    QString problem;
    const std::optional<Options> options = Parse(args, &problem);
    if (!options) {
        err << problem << "\n" << PrintCommandUsage();
        return 2;
    }
    const Options& o = *options;
    const auto fail = [&](const QString& message) {
        err << "Помилка: " << Lines(message) << "\n";
        return 1;
    };

    // The stored settings, with this run's overrides; nothing of them is written back.
    StoredSettings stored = ReadStoredSettings();
    QString error;
    if (!o.shared.isEmpty()) {
        const auto ini = IniFile::Load(o.shared, &error);
        if (!ini || !ApplySettingsFile(*ini, stored, &error, nullptr))
            return fail(error);
    }
    const auto grid = ReadActiveSheet(o.sheet, &error);
    if (!grid)
        return fail(error);
    const ImportOutcome imported = ImportGradeSheet(*grid, o.oldBlank || stored.OldBlank, cm9);
    if (imported.ending == ImportOutcome::Ending::Failed)
        return fail(imported.problems.empty() ? QStringLiteral("Відомість не імпортовано.")
                                              : imported.problems.front().message);
    for (const ImportProblem& p : imported.problems)
        err << "Увага: " << Lines(p.message) << "\n";
    const GradeSheet& sheet = imported.sheet;
    const int count = int(sheet.Pupils.size());
    if (count == 0)
        return fail(QStringLiteral("У відомості немає жодного випускника."));
    if (o.pupil && *o.pupil > count)
        return fail(QStringLiteral("Немає випускника № %1: у відомості їх %2.").arg(*o.pupil).arg(count));

    Layout layout;
    if (!o.layout.isEmpty()) {
        if (!QFileInfo(o.layout).isFile())
            return fail(QStringLiteral("Файл макета «%1» не знайдено.").arg(o.layout));
        if (!LoadSettings(o.layout, layout, &error))
            return fail(error);
    } else if (!LoadStoredLayout(stored.LastFileName, layout) && !stored.LastFileName.isEmpty()) {
        err << "Увага: макет «" << stored.LastFileName << "» не прочитано, друкується стандартний.\n";
    }
    const SerifFontCheck serif = CheckTimesNewRoman();
    if (!serif.MetricCompatible)
        err << "Увага: замість Times New Roman буде " << serif.Resolved << ", тексти матимуть іншу ширину ("
            << SerifFontRemedy() << ").\n";

    PrintContext ctx{layout, sheet, stored.Shared, stored.Fonts, stored.Options};
    ctx.options.ClassMode = imported.classMode;
    ctx.Proof = o.proof;
    const std::vector<PrintPage> pages = PagesOf(o, count);

    // The printer is chosen before the questions, so the margin warning knows its printable area.
    std::optional<QPrinter> printer;
    if (!o.printer.isEmpty()) {
        printer.emplace(QPrinter::HighResolution);
        printer->setPrinterName(o.printer);
        // Qt keeps its previous printer when the name is unknown; that one must not print instead.
        if (printer->printerName() != o.printer)
            return fail(QStringLiteral("Принтер «%1» не знайдено.").arg(o.printer));
        UseCorrection(ctx, stored.Correction);
    }
    PrintContext asked = ctx;
    if (printer)
        asked.PrintableMm = PrintableAreaMm(*printer, layout.PageWidth, layout.PageHeight);

    // No one to answer the window's questions: they are said, and the job goes on.
    const PrintConcerns concerns = FindConcerns(asked, pages);
    if (concerns.schoolNameMissing)
        err << "Увага: відсутня назва навчального закладу.\n";
    if (!concerns.dpaEmpty.empty()) {
        err << "Увага: не заповнені поля ДПА:\n";
        for (int index : concerns.dpaEmpty)
            err << "  " << index + 1 << ". " << sheet.Pupils[size_t(index)].FIO << "\n";
    }
    if (!concerns.layoutWarnings.empty()) {
        err << "Увага: не все вміститься на бланку:\n";
        for (const PupilLayoutWarning& w : concerns.layoutWarnings)
            err << "  " << LayoutWarningTexts::DescribeWithPupil(w, sheet) << "\n";
    }
    err.flush();

    InterruptGuard guard;
    const bool terminal = Platform::StderrIsTerminal();
    PrintProgress progress;
    progress.stopRequested = [] { return interrupted != 0; };
    progress.onPage = [&](int done, int total) {
        if (terminal) {
            err << "\rСторінка " << done << " з " << total << (done == total ? "\n" : "");
            err.flush();
        }
    };
    // The spooler's word on the job, once per change; Ctrl+C ends the wait with the job still queued.
    QString shownState;
    progress.onWaiting = [&](const QString& state) {
        if (terminal && state != shownState) {
            err << "\r" << state;
            err.flush();
            shownState = state;
        }
        return interrupted == 0;
    };
    PrintOutcome outcome;
    if (!o.out.isEmpty()) {
        outcome = PrintToPdf(o.out, ctx, pages, progress);
    } else {
        outcome = PrintPages(*printer, ctx, pages, progress);
    }
    if (!shownState.isEmpty())
        err << "\n";
    switch (outcome.ending) {
    case PrintOutcome::Ending::Printed:
        out << (outcome.handedOver ? "Передано до черги друку сторінок: " : "Надруковано сторінок: ")
            << outcome.pagesDrawn << " → " << (o.out.isEmpty() ? o.printer : o.out) << "\n";
        return 0;
    case PrintOutcome::Ending::Stopped:
        if (terminal)
            err << "\n";
        return fail(QStringLiteral("Друк зупинено: нічого не надруковано."));
    case PrintOutcome::Ending::Declined:
    case PrintOutcome::Ending::Failed:
    case PrintOutcome::Ending::LeftInQueue:
        break;
    }
    return fail(outcome.error);
}
