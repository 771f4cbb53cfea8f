#include "data/WorkbookReader.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "support/ChildCost.h"

namespace {

QString Hostile(const char* name) {
    return QStringLiteral(MARVUTA_FIXTURES "/reader/hostile/") + QString::fromLatin1(name);
}

} // namespace

// Small crafted files that once cost seconds and hundreds of megabytes, overflowed the stack or
// took quadratic time: each now ends, read or refused with a message, within seconds of processor
// time and 200 MB for the whole process.
TEST(HostileWorkbooks, EachEndsWithinTimeAndMemory) {
#ifndef __linux__
    GTEST_SKIP() << "peak memory of a child is read with wait4";
#endif
    for (const char* file :
         {"empty_shared_strings.xlsx", "empty_cells.xlsx", "repeated_rows.ods", "nested_text.xlsx",
          "escapes.xlsx", "blanks.ods", "nested_runs.xlsx", "many_values.xlsx",
          // one long comment or CDATA section, once read in quadratic time
          "long_comment.xlsx", "long_cdata.ods",
          // grade sheets of more graduates than any school has, refused before they are built
          "many_graduates.xlsx", "repeated_graduates.ods"}) {
        const ChildCost cost = RunInChild({QStringLiteral("check"), Hostile(file)});
        EXPECT_EQ(cost.exitCode, 1) << file << ": not a grade sheet, refused without a crash";
        // The crash-free end still counts under a sanitizer.
        if (kSanitizedBuild)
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
        {"long_comment.xlsx", 1, 1, QString(32767, QLatin1Char('a')), 1, 1, 1},
        {"long_cdata.ods", 1, 1, QString(32767, QLatin1Char('a')), 1, 1, 1},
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
