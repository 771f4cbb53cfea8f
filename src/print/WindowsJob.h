#pragma once

#include "print/SpoolerJob.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// A job followed through the Windows spooler. The rule that turns what the spooler shows of a job
// into a SpoolerStatus lives here, apart from the calls that ask it (WinspoolJob.cpp, built on
// Windows alone), so that it runs and is tested on every system.

// The job status bits of the spooler's job information (JOB_INFO_1::Status), with winspool.h's
// values; the Windows file checks that they agree.
namespace WinJobStatus {
constexpr std::uint32_t Paused = 0x0001;
constexpr std::uint32_t Error = 0x0002;
constexpr std::uint32_t Deleting = 0x0004;
constexpr std::uint32_t Spooling = 0x0008;
constexpr std::uint32_t Printing = 0x0010;
constexpr std::uint32_t Offline = 0x0020;
constexpr std::uint32_t PaperOut = 0x0040;
constexpr std::uint32_t Printed = 0x0080;
constexpr std::uint32_t Deleted = 0x0100;
constexpr std::uint32_t BlockedDevq = 0x0200;
constexpr std::uint32_t UserIntervention = 0x0400;
constexpr std::uint32_t Restart = 0x0800;
constexpr std::uint32_t Complete = 0x1000;
} // namespace WinJobStatus

// One look at the printer's queue for the job.
struct WinJobLook {
    enum class Seen {
        Job,         // the job is in the queue, with `status`
        Missing,     // the queue lists other jobs, or the job's number is no longer known
        EmptyQueue,  // the queue lists no job at all, or keeps no list (Wine's spooler)
        Unreachable, // the queue could not be asked; `text` says why
    };
    Seen seen = Seen::Missing;
    std::uint32_t status = 0;
    QString text; // the port monitor's or driver's own words on the job (JOB_INFO_1::pStatus)
};

// The spooler's calls for one job, which is found in its printer's queue by its document name.
class WinSpoolerCalls {
public:
    virtual ~WinSpoolerCalls() = default;
    virtual WinJobLook look() = 0;
    // Deletes the job from the queue; false when the spooler refused or the job was never found.
    virtual bool cancel() = 0;
};

// The follower: each poll one look, judged with what earlier looks showed.
class WindowsJob : public SpoolerJob {
public:
    // An error the job shows is its failure only when it lasts this long: the spooler marks a job in
    // error while its port retries, and a printer that wakes up or frees its port clears it by itself.
    static constexpr std::int64_t kErrorGraceMs = 3000;
    using Clock = std::function<std::int64_t()>; // milliseconds, never going back

    WindowsJob(QString printer, std::unique_ptr<WinSpoolerCalls> calls, Clock clock = {});

    SpoolerStatus poll() override;
    bool cancel() override;
    QString printerName() const override { return printer_; }

private:
    SpoolerStatus gone(WinJobLook::Seen seen, const QString& text);

    QString printer_;
    std::unique_ptr<WinSpoolerCalls> calls_;
    Clock clock_;
    bool seen_ = false;
    bool printing_ = false; // seen printing, printed or sent whole to the printer
    bool deleting_ = false;
    std::int64_t errorSince_ = -1;
};

// The document name a followed job is given: the title with a tag of this process and `serial`, so
// that no other job in the queue, ours from another face or another run included, has the same.
QString FollowedJobName(const QString& title, qint64 processId, int serial);

#ifdef _WIN32
// The job on the Windows printer `printer` whose document name is `documentName`.
std::unique_ptr<SpoolerJob> FollowWindowsJob(const QString& printer, const QString& documentName);
#endif
