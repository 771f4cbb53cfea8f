/*
 * Provides the PDF file target and the functions that run print jobs into a file. RunPdfFileJob
 * puts a PdfTarget through RunJobOn, and PrintToPdf does the same with no confirmation. The target
 * writes into a holding file and replaces the chosen path only after end has checked that file
 * whole. A failed begin, an abandon or destruction before end removes the holding file.
 */
#include "print/PrintJob.h"

#include "data/AtomicFile.h"
#include "print/HeldPdf.h"
#include "print/PrinterSetup.h"
#include "print/SpoolerJob.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

namespace {

// A PDF file through Qt's own PDF writer, laid out as Qt's print module lays out a PDF printer of
// PdfResolution() without margins, so both give the same file; the commands write PDFs without
// loading the print module and Widgets. The pages are written under a hidden name and the file takes
// its name only once whole and on the disk (HeldPdf).
class PdfTarget : public PageTarget {
public:
    explicit PdfTarget(const QString& path) : target_(path) {}
    // Removes a holding file left by a job that never reached end.
    ~PdfTarget() override { discard(); }
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    // The page is landscape with no margins, so its full and paint rects are the same, and the
    // mapping starts with zero corrections, which PrintDocumentOn replaces.
    std::optional<PrinterMapping> setUp(int pageWidthMm, int pageHeightMm, QString* error) override {
        if (pageWidthMm <= 0 || pageHeightMm <= 0) {
            *error = PrinterMessages::BadPageSize(pageWidthMm, pageHeightMm);
            return std::nullopt;
        }
        layout_ = QPageLayout(BlankPaper(pageWidthMm, pageHeightMm), QPageLayout::Landscape,
                              QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        dpi_ = PdfResolution();
        return PrinterMapping::FromDevice(dpi_, dpi_, layout_.fullRectPixels(dpi_),
                                          layout_.paintRectPixels(dpi_), 0.0f, 0.0f);
    }
    // A file has no printer margins, so no printable area goes to the confirmation.
    std::optional<QRectF> printableMm(const PrinterMapping&) const override { return std::nullopt; }
    bool isFile() const override { return true; }

    bool begin(QPainter& painter, const QString& title) override {
        // Leftover holding files of the same target are cleared before a new one is named. The
        // writer takes the resolution and layout chosen in setUp, so its pixels match the mapping.
        RemoveLeftHoldingFiles(target_);
        holding_ = HoldingFileFor(target_);
        file_.setFileName(holding_);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        writer_.emplace(&file_);
        writer_->setResolution(dpi_);
        writer_->setPageLayout(layout_);
        writer_->setTitle(title);
        writer_->setCreator(PrintTexts::JobTitle());
        if (painter.begin(&*writer_))
            return true;
        discard();
        return false;
    }
    QString beginFailed() const override { return PrinterMessages::FileNotCreated(target_); }
    bool newPage() override { return writer_->newPage(); }
    void abandon(QPainter& painter) override {
        painter.end();
        discard();
    }
    // The writer is reset before the file is closed. The holding file is removed whether or not
    // the replace succeeded.
    bool end(QPainter& painter, QString* error) override {
        if (!painter.end()) {
            *error = diskReasonOr(PrintTexts::EndFailed());
            discard();
            return false;
        }
        writer_.reset();
        file_.close();
        QString reason;
        const bool ok =
            HeldPdf::CheckWhole(holding_, &reason) && ReplaceWithHolding(holding_, target_, &reason);
        if (!ok)
            *error = HeldPdf::WriteFailed(target_, reason);
        QFile::remove(holding_);
        holding_.clear();
        return ok;
    }
    QString diskReasonOr(const QString& otherwise) const override {
        // With no holding file there is no disk to ask about, and the fallback text is used.
        const QString reason = holding_.isEmpty() ? QString() : HeldPdf::DiskReason(holding_);
        return reason.isEmpty() ? otherwise : HeldPdf::WriteFailed(target_, reason);
    }
    std::unique_ptr<SpoolerJob> takeSpoolerJob() override { return nullptr; }
    bool handedOver() const override { return false; }

private:
    void discard() {
        writer_.reset();
        file_.close();
        if (!holding_.isEmpty())
            QFile::remove(holding_);
        holding_.clear();
    }

    QString target_;
    QString holding_;
    QPageLayout layout_;
    int dpi_ = 1200;
    QFile file_;
    // Declared after file_ so that it is destroyed first, while the file it writes into still
    // exists.
    std::optional<QPdfWriter> writer_;
};

} // namespace

std::unique_ptr<PageTarget> PdfFileTarget(const QString& path) {
    return std::make_unique<PdfTarget>(path);
}

PrintOutcome RunPdfFileJob(const QString& path, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const ConfirmJob& confirm, const PrintProgress& progress) {
    PdfTarget target(path);
    return RunJobOn(target, ctx, pages, confirm, progress);
}

PrintOutcome PrintToPdf(const QString& path, const PrintContext& ctx, std::span<const PrintPage> pages,
                        const PrintProgress& progress) {
    return RunPdfFileJob(path, ctx, pages, {}, progress);
}
