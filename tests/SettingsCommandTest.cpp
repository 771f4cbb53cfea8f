#include "session/SettingsTransfer.h"
#include "session/StoredSettings.h"
#include "store/SettingsStore.h"
#include "support/FileBytes.h"
#include "support/MarvutaProcess.h"
#include "support/PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kExampleShared = QStringLiteral(MARVUTA_SOURCE_DIR "/examples/спільні-дані.ini");

} // namespace

TEST(SettingsCommand, ShowExportImportFromAFreshFolder) {
    QTemporaryDir dir;
    const CliRun shown = RunMarvuta({"settings", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, SettingsText(StoredSettings()).replace("\r\n", "\n"));
    EXPECT_FALSE(QFileInfo::exists(StoreFilePath())) << "showing writes nothing";

    ASSERT_EQ(RunMarvuta({"settings", "import", kExampleShared}).exitCode, 0);
    const CliRun after = RunMarvuta({"settings", "show"});
    EXPECT_TRUE(after.out.contains("Line1_9=Житомирський ліцей № 3")) << after.out.toStdString();
    EXPECT_TRUE(after.out.contains("AutoNext=1")) << "keys not in the file keep their values";
    EXPECT_FALSE(ReadAll(StoreFilePath()).contains("Житомир"));

    const QString exported = dir.filePath("out.ini");
    ASSERT_EQ(RunMarvuta({"settings", "export", exported}).exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(ReadAll(exported)).replace("\r\n", "\n"), after.out);

    // A bad value anywhere: exit 1, the key and its line named, the store unchanged.
    const QByteArray before = ReadAll(StoreFilePath());
    const QString bad = dir.filePath("bad.ini");
    ASSERT_TRUE(WriteAll(bad, "[SchoolName]\nLine1_9=Інший\n[BlankSettings]\nXcorr=1.5\nYFact2=сто\n"));
    const CliRun refused = RunMarvuta({"settings", "import", bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("YFact2") && refused.err.contains("рядку 5"))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(SettingsTransfer::Read(bad, StoredSettings{}).error))
        << "worded as the window words it";
    EXPECT_EQ(ReadAll(StoreFilePath()), before);

    const QString unknown = dir.filePath("unknown.ini");
    ASSERT_TRUE(WriteAll(unknown, "[Settings]\nAutoNext=0\nColour=red\n"));
    const CliRun warned = RunMarvuta({"settings", "import", unknown});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_TRUE(warned.err.contains("Colour")) << warned.err.toStdString();
    EXPECT_FALSE(ReadStoredSettings().AutoNext);
    EXPECT_EQ(ReadStoredSettings().Shared.FSchoolName_9.FLine1, "Житомирський ліцей № 3");

    for (const QStringList& usage : {QStringList{"settings"}, QStringList{"settings", "export"},
                                     QStringList{"settings", "show", "x"}, QStringList{"settings", "erase"}})
        EXPECT_EQ(RunMarvuta(usage).exitCode, 2) << usage.join(' ').toStdString();
    EXPECT_EQ(RunMarvuta({"settings", "import", dir.filePath("none.ini")}).exitCode, 1);
}

TEST(SettingsCommand, PrintUsesTheStoreAndOverridesStayForOneRun) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    QTemporaryDir dir;
    const QString withShared = dir.filePath("shared.pdf");
    const QString fromStore = dir.filePath("store.pdf");
    ASSERT_EQ(RunMarvuta({"print", kNinth, "--out", withShared, "--side", "both", "--shared", kExampleShared})
                  .exitCode,
              0);
    EXPECT_FALSE(QFileInfo::exists(StoreFilePath())) << "--shared is never written back";
    ASSERT_EQ(RunMarvuta({"settings", "import", kExampleShared}).exitCode, 0);
    const CliRun printed = RunMarvuta({"print", kNinth, "--out", fromStore, "--side", "both"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const auto a = PdfProbe::WordsByPage(withShared);
    const auto b = PdfProbe::WordsByPage(fromStore);
    ASSERT_EQ(a.size(), b.size());
    for (size_t page = 0; page < a.size(); ++page) {
        ASSERT_EQ(a[page].size(), b[page].size()) << "page " << page;
        for (size_t i = 0; i < a[page].size(); ++i) {
            EXPECT_EQ(a[page][i].text, b[page][i].text);
            EXPECT_EQ(a[page][i].xMin, b[page][i].xMin);
            EXPECT_EQ(a[page][i].yMin, b[page][i].yMin);
        }
    }
    const QStringList texts = PdfProbe::PageTexts(fromStore);
    EXPECT_TRUE(texts.join(' ').contains("КОВАЛЬ"));

    // The stored layout and fonts print; a layout given for one run is not remembered.
    const QString layout = dir.filePath("moved.blf");
    ASSERT_TRUE(WriteAll(layout, "[SeriaLine]\r\nX=60\r\n"));
    StoredSettings s = ReadStoredSettings();
    s.LastFileName = layout;
    QString error;
    ASSERT_TRUE(WriteStoredSettings(s, &error));
    const QString moved = dir.filePath("moved.pdf");
    ASSERT_EQ(RunMarvuta({"print", kNinth, "--out", moved, "--pupil", "1"}).exitCode, 0);
    const QString plain = dir.filePath("plain.pdf");
    const QString defaults = dir.filePath("default.blf");
    ASSERT_TRUE(WriteAll(defaults, ""));
    ASSERT_EQ(RunMarvuta({"print", kNinth, "--out", plain, "--pupil", "1", "--layout", defaults}).exitCode,
              0);
    EXPECT_EQ(ReadStoredSettings().LastFileName, layout);
    const auto movedWords = PdfProbe::WordsByPage(moved);
    const auto plainWords = PdfProbe::WordsByPage(plain);
    ASSERT_FALSE(movedWords.empty());
    ASSERT_FALSE(plainWords.empty());
    // SeriaLine's default X is 30 mm: the series and the number stand 30 mm further right.
    const double shift = 30.0 * 72.0 / 25.4;
    int moved30 = 0;
    for (const PdfProbe::Word& p : plainWords[0])
        for (const PdfProbe::Word& m : movedWords[0])
            if (m.text == p.text && std::abs(m.yMin - p.yMin) < 0.5 &&
                std::abs(m.xMin - p.xMin - shift) < 1.0)
                ++moved30;
    EXPECT_GE(moved30, 1);
}

TEST(SettingsCommand, CheckTakesTheStoredBlankPattern) {
    const auto mode = [](const QStringList& extra) {
        const CliRun run = RunMarvuta(QStringList{"check", kEleventh, "--json"} + extra);
        return run.out.contains("\"classMode\": \"cm11_Old\"") ? "old"
               : run.out.contains("\"cm11\"")                  ? "new"
                                                               : "?";
    };
    EXPECT_STREQ(mode({}), "new");
    EXPECT_STREQ(mode({"--old-blank"}), "old");
    StoredSettings s;
    s.OldBlank = true;
    QString error;
    ASSERT_TRUE(WriteStoredSettings(s, &error));
    EXPECT_STREQ(mode({}), "old");
}
