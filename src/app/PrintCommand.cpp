/*
 * Prints graduates' supplements without a window: the arguments become Options, the stored
 * settings are loaded with this run's overrides, the grade sheet is read and imported, and a
 * PrintContext with its page list is built. A PDF is written here; a printer job goes to the queue
 * function passed in. An InterruptGuard around the job turns SIGINT, SIGTERM and, where defined,
 * SIGHUP into a flag that the progress callbacks poll. The questions the window would ask are
 * written to `err` and the job goes on. The outcome becomes the exit status: 0 when printed,
 * otherwise through ReportError.
 */
#include "app/PrintCommand.h"

#include "app/Platform.h"
#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "journal/JournalEntry.h"
#include "print/PrintJob.h"
#include "session/CommandArgs.h"
#include "session/RunSettings.h"

#include <QTextStream>

#include <array>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// Written only by OnInterrupt and cleared by each InterruptGuard. A volatile sig_atomic_t is the
// type a signal handler may write.
volatile std::sig_atomic_t interrupted = 0;

// The handler only sets the flag. stopRequested and onWaiting read it between steps of the job.
void OnInterrupt(int) {
    interrupted = 1;
}

// Ctrl+C stops between pages, so the job is abandoned whole instead of the process dying mid-file;
// a termination (a shutdown, a closed terminal, a service manager) stops the same way, so each face
// already handed to the spooler is settled in the journal and one not begun is taken out.
class InterruptGuard {
public:
    // Clears a flag left by an earlier run before installing the handler. What std::signal
    // returned for each signal is kept, so it can be put back.
    InterruptGuard() {
        interrupted = 0;
        for (size_t i = 0; i < kSignals.size(); ++i)
            previous_[i] = std::signal(kSignals[i], OnInterrupt);
    }
    // Puts each signal's previous handler back, so after the job Ctrl+C and termination act as
    // they did before.
    ~InterruptGuard() {
        for (size_t i = 0; i < kSignals.size(); ++i)
            std::signal(kSignals[i], previous_[i]);
    }
    // A copy would restore the saved handlers a second time.
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
#ifdef SIGHUP
    // SIGHUP is included only where the platform defines it.
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
#else
    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};
#endif
    // previous_[i] is the handler that was in place for kSignals[i] before the guard.
    std::array<void (*)(int), kSignals.size()> previous_{};
};

// side starts as "spread", so leaving out --side prints spreads. An unset pupil means the whole
// list.
struct Options {
    QString sheet;
    QString out;
    QString printer;
    QString side = QStringLiteral("spread");
    std::optional<int> pupil;
    bool proof = false;
    bool acceptDefaults = false;
};

// nullopt with the reason when the arguments make no command.
std::optional<Options> Parse(const CommandArgs& args, QString* problem) {
    Options o;
    o.sheet = args.positional.value(0);
    o.out = args.value(QStringLiteral("--out"));
    o.printer = args.value(QStringLiteral("--printer"));
    // side is overwritten only when --side was given, keeping the "spread" default.
    if (args.values.contains(QStringLiteral("--side")))
        o.side = args.value(QStringLiteral("--side"));
    o.proof = args.has(QStringLiteral("--proof"));
    o.acceptDefaults = args.has(QStringLiteral("--accept-defaults"));
    // --pupil is checked before the other rules, so its error is reported first. For example "abc"
    // or "0" is refused, and "3" is stored as 3 and becomes index 2 in PagesOf.
    if (args.values.contains(QStringLiteral("--pupil"))) {
        const QString value = args.value(QStringLiteral("--pupil"));
        bool ok = false;
        const int n = value.toInt(&ok);
        // toInt fails on text that is not a number; n < 1 rejects 0 and negative numbers. The
        // upper bound waits until the sheet's size is known.
        if (!ok || n < 1) {
            *problem = QStringLiteral("--pupil чекає номер випускника від 1, а не «%1».").arg(value);
            return std::nullopt;
        }
        o.pupil = n;
    }
    if (o.sheet.isEmpty()) {
        *problem = QStringLiteral("Не вказано оціночну відомість.");
        return std::nullopt;
    }
    // Exactly one target is required: with both empty, or both given, the two isEmpty results are
    // equal and the run is refused.
    if (o.out.isEmpty() == o.printer.isEmpty()) {
        *problem = QStringLiteral("Вкажіть або --out ФАЙЛ.pdf, або --printer НАЗВА.");
        return std::nullopt;
    }
    // The gray imitation is allowed only into a PDF.
    if (o.proof && o.out.isEmpty()) {
        *problem = QStringLiteral("--proof лише з --out ФАЙЛ.pdf: на бланк імітація не друкується.");
        return std::nullopt;
    }
    // Any side other than the three words is refused, so PagesOf only ever sees these values.
    if (o.side != QLatin1String("spread") && o.side != QLatin1String("back") &&
        o.side != QLatin1String("both")) {
        *problem = QStringLiteral("--side чекає spread, back або both, а не «%1».").arg(o.side);
        return std::nullopt;
    }
    return o;
}

// With no --pupil, BatchPages builds the whole list. With one pupil, the number from 1 becomes a
// 0-based index.
std::vector<PrintPage> PagesOf(const Options& o, int pupilCount) {
    const bool both = o.side == QLatin1String("both");
    const TBlankSide side = o.side == QLatin1String("back") ? bsBack : bsSpread;
    if (!o.pupil)
        return BatchPages(pupilCount, side, both);
    // --pupil 3 gives index 2.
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
        "  --side spread|back|both  розворот з оцінками (типово), задня частина або обидва:\n"
        "                           спершу всі розвороти, потім усі задні частини\n"
        "  --layout ФАЙЛ.blf        макет (типово — збережений у налаштуваннях)\n"
        "  --shared ФАЙЛ.ini        спільні дані замість збережених: [CommonData] IssueDate\n"
        "                           (дд.мм.рррр), God, Director; [SchoolName] Line1_9 ... LineDown_11\n"
        "  --pupil N                лише випускник № N у списку (від 1)\n"
        "  --old-blank              11 клас на бланку старого зразка\n"
        "  --proof                  з --out: сіра імітація бланка під даними, щоб перевірити\n"
        "                           додатки на звичайному папері\n"
        "  --accept-defaults        друкувати на бланки з типовими налаштуваннями, коли збережені\n"
        "                           пошкоджено (без цього на принтер нічого не йде)\n"
        "Корекцію принтера з налаштувань додано і на принтер, і в PDF (його можна надрукувати\n"
        "пізніше на тому самому принтері); лише PDF з --proof показує макет без корекції.\n"
        "Решту (шрифти, середні бали, закінчення) взято з налаштувань програми\n"
        "(marvuta settings show); параметри діють лише на цей запуск.\n");
}

// Each failure before the job returns through ReportError or HelpOrMisuse, so nothing is printed
// unless the arguments, settings and sheet all succeed.
int RunPrintCommand(const QStringList& args, QTextStream& out, QTextStream& err, QueuePrinter toQueue) {
    QString problem;
    const auto parsed =
        ParseCommandArgs(args, RunFlags() << QStringLiteral("--proof") << QStringLiteral("--accept-defaults"),
                         RunValued() << QStringLiteral("--out") << QStringLiteral("--printer")
                                     << QStringLiteral("--side") << QStringLiteral("--pupil"),
                         1, &problem);
    // Parse runs only when the generic parse succeeded and help was not asked for. Otherwise
    // options stays empty and HelpOrMisuse picks the exit.
    const std::optional<Options> options = parsed && !parsed->help ? Parse(*parsed, &problem) : std::nullopt;
    // options is dereferenced right after this, so HelpOrMisuse has to return an exit whenever
    // options is empty.
    if (const std::optional<int> exit =
            HelpOrMisuse(parsed, options.has_value(), problem, PrintCommandUsage(), out, err))
        return *exit;
    const Options& o = *options;

    // The stored settings, with this run's overrides; nothing of them is written back.
    QString error;
    // Loads the stored settings with this run's overrides applied.
    const std::optional<RunSettings> run = LoadRunSettings(parsed->overrides(), &error);
    if (!run)
        return ReportError(err, error);
    ReportNotices(run->notices, err);
    // Defaults nobody chose would put blanks out without the school's name or the printer's
    // correction: a printer waits for the user's word, a PDF (plain paper) only warns.
    if (run->storeLost && !o.printer.isEmpty() && !o.acceptDefaults)
        return ReportError(err, RunTexts::StoreLostRefusal());
    // The warning is written only when LoadRunSettings returned no notices of its own.
    // ReportNotices has already written those.
    if (run->storeLost && run->notices.empty())
        err << "Увага: " << RunTexts::StoreLostWarning() << "\n";
    const StoredSettings& stored = run->settings;
    const Layout& layout = run->layout;
    const auto grid = ReadActiveSheet(o.sheet, &error, nullptr, nullptr, GradeSheetImport::LastRowRead);
    if (!grid)
        return ReportError(err, error);
    // The import uses the stored OldBlank setting.
    const ImportOutcome imported = ImportGradeSheet(*grid, stored.OldBlank, cm9);
    // A failed import reports its first problem, or a general line when none was listed.
    if (imported.ending == ImportOutcome::Ending::Failed)
        return ReportError(err, imported.problems.empty() ? QStringLiteral("Відомість не імпортовано.")
                                                          : imported.problems.front().message);
    // Problems that did not stop the import are only warnings.
    for (const ImportProblem& p : imported.problems)
        err << "Увага: " << TerminalText(p.message) << "\n";
    const GradeSheet& sheet = imported.sheet;
    const int count = int(sheet.Pupils.size());
    if (count == 0)
        return ReportError(err, QStringLiteral("У відомості немає жодного випускника."));
    // The upper bound of --pupil can only be checked here, after the import gives the count. For
    // example, --pupil 31 with 30 graduates is refused.
    if (o.pupil && *o.pupil > count)
        return ReportError(
            err, QStringLiteral("Немає випускника № %1: у відомості їх %2.").arg(*o.pupil).arg(count));

    // A font that is not metric-compatible only warns; the job still runs.
    const SerifFontCheck serif = CheckTimesNewRoman();
    if (!serif.MetricCompatible)
        err << "Увага: замість Times New Roman буде " << serif.Resolved << ", тексти матимуть іншу ширину ("
            << SerifFontRemedy() << ").\n";

    PrintContext ctx{layout, sheet, stored.Shared, stored.Fonts, stored.Options};
    // The class mode found by the import replaces the one from the stored options.
    ctx.options.ClassMode = imported.classMode;
    ctx.Proof = o.proof;
    // The window's rule: the stored correction on a printer and in a PDF, none on a proof.
    UseCorrection(ctx, stored.Correction);
    const std::vector<PrintPage> pages = PagesOf(o, count);

    // No one to answer the window's questions: they are said, and the job goes on.
    const ConfirmJob sayConcerns = [&](const PrintContext& asked, std::span<const PrintPage> p) {
        const PrintConcerns concerns = FindConcerns(asked, p);
        if (concerns.schoolNameMissing)
            err << "Увага: відсутня назва навчального закладу.\n";
        if (!concerns.dpaEmpty.empty()) {
            err << "Увага: не заповнені поля ДПА:\n";
            // index + 1 numbers graduates from 1, as --pupil does.
            for (int index : concerns.dpaEmpty)
                err << "  " << index + 1 << ". " << sheet.Pupils[size_t(index)].FIO << "\n";
        }
        if (!concerns.layoutWarnings.empty()) {
            err << "Увага: не все вміститься на бланку:\n";
            for (const PupilLayoutWarning& w : concerns.layoutWarnings)
                err << "  " << LayoutWarningTexts::DescribeWithPupil(w, sheet) << "\n";
        }
        // Flushed so the warnings come out before the page counter starts.
        err.flush();
        return true;
    };

    // Installed just before the job. Every return after this restores the previous handlers.
    InterruptGuard guard;
    const bool terminal = Platform::StderrIsTerminal();
    PrintProgress progress;
    // The job polls the flag between pages.
    progress.stopRequested = [] { return interrupted != 0; };
    progress.cancelWhenStopped = true;
    // The counter is shown only on a terminal. \r overwrites the same line, and a newline ends it
    // at the last page.
    progress.onPage = [&](int done, int total) {
        if (terminal) {
            err << "\rСторінка " << done << " з " << total << (done == total ? "\n" : "");
            err.flush();
        }
    };
    // The spooler's word on the job, once per change; Ctrl+C ends the wait with the job still queued.
    QString shownState;
    // shownState keeps an unchanged state from being written again.
    progress.onWaiting = [&](const QString& state) {
        if (terminal && state != shownState) {
            err << "\r" << state;
            err.flush();
            shownState = state;
        }
        return interrupted == 0;
    };
    PrintOutcome outcome;
    // Parse guarantees exactly one target, so an empty printer name means a PDF.
    if (o.printer.isEmpty()) {
        outcome = RunPdfFileJob(o.out, ctx, pages, sayConcerns, progress);
    } else {
        // toQueue is null when the program started without the window's module, so a printer run
        // cannot proceed here.
        if (!toQueue)
            return ReportError(err, QStringLiteral("Друк на принтер у цьому запуску недоступний."));
        // QueueJob holds references to locals of this function. They stay valid because toQueue is
        // called synchronously below.
        const QueueJob job{o.printer,   *run,    parsed->overrides().layoutPath, ctx, pages,
                           sayConcerns, progress};
        const std::optional<PrintOutcome> queued = toQueue(job, err);
        // When the queue did not start, toQueue has already written the reason, so only the exit
        // status remains.
        if (!queued)
            return 1;
        outcome = *queued;
    }
    // Ends the line the spooler's states were written on with \r.
    if (!shownState.isEmpty())
        err << "\n";
    switch (outcome.ending) {
    case PrintOutcome::Ending::Printed:
        // handedOver picks the wording: pages passed to the spooler, or pages printed.
        out << (outcome.handedOver ? "Передано до черги друку сторінок: " : "Надруковано сторінок: ")
            << outcome.pagesDrawn << " → " << (o.out.isEmpty() ? o.printer : o.out) << "\n";
        if (!outcome.handedWhy.isEmpty())
            err << "Увага: " << outcome.handedWhy << "\n";
        return 0;
    case PrintOutcome::Ending::Stopped:
        // onPage adds a newline only at the last page, so a stop partway leaves the counter line
        // open.
        if (terminal)
            err << "\n";
        // With no page drawn the message says nothing was printed. Otherwise
        // JournalTexts::BatchEndedAfter sums up drawn, total and queued pages.
        return ReportError(err, outcome.pagesDrawn == 0
                                    ? QStringLiteral("Друк зупинено: нічого не надруковано.")
                                    : QStringLiteral("Друк зупинено. ") +
                                          JournalTexts::BatchEndedAfter(outcome.pagesDrawn, int(pages.size()),
                                                                        outcome.pagesQueued));
    // These endings fall through to the summary and to outcome.error below.
    case PrintOutcome::Ending::Declined:
    case PrintOutcome::Ending::Failed:
    case PrintOutcome::Ending::LeftInQueue:
        break;
    }
    // The batch summary is added only for a printer job of more than one page.
    if (!o.printer.isEmpty() && pages.size() > 1)
        err << JournalTexts::BatchEndedAfter(outcome.pagesDrawn, int(pages.size()), outcome.pagesQueued)
            << "\n";
    return ReportError(err, outcome.error);
}
