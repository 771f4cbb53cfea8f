#pragma once

#include <QString>

#include <memory>

class QPrinter;

// What the spooler says about a job it accepted, and no more than it knows.
//
// Done means the spooler finished the job: its filters and its backend took every page and the
// backend reported no error. It does not mean a sheet left the printer: a printer with its own
// memory may still hold the pages, jam or run out of toner after that. Nor does a spooler that no
// longer knows the job (purged, restarted) prove anything: it is taken as Done, since nothing says
// it failed. Failed means the blank did not come out right or it is not known to have; the job
// may still be queued (jobEnded false) until cancelled.
struct SpoolerStatus {
    enum class Phase {
        Waiting, // pending, held or being processed: the blank may still come out right
        Done,    // the spooler finished the job (see above)
        Failed,  // aborted, cancelled, stopped, or its queue stopped while the job waited in it
        // The spooler cannot tell how the job ends (it never listed it, or dropped it before it was
        // seen printing): handed over, as where no spooler is followed; `reason` says why.
        Handed,
    };
    Phase phase = Phase::Done;
    QString queueState;    // the queue's state and the job's, in words, for the wait panel
    QString reason;        // the spooler's own words on a failure; for Handed, why nothing more is known
    bool jobEnded = false; // a failed job the spooler already took out of the queue
    // Waiting or Failed: the spooler began processing the job, so some of it may have reached the
    // printer; a job never begun can be taken out with nothing printed.
    bool begun = false;
};

// A job handed to the system's spooler, followed until the spooler finishes it or it fails. A
// platform whose spooler is not followed has no such object: there a job counts as done at the
// hand-over (JournalEntry::Result::Handed).
class SpoolerJob {
public:
    virtual ~SpoolerJob() = default;
    // One question to the spooler, answered at once; it never waits for the job.
    virtual SpoolerStatus poll() = 0;
    // Takes the job out of the queue, so it cannot come out later on whatever sheet lies in the
    // tray by then. False when the spooler refused (the job may already be done). A job already
    // begun may have printed part of its page before the cancel reaches the printer.
    virtual bool cancel() = 0;
    virtual QString printerName() const = 0;
};

// The pause between two polls of a job: a few milliseconds at first, so a face the spooler finishes
// quickly is known at once and the next can follow, growing to 50 ms, so a long wait does not keep
// the spooler busy answering. One object per wait.
class PollPause {
public:
    void operator()();
    void reset() { round_ = 0; }

private:
    int round_ = 0;
};

// The CUPS job `jobId` on `queue`; null where CUPS is not the spooler.
std::unique_ptr<SpoolerJob> FollowCupsJob(const QString& queue, int jobId);

namespace SpoolerTexts {

QString Waiting(const QString& printer, const QString& state);
// The job failed; `cancelled` tells whether it was taken out of the queue.
QString Failed(const QString& printer, const QString& reason, bool cancelled);
// The user stopped waiting for a job that is still in the queue.
QString LeftInQueue(const QString& printer);

} // namespace SpoolerTexts
