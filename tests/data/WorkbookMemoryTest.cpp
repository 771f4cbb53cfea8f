#include "data/WorkbookReader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef __has_feature
#define __has_feature(x) 0
#endif

namespace {

// The address space the process uses now, from the kernel's own count. Unused where
// AddressSanitizer skips the test.
[[maybe_unused]] long long AddressSpaceBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

// A school's old computer has little memory to spare: reading a small sheet must cost about its
// size, not the largest file the reader accepts (256 MB once, for every file).
TEST(WorkbookMemory, SmallSheetsReadWithLittleMemoryToSpare) {
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit here";
#else
    const long long used = AddressSpaceBytes();
    ASSERT_GT(used, 0);
    for (const char* name : {"grades.xlsx", "grades.ods", "grades.xls"}) {
        const QString path = QStringLiteral(MARVUTA_FIXTURES "/reader/") + name;
        // The child alone runs under the limit; the test process and its threads stay as they are.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{rlim_t(used + 96LL * 1024 * 1024), rlim_t(used + 96LL * 1024 * 1024)};
            setrlimit(RLIMIT_AS, &limit);
            QString error;
            const auto grid = ReadActiveSheet(path, &error);
            _exit(grid ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    }
#endif
}
