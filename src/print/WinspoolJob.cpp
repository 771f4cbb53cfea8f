// The spooler's calls of WindowsJob, through winspool. Built on Windows alone (src/CMakeLists.txt).

#include "print/WindowsJob.h"

#include "data/SystemReason.h"

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

static_assert(JOB_STATUS_PAUSED == WinJobStatus::Paused);
static_assert(JOB_STATUS_ERROR == WinJobStatus::Error);
static_assert(JOB_STATUS_DELETING == WinJobStatus::Deleting);
static_assert(JOB_STATUS_SPOOLING == WinJobStatus::Spooling);
static_assert(JOB_STATUS_PRINTING == WinJobStatus::Printing);
static_assert(JOB_STATUS_OFFLINE == WinJobStatus::Offline);
static_assert(JOB_STATUS_PAPEROUT == WinJobStatus::PaperOut);
static_assert(JOB_STATUS_PRINTED == WinJobStatus::Printed);
static_assert(JOB_STATUS_DELETED == WinJobStatus::Deleted);
static_assert(JOB_STATUS_BLOCKED_DEVQ == WinJobStatus::BlockedDevq);
static_assert(JOB_STATUS_USER_INTERVENTION == WinJobStatus::UserIntervention);
static_assert(JOB_STATUS_RESTART == WinJobStatus::Restart);
static_assert(JOB_STATUS_COMPLETE == WinJobStatus::Complete);

namespace {

QString Wide(const wchar_t* text) {
    return text != nullptr ? QString::fromWCharArray(text) : QString();
}

WinJobLook Unreachable(DWORD code) {
    WinJobLook look;
    look.seen = WinJobLook::Seen::Unreachable;
    look.text = SystemReason::FromCode(int(code));
    return look;
}

WinJobLook Seen(const JOB_INFO_1W& info) {
    WinJobLook look;
    look.seen = WinJobLook::Seen::Job;
    look.status = std::uint32_t(info.Status);
    look.text = Wide(info.pStatus);
    return look;
}

class WinspoolCalls : public WinSpoolerCalls {
public:
    WinspoolCalls(const QString& printer, QString documentName) : document_(std::move(documentName)) {
        std::wstring name = printer.toStdWString();
        PRINTER_DEFAULTSW defaults{};
        defaults.DesiredAccess = PRINTER_ACCESS_USE;
        if (!OpenPrinterW(name.data(), &printer_, &defaults)) {
            printer_ = nullptr;
            openError_ = GetLastError();
        }
    }
    ~WinspoolCalls() override {
        if (printer_ != nullptr)
            ClosePrinter(printer_);
    }
    WinspoolCalls(const WinspoolCalls&) = delete;
    WinspoolCalls& operator=(const WinspoolCalls&) = delete;

    WinJobLook look() override {
        if (printer_ == nullptr)
            return Unreachable(openError_);
        return jobId_ != 0 ? byNumber() : byName();
    }

    bool cancel() override {
        if (printer_ == nullptr || jobId_ == 0)
            return false;
        // Delete takes the job out whatever its state; an older driver may know Cancel alone.
        return SetJobW(printer_, jobId_, 0, nullptr, JOB_CONTROL_DELETE) != FALSE ||
               SetJobW(printer_, jobId_, 0, nullptr, JOB_CONTROL_CANCEL) != FALSE;
    }

private:
    // Once found, the job is asked for by its number: the queue's other jobs are none of ours.
    WinJobLook byNumber() {
        DWORD needed = 0;
        GetJobW(printer_, jobId_, 1, nullptr, 0, &needed);
        DWORD error = GetLastError();
        if (needed > 0 && error == ERROR_INSUFFICIENT_BUFFER) {
            buffer_.assign(needed, 0);
            if (GetJobW(printer_, jobId_, 1, buffer_.data(), needed, &needed))
                return Seen(*reinterpret_cast<const JOB_INFO_1W*>(buffer_.data()));
            error = GetLastError();
        }
        if (error == ERROR_INVALID_PARAMETER) {
            WinJobLook look;
            look.seen = WinJobLook::Seen::Missing;
            return look;
        }
        return Unreachable(error);
    }

    WinJobLook byName() {
        DWORD needed = 0;
        DWORD count = 0;
        // The list may grow between the two calls: asked again with the larger size.
        for (int attempt = 0; attempt < 4; ++attempt) {
            // A spooler that keeps no job list (Wine's) refuses without saying why.
            SetLastError(ERROR_SUCCESS);
            if (EnumJobsW(printer_, 0, 0xFFFFFFFF, 1, buffer_.empty() ? nullptr : buffer_.data(),
                          DWORD(buffer_.size()), &needed, &count)) {
                WinJobLook look;
                look.seen = count == 0 ? WinJobLook::Seen::EmptyQueue : WinJobLook::Seen::Missing;
                const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer_.data());
                for (DWORD i = 0; i < count; ++i)
                    if (Wide(jobs[i].pDocument) == document_) {
                        jobId_ = jobs[i].JobId;
                        return Seen(jobs[i]);
                    }
                return look;
            }
            const DWORD error = GetLastError();
            if (error == ERROR_SUCCESS || error == ERROR_CALL_NOT_IMPLEMENTED ||
                error == ERROR_NOT_SUPPORTED) {
                WinJobLook look;
                look.seen = WinJobLook::Seen::EmptyQueue;
                return look;
            }
            if (error != ERROR_INSUFFICIENT_BUFFER || needed == 0)
                return Unreachable(error);
            buffer_.assign(needed, 0);
        }
        return Unreachable(ERROR_INSUFFICIENT_BUFFER);
    }

    QString document_;
    HANDLE printer_ = nullptr;
    DWORD openError_ = ERROR_SUCCESS;
    DWORD jobId_ = 0;
    // The job information and the strings it points into; new's alignment suits its pointers.
    std::vector<BYTE> buffer_;
};

} // namespace

std::unique_ptr<SpoolerJob> FollowWindowsJob(const QString& printer, const QString& documentName) {
    return std::make_unique<WindowsJob>(printer, std::make_unique<WinspoolCalls>(printer, documentName));
}
