/*
 * Reads fixture workbooks in the xlsx, xls and ods formats through ReadActiveSheet and compares
 * the resulting grid, cell by cell, with the expected texts. The cases cover the locale's decimal
 * separator, dates in both serial systems, row limits, the choice of sheet, and files written by
 * several programs. Broken files must fail with an error that contains a known phrase. When a
 * folder of shared sample workbooks is found, those are read as well. The last tests call the
 * CellText helpers directly: number texts, serial dates, and which format codes and ids count as
 * dates.
 */
#include "data/WorkbookReader.h"
#include "data/workbook/CellText.h"
#include "support/LocaleGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Failures show texts, not UTF-16 code units.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Every fixture path sits under the reader folder of the fixtures directory that the build passes
// in as MARVUTA_FIXTURES.
QString Fixture(const QString& name) {
    return QStringLiteral(MARVUTA_FIXTURES "/reader/") + name;
}

using Rows = std::vector<std::vector<const char*>>;

// The grid is 1-based, so vector index r and c are checked at grid row r + 1 and column c + 1. The
// grid's size must match the expectation exactly, so trailing empty rows and columns in the
// expectation are part of the check. The width is taken from the first row, so rows must not be
// empty.
void ExpectGrid(const QString& file, const Rows& rows) {
    SCOPED_TRACE(file.toStdString());
    QString error;
    const auto grid = ReadActiveSheet(Fixture(file), &error);
    // A failed read stops this helper at once and shows the reader's error text rather than a
    // cascade of size mismatches.
    ASSERT_TRUE(grid.has_value()) << error.toStdString();
    ASSERT_EQ(grid->rowCount(), static_cast<int>(rows.size()));
    ASSERT_EQ(grid->columnCount(), static_cast<int>(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(grid->cell(static_cast<int>(r + 1), static_cast<int>(c + 1)),
                      QString::fromUtf8(rows[r][c]))
                << "row " << r + 1 << ", column " << c + 1;
}

// One row of eight empty cells, for the blank rows that still fall inside a sheet's used range.
const Rows kEmptyRow8 = {{"", "", "", "", "", "", "", ""}};

} // namespace

// Each format's own fixture holds the active sheet as the second one, strings shared and inline
// (rich text, phonetic runs), formulas with cached numbers, texts, booleans and errors, dates by
// built-in and custom formats, empty cells in the middle, and a formatted empty cell at H6 that
// is the used range's far corner.
TEST(WorkbookReader, XlsxCellByCell) {
    LocaleGuard uk("uk_UA");
    // Under the uk_UA locale the numbers print with a comma. Row 6 is all empty yet present,
    // because the formatted empty cell at H6 stretches the grid to 6 rows by 8 columns.
    const Rows grades = {
        {"№", "ПІБ", "Математика", "Дата", "Формула", "", "", ""},
        {"1", "Іваненко", "10,5", "31.05.2024", "21", "Іваненко!", "True", ""},
        {"2", "ж", "", "01.06.2024 13:45:00", "#N/A", "False", "", ""},
        {"0,333333333333333", "1E-7", "123456789012", "31.05.2024", "3", "12:00:00", "1E20", ""},
        {"-0,25", "007", "12,5", "a\tb", "", "", "", ""},
        kEmptyRow8[0],
    };
    ExpectGrid("grades.xlsx", grades);          // absolute part names, as openpyxl writes them
    ExpectGrid("grades_relative.xlsx", grades); // relative ones, as the spreadsheet program writes them
}

TEST(WorkbookReader, XlsCellByCell) {
    LocaleGuard uk("uk_UA");
    // The xls fixture has its own first row and ends with two empty rows, but keeps the same 6 by
    // 8 size as the xlsx one.
    const Rows grades = {
        {"№", "ПІБ", "Математика", "ABCЖЖЖ", "", "", "", ""},
        {"1", "Іваненко", "10,5", "31.05.2024", "21", "Іваненко!", "True", ""},
        {"2", "0,5", "", "01.06.2024 13:45:00", "#N/A", "False", "#DIV/0!", ""},
        {"0,333333333333333", "1E-7", "123456789012", "31.05.2024", "3", "", "-0,25", ""},
        kEmptyRow8[0],
        kEmptyRow8[0],
    };
    ExpectGrid("grades.xls", grades);                // a Workbook stream small enough for the mini stream
    ExpectGrid("grades_regular_stream.xls", grades); // the same in regular sectors
}

TEST(WorkbookReader, OdsCellByCell) {
    LocaleGuard uk("uk_UA");
    // The double space and the line breaks inside a cell must survive as typed, and rows 4 and 5
    // read alike.
    ExpectGrid("grades.ods",
               {
                   {"№", "ПІБ", "Два  пробіли", "рядок1\nря\nдок2", "Дата", "", "", ""},
                   {"1", "Іваненко", "10,5", "31.05.2024", "21", "Іваненко!", "True", ""},
                   {"0,25", "1234,5", "", "01.06.2024 13:45:00", "#N/A", "False", "12:30:00", ""},
                   {"7", "7", "7", "", "", "", "", ""},
                   {"7", "7", "7", "", "", "", "", ""},
                   {"злито", "", "", "", "", "", "", ""},
               });
}

// Rows past the last one wanted are not read: the grid ends above them, in every format, and a
// cell below (the grade fixtures' sheet ends with rows 4 to 6) is no part of it.
TEST(WorkbookReader, RowsPastTheLastWantedAreNotRead) {
    // Each plain sheet has 6 rows. The read with a last row of 4 stops there: it gives row 4 the
    // same text as the whole read and leaves row 5 empty, even though row 5 has text in the whole
    // read.
    for (const char* file : {"sheets/plain.xlsx", "sheets/plain.ods", "sheets/plain.xls"}) {
        SCOPED_TRACE(file);
        QString error;
        const auto whole = ReadActiveSheet(Fixture(QString::fromLatin1(file)), &error);
        ASSERT_TRUE(whole) << error.toStdString();
        const auto upper = ReadActiveSheet(Fixture(QString::fromLatin1(file)), &error, nullptr, nullptr, 4);
        ASSERT_TRUE(upper) << error.toStdString();
        EXPECT_EQ(whole->rowCount(), 6);
        EXPECT_EQ(upper->rowCount(), 4);
        EXPECT_EQ(upper->cell(4, 2), whole->cell(4, 2));
        EXPECT_EQ(upper->cell(5, 2), QString());
        EXPECT_FALSE(whole->cell(5, 2).isEmpty());
    }
}

TEST(WorkbookReader, NumbersTakeTheDefaultLocalesSeparator) {
    struct Case {
        const char* file;
        int row, column;
        const char* uk;
        const char* en;
    } cases[] = {
        {"grades.xlsx", 2, 3, "10,5", "10.5"},
        {"grades.xlsx", 4, 1, "0,333333333333333", "0.333333333333333"},
        {"grades.xlsx", 5, 1, "-0,25", "-0.25"},
        {"grades.xlsx", 2, 1, "1", "1"},
        {"grades.xls", 2, 3, "10,5", "10.5"},
        {"grades.xls", 3, 2, "0,5", "0.5"},
        {"grades.ods", 3, 1, "0,25", "0.25"},
        {"grades.ods", 3, 2, "1234,5", "1234.5"},
    };
    // Both locales read the same files, and only the decimal separator changes, so a whole number
    // such as "1" reads alike in both. The first letter of the locale name selects the uk or en
    // column.
    for (const char* locale : {"uk_UA", "en_US"}) {
        LocaleGuard guard(locale);
        const bool uk = locale[0] == 'u';
        for (const Case& c : cases) {
            QString error;
            const auto grid = ReadActiveSheet(Fixture(QString::fromLatin1(c.file)), &error);
            ASSERT_TRUE(grid) << c.file << ": " << error.toStdString();
            EXPECT_EQ(grid->cell(c.row, c.column), QString::fromUtf8(uk ? c.uk : c.en))
                << c.file << " " << c.row << ":" << c.column << " " << locale;
        }
    }
}

TEST(WorkbookReader, DatesOfThe1904System) {
    LocaleGuard uk("uk_UA");
    // In the 1904 system, serial 43981 prints as 31.05.2024, the same day that serial 45443 gives
    // in the 1900 system. The third xlsx cell prints as the plain number.
    ExpectGrid("date1904.xlsx", {{"31.05.2024", "01.01.1904 12:00:00", "43981"}});
    ExpectGrid("date1904.xls", {{"31.05.2024"}});
}

// With no view, no settings, or settings naming a sheet that does not exist, the first sheet is
// read, and it holds the single cell TITLE.
TEST(WorkbookReader, FirstSheetWhenTheActiveOneIsNotNamed) {
    // No workbook view; no settings; settings naming a sheet that is not there.
    for (const char* file : {"first_sheet.xlsx", "no_settings.ods", "unknown_active.ods"})
        ExpectGrid(QString::fromLatin1(file), {{"TITLE"}});
}

TEST(WorkbookReader, FormulaWithoutItsResultIsEmptyButUsed) {
    // Only A1 has text, yet the grid is 3 by 3, so the cells of a formula without a stored result
    // still count toward the grid's size.
    ExpectGrid("uncached_formula.xlsx", {{"1", "", ""}, {"", "", ""}, {"", "", ""}});
}

TEST(WorkbookReader, FilesWrittenByPrograms) {
    LocaleGuard uk("uk_UA");
    // The same workbook saved as xlsx and as xls must give the same grid, including the empty
    // eighth column of row 4.
    const Rows libreoffice = {
        {"№", "ПІБ", "Математика", "Фізика", "Середній", "Дата", "Підсумок", "Так"},
        {"1", "Іваненко Іван", "10", "11", "10,5", "31.05.2024", "Іваненко Іван!", "True"},
        {"2", "Петренко Петро", "12", "", "12", "", "#DIV/0!", "False"},
        kEmptyRow8[0], // H4 is filled with a colour
    };
    ExpectGrid("libreoffice.xlsx", libreoffice);
    ExpectGrid("libreoffice.xls", libreoffice);
    // The .ods stores the comparisons' results as the numbers 1 and 0, and no cell format for the
    // fill of H4 survives the conversion as a formatted cell of its own.
    Rows ods = libreoffice;
    // Column H of rows 2 and 3 holds the comparisons' results, which read as True and False
    // elsewhere and as 1 and 0 in the .ods file.
    ods[1][7] = "1";
    ods[2][7] = "0";
    ExpectGrid("libreoffice.ods", ods);

    ExpectGrid("openpyxl.xlsx", {
                                    {"№", "ПІБ", "Математика", "Дата"},
                                    {"1", "Іваненко Іван", "10,5", "31.05.2024"},
                                    {"2", "Петренко Петро", "12", "01.06.2024 13:45:00"},
                                });
    ExpectGrid("xlwt.xls", {
                               {"№", "ПІБ", "Математика", "Дата", ""},
                               {"1", "Іваненко Іван", "10,5", "31.05.2024", ""},
                               {"", "", "", "", ""}, // E3 is a formatted blank
                           });
}

// Each broken fixture must give no grid and an error that contains its phrase. The check uses
// contains rather than equality, so the message may carry more than the phrase, and the old-format
// phrase is only part of a sentence.
TEST(WorkbookReader, BadFilesFailWithAMessage) {
    const QString corrupt = QString::fromUtf8("Файл пошкоджений або має невірний формат");
    const QString password = QString::fromUtf8("Файл захищено паролем");
    const QString partTooBig = QString::fromUtf8("Файл завеликий для оціночної відомості");
    const QString oldFormat = QString::fromUtf8("застарілому форматі");
    struct Case {
        const char* file;
        const QString& message;
    } cases[] = {
        {"truncated.xlsx", corrupt},
        {"truncated.ods", corrupt},
        {"truncated.xls", corrupt},
        {"empty.xlsx", corrupt},
        {"empty.xls", corrupt},
        {"text.xlsx", corrupt},
        {"text.xls", corrupt},
        {"text.ods", corrupt},
        {"no_workbook.xlsx", corrupt},
        {"no_workbook_stream.xls", corrupt},
        {"text_mimetype.ods", corrupt},
        {"crc_mismatch.xlsx", corrupt},
        {"bad_shared_string_index.xlsx", corrupt},
        {"bad_sst_index.xls", corrupt},
        {"bad_xml.xlsx", corrupt},
        {"bad_xml.ods", corrupt},
        {"bad_number.xlsx", corrupt},
        {"record_cut_short.xls", corrupt},
        {"sector_loop.xls", corrupt},
        {"repeat_overflow.ods", corrupt},
        {"encrypted.xls", password},
        {"encrypted.xlsx", password},
        {"encrypted.ods", password},
        {"too_many_columns.xlsx", corrupt}, // a cell past the widest sheet there is
        {"part_too_big.xlsx", partTooBig},
        {"biff5.xls", oldFormat},
    };
    for (const Case& c : cases) {
        QString error;
        const auto grid =
            ReadActiveSheet(Fixture(QStringLiteral("bad/") + QString::fromLatin1(c.file)), &error);
        EXPECT_FALSE(grid.has_value()) << c.file;
        EXPECT_TRUE(error.contains(c.message)) << c.file << ": " << error.toStdString();
    }
    // Every broken fixture is in the table above.
    EXPECT_EQ(QDir(Fixture(QStringLiteral("bad"))).entryList(QDir::Files).size(), std::size(cases));
}

// The error names the missing file, Cyrillic letters included.
TEST(WorkbookReader, MissingFileFailsWithItsName) {
    QString error;
    EXPECT_FALSE(ReadActiveSheet(Fixture(QStringLiteral("немає.xlsx")), &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("немає.xlsx"))) << error.toStdString();
}

TEST(WorkbookReader, BareScanSeesEveryFormat) {
    // ScanActiveSheetBare must report more than 36 for each bench sheet and -1 for a truncated
    // xls.
    for (const char* file : {"bench/sheet_36.xlsx", "bench/sheet_36.ods", "bench/sheet_36.xls"})
        EXPECT_GT(ScanActiveSheetBare(Fixture(QString::fromLatin1(file))), 36) << file;
    EXPECT_EQ(ScanActiveSheetBare(Fixture(QStringLiteral("bad/truncated.xls"))), -1);
}

namespace {

// The project's shared sample workbooks, next to the checkout when it has them.
QString SampleWorkbooks() {
    // The environment variable is tried first, then the two folders relative to the source
    // directory. Empty entries and paths that are not folders are skipped, and the first folder
    // found is returned as its canonical path. An empty result makes both shared-sample tests
    // skip.
    const QString fromEnv = qEnvironmentVariable("MARVUTA_SAMPLE_WORKBOOKS");
    for (const QString& dir : {fromEnv, QStringLiteral(MARVUTA_SOURCE_DIR "/../shared/sample-workbooks"),
                               QStringLiteral(MARVUTA_SOURCE_DIR "/../../shared/sample-workbooks")})
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return QDir(dir).canonicalPath();
    return {};
}

} // namespace

TEST(WorkbookReader, SharedSampleWorkbooksRead) {
    const QString dir = SampleWorkbooks();
    if (dir.isEmpty())
        GTEST_SKIP() << "no shared sample workbooks here";
    LocaleGuard uk("uk_UA");
    struct Cell {
        int row, column;
        const char* text;
    };
    struct Case {
        const char* file;
        int rows, columns;
        std::vector<Cell> cells;
    };
    // The cell lists are shared among files that hold the same sheet: first for the one-sheet
    // views, grades for the main sample, and dates for the built-in date formats.
    const std::vector<Cell> first = {{1, 1, "FIRST SHEET"}, {2, 2, "99"}};
    const std::vector<Cell> grades = {{1, 2, "ПІБ"},
                                      {2, 3, "10"},
                                      {2, 4, "10,5"},
                                      {2, 5, "31.05.2024"},
                                      {2, 6, "True"},
                                      {2, 7, "20,5"},
                                      {2, 8, "інлайн ж"},
                                      {2, 11, "#DIV/0!"},
                                      {3, 5, "01.06.2024 13:45:00"},
                                      {3, 8, "багато"},
                                      {4, 4, "0,333333333333333"},
                                      {5, 2, "007"},
                                      {5, 3, "1E-7"},
                                      {5, 4, "123456789012"},
                                      {5, 5, "02.01.2023"}};
    std::vector<Cell> withText = grades;
    // I2 holds a text formula's result, which the BIFF files from LibreOffice store as 0, so those
    // cases use grades without this cell.
    withText.push_back({2, 9, "Іваненко Іван!"});
    const std::vector<Cell> dates = {
        {1, 1, "31.05.2024"}, {1, 2, "31.05.2024"}, {1, 3, "12,5"}, {1, 4, "12:00:00"}, {1, 5, "3"}};
    const Case cases[] = {
        {"act_none_none.xlsx", 2, 2, first},
        {"act_tab0_both.xlsx", 2, 2, first},
        {"act_tab0_sel2.xlsx", 2, 2, first}, // the selected tab is not the active one
        {"act_tab1_nosel.xlsx", 40, 26, withText},
        {"act_tab1_sel1.xlsx", 40, 26, withText},
        {"sample.xlsx", 40, 26, withText},
        {"sample_relpaths.xlsx", 40, 26, withText},
        {"sample_stored.xlsx", 40, 26, withText},
        {"sample_raw.xlsx", 40, 26, {{2, 2, "Іваненко Іван"}, {2, 4, "10,5"}, {3, 5, "01.06.2024 13:45:00"}}},
        {"sample_active.ods", 40, 26, withText},
        {"sample_stored.ods", 2, 2, first},
        {"sample_xlwt.xls", 40, 26, {{2, 4, "10,5"}, {2, 5, "31.05.2024"}, {2, 8, "інлайн ж"}}},
        {"active3_tab0.xls", 1, 1, {{1, 1, "sheet 0"}}},
        {"active3_tab1.xls", 1, 1, {{1, 1, "sheet 1"}}},
        {"active3_tab2.xls", 1, 1, {{1, 1, "sheet 2"}}},
        {"one_sheet_xlwt.xls", 1, 1, {{1, 1, "only"}}},
        {"date1904.xlsx", 1, 1, {{1, 1, "31.05.2024"}}},
        {"raw1904.xlsx", 1, 1, {{1, 1, "31.05.2024"}}},
        {"numfmt_builtin.xlsx", 1, 5, dates},
        {"raw_builtin.xlsx", 1, 5, dates},
        {"lo/sample.xlsx", 40, 26, withText},
        {"lo/sample_pw_NOT_encrypted.xlsx", 40, 26, withText},
        // LibreOffice stored 0 as this text formula's result in BIFF: the file's own value
        {"lo/sample.xls", 40, 26, grades},
        {"lo/sample.xlt", 40, 26, grades},
        {"lo/sample.ods", 2, 2, first}, // written without a view, so the first table
        {"lo_cli/sample.ods", 2, 2, first},
        {"lo_cli/big.xlsx", 2000, 40, {{1, 2, "Прізвище Ім'я 0"}, {2, 4, "3,5"}}},
    };
    // Each case checks the file's row and column counts, then only the cells it lists, by
    // position.
    for (const Case& c : cases) {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(c.file);
        // The folder is there, so a sample missing from it is a fault, not a reason to check less.
        if (!QFileInfo::exists(path)) {
            ADD_FAILURE() << "the shared sample " << c.file << " is missing";
            continue;
        }
        QString error;
        const auto grid = ReadActiveSheet(path, &error);
        // ASSERT stops at the first sample that fails to read, and shows the file and the reader's
        // error.
        ASSERT_TRUE(grid) << c.file << ": " << error.toStdString();
        EXPECT_EQ(grid->rowCount(), c.rows) << c.file;
        EXPECT_EQ(grid->columnCount(), c.columns) << c.file;
        for (const Cell& cell : c.cells)
            EXPECT_EQ(grid->cell(cell.row, cell.column), QString::fromUtf8(cell.text))
                << c.file << " " << cell.row << ":" << cell.column;
    }
}

TEST(WorkbookReader, SharedBrokenWorkbooksFail) {
    // This test needs a bad subfolder as well as the samples folder, and skips without it.
    const QString dir = SampleWorkbooks();
    if (dir.isEmpty() || !QFileInfo(dir + QStringLiteral("/bad")).isDir())
        GTEST_SKIP() << "no shared broken workbooks here";
    const auto files = QDir(dir + QStringLiteral("/bad")).entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    // Every other file in the bad folder must fail with a non-empty error. No phrase is checked,
    // because this test does not fix which files the folder holds.
    for (const QFileInfo& file : files) {
        // A sound workbook under another kind's name is no broken file: its content decides.
        if (file.fileName() == QLatin1String("ole_as.xlsx") || file.fileName() == QLatin1String("zip_as.xls"))
            continue;
        QString error;
        EXPECT_FALSE(ReadActiveSheet(file.filePath(), &error)) << file.fileName().toStdString();
        EXPECT_FALSE(error.isEmpty()) << file.fileName().toStdString();
    }
}

// ---------------------------------------------------------------- the texts of values

TEST(CellText, NumbersHaveFifteenSignificantDigits) {
    // Numbers keep fifteen significant digits: 1/3 prints fifteen threes after the 0, 2/3 rounds
    // its last digit up, and 0.1 + 0.2 prints as 0,3 because the error lies past the fifteenth
    // digit. Exponent form starts at 1e15 and below 0.0001, with no plus sign and no zero padding
    // in the exponent, and -0 prints as 0.
    struct Case {
        double value;
        const char* uk;
        const char* en;
    } cases[] = {
        {10, "10", "10"},
        {10.5, "10,5", "10.5"},
        {1.0 / 3, "0,333333333333333", "0.333333333333333"},
        {2.0 / 3, "0,666666666666667", "0.666666666666667"},
        {0.1 + 0.2, "0,3", "0.3"},
        {-0.25, "-0,25", "-0.25"},
        {-0.0, "0", "0"},
        {123456789012345, "123456789012345", "123456789012345"},
        {1e15, "1E15", "1E15"},
        {0.0001, "0,0001", "0.0001"},
        {0.00001, "1E-5", "1E-5"},
        {1.5e-7, "1,5E-7", "1.5E-7"},
        {1e20, "1E20", "1E20"},
        {-1.25e100, "-1,25E100", "-1.25E100"},
    };
    for (const char* locale : {"uk_UA", "en_US"}) {
        LocaleGuard guard(locale);
        for (const Case& c : cases)
            EXPECT_EQ(workbook::NumberText(c.value), QString::fromLatin1(locale[0] == 'u' ? c.uk : c.en))
                << c.value << " " << locale;
    }
}

TEST(CellText, SerialDates) {
    // The 1900 system counts a 29 February 1900, so serial 60 is that day and 61 is 1 March.
    // Serials past 2958465, which is 31.12.9999, and negative serials print as plain numbers. In
    // the 1904 system, serial 0 is already a date, so a bare time there gets 01.01.1904.
    struct Case {
        double serial;
        bool date1904;
        const char* text;
    } cases[] = {
        {45443, false, "31.05.2024"},
        {45444.572916666664, false, "01.06.2024 13:45:00"},
        {45443.9999999999, false, "01.06.2024"}, // rounds to the next midnight, not to 23:59:59
        {0.5, false, "12:00:00"},                // a time alone has no date
        {1, false, "01.01.1900"},
        {59, false, "28.02.1900"},
        {60, false, "29.02.1900"}, // the day the 1900 system counts and the calendar never had
        {61, false, "01.03.1900"},
        {2958465, false, "31.12.9999"},
        {2958466, false, "2958466"},
        {-1, false, "-1"},
        {0, true, "01.01.1904"},
        {43981, true, "31.05.2024"},
        {0.5, true, "01.01.1904 12:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workbook::SerialDateText(c.serial, c.date1904), QString::fromLatin1(c.text))
            << c.serial << (c.date1904 ? " (1904)" : "");
}

TEST(CellText, FormatCodesThatMakeDates) {
    // A code counts as a date only through date or time letters outside quotes and escapes, so a
    // quoted "dd" or an escaped d does not make one. A bracketed locale prefix and elapsed hours
    // in brackets still leave a date, while colours, currency tags and padding leave a number.
    struct Case {
        const char* code;
        bool isDate;
    } cases[] = {
        {"dd.mm.yyyy", true},
        {"DD.MM.YYYY", true},
        {"[$-422]dd.mm.yyyy;@", true},
        {"yyyy\\-mm\\-dd", true},
        {"h:mm", true},
        {"[h]:mm", true},
        {"mm:ss", true},
        {"\"мм\"0", false},
        {"\"dd\"0.00", false},
        {"0.00", false},
        {"General", false},
        {"#,##0.00 [$₴-422]", false},
        {"[Red]0.00", false},
        {"_-* #,##0.00_-;\\-* #,##0.00_-", false},
        {"\\d0", false},
        {"@", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workbook::IsDateFormatCode(QString::fromUtf8(c.code)), c.isDate) << c.code;

    // Built-in format ids are judged by id alone: the first loop lists ids that must count as
    // dates, the second ids that must not.
    for (int id : {14, 17, 22, 27, 36, 45, 47, 50, 58})
        EXPECT_TRUE(workbook::IsDateFormatId(id)) << id;
    for (int id : {0, 1, 2, 13, 23, 26, 37, 44, 48, 49, 59, 164})
        EXPECT_FALSE(workbook::IsDateFormatId(id)) << id;
}
