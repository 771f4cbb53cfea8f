#pragma once

#include "print/PrintJob.h"

class Prompts;
class QPrinter;
class QWidget;

// The print commands' flows, the same for the window and for tests without it: what is asked and
// in which order, which job runs, and what is said after. The caller gives the context of the
// moment (the settled run, the selected graduate, the shown face) and shows the progress.
class PrintController {
public:
    explicit PrintController(Prompts& prompts, QWidget* parent = nullptr);

    // The box under the PDF save dialogs, "З імітацією бланка": kept from one dialog to the next.
    bool proof() const { return proof_; }
    void setProof(bool on) { proof_ = on; }

    // acPrint: the face of the selected graduate on `printer` (the printer set up once, refused
    // before any question, the questions, the job; a failure in the error box).
    PrintOutcome printFace(QPrinter& printer, const PrintContext& ctx, int selected, TBlankSide side,
                           const PrintProgress& progress = {});
    // "Друк у PDF...": the save dialog named after the graduate, with the proof box, then the face
    // into that file. Declined when there is no graduate (said) or the dialog was cancelled.
    PrintOutcome printFaceToPdf(const PrintContext& ctx, int selected, TBlankSide side,
                                const PrintProgress& progress = {});
    // "Друкувати всіх..." (`printer`) and "Друкувати всіх у PDF..." (null): both faces or the shown
    // one (asked), the file for a PDF, then every graduate in one job. A stopped batch is said.
    PrintOutcome printAll(QPrinter* printer, const PrintContext& ctx, TBlankSide shown,
                          const PrintProgress& progress = {});

    // Pages given by the caller onto `printer`, with the questions; a stop is said.
    PrintOutcome printPages(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                            const PrintProgress& progress = {});
    // How every job onto a printer sends its pages (one that records them); unset: as one document.
    void setPrinterJob(PrinterJob job) { printerJob_ = std::move(job); }
    // Asked before every job onto a printer, ahead of its questions: false declines the job (the
    // window asks whether blanks may take settings the user never chose). Unset: every job may go.
    void setBlankCheck(std::function<bool()> check) { blankCheck_ = std::move(check); }

    // The PDF file of the last job that asked for one.
    QString lastPdfPath() const { return lastPdfPath_; }

private:
    QString askPdfPath(const QString& caption, const QString& suggested);

    Prompts& prompts_;
    QWidget* parent_;
    bool proof_ = false;
    QString lastPdfPath_;
    PrinterJob printerJob_;
    std::function<bool()> blankCheck_;
};

namespace PrintControllerTexts {
QString ImportFirst();
QString BothFacesQuestion(int pupilCount);
QString Stopped();
// `printed` counts the pages that count as printed, `queued` of them only wait in the queue.
QString StoppedAfter(int printed, int total, int queued = 0);
QString ProofOption();
// A batch ends with a word on how many pages went where; where the spooler cannot be followed, only
// the hand-over is known.
QString BatchEnd(int pages, const QString& pdfPath, const QString& printerName, bool handedOver = false);
} // namespace PrintControllerTexts
