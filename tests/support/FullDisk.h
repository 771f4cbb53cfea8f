#pragma once

#ifdef _WIN32
#include <gtest/gtest.h>

// Windows has no per-process file-size limit to fake a full disk with; the tests that need one are
// left out of the Windows run (tests/CMakeLists.txt). Should one run anyway, it fails here instead
// of passing with a disk that was never full.
class FullDisk {
public:
    using Bytes = unsigned long long;
    explicit FullDisk(Bytes = 0) { ADD_FAILURE() << "a full disk cannot be faked on Windows"; }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};
#else
#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process may grow past `room` bytes: the write that would fails as
// on a full disk (the system says "File too large"), and every later one. Unlike file permissions
// it holds for root too.
class FullDisk {
public:
    using Bytes = unsigned long long;
    explicit FullDisk(Bytes room = 0) {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = rlim_t(room);
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previousSignal_)(int) = nullptr;
};
#endif
