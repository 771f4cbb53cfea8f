/*
 * Runs a print job from set-up to its ending on any PageTarget, whether a printer or a PDF file,
 * and builds the texts shown along the way. RunJobOn checks the pages and sets the target up once.
 * It then lets ConfirmPrint ask about a missing school name, empty DPA fields and the layout
 * warnings FindConcerns gathers, and hands over to PrintPagesOnTarget or a caller's job.
 * PrintOnTarget opens the painter and draws each page through a PageDrawer, turning a stop
 * request, a refused page or a thrown exception into an abandoned job. After end it gives the
 * spooler job away or follows it with FollowJob.
 */
#include "print/PrintJob.h"

#include "data/TextUtils.h"
#include "print/PrinterCorrection.h"
#include "print/PrinterSetup.h"
#include "print/SpoolerJob.h"
#include "render/FaceNames.h"
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"
#include "ui/Prompts.h"

#include <QPainter>
#include <QPen>

#include <exception>
#include <tuple>

namespace PrintTexts {

QString JobTitle() {
    return Prompts::Caption();
}

// Every word after the first becomes its first letter and a dot, so "Surname Given Patronymic"
// gives "Surname G. P."; a one-word name stays whole, and an empty one leaves the name empty.
QString FaceTitle(const QString& fio, TBlankSide side) {
    // "Прізвище Ім'я По батькові" as "Прізвище І. П.": the queue's column is narrow.
    const QStringList words = fio.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString name = words.value(0);
    for (qsizetype i = 1; i < words.size(); ++i)
        name += QLatin1Char(' ') + words.at(i).left(1) + QLatin1Char('.');
    return QStringLiteral("%1 — %2, %3").arg(JobTitle(), name, FaceNames::Name(side));
}

QString SchoolNameQuestion() {
    return QStringLiteral("Відсутня назва навчального закладу!\r\rВсе одно роздрукувати?");
}

QString DpaQuestion() {
    return QStringLiteral(
        "Не заповнені поля ДПА!\r\rАби їх заповнити, клацніть по додатку.\r\rВсе одно роздрукувати?");
}

QString DpaQuestionFor(const QStringList& numberedNames) {
    // A long list is cut so the box still fits on the screen.
    constexpr qsizetype kShown = 15;
    const QStringList lines = TextUtils::FirstItemsAndRest(numberedNames, kShown);
    return QStringLiteral(
               "Не заповнені поля ДПА!\r\r%1\r\rАби їх заповнити, клацніть по додатку.\r\rВсе одно "
               "роздрукувати?")
        .arg(lines.join(QStringLiteral("\r\n")));
}

// Empty for zero or fewer pages, so a caller can append the result without checking the count
// first.
QString StillQueued(int queued) {
    if (queued <= 0)
        return {};
    return QStringLiteral(" Ще %1 лишилися в черзі принтера і можуть надрукуватися.").arg(queued);
}

QString NoPages() {
    return QStringLiteral("Немає сторінок для друку.");
}

// The index is zero-based and shown from one: index 0 reads as number 1.
QString NoSuchPupil(int pupilIndex) {
    return QStringLiteral("Немає випускника № %1.").arg(pupilIndex + 1);
}

QString NewPageFailed() {
    return QStringLiteral("Принтер не прийняв нову сторінку; друк скасовано.");
}

QString DrawingFailed(const QString& reason) {
    return QStringLiteral("Помилка під час друку; друк скасовано.\r\r%1").arg(reason);
}

QString EndFailed() {
    return QStringLiteral("Не вдалося завершити друк; друк скасовано.");
}

} // namespace PrintTexts

// These and BlankPaper are declared with the printer's set-up but live here: a PDF is written
// without Qt's print module.
namespace PrinterMessages {

QString BadPageSize(int pageWidthMm, int pageHeightMm) {
    return QStringLiteral("Розмір сторінки макета %1 × %2 мм не може бути розміром паперу.")
        .arg(pageWidthMm)
        .arg(pageHeightMm);
}

QString FileNotCreated(const QString& path) {
    return QStringLiteral("Не вдалося створити файл «%1».").arg(path);
}

} // namespace PrinterMessages

// Width and height are swapped so the paper is the blank turned to landscape: a 210 × 148 mm blank
// gives a sheet 148 mm wide and 210 mm long, kept at that exact size rather than matched to a
// named one.
QPageSize BlankPaper(int pageWidthMm, int pageHeightMm) {
    return QPageSize(QSizeF(pageHeightMm, pageWidthMm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

// Only the ending is set; every other field keeps the value a default-constructed PrintOutcome
// has.
PrintOutcome DeclinedJob() {
    PrintOutcome outcome;
    outcome.ending = PrintOutcome::Ending::Declined;
    return outcome;
}

// All pupils' pages of one face come before any page of the other, so the printed stack can be
// turned over and fed again. With 3 pupils and both faces the order is 0, 1, 2 on the spread, then
// 0, 1, 2 on the back, six pages in all. Without both faces there are three pages of the shown
// face, and 0 pupils give no pages.
std::vector<PrintPage> BatchPages(int pupilCount, TBlankSide shown, bool bothFaces) {
    std::vector<PrintPage> pages;
    const auto addAll = [&](TBlankSide side) {
        for (int i = 0; i < pupilCount; ++i)
            pages.push_back({i, side});
    };
    if (bothFaces) {
        addAll(bsSpread);
        addAll(bsBack);
    } else {
        addAll(shown);
    }
    return pages;
}

namespace {

// Points into ctx.sheet.Pupils, so the index must already have passed ValidIndex and the sheet
// must outlive the returned input.
SupplementInput InputFor(const PrintContext& ctx, const RenderOptions& options, int pupilIndex) {
    return SupplementInput{ctx.layout, ctx.sheet, &ctx.sheet.Pupils[size_t(pupilIndex)], true, ctx.shared,
                           ctx.fonts,  options};
}

bool ValidIndex(const PrintContext& ctx, int pupilIndex) {
    return pupilIndex >= 0 && size_t(pupilIndex) < ctx.sheet.Pupils.size();
}

// pagesDrawn lets a failure that comes after some pages keep their count for the report.
PrintOutcome Failed(const QString& error, int pagesDrawn = 0) {
    PrintOutcome outcome;
    outcome.ending = PrintOutcome::Ending::Failed;
    outcome.error = error;
    outcome.pagesDrawn = pagesDrawn;
    return outcome;
}

// Works on copies of the options and the mapping, so each page carries its own face and correction
// without touching ctx. In proof mode the blank is drawn first, and text colour and pen are then
// set to black, so the data drawn after it starts in black whatever the blank left set.
void DrawPage(QPainter& painter, const CanvasMapping& mapping, const PrintContext& ctx, const PrintPage& page,
              bool proof) {
    RenderOptions options = ctx.options;
    options.Side = page.side;
    CanvasMapping faceMapping = mapping;
    std::tie(faceMapping.Printer.Xcorr, faceMapping.Printer.Ycorr) = CorrectionOnPage(ctx, page.side, proof);
    PainterCanvas canvas(painter, faceMapping);
    canvas.setCenterXmm(ctx.layout.CenterXmm);
    DrawEffects effects;
    const SupplementInput input = InputFor(ctx, options, page.pupilIndex);
    if (proof) {
        DrawProofBlank(canvas, input, effects);
        canvas.setTextColor(Qt::black);
        canvas.setPen(QPen(Qt::black));
    }
    canvas.setFont(QFont(QStringLiteral("Times New Roman")));
    ctx.draw(canvas, input, effects);
}

// Holds the handler that was in place only while BeginQuietly has its filter installed; it is null
// at every other time.
QtMessageHandler previousHandler = nullptr;

// Drops only warnings whose text starts with QPainter::begin and passes every other message on to
// the handler that was in place before.
void DropBeginWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QPainter::begin")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

// A refused begin is reported to the user in words of our own; Qt's line on standard error about it
// is none of the user's doing.
bool BeginQuietly(QPainter& painter, PageTarget& target, const QString& title) {
    // The filter covers just the begin call; the previous handler is put back straight after,
    // whether begin succeeded or not.
    previousHandler = qInstallMessageHandler(DropBeginWarning);
    const bool begun = target.begin(painter, title);
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    return begun;
}

// The wait of a handed-over job, until the spooler says how it ended.
void FollowJob(SpoolerJob& job, const PrintProgress& progress, PrintOutcome& outcome) {
    // Polls the spooler until the job is done, handed on or failed, pausing between polls. While
    // it waits, onWaiting may end the wait, which leaves the job in the queue without cancelling
    // it. On failure, cancel is tried only when the spooler has not already reported the job
    // ended. Without onWaiting the loop lasts until the spooler reports something other than
    // Waiting.
    PollPause pause;
    for (;;) {
        const SpoolerStatus status = job.poll();
        switch (status.phase) {
        case SpoolerStatus::Phase::Done:
            outcome.followed = true;
            return;
        case SpoolerStatus::Phase::Handed:
            outcome.handedOver = true;
            outcome.handedWhy = status.reason;
            return;
        case SpoolerStatus::Phase::Failed:
            outcome.ending = PrintOutcome::Ending::Failed;
            outcome.error =
                SpoolerTexts::Failed(job.printerName(), status.reason, status.jobEnded || job.cancel());
            return;
        case SpoolerStatus::Phase::Waiting:
            break;
        }
        if (progress.onWaiting &&
            !progress.onWaiting(SpoolerTexts::Waiting(job.printerName(), status.queueState))) {
            outcome.ending = PrintOutcome::Ending::LeftInQueue;
            outcome.error = SpoolerTexts::LeftInQueue(job.printerName());
            return;
        }
        pause();
    }
}

} // namespace

// BackCorrection is cleared first so that a back-side pair from an earlier correction does not
// outlive a switch to one without SeparateBack.
void UseCorrection(PrintContext& ctx, const PrinterCorrection& correction) {
    ctx.Xcorr = correction.Xcorr();
    ctx.Ycorr = correction.Ycorr();
    ctx.BackCorrection.reset();
    if (correction.SeparateBack)
        ctx.BackCorrection = std::pair(correction.BackFace().Xcorr(), correction.BackFace().Ycorr());
}

// Draws the pupil's spread onto a RecordingCanvas that reaches no device and reads DpaState from
// the effects the drawing reports. An invalid index or a missing draw function counts as not
// empty, so no question is raised.
bool DpaWouldBeEmpty(const PrintContext& ctx, int pupilIndex) {
    if (!ValidIndex(ctx, pupilIndex) || !ctx.draw)
        return false;
    // Only the DPA block decides; the other groups would be drawn for nothing.
    RenderOptions options = ctx.options;
    options.Side = bsSpread;
    options.Groups = PrintGroups{false, false, false, false, true, false, false, false, false};
    RecordingCanvas canvas(CanvasMapping::ForPrinter(PrinterMapping{}));
    canvas.setCenterXmm(ctx.layout.CenterXmm);
    DrawEffects effects;
    ctx.draw(canvas, InputFor(ctx, options, pupilIndex), effects);
    return effects.DpaState == DpaStates::Nothing;
}

// Only spread pages with a valid pupil feed the school name and DPA checks. The DPA check runs
// once per pupil even when that pupil's spread appears more than once, and not at all while the
// DPA group is switched off.
PrintConcerns FindConcerns(const PrintContext& ctx, std::span<const PrintPage> pages) {
    PrintConcerns concerns;
    std::vector<bool> seen(ctx.sheet.Pupils.size(), false);
    for (const PrintPage& page : pages) {
        if (page.side != bsSpread || !ValidIndex(ctx, page.pupilIndex))
            continue;
        concerns.schoolNameMissing = concerns.schoolNameMissing || ctx.shared.SchoolNameMissing();
        if (!ctx.options.Groups.DPAMarks || seen[size_t(page.pupilIndex)])
            continue;
        seen[size_t(page.pupilIndex)] = true;
        if (DpaWouldBeEmpty(ctx, page.pupilIndex))
            concerns.dpaEmpty.push_back(page.pupilIndex);
    }
    // All pages at once: the blank's captions are laid out once per face, not once per page.
    std::vector<FacePage> faces;
    for (const PrintPage& page : pages)
        if (ValidIndex(ctx, page.pupilIndex))
            faces.push_back({page.pupilIndex, page.side});
    if (faces.empty())
        return concerns;
    std::vector<bool> warned(ctx.sheet.Pupils.size(), false);
    // layoutWarned gets each pupil once, in the order of that pupil's first warning, for the batch
    // question; layoutWarnings keeps every warning for the single-face question.
    for (PupilLayoutWarning& w : FindClassLayoutWarnings(ctx.layout, ctx.sheet, ctx.shared, ctx.fonts,
                                                         ctx.options, faces, ctx.PrintableMm)) {
        if (!warned[size_t(w.pupilIndex)])
            concerns.layoutWarned.push_back(w.pupilIndex);
        warned[size_t(w.pupilIndex)] = true;
        concerns.layoutWarnings.push_back(std::move(w));
    }
    return concerns;
}

// Asks in a fixed order (school name, DPA, layout), and the first No stops the job before the
// later questions. A single page gets the general DPA question and the face's own layout warnings.
// Several pages name the pupils concerned, numbered from one.
bool ConfirmPrint(Prompts& prompts, QWidget* parent, const PrintContext& ctx,
                  std::span<const PrintPage> pages) {
    const PrintConcerns concerns = FindConcerns(ctx, pages);
    const auto yes = [&](const QString& question) {
        return prompts.ask(parent, Prompts::Icon::Warning, question, Prompts::Buttons::YesNo) ==
               Prompts::Answer::Yes;
    };
    const auto numbered = [&](const std::vector<int>& indices) {
        QStringList names;
        for (int index : indices)
            names << QStringLiteral("%1. %2").arg(index + 1).arg(ctx.sheet.Pupils[size_t(index)].FIO);
        return names;
    };
    if (concerns.schoolNameMissing && !yes(PrintTexts::SchoolNameQuestion()))
        return false;
    if (!concerns.dpaEmpty.empty() &&
        !yes(pages.size() == 1 ? PrintTexts::DpaQuestion()
                               : PrintTexts::DpaQuestionFor(numbered(concerns.dpaEmpty))))
        return false;
    if (concerns.layoutWarnings.empty())
        return true;
    if (pages.size() != 1)
        return yes(LayoutWarningTexts::BatchQuestion(numbered(concerns.layoutWarned)));
    std::vector<LayoutWarning> face;
    for (const PupilLayoutWarning& w : concerns.layoutWarnings)
        face.push_back(w.warning);
    return yes(LayoutWarningTexts::FaceQuestion(face));
}

// Fails before begin for zero or fewer pages. Each loop turn first honours a stop request, then
// asks for a new page (except before the first), then draws. pagesDrawn counts finished pages, so
// a stop before page 3 reports 2. Exceptions from drawPage are caught per page, and every exit
// inside the loop goes through target.abandon.
PrintOutcome PrintOnTarget(PageTarget& target, const PrinterMapping& mapping, int pageCount,
                           const PageDrawer& drawPage, const PrintProgress& progress) {
    if (pageCount <= 0)
        return Failed(PrintTexts::NoPages());
    QString error;
    const CanvasMapping canvasMapping = CanvasMapping::ForPrinter(mapping);
    QPainter painter;
    if (!BeginQuietly(painter, target, progress.title.isEmpty() ? PrintTexts::JobTitle() : progress.title))
        return Failed(target.beginFailed());

    PrintOutcome outcome;
    const auto abandon = [&](PrintOutcome::Ending ending, const QString& why) {
        target.abandon(painter);
        outcome.ending = ending;
        outcome.error = why;
        return outcome;
    };
    for (int i = 0; i < pageCount; ++i) {
        if (progress.stopRequested.requested())
            return abandon(PrintOutcome::Ending::Stopped, QString());
        if (i > 0 && !target.newPage())
            return abandon(PrintOutcome::Ending::Failed, target.diskReasonOr(PrintTexts::NewPageFailed()));
        try {
            drawPage(painter, canvasMapping, i);
        } catch (const std::exception& e) {
            return abandon(PrintOutcome::Ending::Failed,
                           PrintTexts::DrawingFailed(QString::fromLocal8Bit(e.what())));
        }
        outcome.pagesDrawn = i + 1;
        if (progress.onPage)
            progress.onPage(i + 1, pageCount);
    }
    if (!target.end(painter, &error))
        return Failed(error, outcome.pagesDrawn);
    outcome.ending = PrintOutcome::Ending::Printed;
    // The spooler job goes to takeJob when the caller wants to own it; otherwise it is followed
    // here when followJob is set. A target without a spooler job only reports whether it handed
    // the pages over.
    std::unique_ptr<SpoolerJob> job = target.takeSpoolerJob();
    if (job && progress.takeJob)
        progress.takeJob(std::move(job));
    else if (job && progress.followJob)
        FollowJob(*job, progress, outcome);
    else
        outcome.handedOver = target.handedOver();
    return outcome;
}

// The target's own set-up supplies the mapping, and the caller's offsets replace the corrections
// it came with.
PrintOutcome PrintDocumentOn(PageTarget& target, int pageWidthMm, int pageHeightMm, float xcorr, float ycorr,
                             int pageCount, const PageDrawer& drawPage, const PrintProgress& progress) {
    if (pageCount <= 0)
        return Failed(PrintTexts::NoPages());
    QString error;
    std::optional<PrinterMapping> mapping = target.setUp(pageWidthMm, pageHeightMm, &error);
    if (!mapping)
        return Failed(error);
    mapping->Xcorr = xcorr;
    mapping->Ycorr = ycorr;
    return PrintOnTarget(target, *mapping, pageCount, drawPage, progress);
}

// Returns the failure to report, or nullopt when there is at least one page and every page names
// an existing pupil; the first bad index is the one reported.
std::optional<PrintOutcome> PagesProblem(const PrintContext& ctx, std::span<const PrintPage> pages) {
    if (pages.empty())
        return Failed(PrintTexts::NoPages());
    for (const PrintPage& page : pages)
        if (!ValidIndex(ctx, page.pupilIndex))
            return Failed(PrintTexts::NoSuchPupil(page.pupilIndex));
    return std::nullopt;
}

// Proof pages are drawn only for a file target, whatever ctx.Proof says. A one-page job with a
// valid pupil and no title from the caller is titled with the pupil's short name and face. The
// drawer lambda holds ctx and pages by reference and is used only while PrintOnTarget runs.
PrintOutcome PrintPagesOnTarget(PageTarget& target, const PrinterMapping& mapping, const PrintContext& ctx,
                                std::span<const PrintPage> pages, const PrintProgress& progress) {
    const bool proof = ctx.Proof && target.isFile();
    PrintProgress titled = progress;
    if (titled.title.isEmpty() && pages.size() == 1 && ValidIndex(ctx, pages[0].pupilIndex))
        titled.title =
            PrintTexts::FaceTitle(ctx.sheet.Pupils[size_t(pages[0].pupilIndex)].FIO, pages[0].side);
    return PrintOnTarget(
        target, mapping, int(pages.size()),
        [&](QPainter& painter, const CanvasMapping& m, int i) {
            DrawPage(painter, m, ctx, pages[size_t(i)], proof);
        },
        titled);
}

// Proof pages take no offset at all. A back page takes the separate back pair when UseCorrection
// set one, and every other page takes the front pair.
std::pair<float, float> CorrectionOnPage(const PrintContext& ctx, TBlankSide side, bool proof) {
    if (proof)
        return {0.0f, 0.0f};
    if (side == bsBack && ctx.BackCorrection)
        return *ctx.BackCorrection;
    return {ctx.Xcorr, ctx.Ycorr};
}

// An unset or unreadable variable reads as 0 and falls back to 1200 dpi, as does any value outside
// 72 to 2400.
int PdfResolution() {
    const int dpi = qEnvironmentVariableIntValue("MARVUTA_PDF_DPI");
    return dpi >= 72 && dpi <= 2400 ? dpi : 1200;
}

// Set-up happens once, before confirmation, and the printable area it yields goes only into the
// confirmation's copy of ctx. onStart and onFinish come as a pair: both run only once the user has
// agreed, and onFinish still runs when the job throws. A caller's job gets the progress with those
// two removed, so neither is called twice.
PrintOutcome RunJobOn(PageTarget& target, const PrintContext& ctx, std::span<const PrintPage> pages,
                      const ConfirmJob& confirm, const PrintProgress& progress, const TargetJob& job) {
    if (auto problem = PagesProblem(ctx, pages))
        return *problem;
    // The one set-up of the job: a printer that cannot take the blank is refused here, before
    // anyone answers a question about a job that could not print.
    QString error;
    const std::optional<PrinterMapping> mapping =
        target.setUp(ctx.layout.PageWidth, ctx.layout.PageHeight, &error);
    if (!mapping)
        return Failed(error);
    PrintOutcome outcome;
    bool started = false;
    try {
        PrintContext asked = ctx;
        asked.PrintableMm = target.printableMm(*mapping);
        if (confirm && !confirm(asked, pages))
            return DeclinedJob();
        started = true;
        if (progress.onStart)
            progress.onStart();
        if (job) {
            PrintProgress inner = progress;
            inner.onStart = nullptr;
            inner.onFinish = nullptr;
            outcome = job(*mapping, inner);
        } else {
            outcome = PrintPagesOnTarget(target, *mapping, ctx, pages, progress);
        }
    } catch (const std::exception& e) {
        outcome = Failed(PrintTexts::DrawingFailed(QString::fromLocal8Bit(e.what())));
    }
    if (started && progress.onFinish)
        progress.onFinish();
    return outcome;
}

// Moves to the next pupil only after a printed job with autoNext on and a next pupil present. With
// 5 pupils, selection 2 becomes 3, while selection 4 stays 4, as does any job that did not print.
int PupilAfterJob(const PrintOutcome& outcome, int selected, int pupilCount, bool autoNext) {
    if (outcome.printed() && autoNext && selected >= 0 && selected + 1 < pupilCount)
        return selected + 1;
    return selected;
}
