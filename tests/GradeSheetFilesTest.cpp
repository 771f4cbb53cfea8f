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
