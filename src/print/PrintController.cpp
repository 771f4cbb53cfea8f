/*
 * Runs the window's print commands (one face or all pupils, to a printer or a PDF) and turns each
 * job's outcome into the messages and status line the user sees. Each command checks its
 * preconditions and may ask which faces and where to save, then goes through run. run wraps the
 * prompts so confirmations name the printer or file, adds per-page progress text for batches, and
 * picks RunJob for a printer or RunPdfFileJob for a file. Tally reduces an outcome to page counts,
 * from which BatchReport and JobLine build their texts.
 */
#include "print/PrintController.h"

#include "print/PrinterSetup.h"
#include "render/FaceNames.h"
#include "ui/Prompts.h"
#include "ui/SaveTarget.h"

#include <QFileInfo>
#include <QPrinter>

#include <algorithm>

namespace PrintControllerTexts {

QString ImportFirst() {
    return QStringLiteral("Спочатку імпортуйте оціночну відомість.");
}

QString PrinterNamed(const QString& printerName) {
    return QStringLiteral("Принтер: «%1».").arg(printerName);
}

QString FileNamed(const QString& pdfPath) {
    return QStringLiteral("Файл: «%1».").arg(QFileInfo(pdfPath).fileName());
}

// Yes prints every spread and then every back, No only the shown face; target, when given, is
// appended after a blank line.
QString BothFacesQuestion(int pupilCount, const QString& target) {
    QString question =
        QStringLiteral("Друкувати обидві сторони додатків усіх випускників (%1)?\r\r"
                       "«Так» — спочатку всі %2 з оцінками, потім усі %3, щоб стос бланків можна "
                       "було перегорнути.\r«Ні» — лише показану сторону.")
            .arg(pupilCount)
            .arg(FaceNames::Plural(bsSpread), FaceNames::Plural(bsBack));
    if (!target.isEmpty())
        question += QStringLiteral("\r\r") + target;
    return question;
}

QString QuestionForPrinter(const QString& question, const QString& printerName) {
    return question + QStringLiteral("\r\r") + PrinterNamed(printerName);
}

// Only a question holding the exact closing "print anyway?" phrase changes, to asking whether to
// save to PDF anyway; any other passes unchanged.
QString QuestionForPdf(const QString& question) {
    QString aimed = question;
    return aimed.replace(QStringLiteral("Все одно роздрукувати?"),
                         QStringLiteral("Все одно зберегти у PDF?"));
}

QString Stopped() {
    return QStringLiteral("Друк зупинено: жодної сторінки не надруковано.");
}

QString ProofOption() {
    return QStringLiteral("З імітацією бланка");
}

QString PageLine(int number, int total, const QString& fio, TBlankSide side) {
    return QStringLiteral("%1 з %2 — %3, %4").arg(number).arg(total).arg(fio, FaceNames::Name(side));
}

namespace {

QString PageNamed(const PrintContext& ctx, const PrintPage& page) {
    const QString fio = page.pupilIndex >= 0 && size_t(page.pupilIndex) < ctx.sheet.Pupils.size()
                            ? ctx.sheet.Pupils[size_t(page.pupilIndex)].FIO
                            : QString();
    return QStringLiteral("%1, %2").arg(fio, FaceNames::Name(page.side));
}

// Pages neither done, queued nor the failed one: 10 pages with 4 done and a failed fifth leave 10
// − 4 − 0 − 1 = 5.
int NotPrinted(const JobTally& t) {
    return t.total - t.done - t.queued - (t.failedPage.isEmpty() ? 0 : 1);
}

QString Target(const JobTally& t) {
    return t.pdfPath.isEmpty() ? PrinterNamed(t.printerName) : FileNamed(t.pdfPath);
}

} // namespace

// queued counts only for printers, and done leaves it out: 10 pages drawn with 3 still queued give
// done 7 and queued 3. A PDF counts its pages done only when the job printed, since its file takes
// its name only once the whole job ends.
JobTally Tally(const PrintOutcome& outcome, const PrintContext& ctx, std::span<const PrintPage> pages,
               const QString& printerName, const QString& pdfPath) {
    JobTally t;
    t.total = int(pages.size());
    t.queued = pdfPath.isEmpty() ? std::max(0, outcome.pagesQueued) : 0;
    t.done = pdfPath.isEmpty() || outcome.printed() ? std::min(outcome.pagesDrawn, t.total) - t.queued : 0;
    t.printerName = printerName;
    t.pdfPath = pdfPath;
    t.handedOver = outcome.handedOver;
    t.handedWhy = outcome.handedWhy;
    // Left in the queue: the user stopped waiting, and the rest of a batch was not sent.
    t.stopped = outcome.ending == PrintOutcome::Ending::Stopped ||
                outcome.ending == PrintOutcome::Ending::LeftInQueue;
    // A job goes face by face onto a printer: the page that failed is the first one not done.
    if (outcome.ending == PrintOutcome::Ending::Failed && pdfPath.isEmpty() && t.done < t.total)
        t.failedPage = PageNamed(ctx, pages[size_t(t.done)]);
    return t;
}

QString BatchReport(const JobTally& t) {
    // Heading precedence: stopped first, then a failed page, then handed over, else finished.
    QString heading = QStringLiteral("Друк завершено.");
    if (t.stopped)
        heading = QStringLiteral("Друк зупинено.");
    else if (!t.failedPage.isEmpty())
        heading = QStringLiteral("Друк перервано помилкою.");
    else if (t.handedOver)
        heading = QStringLiteral("Передано до черги друку.");
    QStringList lines{(t.handedOver ? QStringLiteral("Передано до черги: %1 з %2 стор.")
                                    : QStringLiteral("Надруковано: %1 з %2 стор."))
                          .arg(t.done)
                          .arg(t.total)};
    // The spooler's reason gets its first letter raised and a closing dot.
    if (t.handedOver && !t.handedWhy.isEmpty())
        lines << t.handedWhy.left(1).toUpper() + t.handedWhy.mid(1) + QLatin1Char('.');
    if (!t.failedPage.isEmpty())
        lines << QStringLiteral("Не вдалося: %1.").arg(t.failedPage);
    if (t.queued > 0)
        lines
            << QStringLiteral("Лишилися в черзі принтера: %1 стор. (можуть ще надрукуватися).").arg(t.queued);
    if (const int rest = NotPrinted(t); rest > 0)
        lines << QStringLiteral("Не надруковано: %1 стор.").arg(rest);
    lines << Target(t);
    return heading + QStringLiteral("\r\r") + lines.join(QStringLiteral("\r"));
}

// A stopped or short job gets a counted line naming where the pages went; a complete one gets the
// plain end line from BatchEnd.
QString JobLine(const JobTally& t) {
    if (t.stopped || t.done < t.total)
        return QStringLiteral("%1: надруковано %2 з %3 стор. %4")
            .arg(t.stopped ? QStringLiteral("Друк зупинено") : QStringLiteral("Друк перервано"))
            .arg(t.done)
            .arg(t.total)
            .arg(Target(t));
    return BatchEnd(t.done, t.pdfPath, t.printerName, t.handedOver);
}

QString BatchEnd(int pages, const QString& pdfPath, const QString& printerName, bool handedOver) {
    if (!pdfPath.isEmpty())
        return QStringLiteral("Друк завершено: %1 стор. у файл «%2»")
            .arg(pages)
            .arg(QFileInfo(pdfPath).fileName());
    if (handedOver)
        return QStringLiteral("Передано до черги друку: %1 стор. на принтер «%2»")
            .arg(pages)
            .arg(printerName);
    return QStringLiteral("Друк завершено: %1 стор. на принтер «%2»").arg(pages).arg(printerName);
}

} // namespace PrintControllerTexts

namespace {

// A printer made to write a file (as tests make one) is named by its file.
QString PrinterName(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QFileInfo(printer.outputFileName()).fileName();
    return printer.printerName();
}

// The prompts of one job, its questions aimed at where the pages go.
class AimedPrompts final : public Prompts {
public:
    AimedPrompts(Prompts& inner, std::function<QString(const QString&)> aim)
        : inner_(inner), aim_(std::move(aim)) {}

    void message(QWidget* parent, Icon icon, const QString& text) override {
        inner_.message(parent, icon, text);
    }
    // Only ask is rewritten through aim; every other call goes to inner unchanged, so messages and
    // file dialogs read as usual.
    Answer ask(QWidget* parent, Icon icon, const QString& text, Buttons buttons) override {
        return inner_.ask(parent, icon, aim_(text), buttons);
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override {
        return inner_.openFileName(parent, caption, filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) override {
        return inner_.saveFileName(parent, caption, filter, suggested);
    }
    std::optional<QFont> chooseFont(QWidget* parent, int number, const QFont& current,
                                    const std::function<void(const QFont&)>& applied) override {
        return inner_.chooseFont(parent, number, current, applied);
    }
    std::optional<QString> askText(QWidget* parent, const QString& label, const QString& text) override {
        return inner_.askText(parent, label, text);
    }

private:
    Prompts& inner_;
    std::function<QString(const QString&)> aim_;
};

} // namespace

PrintController::PrintController(Prompts& prompts, QWidget* parent) : prompts_(prompts), parent_(parent) {}

// The returned path is what WithSuffixAsked made of the dialog's answer, and it is also kept in
// lastPdfPath_.
QString PrintController::askPdfPath(const QString& caption, const QString& suggested) {
    const QString path =
        prompts_.saveFileNameWithOption(parent_, caption, QStringLiteral("Файли PDF (*.pdf)"), suggested,
                                        PrintControllerTexts::ProofOption(), proof_);
    lastPdfPath_ = WithSuffixAsked(prompts_, parent_, path, QStringLiteral(".pdf"));
    return lastPdfPath_;
}

PrintProgress PrintController::shownPages(const PrintProgress& progress, const PrintContext& ctx,
                                          std::span<const PrintPage> pages) const {
    // Without a pageShown_ callback or without pages, the progress is returned untouched.
    if (!pageShown_ || pages.empty())
        return progress;
    PrintProgress shown = progress;
    const auto show = [this, &ctx, pages](int index) {
        // The index is clamped into the page list, so an out-of-range value still names a real
        // page.
        const PrintPage& page = pages[size_t(std::clamp(index, 0, int(pages.size()) - 1))];
        const QString fio = page.pupilIndex >= 0 && size_t(page.pupilIndex) < ctx.sheet.Pupils.size()
                                ? ctx.sheet.Pupils[size_t(page.pupilIndex)].FIO
                                : QString();
        pageShown_(PrintControllerTexts::PageLine(index + 1, int(pages.size()), fio, page.side));
    };
    shown.onStart = [progress, show] {
        if (progress.onStart)
            progress.onStart();
        show(0);
    };
    // Reported once a page is drawn: it is that page the spooler now takes, and the next one
    // follows at once.
    shown.onPage = [progress, show](int done, int total) {
        if (progress.onPage)
            progress.onPage(done, total);
        // After page done of total the next page is named, and after the last page that page
        // stays: with 3 pages, done 1 shows 2 of 3 and done 3 shows 3 of 3.
        show(done < total ? done : done - 1);
    };
    return shown;
}

PrintOutcome PrintController::run(QPrinter* printer, const QString& pdfPath, const PrintContext& ctx,
                                  std::span<const PrintPage> pages, const PrintProgress& progress,
                                  bool batch) {
    // Without a printer the reports name the file.
    const QString printerName = printer ? PrinterName(*printer) : QFileInfo(pdfPath).fileName();
    AimedPrompts aimed(prompts_, [&](const QString& question) {
        return pdfPath.isEmpty() ? PrintControllerTexts::QuestionForPrinter(question, printerName)
                                 : PrintControllerTexts::QuestionForPdf(question);
    });
    const ConfirmJob confirm = [&](const PrintContext& asked, std::span<const PrintPage> p) {
        return ConfirmPrint(aimed, parent_, asked, p);
    };
    const PrintProgress shown = batch ? shownPages(progress, ctx, pages) : progress;
    // A PDF goes through the commands' own PDF writer: one way to a file for the window and for them.
    const PrintOutcome outcome =
        printer ? RunJob(*printer, ctx, pages, confirm, shown, pdfPath.isEmpty() ? printerJob_ : PrinterJob{})
                : RunPdfFileJob(pdfPath, ctx, pages, confirm, shown);
    // A declined job returns with no message and leaves lastJobLine_ as it was.
    if (outcome.ending == PrintOutcome::Ending::Declined)
        return outcome;
    const PrintControllerTexts::JobTally tally =
        PrintControllerTexts::Tally(outcome, ctx, pages, printerName, pdfPath);
    // A single job left in the queue keeps only the first line of its own message as the status
    // line; every other ending uses JobLine.
    lastJobLine_ = outcome.ending == PrintOutcome::Ending::LeftInQueue && !batch
                       ? outcome.error.section(QLatin1Char('\r'), 0, 0)
                       : PrintControllerTexts::JobLine(tally);
    // A failure or a job left in the queue is said in its own words; a batch adds its counts.
    const QString said =
        batch ? outcome.error + QStringLiteral("\r\r") + PrintControllerTexts::BatchReport(tally)
              : outcome.error;
    switch (outcome.ending) {
    case PrintOutcome::Ending::Failed:
        prompts_.message(parent_, Prompts::Icon::Error, said);
        break;
    case PrintOutcome::Ending::LeftInQueue:
        prompts_.message(parent_, Prompts::Icon::Information, said);
        break;
    case PrintOutcome::Ending::Stopped:
        // A stop before any page was done gets the short message; otherwise the user sees the
        // batch report with its counts.
        prompts_.message(parent_, Prompts::Icon::Information,
                         tally.done == 0 ? PrintControllerTexts::Stopped()
                                         : PrintControllerTexts::BatchReport(tally));
        break;
    case PrintOutcome::Ending::Printed:
        // A printed single face shows no message; only batches report success.
        if (batch)
            prompts_.message(parent_, Prompts::Icon::Information, PrintControllerTexts::BatchReport(tally));
        break;
    case PrintOutcome::Ending::Declined:
        break;
    }
    return outcome;
}

PrintOutcome PrintController::printFace(QPrinter& printer, const PrintContext& ctx, int selected,
                                        TBlankSide side, const PrintProgress& progress) {
    // A negative selection means no pupil is chosen; an index past the end is not checked here.
    if (selected < 0)
        return DeclinedJob();
    // blankCheck_, when set, may decline the job before any question is asked.
    if (blankCheck_ && !blankCheck_())
        return DeclinedJob();
    const PrintPage page{selected, side};
    return run(&printer, {}, ctx, {&page, 1}, progress, false);
}

PrintOutcome PrintController::printFaceToPdf(const PrintContext& ctx, int selected, TBlankSide side,
                                             const PrintProgress& progress) {
    // Any index outside the sheet, an empty sheet included, gets the message to import first.
    if (selected < 0 || size_t(selected) >= ctx.sheet.Pupils.size()) {
        prompts_.message(parent_, Prompts::Icon::Information, PrintControllerTexts::ImportFirst());
        return DeclinedJob();
    }
    const QString path = askPdfPath(QStringLiteral("Друк у PDF"),
                                    ctx.sheet.Pupils[size_t(selected)].FIO + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return DeclinedJob();
    PrintContext job = ctx;
    // proof_ is read after askPdfPath, which offers the proof option in the save dialog.
    job.Proof = proof_;
    const PrintPage page{selected, side};
    return run(nullptr, path, job, {&page, 1}, progress, false);
}

PrintOutcome PrintController::printAll(QPrinter* printer, const PrintContext& ctx, TBlankSide shown,
                                       const PrintProgress& progress) {
    const int count = int(ctx.sheet.Pupils.size());
    if (count == 0) {
        prompts_.message(parent_, Prompts::Icon::Information, PrintControllerTexts::ImportFirst());
        return DeclinedJob();
    }
    // A printer that cannot take the blank's page is refused before the user is asked anything
    // about faces.
    if (PrintOutcome outcome; printer && refused(*printer, ctx, outcome))
        return outcome;
    if (printer && blankCheck_ && !blankCheck_())
        return DeclinedJob();
    const Prompts::Answer faces = prompts_.ask(
        parent_, Prompts::Icon::Question,
        PrintControllerTexts::BothFacesQuestion(
            count, printer ? PrintControllerTexts::PrinterNamed(PrinterName(*printer)) : QString()),
        Prompts::Buttons::YesNoCancel);
    if (faces == Prompts::Answer::Cancel)
        return DeclinedJob();
    // Yes means both faces and No only the shown one; Cancel has already ended the job above.
    const std::vector<PrintPage> pages = BatchPages(count, shown, faces == Prompts::Answer::Yes);
    // printPages runs refused and blankCheck_ again before printing.
    if (printer)
        return printPages(*printer, ctx, pages, progress);
    const QString path = askPdfPath(QStringLiteral("Друкувати всіх у PDF"), QStringLiteral("Додатки.pdf"));
    if (path.isEmpty())
        return DeclinedJob();
    PrintContext job = ctx;
    job.Proof = proof_;
    return run(nullptr, path, job, pages, progress, true);
}

// Returns false when the printer's page can be set to the blank's size. Otherwise it shows the
// error and leaves it in a fresh outcome for the caller to return.
bool PrintController::refused(QPrinter& printer, const PrintContext& ctx, PrintOutcome& outcome) {
    QString error;
    if (SetupPrinterPage(printer, ctx.layout.PageWidth, ctx.layout.PageHeight, &error))
        return false;
    prompts_.message(parent_, Prompts::Icon::Error, error);
    outcome = PrintOutcome{};
    outcome.error = error;
    return true;
}

PrintOutcome PrintController::printPages(QPrinter& printer, const PrintContext& ctx,
                                         std::span<const PrintPage> pages, const PrintProgress& progress) {
    if (PrintOutcome outcome; refused(printer, ctx, outcome))
        return outcome;
    if (blankCheck_ && !blankCheck_())
        return DeclinedJob();
    // Always run as a batch, so progress lines and a closing report are shown even for a single
    // page.
    return run(&printer, {}, ctx, pages, progress, true);
}
