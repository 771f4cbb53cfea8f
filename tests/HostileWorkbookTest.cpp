#include "data/WorkbookReader.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace {

QString Hostile(const char* name) {
    return QStringLiteral(MARVUTA_FIXTURES "/reader/hostile/") + QString::fromLatin1(name);
}

struct ChildCost {
    int exitCode = -1;
    double cpuSeconds = 0; // what the file cost, whatever else the machine runs meanwhile
    long peakKb = 0;
};

// `marvuta check FILE` as a child of its own, so its peak resident memory is its alone.
ChildCost CheckInChild(const QString& file) {
    ChildCost cost;
#ifdef __linux__
    const QByteArray binary = QByteArrayLiteral(MARVUTA_BINARY);
    const QByteArray path = QFile::encodeName(file);
    char check[] = "check";
    char* argv[] = {const_cast<char*>(binary.constData()), check, const_cast<char*>(path.constData()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.constData(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            const auto seconds = [](const timeval& t) {
                return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
            };
            cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
            cost.peakKb = usage.ru_maxrss;
            cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
#endif
    return cost;
}

} // namespace

#if !defined(__has_feature)
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Small crafted files that once cost seconds and hundreds of megabytes, overflowed the stack or
// took quadratic time: each now ends, read or refused with a message, within seconds of processor
// time and 200 MB for the whole process.
TEST(HostileWorkbooks, EachEndsWithinTimeAndMemory) {
#ifndef __linux__
    GTEST_SKIP() << "peak memory of a child is read with wait4";
#endif
    for (const char* file :
         {"empty_shared_strings.xlsx", "empty_cells.xlsx", "repeated_rows.ods", "nested_text.xlsx",
          "escapes.xlsx", "blanks.ods", "nested_runs.xlsx", "many_values.xlsx"}) {
        const ChildCost cost = CheckInChild(Hostile(file));
        EXPECT_EQ(cost.exitCode, 1) << file << ": not a grade sheet, refused without a crash";
        // AddressSanitizer's shadow memory and checks make both figures meaningless there; the
        // crash-free end still counts.
        if (kSanitized)
            continue;
        // The goal is 2 s (the benchmark's HostileRead shows at most 1.4 s here); the bound leaves
        // room for a loaded machine running tests side by side, and still catches any return of
        // the quadratic or unbounded costs, which took 10 s and more.
        EXPECT_LT(cost.cpuSeconds, 4.0) << file;
        EXPECT_LT(cost.peakKb, 200 * 1024) << file;
    }
}

// What the readers make of them: texts bounded to what a cell holds, repeats kept as one entry,
// nesting past any real workbook refused as a damaged file.
TEST(HostileWorkbooks, ReadAsFarAsASpreadsheetWould) {
    struct Case {
        const char* file;
        int row, column;
        QString text;
        int rows, columns;
        qsizetype entries; // what the sheet keeps: one entry a value or a repeated block
    } cases[] = {
        {"empty_shared_strings.xlsx", 1, 1, QString(), 1, 1, 1},
        {"empty_cells.xlsx", 1000, 3000, QString(), 1000, 3000, 0},
        {"repeated_rows.ods", 1048576, 16384, QStringLiteral("1"), 1048576, 16384, 1},
        {"escapes.xlsx", 1, 1, QString(32767, QLatin1Char('A')), 1, 1, 1},
        {"blanks.ods", 1, 1, QString(32767, QLatin1Char(' ')), 1, 1, 1},
        {"many_values.xlsx", 1000, 2000, QStringLiteral("1"), 1000, 2000, 2000000},
    };
    for (const Case& c : cases) {
        QString error;
        const auto grid = ReadActiveSheet(Hostile(c.file), &error);
        ASSERT_TRUE(grid) << c.file << ": " << error.toStdString();
        EXPECT_EQ(grid->rowCount(), c.rows) << c.file;
        EXPECT_EQ(grid->columnCount(), c.columns) << c.file;
        EXPECT_EQ(grid->cell(c.row, c.column), c.text) << c.file;
        EXPECT_EQ(grid->storedEntries(), c.entries) << c.file;
    }
    for (const char* file : {"nested_text.xlsx", "nested_runs.xlsx"}) {
        QString error;
        EXPECT_FALSE(ReadActiveSheet(Hostile(file), &error)) << file;
        EXPECT_EQ(error, QStringLiteral("Файл пошкоджений або має невірний формат")) << file;
    }
}
