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
    // before any question, the questions naming the printer, the job; a failure in the error box).
    PrintOutcome printFace(QPrinter& printer, const PrintContext& ctx, int selected, TBlankSide side,
                           const PrintProgress& progress = {});
    // "Друк у PDF...": the save dialog named after the graduate, with the proof box, then the face
    // into that file. Declined when there is no graduate (said) or the dialog was cancelled.
    PrintOutcome printFaceToPdf(const PrintContext& ctx, int selected, TBlankSide side,
                                const PrintProgress& progress = {});
    // "Друкувати всіх..." (`printer`) and "Друкувати всіх у PDF..." (null): a printer that cannot
    // take the blank refused first, then both faces or the shown one (asked), the file for a PDF,
    // then the pages; the end is said with its counts.
    PrintOutcome printAll(QPrinter* printer, const PrintContext& ctx, TBlankSide shown,
                          const PrintProgress& progress = {});

    // Pages given by the caller onto `printer`, with the questions; the end is said with its counts.
    PrintOutcome printPages(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                            const PrintProgress& progress = {});
    // How every job onto a printer sends its pages (one that records them); unset: as one document.
    void setPrinterJob(PrinterJob job) { printerJob_ = std::move(job); }
    // Hears, while a batch runs, which page is on its way: "3 з 48 — Іваненко Олена Петрівна,
    // розворот".
    void setPageShown(std::function<void(const QString&)> shown) { pageShown_ = std::move(shown); }
    // Asked before every job onto a printer, ahead of its questions: false declines the job (the
    // window asks whether blanks may take settings the user never chose). Unset: every job may go.
    void setBlankCheck(std::function<bool()> check) { blankCheck_ = std::move(check); }

    // The PDF file of the last job that asked for one.
    QString lastPdfPath() const { return lastPdfPath_; }
    // The last job's end in one line, for the status bar: what came out of how many, and where.
    QString lastJobLine() const { return lastJobLine_; }

private:
    QString askPdfPath(const QString& caption, const QString& suggested);
    // A job onto `printer` or into `pdfPath` (the printer then unused): the questions aimed at where
    // the pages go, the job, and what is said after it.
    PrintOutcome run(QPrinter* printer, const QString& pdfPath, const PrintContext& ctx,
                     std::span<const PrintPage> pages, const PrintProgress& progress, bool batch);
    // A printer that cannot take the blank, refused (and said) before anything is asked.
    bool refused(QPrinter& printer, const PrintContext& ctx, PrintOutcome& outcome);
    PrintProgress shownPages(const PrintProgress& progress, const PrintContext& ctx,
                             std::span<const PrintPage> pages) const;

    Prompts& prompts_;
    QWidget* parent_;
    bool proof_ = false;
    QString lastPdfPath_;
    QString lastJobLine_;
    PrinterJob printerJob_;
    std::function<void(const QString&)> pageShown_;
    std::function<bool()> blankCheck_;
};

namespace PrintControllerTexts {
QString ImportFirst();
// Where the pages go, as every print question and report names it.
QString PrinterNamed(const QString& printerName);
QString FileNamed(const QString& pdfPath);
QString BothFacesQuestion(int pupilCount, const QString& target);
// A question before a job, aimed at where its pages go: a printer's is named under it; a PDF
// file is saved, not printed.
QString QuestionForPrinter(const QString& question, const QString& printerName);
QString QuestionForPdf(const QString& question);
QString Stopped();
QString ProofOption();
// The page of a batch on its way.
QString PageLine(int number, int total, const QString& fio, TBlankSide side);

// How a batch (or one face) ended: the pages printed, the one that failed, those left unprinted.
struct JobTally {
    int total = 0;
    int done = 0;
    int queued = 0; // handed over and only waiting in the queue when the batch ended: may still print
    QString failedPage; // "Іваненко Олена Петрівна, розворот"; empty when none failed
    bool stopped = false;
    bool handedOver = false; // the pages were only handed to a spooler that cannot be followed
    QString handedWhy;       // why a spooler that was asked could not tell (PrintOutcome::handedWhy)
    QString printerName;
    QString pdfPath; // set for a job into a file, which comes out whole or not at all
};
JobTally Tally(const PrintOutcome& outcome, const PrintContext& ctx, std::span<const PrintPage> pages,
               const QString& printerName, const QString& pdfPath);
// The closing message of a batch, and the line the status bar keeps.
QString BatchReport(const JobTally& tally);
QString JobLine(const JobTally& tally);
// A batch ends with a word on how many pages went where; where the spooler cannot be followed, only
// the hand-over is known.
QString BatchEnd(int pages, const QString& pdfPath, const QString& printerName, bool handedOver = false);
} // namespace PrintControllerTexts
