/*
 * Adapts Qt's QPrinter to the PageTarget interface, so that the shared job flow (RunJobOn,
 * PrintOnTarget, PrintDocumentOn) can draw on a printer or on a PDF that QPrinter writes. Each
 * public entry point builds a PrinterTarget on the stack around the caller's printer and hands it
 * to the matching target-generic function, which keeps it only for that call. PrinterTarget's
 * JobOutput is created in begin, so begin must come before abandon, end, diskReasonOr or
 * takeSpoolerJob, since these dereference it. RunPrintJob and RunPdfJob send the questions through
 * Prompts via Asked and show a failure, or a job left in the queue, in a message box.
 */
#include "print/PrintJob.h"

#include "print/JobOutput.h"
#include "print/PrinterSetup.h"
#include "print/SpoolerJob.h"
#include "ui/Prompts.h"

#include <QPainter>
#include <QPrinter>

#include <optional>

namespace {

// A PDF or other non-native output gets no area, so no margin warning. The offsets are scaled as
// inches, and the page rect is scaled from device pixels: 4800 px at 600 dpi is 8 in, or 203.2 mm.
std::optional<QRectF> PrintableArea(const QPrinter& printer, const PrinterMapping& m) {
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return std::nullopt;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    return QRectF(m.PrinterOffsetLeft * 25.4, m.PrinterOffsetTop * 25.4, page.width() / m.PrinterDpiX * 25.4,
                  page.height() / m.PrinterDpiY * 25.4);
}

// Qt's print module: a printer, or a PDF file through QPrinter (the window's tests and any printer
// a dialog pointed at a file). JobOutput holds the pages back until the job is whole.
class PrinterTarget : public PageTarget {
public:
    explicit PrinterTarget(QPrinter& printer) : printer_(printer) {}

    std::optional<PrinterMapping> setUp(int pageWidthMm, int pageHeightMm, QString* error) override {
        return SetupPrinterPage(printer_, pageWidthMm, pageHeightMm, error);
    }
    std::optional<QRectF> printableMm(const PrinterMapping& mapping) const override {
        return PrintableArea(printer_, mapping);
    }
    bool isFile() const override { return printer_.outputFormat() == QPrinter::PdfFormat; }
    // The JobOutput is prepared before the painter starts. When QPainter::begin refuses, it is
    // discarded again so nothing is left behind. emplace replaces any output from an earlier
    // begin.
    bool begin(QPainter& painter, const QString& title) override {
        printer_.setDocName(title);
        printer_.setCreator(PrintTexts::JobTitle());
        output_.emplace(printer_);
        output_->prepare();
        if (painter.begin(&printer_))
            return true;
        output_->discard();
        return false;
    }
    QString beginFailed() const override { return PrinterMessages::BeginFailed(printer_); }
    bool newPage() override { return printer_.newPage(); }
    // The printer is aborted before the painter ends, so that ending does not send the drawn
    // pages. The held-back output is then dropped.
    void abandon(QPainter& painter) override {
        printer_.abort();
        painter.end();
        output_->discard();
    }
    bool end(QPainter& painter, QString* error) override {
        // A painter that fails to end, or a printer left in its Error state, fails the job. A
        // reason from the disk is preferred over the generic text, and only a clean end reaches
        // commit.
        if (!painter.end() || printer_.printerState() == QPrinter::Error) {
            *error = output_->diskReasonOr(PrintTexts::EndFailed());
            output_->discard();
            return false;
        }
        return output_->commit(error);
    }
    QString diskReasonOr(const QString& otherwise) const override { return output_->diskReasonOr(otherwise); }
    std::unique_ptr<SpoolerJob> takeSpoolerJob() override { return output_->takeSpoolerJob(); }
    // Native output with no file name means the pages went to the system spooler rather than to a
    // file.
    bool handedOver() const override {
        return printer_.outputFormat() == QPrinter::NativeFormat && printer_.outputFileName().isEmpty();
    }

private:
    QPrinter& printer_;
    std::optional<JobOutput> output_;
};

// The window's side of a job: the questions through the prompts, a failure in the error box.
PrintOutcome Asked(Prompts& prompts, QWidget* parent,
                   const std::function<PrintOutcome(const ConfirmJob&)>& run) {
    // The confirm callback receives the context RunJob built, which carries the printable area, so
    // ConfirmPrint judges the concerns on the printer actually set up.
    const PrintOutcome outcome = run([&](const PrintContext& asked, std::span<const PrintPage> p) {
        return ConfirmPrint(prompts, parent, asked, p);
    });
    // Printed, Declined and Stopped show nothing here; only Failed and LeftInQueue get a message
    // box.
    if (outcome.ending == PrintOutcome::Ending::Failed)
        prompts.message(parent, Prompts::Icon::Error, outcome.error);
    else if (outcome.ending == PrintOutcome::Ending::LeftInQueue)
        prompts.message(parent, Prompts::Icon::Information, outcome.error);
    return outcome;
}

} // namespace

std::unique_ptr<PageTarget> PrinterPageTarget(QPrinter& printer) {
    return std::make_unique<PrinterTarget>(printer);
}

PrintOutcome PrintDocument(QPrinter& printer, int pageWidthMm, int pageHeightMm, float xcorr, float ycorr,
                           int pageCount, const PageDrawer& drawPage, const PrintProgress& progress) {
    PrinterTarget target(printer);
    return PrintDocumentOn(target, pageWidthMm, pageHeightMm, xcorr, ycorr, pageCount, drawPage, progress);
}

PrintOutcome PrintOnPrepared(QPrinter& printer, const PrinterMapping& mapping, int pageCount,
                             const PageDrawer& drawPage, const PrintProgress& progress) {
    PrinterTarget target(printer);
    return PrintOnTarget(target, mapping, pageCount, drawPage, progress);
}

PrintOutcome PrintPagesOnPrepared(QPrinter& printer, const PrinterMapping& mapping, const PrintContext& ctx,
                                  std::span<const PrintPage> pages, const PrintProgress& progress) {
    PrinterTarget target(printer);
    return PrintPagesOnTarget(target, mapping, ctx, pages, progress);
}

// Zero margins make the whole page printable. The resolution comes from PdfResolution, so the PDF
// is laid out like a printer at that dpi.
void SetUpPdfPrinter(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setResolution(PdfResolution());
}

PrintOutcome PrintPages(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                        const PrintProgress& progress) {
    // An empty ConfirmJob means no questions are asked.
    return RunJob(printer, ctx, pages, {}, progress);
}

PrintOutcome RunJob(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                    const ConfirmJob& confirm, const PrintProgress& progress, const PrinterJob& job) {
    PrinterTarget target(printer);
    TargetJob onPrinter;
    // With no PrinterJob, onPrinter stays empty and RunJobOn draws the pages itself. Otherwise the
    // mapping is ignored and the raw printer goes to `job`. The lambda captures by reference,
    // which holds because RunJobOn finishes inside this call.
    if (job)
        onPrinter = [&](const PrinterMapping&, const PrintProgress& inner) {
            return job(printer, ctx, pages, inner);
        };
    return RunJobOn(target, ctx, pages, confirm, progress, onPrinter);
}

PrintOutcome RunPrintJob(Prompts& prompts, QWidget* parent, QPrinter& printer, const PrintContext& ctx,
                         std::span<const PrintPage> pages, const PrintProgress& progress,
                         const PrinterJob& job) {
    return Asked(prompts, parent, [&](const ConfirmJob& confirm) {
        return RunJob(printer, ctx, pages, confirm, progress, job);
    });
}

PrintOutcome RunPdfJob(Prompts& prompts, QWidget* parent, const QString& path, const PrintContext& ctx,
                       std::span<const PrintPage> pages, const PrintProgress& progress) {
    return Asked(prompts, parent, [&](const ConfirmJob& confirm) {
        // The file is written through RunPdfFileJob rather than through a QPrinter, so no
        // PrinterTarget is involved.
        return RunPdfFileJob(path, ctx, pages, confirm, progress);
    });
}
