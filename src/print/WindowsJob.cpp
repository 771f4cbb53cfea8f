#include "print/WindowsJob.h"

#include <chrono>
#include <utility>

namespace {

constexpr std::uint32_t kProblems = WinJobStatus::Error | WinJobStatus::Offline | WinJobStatus::PaperOut |
                                    WinJobStatus::UserIntervention | WinJobStatus::BlockedDevq;

// The most telling of the problems a job shows first.
QString ProblemWords(std::uint32_t status) {
    if (status & WinJobStatus::PaperOut)
        return QStringLiteral("у принтері немає паперу");
    if (status & WinJobStatus::UserIntervention)
        return QStringLiteral("принтер чекає на втручання: можливо, застряг папір або відкрита кришка");
    if (status & WinJobStatus::Offline)
        return QStringLiteral("принтер не на зв'язку");
    if (status & WinJobStatus::BlockedDevq)
        return QStringLiteral("драйвер принтера не може надрукувати завдання");
    return QStringLiteral("помилка принтера");
}

QString WithDetail(const QString& words, const QString& detail) {
    return detail.isEmpty() ? words : QStringLiteral("%1 (%2)").arg(words, detail);
}

QString QueueWords(std::uint32_t status) {
    if (status & WinJobStatus::Restart)
        return QStringLiteral("завдання почнеться знову");
    if (status & WinJobStatus::Paused)
        return QStringLiteral("завдання призупинено");
    if (status & WinJobStatus::Printing)
        return QStringLiteral("друкується");
    if (status & WinJobStatus::Spooling)
        return QStringLiteral("завдання передається до черги");
    return QStringLiteral("завдання в черзі");
}

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

WindowsJob::WindowsJob(QString printer, std::unique_ptr<WinSpoolerCalls> calls, Clock clock)
    : printer_(std::move(printer)), calls_(std::move(calls)),
      clock_(clock ? std::move(clock) : Clock(SteadyMs)) {}

SpoolerStatus WindowsJob::poll() {
    const WinJobLook look = calls_->look();
    if (look.seen != WinJobLook::Seen::Job)
        return gone(look.seen, look.text);
    seen_ = true;
    const std::uint32_t bits = look.status;
    if (bits & (WinJobStatus::Printing | WinJobStatus::Printed | WinJobStatus::Complete))
        printing_ = true;

    SpoolerStatus status;
    status.begun = printing_;
    if (bits & (WinJobStatus::Deleting | WinJobStatus::Deleted)) {
        // Deleted by the user, or by the system: it will not print, and is already on its way out.
        deleting_ = true;
        status.phase = SpoolerStatus::Phase::Failed;
        status.jobEnded = true;
        status.reason = WithDetail(QStringLiteral("завдання вилучено з черги"), look.text);
        return status;
    }
    const std::uint32_t problems = bits & kProblems;
    if (problems == 0) {
        errorSince_ = -1;
        // Complete: the spooler sent the whole job to the printer, as a finished CUPS job.
        if (bits & (WinJobStatus::Printed | WinJobStatus::Complete)) {
            status.phase = SpoolerStatus::Phase::Done;
            return status;
        }
        status.phase = SpoolerStatus::Phase::Waiting;
        status.queueState = WithDetail(QueueWords(bits), look.text);
        return status;
    }
    const std::int64_t now = clock_();
    if (errorSince_ < 0)
        errorSince_ = now;
    const QString problem = WithDetail(ProblemWords(problems), look.text);
    if (now - errorSince_ >= kErrorGraceMs) {
        // The job stays in the queue and would go on once the printer is seen to: on whatever sheet
        // lies in the tray by then. The caller takes it out.
        status.phase = SpoolerStatus::Phase::Failed;
        status.reason = problem;
        return status;
    }
    status.phase = SpoolerStatus::Phase::Waiting;
    status.queueState = QStringLiteral("%1: %2").arg(QueueWords(bits), problem);
    return status;
}

SpoolerStatus WindowsJob::gone(WinJobLook::Seen seen, const QString& text) {
    SpoolerStatus status;
    status.begun = printing_;
    if (seen == WinJobLook::Seen::Unreachable && seen_) {
        // The job was there a moment ago: nothing says it ended, so the wait goes on (and can be
        // stopped) until the queue answers again.
        status.phase = SpoolerStatus::Phase::Waiting;
        status.queueState = WithDetail(QStringLiteral("черга принтера не відповідає"), text);
        return status;
    }
    if (seen_ && deleting_) {
        status.phase = SpoolerStatus::Phase::Failed;
        status.jobEnded = true;
        status.reason = QStringLiteral("завдання вилучено з черги");
        return status;
    }
    if (seen_ && printing_) {
        // A job leaves the queue once the printer took it all (unless the printer keeps printed
        // documents, when it stays marked printed). Deleting one takes the spooler a while, shown as
        // deleting, and a job in error stays; so a job seen printing and then gone was printed.
        status.phase = SpoolerStatus::Phase::Done;
        return status;
    }
    status.phase = SpoolerStatus::Phase::Handed;
    if (seen_)
        status.reason = QStringLiteral("завдання зникло з черги принтера раніше, ніж стало видно, що воно "
                                       "друкується; чи надруковано його, система друку не каже");
    else if (seen == WinJobLook::Seen::EmptyQueue)
        status.reason = QStringLiteral("система друку не показує завдань цього принтера, тож не видно, чи "
                                       "надруковано сторінку");
    else if (seen == WinJobLook::Seen::Unreachable)
        status.reason = WithDetail(QStringLiteral("не вдалося запитати чергу принтера, тож не видно, чи "
                                                  "надруковано сторінку"),
                                   text);
    else
        status.reason = QStringLiteral("завдання немає в черзі принтера (можливо, його вже надруковано), тож "
                                       "не видно, чи надруковано сторінку");
    return status;
}

bool WindowsJob::cancel() {
    return calls_->cancel();
}

QString FollowedJobName(const QString& title, qint64 processId, int serial) {
    // The spooler keeps document names of limited length: the tag must not be cut off.
    return QStringLiteral("%1 [%2.%3]").arg(title.left(100)).arg(processId).arg(serial);
}
