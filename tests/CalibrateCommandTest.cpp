#include "support/MarvutaProcess.h"
#include "support/PdfProbe.h"
#include "support/ScannedSheet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

CliRun Calibrate(const QStringList& args) {
    return RunMarvuta(QStringList{QStringLiteral("calibrate")} + args);
}

QString SaveScan(const QTemporaryDir& dir, const ScannedSheet::Printed& printed, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    ScannedSheet::Shot shot = ScannedSheet::Scan(300, 1.5, 1);
    shot.blurPx = 0.8;
    shot.noise = 3;
    return ScannedSheet::Take(printed, shot).save(path) ? path : QString();
}

} // namespace

TEST(CalibrateCommand, JsonOfAScanAndTheRefusalOfABlankPage) {
    QTemporaryDir dir;
    const ScannedSheet::Printed printed = ScannedSheet::Print(1.5, -0.8);
    const QString scan = SaveScan(dir, printed, "scan.png");
    ASSERT_FALSE(scan.isEmpty());
    const CliRun run = Calibrate({scan, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_NEAR(json[QStringLiteral("mark1")][QStringLiteral("left")].toDouble(), printed.mark1->x(), 0.15);
    EXPECT_NEAR(json[QStringLiteral("mark1")][QStringLiteral("top")].toDouble(), printed.mark1->y(), 0.15);
    EXPECT_NEAR(json[QStringLiteral("mark2")][QStringLiteral("left")].toDouble(), printed.mark2.x(), 0.15);
    EXPECT_NEAR(json[QStringLiteral("mark2")][QStringLiteral("top")].toDouble(), printed.mark2.y(), 0.15);
    EXPECT_NEAR(json[QStringLiteral("correction")][QStringLiteral("x")].toDouble(), -1.5, 0.15);
    EXPECT_NEAR(json[QStringLiteral("correction")][QStringLiteral("y")].toDouble(), 0.8, 0.15);
    EXPECT_EQ(json[QStringLiteral("face")].toString(), QStringLiteral("spread"));

    // The back's correction asked of the spread's sheet: refused, not applied to the wrong face.
    const CliRun wrongFace = Calibrate({scan, QStringLiteral("--face"), QStringLiteral("back")});
    EXPECT_EQ(wrongFace.exitCode, 1);
    EXPECT_TRUE(wrongFace.err.contains(QStringLiteral("розвороту"))) << wrongFace.err.toStdString();

    const QString blank = SaveScan(dir, ScannedSheet::Blank(), "blank.png");
    const CliRun refused = Calibrate({blank, QStringLiteral("--json"), QStringLiteral("--apply")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(QStringLiteral("не знайдено тестової розмітки")))
        << refused.err.toStdString();
    const CliRun settings = RunMarvuta({QStringLiteral("settings"), QStringLiteral("show")});
    EXPECT_TRUE(settings.out.contains(QStringLiteral("Xcorr=0"))) << settings.out.toStdString();
}

// Applied, the measured correction moves every word of a later print by exactly that much.
TEST(CalibrateCommand, AppliedCorrectionMovesEveryPrintedWord) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): pages not read back";
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("before.pdf"));
    const QString after = dir.filePath(QStringLiteral("after.pdf"));
    const QStringList print = {QStringLiteral("print"), kNinth, QStringLiteral("--pupil"),
                               QStringLiteral("1"), QStringLiteral("--out")};
    ASSERT_EQ(RunMarvuta(print + QStringList{before}).exitCode, 0);

    const QString scan = SaveScan(dir, ScannedSheet::Print(-2.3, 1.4, true), "scan.png");
    const CliRun applied = Calibrate({scan, QStringLiteral("--apply"), QStringLiteral("--json")});
    ASSERT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(applied.out.toUtf8()).object();
    EXPECT_FALSE(json.contains(QStringLiteral("mark1")));
    const double dx = json[QStringLiteral("correction")][QStringLiteral("x")].toDouble();
    const double dy = json[QStringLiteral("correction")][QStringLiteral("y")].toDouble();
    EXPECT_NEAR(dx, 2.3, 0.15);
    EXPECT_NEAR(dy, -1.4, 0.15);

    ASSERT_EQ(RunMarvuta(print + QStringList{after}).exitCode, 0);
    const auto a = PdfProbe::WordsByPage(before);
    const auto b = PdfProbe::WordsByPage(after);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a[0].size(), b[0].size());
    ASSERT_GT(a[0].size(), 10u);
    for (size_t i = 0; i < a[0].size(); ++i) {
        SCOPED_TRACE(a[0][i].text.toStdString());
        EXPECT_EQ(a[0][i].text, b[0][i].text);
        EXPECT_NEAR((b[0][i].xMin - a[0][i].xMin) * PdfProbe::MmPerPt, dx, 0.03);
        EXPECT_NEAR((b[0][i].yMin - a[0][i].yMin) * PdfProbe::MmPerPt, dy, 0.03);
    }
}

// The test sheet as the printer would get it carries the stored correction; measured back from
// its rendering, the correction that sheet calls for is the one that leaves a true printer as is.
TEST(CalibrateCommand, TestSheetWithTheStoredCorrectionMeasuresBack) {
    if (PdfProbe::Tool("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is missing (Debian package poppler-utils): the sheet is not rendered";
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("c.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[BlankSettings]\nXcorr=1.5\nYcorr=-0.5\nCross2Only=0\n");
    }
    ASSERT_EQ(RunMarvuta({QStringLiteral("settings"), QStringLiteral("import"), ini}).exitCode, 0);
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const CliRun made = Calibrate({QStringLiteral("--test-sheet"), pdf});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString png = dir.filePath(QStringLiteral("sheet"));
    QProcess render;
    render.start(PdfProbe::Tool("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"),
                  QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
    ASSERT_TRUE(render.waitForFinished(60000));
    ScannedSheet::Printed printed;
    printed.page = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(printed.page.isNull());
    const QString scan = dir.filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(ScannedSheet::Take(printed, ScannedSheet::Scan(300, -1.0, 1)).save(scan));
    const CliRun run = Calibrate({scan, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_NEAR(json[QStringLiteral("mark2")][QStringLiteral("left")].toDouble(), 121.5, 0.15);
    EXPECT_NEAR(json[QStringLiteral("mark2")][QStringLiteral("top")].toDouble(), 119.5, 0.15);
    EXPECT_NEAR(json[QStringLiteral("mark1")][QStringLiteral("left")].toDouble(), 51.5, 0.15);
    EXPECT_NEAR(json[QStringLiteral("correction")][QStringLiteral("x")].toDouble(), 0.0, 0.15);
    EXPECT_NEAR(json[QStringLiteral("correction")][QStringLiteral("y")].toDouble(), 0.0, 0.15);
}
