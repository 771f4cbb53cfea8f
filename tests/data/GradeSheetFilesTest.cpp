#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>

namespace {

ImportOutcome ImportFile(const QString& path) {
    QString error;
    const auto grid = ReadActiveSheet(path, &error);
    EXPECT_TRUE(grid.has_value()) << path.toStdString() << ": " << error.toStdString();
    return grid ? ImportGradeSheet(*grid, false, cm9) : ImportOutcome{};
}

void ExpectSamePupils(const GradeSheet& a, const GradeSheet& b, const QString& what) {
    EXPECT_EQ(a.Subjects, b.Subjects) << what.toStdString();
    EXPECT_EQ(a.DpaSubjects, b.DpaSubjects) << what.toStdString();
    ASSERT_EQ(a.Pupils.size(), b.Pupils.size()) << what.toStdString();
    for (size_t i = 0; i < a.Pupils.size(); ++i) {
        const TPupil& x = a.Pupils[i];
        const TPupil& y = b.Pupils[i];
        const std::string at = what.toStdString() + " #" + std::to_string(i);
        EXPECT_EQ(x.FIO, y.FIO) << at;
        EXPECT_EQ(x.IsFemale, y.IsFemale) << at;
        EXPECT_EQ(x.Seria, y.Seria) << at;
        EXPECT_EQ(x.Number, y.Number) << at;
        EXPECT_EQ(x.RegNum, y.RegNum) << at;
        EXPECT_EQ(x.Marks, y.Marks) << at;
        EXPECT_EQ(x.SubjCount, y.SubjCount) << at;
        EXPECT_EQ(x.DPA, y.DPA) << at;
        EXPECT_EQ(x.bDpaWasEmpty, y.bDpaWasEmpty) << at;
        EXPECT_EQ(x.Average12, y.Average12) << at;
        EXPECT_EQ(x.Average200, y.Average200) << at;
        EXPECT_EQ(x.Facults, y.Facults) << at;
        EXPECT_EQ(x.Get, y.Get) << at;
        EXPECT_EQ(x.Medal, y.Medal) << at;
        EXPECT_EQ(x.Award, y.Award) << at;
    }
}

} // namespace

// The same class written by openpyxl, and by LibreOffice as .ods and .xls, imports alike.
TEST(GradeSheetFiles, EveryFormatGivesTheSameGraduates) {
    LocaleGuard locale("uk_UA");
    const QString base = QStringLiteral(MARVUTA_FIXTURES "/bench/gradesheet_36.");
    const ImportOutcome xlsx = ImportFile(base + "xlsx");
    ASSERT_EQ(xlsx.ending, ImportOutcome::Ending::Success);
    ASSERT_EQ(xlsx.sheet.Pupils.size(), 36u);
    EXPECT_TRUE(xlsx.sheet.Pupils[0].Average12.contains(',')) << "a number reads with the locale's separator";
    for (const char* format : {"ods", "xls"}) {
        const ImportOutcome other = ImportFile(base + format);
        EXPECT_EQ(other.ending, ImportOutcome::Ending::Success) << format;
        ExpectSamePupils(xlsx.sheet, other.sheet, QString::fromLatin1(format));
    }
}

TEST(GradeSheetFiles, FilledTemplateAndSamplesImportCleanly) {
    for (const char* path :
         {MARVUTA_FIXTURES "/template-filled.xls", MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx",
          MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx"}) {
        const ImportOutcome outcome = ImportFile(QString::fromUtf8(path));
        EXPECT_EQ(outcome.ending, ImportOutcome::Ending::Success) << path;
        EXPECT_TRUE(outcome.problems.empty()) << path;
        EXPECT_FALSE(outcome.sheet.Pupils.empty()) << path;
    }
    // The template itself holds no graduate yet, and its layout is whole.
    const ImportOutcome blank = ImportFile(QStringLiteral(MARVUTA_SOURCE_DIR "/assets/Шаблон вiдомостi.xlt"));
    EXPECT_NE(blank.ending, ImportOutcome::Ending::Failed);
    EXPECT_TRUE(blank.sheet.Pupils.empty());
    EXPECT_EQ(blank.sheet.DpaSubjects.size(), 3);
}

namespace {

QString SheetFixture(const char* name) {
    return QStringLiteral(MARVUTA_FIXTURES "/reader/sheets/") + QString::fromLatin1(name);
}

ImportOutcome ImportSheetFixture(const char* name) {
    return ImportFile(SheetFixture(name));
}

} // namespace

// A stray formatted or filled cell far out, within the format's own limits, changes nothing the
// import reads: the sheet imports exactly as without it.
TEST(GradeSheetFiles, StrayCellsFarOutChangeNothing) {
    LocaleGuard locale("uk_UA");
    for (const char* format : {"xlsx", "ods", "xls"}) {
        const QString ext = QString::fromLatin1(format);
        const ImportOutcome plain = ImportFile(SheetFixture("plain.") + ext);
        ASSERT_EQ(plain.ending, ImportOutcome::Ending::Success) << format;
        ASSERT_EQ(plain.sheet.Pupils.size(), 3u) << format;
        EXPECT_EQ(plain.sheet.Pupils[1].Average12, QStringLiteral("11,25")) << format;
        for (const char* stray : {"stray_corner.", "stray_value."}) {
            const QString file = QString::fromLatin1(stray) + ext;
            const ImportOutcome outcome = ImportFile(SheetFixture(stray) + ext);
            EXPECT_EQ(outcome.ending, ImportOutcome::Ending::Success) << file.toStdString();
            EXPECT_TRUE(outcome.problems.empty()) << file.toStdString();
            ExpectSamePupils(plain.sheet, outcome.sheet, file);
        }
    }
}

// An error value in a cell the import reads refuses the sheet naming the cell; errors in cells it
// never reads (the unread column after the averages, the other class's Get column, below the last
// graduate, past the last read column) change nothing.
TEST(GradeSheetFiles, ErrorValuesRefuseOnlyWhereRead) {
    LocaleGuard locale("uk_UA");
    for (const char* format : {"xlsx", "ods", "xls"}) {
        const QString ext = QString::fromLatin1(format);
        const ImportOutcome read = ImportFile(SheetFixture("error_read.") + ext);
        EXPECT_EQ(read.ending, ImportOutcome::Ending::Failed) << format;
        ASSERT_EQ(read.problems.size(), 1u) << format;
        EXPECT_EQ(read.problems[0].kind, ImportProblem::Kind::CellError) << format;
        EXPECT_EQ(read.problems[0].message, QStringLiteral("Комірка H5 містить помилку #DIV/0!")) << format;
        EXPECT_EQ(read.problems[0].cell, QStringLiteral("H5")) << format;
        EXPECT_TRUE(read.sheet.Pupils.empty()) << format;

        const ImportOutcome plain = ImportFile(SheetFixture("plain.") + ext);
        const ImportOutcome unread = ImportFile(SheetFixture("error_unread.") + ext);
        EXPECT_EQ(unread.ending, ImportOutcome::Ending::Success) << format;
        EXPECT_TRUE(unread.problems.empty()) << format;
        ExpectSamePupils(plain.sheet, unread.sheet, ext);
    }
}

// A formula saved without its result reads as empty and warns once for each cell the import
// reads (L5, an average); Y6 lies past the columns a graduate row uses.
TEST(GradeSheetFiles, FormulaWithoutSavedResultWarnsOncePerReadCell) {
    LocaleGuard locale("uk_UA");
    for (const char* file : {"formula_unsaved.xlsx", "formula_unsaved.ods"}) {
        const ImportOutcome outcome = ImportSheetFixture(file);
        EXPECT_EQ(outcome.ending, ImportOutcome::Ending::Success) << file;
        ASSERT_EQ(outcome.sheet.Pupils.size(), 3u) << file;
        EXPECT_EQ(outcome.sheet.Pupils[1].Average12, QString()) << file;
        ASSERT_EQ(outcome.problems.size(), 1u) << file;
        const ImportProblem& p = outcome.problems[0];
        EXPECT_EQ(p.kind, ImportProblem::Kind::FormulaWithoutValue) << file;
        EXPECT_TRUE(p.isWarning()) << file;
        EXPECT_EQ(p.cell, QStringLiteral("L5")) << file;
        EXPECT_EQ(p.message, QStringLiteral("Комірка L5 містить формулу без збереженого значення: відкрийте "
                                            "файл у табличному редакторі та збережіть його"))
            << file;
    }
}

// The content decides the kind of file, not the name.
TEST(GradeSheetFiles, RenamedWorkbooksImportByContent) {
    LocaleGuard locale("uk_UA");
    const ImportOutcome plain = ImportSheetFixture("plain.xlsx");
    for (const char* file : {"xlsx_named.xls", "ods_named.xlsx", "xls_named.xlsx", "xlsx_named.txt"}) {
        const ImportOutcome outcome = ImportSheetFixture(file);
        EXPECT_EQ(outcome.ending, ImportOutcome::Ending::Success) << file;
        ExpectSamePupils(plain.sheet, outcome.sheet, QString::fromLatin1(file));
    }
}
