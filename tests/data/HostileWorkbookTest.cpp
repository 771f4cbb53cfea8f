#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "data/workbook/ReadFailure.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "support/ChildCost.h"
#include "support/UnderWine.h"

namespace {

QString Hostile(const char* name) {
    return QStringLiteral(MARVUTA_FIXTURES "/reader/hostile/") + QString::fromLatin1(name);
}

} // namespace

// Small crafted files that once cost seconds and hundreds of megabytes, overflowed the stack or
// took quadratic time: each now ends, read or refused with a message, within a second of processor
// time and 200 MB for the whole process.
TEST(HostileWorkbooks, EachEndsWithinTimeAndMemory) {
#if !defined(__linux__) && !defined(_WIN32)
    GTEST_SKIP() << "a child's processor time and peak memory are read on Linux and Windows only";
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
        // Read by the scanner, the costliest takes about half a second here (the benchmark's
        // HostileRead); the bound is the goal every file is held to, and still catches any return
        // of the quadratic or unbounded costs, which took 10 s and more.
        // Wine tells another process's processor time wrongly (3 s for a run of a tenth of a
        // second); there only the memory is held to its bound.
        if (!UnderWine()) {
            EXPECT_LT(cost.cpuSeconds, 1.0) << file;
        }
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
    // 2 million cells holding the same number share one text, but each is a cell kept.
    QString error;
    EXPECT_FALSE(ReadActiveSheet(Hostile("many_values.xlsx"), &error));
    EXPECT_EQ(error, workbook::TooManyCellsMessage());
}

namespace {

// What the import of a grade sheet says, the read bounded as the program bounds it.
QString ImportMessage(const QString& path) {
    QString error;
    const auto grid = ReadActiveSheet(path, &error, nullptr, nullptr, GradeSheetImport::LastRowRead);
    if (!grid)
        return error;
    const ImportOutcome out = ImportGradeSheet(*grid, false, cm9);
    return out.problems.empty() ? QString() : out.problems.front().message;
}

struct BoundCase {
    const char* file;
    QString message;
};

std::vector<BoundCase> BoundCases() {
    using namespace GradeSheetImport;
    // F to the second marker at column 16,380
    const QString farMarkers = TooManyMarksMessage(16380 - FirstSubjectColumn - 1);
    const QString attributes = workbook::TooManyAttributesMessage();
    return {
        // the markers at the sheet's right edge: a graduate row written once for 5,000, and 1,000
        // or 5,000 written out, once 16,000 marks each
        {"far_markers.ods", farMarkers},
        {"far_markers_1000.xlsx", farMarkers},
        {"far_markers_5000.xlsx", farMarkers},
        // 80 bytes that count out 32,767 spaces, 64,000 and 400,000 times
        {"counted_spaces_4.ods", workbook::TooMuchTextMessage()},
        {"counted_spaces_25.ods", workbook::TooMuchTextMessage()},
        // one element of 100,000 distinct attributes, once quadratic; one of 4 million equal ones
        {"distinct_attributes.xlsx", attributes},
        {"duplicate_attributes.xlsx", attributes},
        // 850,000 graduate rows without addresses, and one graduate too many: the read ends at the
        // row that tells
        {"rows_without_addresses.xlsx", TooManyGraduatesMessage()},
        {"graduates_5001.xlsx", TooManyGraduatesMessage()},
    };
}

} // namespace

// Files of a few kilobytes whose content once cost tens of seconds and gigabytes: each is refused
// with a message naming the bound it met, within a second of processor time and 200 MiB for the
// whole process.
TEST(HostileWorkbooks, BoundsHoldWhateverTheFileSays) {
    for (const BoundCase& c : BoundCases())
        EXPECT_EQ(ImportMessage(Hostile(c.file)).toStdString(), c.message.toStdString()) << c.file;
#if !defined(__linux__) && !defined(_WIN32)
    GTEST_SKIP() << "a child's processor time and peak memory are read on Linux and Windows only";
#endif
    for (const BoundCase& c : BoundCases()) {
        for (const char* mode : {"", "--json"}) {
            QStringList args{QStringLiteral("check"), Hostile(c.file)};
            if (*mode != 0)
                args << QString::fromLatin1(mode);
            const ChildCost cost = RunInChild(args);
            EXPECT_EQ(cost.exitCode, 1) << c.file << " " << mode;
            if (kSanitizedBuild)
                continue;
            if (!UnderWine()) {
                EXPECT_LT(cost.cpuSeconds, 1.0) << c.file << " " << mode;
            }
            EXPECT_LT(cost.peakKb, 200 * 1024) << c.file << " " << mode;
        }
    }
}

// A stop request is heard inside a single long token: one start tag of 100,000 attributes and a
// comment of 15 MB end at once when the read was asked to stop before it began.
TEST(HostileWorkbooks, StopReachesInsideLongTokens) {
    for (const char* file : {"distinct_attributes.xlsx", "long_comment.xlsx", "long_cdata.ods"}) {
        const std::atomic_bool stop{true};
        bool stopped = false;
        QString error;
        EXPECT_FALSE(ReadActiveSheet(Hostile(file), &error, &stop, &stopped)) << file;
        EXPECT_TRUE(stopped) << file;
        EXPECT_TRUE(error.isEmpty()) << file;
    }
}
