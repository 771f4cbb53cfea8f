#pragma once

#include "data/StopToken.h"
#include "render/LayoutWarnings.h"
#include "render/SupplementDrawing.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class Prompts;
class QPainter;
class SpoolerJob;
class QPrinter;
class QWidget;

// One printed sheet: one face of one graduate.
struct PrintPage {
    int pupilIndex = 0; // into GradeSheet::Pupils
    TBlankSide side = bsSpread;
    bool operator==(const PrintPage&) const = default;
};

// Draws one face's data: DrawFaceData, which the window's preview runs too; tests put their own.
using FaceDrawer = std::function<void(MmCanvas&, const SupplementInput&, DrawEffects&)>;

// What a job reads: the layout document's lines and the session's sheet, data, fonts and switches.
//
// A job draws on a canvas that carries its own target (CanvasMapping::ForPrinter), so nothing
// global is ever aimed at the printer and nothing needs setting back after a job or a failure: the
// preview's canvas keeps aiming at the preview all along. The drawing's effects (markers, hint) are
// a preview's business and are dropped on the printer.
struct PrintContext {
    const Layout& layout;
    const GradeSheet& sheet;
    const SharedSchoolData& shared;
    const FieldFonts& fonts;
    RenderOptions options; // the side of each page is the page's own
    float Xcorr = 0.0f;    // the printer correction in force
    float Ycorr = 0.0f;
    FaceDrawer draw = DrawFaceData;
    // The back side's own correction, when it has one; else Xcorr and Ycorr print both faces.
    std::optional<std::pair<float, float>> BackCorrection = std::nullopt;
    // The printer's printable area in paper millimetres, for the margin warning; none for a file.
    std::optional<QRectF> PrintableMm = std::nullopt;
    // A proof on plain paper: the blank's grey imitation under the data, at print positions. Only
    // into a PDF (PrintToPdf); a printer never gets it.
    bool Proof = false;
};

class PrinterCorrection;
// The corrections in force for each face.
void UseCorrection(PrintContext& ctx, const PrinterCorrection& correction);

// The one rule for the printer correction, on a printer and in a PDF alike: a page carries the
// correction of its face, since a PDF is as often printed later on the calibrated printer. Only a
// proof (the blank's imitation under the data) is a picture of the layout itself and has none.
std::pair<float, float> CorrectionOnPage(const PrintContext& ctx, TBlankSide side, bool proof);

// The pages of "Друкувати всіх...": the shown face of every graduate, or with `bothFaces` every
// spread first and then every back side, so the blanks go through the printer twice in one order.
std::vector<PrintPage> BatchPages(int pupilCount, TBlankSide shown, bool bothFaces);

namespace PrintTexts {

QString JobTitle();
// The job of one face in the system's queue: "Марвута 2023 — Прізвище І. П., розворот", so the
// queue shows whose blank is being printed.
QString FaceTitle(const QString& fio, TBlankSide side);
QString SchoolNameQuestion();
QString DpaQuestion();
// The DPA question of a batch, naming each graduate concerned with the number the list shows.
QString DpaQuestionFor(const QStringList& numberedNames);
QString NoPages();
// After the count of pages printed when some of them only wait in the queue; empty for none.
QString StillQueued(int queued);
QString NoSuchPupil(int pupilIndex);
QString NewPageFailed();
QString DrawingFailed(const QString& reason);
QString EndFailed();

} // namespace PrintTexts

// Whether the spread of this graduate would carry no DPA entry at all, neither marks from the sheet
// nor typed lines: judged by drawing that graduate's DPA block now, not from a preview drawn earlier.
bool DpaWouldBeEmpty(const PrintContext& ctx, int pupilIndex);

// What the questions before a job are about.
struct PrintConcerns {
    bool schoolNameMissing = false;
    std::vector<int> dpaEmpty; // graduates, each once, in the job's order
    // Texts that will not fit the blank: of the one page, or the graduates concerned in a batch.
    std::vector<PupilLayoutWarning> layoutWarnings;
    std::vector<int> layoutWarned;
};
// Only spreads raise concerns; the DPA one only while the DPA group is printed.
PrintConcerns FindConcerns(const PrintContext& ctx, std::span<const PrintPage> pages);

// Asks the questions, once for the whole job; true when the job may go on. Anything but Yes ends
// it, and a No to the school name skips the DPA question.
bool ConfirmPrint(Prompts& prompts, QWidget* parent, const PrintContext& ctx,
                  std::span<const PrintPage> pages);

struct PrintProgress {
    // After each page is drawn.
    std::function<void(int done, int total)> onPage;
    // Polled before each page; true stops the job, and nothing of it is printed.
    StopToken stopRequested;
    // Around the pages, after the questions and before any message about the job: what these
    // show (a wait panel) never stands under a question or a message.
    std::function<void()> onStart = {};
    std::function<void()> onFinish = {};
    // While the spooler holds a job that was handed over, after each poll (PollPause) with the queue's state
    // in words; false stops the wait (the job stays queued). Unset: the wait lasts until the job ends.
    std::function<bool(const QString& queueState)> onWaiting = {};
    // Whether a job handed to a spooler that can be followed is waited for until it is printed.
    bool followJob = true;
    // When set, a job the spooler can report on is given here at the hand-over instead of being
    // waited for: the caller follows it (several faces in flight at once). The outcome is then
    // Printed with `followed` false.
    std::function<void(std::unique_ptr<SpoolerJob>)> takeJob = {};
    // A stop while a job waits in the queue takes it out when the spooler has not begun it (the
    // command line's Ctrl+C and termination); false leaves it queued (the window's "stop waiting").
    bool cancelWhenStopped = false;
    // The job's name in the system's queue; empty: "Марвута 2023", or the graduate and the face
    // for a job of one face.
    QString title = {};
};

struct PrintOutcome {
    // LeftInQueue: the user stopped waiting for a job the spooler still holds.
    enum class Ending { Printed, Declined, Stopped, Failed, LeftInQueue };
    Ending ending = Ending::Failed;
    int pagesDrawn = 0;
    // Of pagesDrawn, the faces left in a queue the wait was stopped for: handed over, not yet out.
    int pagesQueued = 0;
    QString error;         // for Failed, in the words the user sees
    bool followed = false; // the spooler reported the job printed, not only taken
    // Printed on a printer whose spooler cannot be followed (Windows): the pages were handed over,
    // whether they came out only the system knows.
    bool handedOver = false;
    // Handed over although the spooler was asked (SpoolerStatus::Phase::Handed): why it could not tell.
    QString handedWhy = {};
    bool printed() const { return ending == Ending::Printed; }
};

// The pages' own checks, before any printer is touched: none, or a graduate the sheet lacks.
std::optional<PrintOutcome> PagesProblem(const PrintContext& ctx, std::span<const PrintPage> pages);

// A job the user did not start: a dialog cancelled, a question answered No.
PrintOutcome DeclinedJob();

// Draws page i of a document on the painter over the printer, through the mapping.
using PageDrawer = std::function<void(QPainter& painter, const CanvasMapping& mapping, int i)>;

struct PrinterMapping;

// What a job's pages are drawn on: a printer, through Qt's print module (and with it Widgets), or a
// PDF file through Qt's own PDF writer, which needs neither. Both draw the same pages the same way
// (PrintOnTarget); only setting up, beginning, ending and handing over differ.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    // The device readied for pages of the layout's size and its mapping, without correction; none,
    // with the message in `error`, when it cannot take them.
    virtual std::optional<PrinterMapping> setUp(int pageWidthMm, int pageHeightMm, QString* error) = 0;
    // The printable area in paper millimetres, for the margin warning; none for a file.
    virtual std::optional<QRectF> printableMm(const PrinterMapping& mapping) const = 0;
    // A file on plain paper: the only place a proof goes.
    virtual bool isFile() const = 0;
    // The output held back and the painter begun on the device; false when it refused.
    virtual bool begin(QPainter& painter, const QString& title) = 0;
    virtual QString beginFailed() const = 0;
    virtual bool newPage() = 0;
    // After a stop or a failure, the painter ended and nothing of the job left behind.
    virtual void abandon(QPainter& painter) = 0;
    // After the last page: the painter ended and the job handed over or the file given its name;
    // false with the reason otherwise (and nothing left behind).
    virtual bool end(QPainter& painter, QString* error) = 0;
    // The disk's reason when it is what failed, in the user's words; `otherwise` when it is not.
    virtual QString diskReasonOr(const QString& otherwise) const = 0;
    // After a successful end: the job as the spooler took it, to follow; null where it is not.
    virtual std::unique_ptr<SpoolerJob> takeSpoolerJob() = 0;
    // Printed on a spooler that cannot be followed: handed over, not known to be printed.
    virtual bool handedOver() const = 0;
};

// The targets: a printer of Qt's print module (also one it made to write a file), and a PDF file
// through Qt's own PDF writer (see RunPdfFileJob).
std::unique_ptr<PageTarget> PrinterPageTarget(QPrinter& printer);
std::unique_ptr<PageTarget> PdfFileTarget(const QString& path);

// A document on a target already set up, with its correction in `mapping`.
PrintOutcome PrintOnTarget(PageTarget& target, const PrinterMapping& mapping, int pageCount,
                           const PageDrawer& drawPage, const PrintProgress& progress = {});

// A document on a printer already set up (SetupPrinterPage) with its correction in `mapping`.
PrintOutcome PrintOnPrepared(QPrinter& printer, const PrinterMapping& mapping, int pageCount,
                             const PageDrawer& drawPage, const PrintProgress& progress = {});

// Any document of pages of the layout's size: the printer set up (SetupPrinterPage), the correction
// added to its mapping, titled "Марвута 2023", every page drawn, and the whole handed over only
// when every page was drawn (see PrintPages). A job the spooler can report on is then followed until
// it is printed: one that the spooler aborts, cancels or stops, or whose queue stops while it waits,
// is Failed with the spooler's reason and taken out of the queue.
PrintOutcome PrintDocument(QPrinter& printer, int pageWidthMm, int pageHeightMm, float xcorr, float ycorr,
                           int pageCount, const PageDrawer& drawPage, const PrintProgress& progress = {});
PrintOutcome PrintDocumentOn(PageTarget& target, int pageWidthMm, int pageHeightMm, float xcorr, float ycorr,
                             int pageCount, const PageDrawer& drawPage, const PrintProgress& progress = {});

// The pages as one job on `printer`, without questions or messages. A job either reaches the
// printer (or the file) whole or not at all: a failed begin, a drawing that throws, a refused page
// or a stop abort the document and leave nothing behind.
PrintOutcome PrintPages(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                        const PrintProgress& progress = {});

// PrintPages on a printer RunJob already set up (`mapping`), the pages already checked.
PrintOutcome PrintPagesOnPrepared(QPrinter& printer, const PrinterMapping& mapping, const PrintContext& ctx,
                                  std::span<const PrintPage> pages, const PrintProgress& progress);
PrintOutcome PrintPagesOnTarget(PageTarget& target, const PrinterMapping& mapping, const PrintContext& ctx,
                                std::span<const PrintPage> pages, const PrintProgress& progress);

// The same into a PDF file, written under a temporary name beside it and renamed on success. The
// paper has no unprintable margin.
PrintOutcome PrintToPdf(const QString& path, const PrintContext& ctx, std::span<const PrintPage> pages,
                        const PrintProgress& progress = {});

// A printer made to write a PDF file of pages with no unprintable margin.
void SetUpPdfPrinter(QPrinter& printer, const QString& path);

// The resolution a PDF is laid out at: a printer's high resolution, 1200 dpi, or what
// MARVUTA_PDF_DPI says (72 to 2400), so a PDF can be laid out to a given printer's whole dots.
int PdfResolution();

// How pages reach a printer once the job is set up and confirmed: a job that records them, in
// place of the pages as one document.
using PrinterJob = std::function<PrintOutcome(QPrinter&, const PrintContext&, std::span<const PrintPage>,
                                              const PrintProgress&)>;

// Whether a job may go on, asked once with the concerns judged on the printer set up for it
// (`asked` carries its printable area). The window asks through Prompts; the command line says
// the concerns and goes on.
using ConfirmJob = std::function<bool(const PrintContext& asked, std::span<const PrintPage> pages)>;

// The flow of every job, the window's and the command line's: the pages checked, the printer set
// up once (a printer that cannot take the blank is refused here, before any question), `confirm`
// (none: no questions), then the pages (through `job` when set) with onStart and onFinish around
// them. Declined when `confirm` says no. No message is shown.
PrintOutcome RunJob(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                    const ConfirmJob& confirm, const PrintProgress& progress = {},
                    const PrinterJob& job = {});

// The same flow on any target; `job`, when set, takes the pages in place of PrintPagesOnTarget.
using TargetJob = std::function<PrintOutcome(const PrinterMapping& mapping, const PrintProgress& progress)>;
PrintOutcome RunJobOn(PageTarget& target, const PrintContext& ctx, std::span<const PrintPage> pages,
                      const ConfirmJob& confirm, const PrintProgress& progress = {},
                      const TargetJob& job = {});

// RunJob into a PDF file through Qt's own PDF writer: the pages laid out as a printer of
// PdfResolution() with no unprintable margin lays them out, written under a hidden name beside the
// file and renamed over it once whole and on the disk.
PrintOutcome RunPdfFileJob(const QString& path, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const ConfirmJob& confirm, const PrintProgress& progress = {});

// acPrint (and acSelectPrinter after its dialog), "Друкувати всіх...": RunJob with the questions
// through `prompts`, and a failure in the error box.
PrintOutcome RunPrintJob(Prompts& prompts, QWidget* parent, QPrinter& printer, const PrintContext& ctx,
                         std::span<const PrintPage> pages, const PrintProgress& progress = {},
                         const PrinterJob& job = {});
// "Друк у PDF...": the same into a file, with the same rule for the correction (CorrectionOnPage).
PrintOutcome RunPdfJob(Prompts& prompts, QWidget* parent, const QString& path, const PrintContext& ctx,
                       std::span<const PrintPage> pages, const PrintProgress& progress = {});

// cbAutoNext: the graduate to select after a job. Only a printed job moves on, and never past the
// last graduate.
int PupilAfterJob(const PrintOutcome& outcome, int selected, int pupilCount, bool autoNext);
