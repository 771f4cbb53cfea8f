#pragma once

#include <QString>

#include <memory>

class QPrinter;

// What the spooler says about a job it accepted.
struct SpoolerStatus {
    enum class Phase {
        Waiting, // pending, held or printing: the blank may still come out right
        Done,    // printed
        Failed,  // aborted, cancelled, stopped, or its queue stopped while the job waited in it
    };
    Phase phase = Phase::Done;
    QString queueState;    // the queue's state and the job's, in words, for the wait panel
    QString reason;        // the spooler's own words on a failure
    bool jobEnded = false; // a failed job the spooler already took out of the queue
};

// A job handed to the system's spooler, followed until it is printed or fails. A platform whose
// spooler is not followed has no such object: there a job counts as done at the hand-over.
class SpoolerJob {
public:
    virtual ~SpoolerJob() = default;
    virtual SpoolerStatus poll() = 0;
    // A failed job still queued is taken out, so it cannot come out later on whatever sheet lies in
    // the tray by then. False when the spooler refused.
    virtual bool cancel() = 0;
    virtual QString printerName() const = 0;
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
