#pragma once

#include <QString>

#include <memory>

class QPrinter;
class SpoolerJob;

// Holds a job's pages back until the whole job is drawn, so a failed or stopped job leaves nothing
// behind: no half PDF, no half job at the printer.
//
// QPrinter::abort() cannot do this everywhere: Qt's PDF and CUPS engines ignore it and hand
// whatever was drawn to the file or the spooler when the painter ends. So a PDF is written to a
// hidden name beside the target and renamed over it on success; a CUPS job is written to a spool
// file and submitted on success with the options Qt itself would pass. Other native engines
// (Windows) abort for real and print directly; there the job gets a document name of its own, by
// which it is found in the printer's queue and followed.
//
// Qt's PDF engine does not report a failed write either (a full disk yields a cut-off file and a
// successful end), so before the rename the held PDF is checked whole: its trailer read and every
// object found where the cross-reference table says, then the file synced to the disk.
class JobOutput {
public:
    explicit JobOutput(QPrinter& printer);
    ~JobOutput();
    JobOutput(const JobOutput&) = delete;
    JobOutput& operator=(const JobOutput&) = delete;

    // Before QPainter::begin: points the printer at the holding place.
    void prepare();
    // After a successful QPainter::end: the file takes its name, or the spooler gets the job.
    bool commit(QString* error);
    // After QPrinter::abort and QPainter::end: the held pages are thrown away.
    void discard();

    // Why the job could not go on, when the fault is the disk that holds the pages (full, read-only,
    // ...): the disk's reason in the user's words; `otherwise` when the disk takes writes.
    QString diskReasonOr(const QString& otherwise) const;

    // After a commit: the job as the spooler took it, to follow; null where it is not followed.
    std::unique_ptr<SpoolerJob> takeSpoolerJob();

private:
    void restore();
    // The held PDF is whole and on the disk; otherwise false with the reason.
    bool checkHeldPdf(QString* reason) const;
    // The reason a write to the holding place's disk fails now; empty when it succeeds.
    QString diskReason() const;

    QPrinter& printer_;
    enum class Kind { Direct, Pdf, Cups } kind_ = Kind::Direct;
    QString target_;
    QString holding_;
    bool prepared_ = false;
    std::unique_ptr<SpoolerJob> spooled_;
    QString title_;      // the document name the caller gave
    QString followName_; // the name a Windows job is found by, until committed or discarded
};
