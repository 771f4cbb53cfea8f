#include "store/SettingsStore.h"
#include "data/AtomicFile.h"
#include "data/IniFile.h"
#include "layout/Layout.h"
#include "layout/LayoutFile.h"
#include "session/StoredSettings.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/LocaleGuard.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

QString Folder() {
    return DataFolder();
}

// Every key away from its default.
StoredSettings Unusual() {
    StoredSettings s;
    s.Shared.IsEmergencyDate = true;
    s.Shared.IssueDate = QDate(2024, 5, 31);
    s.Shared.God = "23";
    s.Shared.FSchoolName_9 = {"ради \"Успіх\"", "ліцей № 3 ^", "знизу 9", "зверху 9"};
    s.Shared.FSchoolName_11 = {"ради 11", "ліцеї 11", "знизу 11", "зверху 11"};
    s.Shared.Director = "Ганна \"КОВАЛЬ\"";
    s.LastFileName = "/tmp/макет.blf";
    s.OldBlank = true;
    s.Correction.SetCorrection(-1.3f, 0.1f);
    s.Correction.XFact1 = 51.2;
    s.Correction.XFact2 = 121.7;
    s.Correction.YFact1 = 49.6;
    s.Correction.YFact2 = 119.4;
    s.Correction.SetCross2Only(false);
    s.Correction.SeparateBack = true;
    PrinterCorrection& back = s.Correction.BackFace();
    back.SetCorrection(0.7f, -2.4f);
    back.XFact1 = 49.3;
    back.XFact2 = 119.3;
    back.YFact1 = 52.4;
    back.YFact2 = 122.4;
    const char* families[] = {"DejaVu Sans", "Liberation Sans", "DejaVu Serif",    "Liberation Mono",
                              "FreeSerif",   "Noto Serif",      "Liberation Serif"};
    for (int n = 1; n <= 7; ++n) {
        QFont* f = s.Fonts.byNumber(n);
        f->setFamily(QString::fromLatin1(families[n - 1]));
        f->setPointSize(20 + n);
        f->setBold(false); // odd styles: every font loses its bold and flips its italic
        f->setItalic(!f->italic());
    }
    s.AutoCheckUpdate = false;
    s.AutoNext = false;
    s.Options.ShowAvg200 = true;
    s.Options.ShowAvg12 = true;
    s.Options.ShowAvg9 = true;
    s.Options.TwoRowsAvg = true;
    s.Options.ShowDpaFreeGenderEnding = false;
    s.Options.ShowMedalGenderEnding = false;
    s.Commission = {"Петренко І. В.", "Сидоренко О. М., Ткач Л. С.", "подрібнення", "3"};
    s.PupilListWidth = 340;
    return s;
}

} // namespace

TEST(SettingsStore, KeyFromTheKeyText) {
    const struct {
        const char* text;
        TStoreKey key;
    } cases[] = {
        {"7A3F19C2-5E80B4D1-C96A2F07-1B4E8D53", {0x7A3F, 0x5E80, 0xC96A}},
        {"00000000-FFFFFFFF-12345678-00000000", {0x0000, 0xFFFF, 0x1234}},
        {"ZZZZ0000-0001AAAA-XY12BBBB-00000000", {0xFFFF, 0x0001, 0xFFFF}}, // no hex number: -1
        {"12", {0xFFFF, 0xFFFF, 0xFFFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreKeyFromText(QString::fromLatin1(c.text)), c.key) << c.text;
}

TEST(SettingsStore, DataFolderFollowsTheEnvironmentAndIsCreated) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("MARVUTA_DATA_DIR");
    qputenv("MARVUTA_DATA_DIR", (dir.path() + "/a/b/Marvuta").toUtf8());
    const QString folder = DataFolder();
    qputenv("MARVUTA_DATA_DIR", saved);
    EXPECT_EQ(folder, dir.path() + "/a/b/Marvuta/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(SettingsStore, SealedTextOpensOnlyWhole) {
    const QString text = "[SchoolName]\r\nLine1_9=Житомирський ліцей\r\n";
    const QByteArray sealed = SealStoreText(text, StoreKey());
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_EQ(OpenStoreText(sealed, StoreKey()), text);
    EXPECT_FALSE(sealed.contains(text.toUtf8()));
    EXPECT_NE(SealStoreText(text, StoreKey()), sealed) << "a fresh nonce every time";

    QByteArray tampered = sealed;
    tampered[tampered.size() - 3] = char(tampered[tampered.size() - 3] ^ 0x01);
    QByteArray badHeader = sealed;
    badHeader[0] = 'X';
    QByteArray otherVersion = sealed;
    otherVersion[4] = 2;
    const QByteArray bad[] = {
        QByteArray(), sealed.left(sealed.size() - 1),           sealed.left(20),         tampered, badHeader,
        otherVersion, QByteArray("[CommonData]\r\nGod=24\r\n"), QByteArray(4096, '\xA5')};
    for (const QByteArray& bytes : bad)
        EXPECT_FALSE(OpenStoreText(bytes, StoreKey()).has_value()) << bytes.left(16).toHex().constData();
    EXPECT_FALSE(OpenStoreText(sealed, TStoreKey{1, 2, 3}).has_value());
}

TEST(SettingsStore, EveryKeyRoundTrips) {
    const StoredSettings unusual = Unusual();
    const StoredSettings defaults;
    // The fixture moves every key of the table, so a key that does not survive shows.
    for (const StoreEntry& e : StoreEntries())
        EXPECT_NE(FormatStored(e.Kind, e.Get(unusual)), FormatStored(e.Kind, e.Get(defaults)))
            << e.Section.toStdString() << " " << e.Key.toStdString();

    QString error;
    ASSERT_TRUE(WriteStoredSettings(unusual, &error)) << error.toStdString();
    const StoredSettings read = ReadStoredSettings();
    for (const StoreEntry& e : StoreEntries()) {
        if (e.Key == "Line1_9")
            continue; // below: the caret
        EXPECT_EQ(e.Get(read), e.Get(unusual)) << e.Section.toStdString() << " " << e.Key.toStdString();
    }
    EXPECT_EQ(read.Shared.FSchoolName_9.FLine2, "ради \"Успіх\"");
    EXPECT_EQ(read.Shared.FSchoolName_9.FLine1, "ліцей № 3 \"") << "a typed caret comes back as a quote";
    EXPECT_EQ(read.Shared.Director, "Ганна \"КОВАЛЬ\"");
    EXPECT_EQ(read.Correction.Xcorr(), -1.3f);
    EXPECT_EQ(read.Correction.Ycorr(), 0.1f);
    EXPECT_TRUE(read.Correction.SeparateBack);
    EXPECT_EQ(read.Correction.ForFace(true).Xcorr(), 0.7f);
    EXPECT_EQ(read.Correction.ForFace(true).Ycorr(), -2.4f);
    EXPECT_EQ(read.Correction.ForFace(false).Xcorr(), -1.3f);
    EXPECT_FALSE(read.Fonts.FontSchool.bold());
    EXPECT_TRUE(read.Fonts.FontSchool.italic());
    EXPECT_EQ(read.Fonts.FontFIO.family(), "Liberation Sans");
    EXPECT_EQ(read.Fonts.FontFIO.pointSize(), 22);

    const QString text = SettingsText(unusual);
    EXPECT_TRUE(text.contains("Line2_9=ради ^Успіх^\r\n"));
    EXPECT_TRUE(text.contains("Xcorr=-1.3\r\n"));
    EXPECT_TRUE(text.contains("Ycorr=0.1\r\n"));
    EXPECT_TRUE(text.contains("IssueDate=31.05.2024\r\n"));
}

TEST(SettingsStore, KeysAreWrittenInTheirOrder) {
    const QString text = SettingsText(StoredSettings());
    QStringList order;
    for (const QString& line : text.split("\r\n"))
        if (line.startsWith('['))
            order << line;
    EXPECT_EQ(order.join(' '), "[CommonData] [SchoolName] [BlankSettings] [FontSeriaNumb] [FontFIO] "
                               "[FontSchool] [FontSubjMark] [FontBackSide] [FontFacults] [FontAwardSubj] "
                               "[Settings] [SpoiledAct] [Window]");
    const IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.keys("CommonData").join(' '), "IsEmergencyDate IssueDate God Director");
    EXPECT_EQ(ini.keys("BlankSettings").join(' '),
              "LastFileName OldBlank Xcorr Ycorr XFact1 XFact2 YFact1 YFact2 Cross2Only SeparateBackCorr");
    StoredSettings separate;
    separate.Correction.SeparateBack = true;
    EXPECT_TRUE(
        IniFile::Parse(SettingsText(separate))
            .keys("BlankSettings")
            .join(' ')
            .endsWith("SeparateBackCorr BackXcorr BackYcorr BackXFact1 BackXFact2 BackYFact1 BackYFact2"));
    EXPECT_EQ(ini.keys("Settings").join(' '), "AutoCheckUpdate AutoNext ShowAvg200 ShowAvg12 ShowAvg9 "
                                              "ac2RowsAvg acShowDpaFreeGenderEnding acShowMedalGenderEnding");
    EXPECT_EQ(ini.keys("FontFIO").join(' '), "Name Size Bold Italic");
}

TEST(SettingsStore, FirstStartGivesTheDefaults) {
    const StoredSettings s = ReadStoredSettings();
    EXPECT_EQ(s.Shared.IssueDate, QDate::currentDate());
    EXPECT_EQ(YearBoxText(s.Shared), QString::number(QDate::currentDate().year()));
    EXPECT_TRUE(s.AutoNext);
    EXPECT_TRUE(s.AutoCheckUpdate);
    EXPECT_FALSE(s.Options.ShowAvg9 || s.Options.ShowAvg12 || s.Options.ShowAvg200 || s.Options.TwoRowsAvg);
    EXPECT_TRUE(s.Options.ShowDpaFreeGenderEnding && s.Options.ShowMedalGenderEnding);
    EXPECT_EQ(s.Correction.Xcorr(), 0.0f);
    EXPECT_EQ(s.Correction.Ycorr(), 0.0f);
    EXPECT_EQ(s.Correction.XFact1, 50.0);
    EXPECT_EQ(s.Correction.XFact2, 120.0);
    EXPECT_EQ(s.Correction.YFact1, 50.0);
    EXPECT_EQ(s.Correction.YFact2, 120.0);
    EXPECT_TRUE(s.Correction.Cross2Only());
    for (const FieldFontClass& c : FieldFontClasses()) {
        const QFont* f = s.Fonts.byNumber(c.Number);
        EXPECT_EQ(f->family(), "Times New Roman");
        EXPECT_EQ(f->pointSize(), c.Size) << c.Section;
        EXPECT_EQ(f->bold(), c.Bold) << c.Section;
        EXPECT_EQ(f->italic(), c.Italic) << c.Section;
    }
    EXPECT_TRUE(s.LastFileName.isEmpty());
    EXPECT_FALSE(s.OldBlank);
    EXPECT_FALSE(QFileInfo::exists(StoreFilePath())) << "reading creates no store";
}

TEST(SettingsStore, EachBadValueFallsBackAloneAndAnyLocaleReads) {
    LocaleGuard ukrainian("uk_UA");
    const StoredSettings s =
        SettingsFromText("[CommonData]\nIsEmergencyDate=7\nIssueDate=31.02.2024\nGod=2x\n"
                         "Director=Ганна\n[SchoolName]\nLine1_9=Ліцей\n"
                         "[BlankSettings]\nXcorr=-1,5\nYcorr=abc\nXFact1=51.25\n"
                         "XFact2=\nOldBlank=так\n"
                         "[FontSchool]\nName=\nSize=0\nBold=0\nItalic=1\n"
                         "[FontFIO]\nSize=9x\n[Settings]\nAutoNext=0\n");
    EXPECT_TRUE(s.Shared.IsEmergencyDate) << "any non-zero integer reads as true";
    EXPECT_EQ(s.Shared.IssueDate, QDate::currentDate());
    EXPECT_EQ(s.Shared.God, "");
    EXPECT_EQ(s.Shared.Director, "Ганна");
    EXPECT_EQ(s.Shared.FSchoolName_9.FLine1, "Ліцей");
    EXPECT_EQ(s.Correction.Xcorr(), -1.5f);
    EXPECT_EQ(s.Correction.Ycorr(), 0.0f);
    EXPECT_EQ(s.Correction.XFact1, 51.25);
    EXPECT_EQ(s.Correction.XFact2, 120.0);
    EXPECT_FALSE(s.OldBlank);
    EXPECT_EQ(s.Fonts.FontSchool.family(), "Times New Roman");
    EXPECT_EQ(s.Fonts.FontSchool.pointSize(), 12);
    EXPECT_FALSE(s.Fonts.FontSchool.bold());
    EXPECT_TRUE(s.Fonts.FontSchool.italic());
    EXPECT_EQ(s.Fonts.FontFIO.pointSize(), 13);
    EXPECT_FALSE(s.AutoNext);

    // Written under any locale with "." and dd.mm.yyyy, so a change of locale loses nothing.
    StoredSettings corrected;
    corrected.Correction.SetCorrection(0.5f, -2.25f);
    corrected.Shared.IssueDate = QDate(2025, 6, 1);
    const QString text = SettingsText(corrected);
    EXPECT_TRUE(text.contains("Xcorr=0.5\r\n"));
    EXPECT_TRUE(text.contains("IssueDate=01.06.2025\r\n"));
    LocaleGuard american("en_US");
    const StoredSettings back = SettingsFromText(text);
    EXPECT_EQ(back.Correction.Ycorr(), -2.25f);
    EXPECT_EQ(back.Shared.IssueDate, QDate(2025, 6, 1));
}

TEST(SettingsStore, BrokenStoreFilesReadAsDefaults) {
    QString error;
    ASSERT_TRUE(WriteStoredSettings(Unusual(), &error));
    const QByteArray good = ReadAll(StoreFilePath());
    QByteArray tampered = good;
    tampered[40] = char(tampered[40] ^ 0x20);
    const QByteArray files[] = {good.left(good.size() / 2), tampered, QByteArray("MRVS"),
                                QByteArray("[CommonData]\r\nGod=24\r\n"), QByteArray(3 * 1024 * 1024, 'x')};
    for (const QByteArray& bytes : files) {
        ASSERT_TRUE(WriteAll(StoreFilePath(), bytes));
        const StoredSettings s = ReadStoredSettings();
        EXPECT_TRUE(s.Shared.FSchoolName_9.FLine1.isEmpty());
        EXPECT_TRUE(s.AutoNext);
        EXPECT_EQ(s.Correction.Xcorr(), 0.0f);
    }
}

TEST(SettingsStore, NoPlainTextOnDiskAndTheLeftoverIniGoes) {
    const QString leftover = Folder() + "common.ini";
    ASSERT_TRUE(WriteAll(leftover, "[SchoolName]\r\nLine1_9=Старий ліцей\r\n"));
    ReadStoredSettings();
    EXPECT_FALSE(QFileInfo::exists(leftover));

    QString error;
    ASSERT_TRUE(WriteStoredSettings(Unusual(), &error));
    ReadStoredSettings();
    const QStringList files = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{"common.dat"});
    for (const QString& name : files) {
        const QByteArray bytes = ReadAll(Folder() + name);
        EXPECT_FALSE(bytes.contains(QString("ліцей").toUtf8()));
        EXPECT_FALSE(bytes.contains(QByteArray("Line1_9")));
    }
}

// An older version cut off at the rename of its save left its temporary file beside the store.
TEST(SettingsStore, OlderVersionsCutOffSavesGoAtTheNextStartOrWrite) {
    const QByteArray saved = qgetenv("MARVUTA_DATA_DIR");
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "start" : "write");
        QTemporaryDir dir;
        qputenv("MARVUTA_DATA_DIR", dir.path().toUtf8());
        const struct {
            const char* name;
            bool old;
            bool goes;
        } cases[] = {
            {"common.dat.Ab3xY9", true, true},
            {"common.dat.000000", true, true},
            {"common.dat.Ab3xY9x", true, false}, // seven
            {"common.dat.Ab3xY", true, false},   // five
            {"common.dat.Ab-xY9", true, false},
            {"common.dat.Аб3хУ9", true, false}, // not Latin
            {"other.dat.Ab3xY9", true, false},
            {"common.dat.Qr7sT1", false, false}, // an older version writing right now
        };
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const auto& c : cases) {
            QFile file(Folder() + QString::fromUtf8(c.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("cut off") == 7 && file.flush());
            if (c.old) {
                ASSERT_TRUE(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
            }
        }
        ASSERT_TRUE(QDir(Folder()).mkdir("common.dat.Fo1der"));
        QString error;
        if (atStart)
            ReadStoreText();
        else
            ASSERT_TRUE(WriteStoreText("[A]\r\nB=1\r\n", &error)) << error.toStdString();
        for (const auto& c : cases)
            EXPECT_NE(QFileInfo::exists(Folder() + QString::fromUtf8(c.name)), c.goes) << c.name;
        EXPECT_TRUE(QFileInfo(Folder() + "common.dat.Fo1der").isDir());
    }
    qputenv("MARVUTA_DATA_DIR", saved);
}

#ifdef Q_OS_WIN
// On 64-bit Windows the older 32-bit versions lived under "Program Files (x86)"; on 32-bit Windows
// there is only "Program Files".
TEST(SettingsStore, OldStorePlacesOnWindows) {
    struct Case {
        const char* x86;
        QStringList expected;
    };
    const QString program = ProgramFolder() + "common.dat";
    const Case cases[] = {
        {"C:\\Program Files (x86)",
         {"C:/Program Files (x86)/Марвута 2013/common.dat", "C:/Program Files/Марвута 2013/common.dat",
          "C:/Program Files (x86)/Марвута 2014/common.dat", "C:/Program Files/Марвута 2014/common.dat",
          "C:/Users/u/AppData/Local/VirtualStore/Program Files (x86)/Марвута/common.dat",
          "C:/Users/u/AppData/Local/VirtualStore/Program Files/Марвута/common.dat", program}},
        {nullptr,
         {"C:/Program Files/Марвута 2013/common.dat", "C:/Program Files/Марвута 2014/common.dat",
          "C:/Users/u/AppData/Local/VirtualStore/Program Files/Марвута/common.dat", program}},
    };
    const QByteArray savedX86 = qgetenv("ProgramFiles(x86)");
    const QByteArray savedFiles = qgetenv("ProgramFiles");
    const QByteArray savedLocal = qgetenv("LOCALAPPDATA");
    qputenv("ProgramFiles", "C:\\Program Files");
    qputenv("LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local");
    for (const Case& c : cases) {
        if (c.x86)
            qputenv("ProgramFiles(x86)", c.x86);
        else
            qunsetenv("ProgramFiles(x86)");
        EXPECT_EQ(OldStoreCandidates(), c.expected) << (c.x86 ? c.x86 : "32-bit");
    }
    qputenv("ProgramFiles(x86)", savedX86);
    qputenv("ProgramFiles", savedFiles);
    qputenv("LOCALAPPDATA", savedLocal);
}
#endif

TEST(SettingsStore, OldStoreMovesInOnlyWhenThereIsNone) {
    QTemporaryDir old;
    const QString first = old.filePath("first.dat");
    const QString second = old.filePath("second.dat");
    ASSERT_TRUE(WriteAll(second, "second"));
    const QString target = Folder() + "common.dat";
    MoveOldStoreFile(target, {first, second});
    EXPECT_EQ(ReadAll(target), "second");
    EXPECT_FALSE(QFileInfo::exists(second));

    ASSERT_TRUE(WriteAll(first, "first"));
    MoveOldStoreFile(target, {first, second});
    EXPECT_EQ(ReadAll(target), "second") << "a store already in the data folder stays";
    EXPECT_TRUE(QFileInfo::exists(first));

    // A store an older version left is read once moved in. (The program folder is shared by tests
    // running side by side, so the move itself is driven with a private candidate.)
    EXPECT_EQ(OldStoreCandidates().last(), ProgramFolder() + "common.dat");
    QFile::remove(target);
    QString error;
    ASSERT_TRUE(WriteStoredSettings(Unusual(), &error));
    ASSERT_TRUE(QFile::rename(target, first + ".old"));
    MoveOldStoreFile(target, {first + ".old"});
    EXPECT_EQ(ReadStoredSettings().Shared.God, "23");
}

TEST(SettingsStore, AFailedWriteKeepsThePreviousStore) {
    QString error;
    ASSERT_TRUE(WriteStoredSettings(Unusual(), &error));
    const QByteArray before = ReadAll(StoreFilePath());
    {
        FullDisk full;
        EXPECT_FALSE(WriteStoredSettings(StoredSettings(), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(StoreFilePath()), before);
    EXPECT_EQ(ReadStoredSettings().Shared.God, "23");

#ifndef _WIN32
    if (geteuid() != 0) { // root writes into read-only folders
        QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(WriteStoredSettings(StoredSettings(), &error));
        QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(ReadAll(StoreFilePath()), before);
    }
#endif
}

TEST(AtomicFile, AFullDiskKeepsTheOldFileAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("file.blf");
    ASSERT_TRUE(WriteAll(path, "old"));
    QString reason;
    Layout layout;
    {
        FullDisk full;
        EXPECT_FALSE(WriteFileAtomically(path, QByteArray(5000, 'x'), &reason));
        EXPECT_FALSE(SaveSettings(path, layout)) << "a layout save too";
    }
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.blf"}) << "no temporary file left";
    EXPECT_TRUE(WriteFileAtomically(path, "new", &reason));
    EXPECT_EQ(ReadAll(path), "new");
}

TEST(SettingsFile, ImportTakesTheKeysPresentOrNothing) {
    StoredSettings base = Unusual();
    // The shared-data file of the examples imports as it is.
    QString error;
    const auto example =
        IniFile::Load(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/спільні-дані.ini"), &error);
    ASSERT_TRUE(example) << error.toStdString();
    StoredSettings s = base;
    QStringList warnings;
    ASSERT_TRUE(ApplySettingsFile(*example, s, &error, &warnings)) << error.toStdString();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(s.Shared.FSchoolName_9.FLine1, "Житомирський ліцей № 3");
    EXPECT_EQ(s.Shared.IssueDate, QDate(2024, 5, 31));
    EXPECT_EQ(s.Correction.Xcorr(), -1.3f) << "keys not in the file keep their values";
    EXPECT_EQ(s.Shared.FSchoolName_9.FLineTop, base.Shared.FSchoolName_9.FLineTop);

    const IniFile good = IniFile::Parse("[CommonData]\nGod=2025\nIsEmergencyDate=true\n[Extra]\nKey=1\n"
                                        "[BlankSettings]\nXcorr=1,5\nWhat=2\n[FontFIO]\nSize=14\n");
    s = base;
    warnings.clear();
    ASSERT_TRUE(ApplySettingsFile(good, s, &error, &warnings)) << error.toStdString();
    EXPECT_EQ(s.Shared.God, "25");
    EXPECT_EQ(s.Correction.Xcorr(), 1.5f);
    EXPECT_EQ(s.Fonts.FontFIO.pointSize(), 14);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains("[Extra] Key") && warnings[0].contains("рядок 5"));
    EXPECT_TRUE(warnings[1].contains("What"));

    const struct {
        const char* text;
        const char* key;
        int line;
    } bad[] = {
        {"[CommonData]\nGod=24\nIssueDate=31.02.2024\n", "IssueDate", 3},
        {"[CommonData]\nIssueDate=2024-05-31\n", "IssueDate", 2},
        {"; a comment\n[CommonData]\nGod=202\n", "God", 3},
        {"[BlankSettings]\nXcorr=1.2.3\n", "Xcorr", 2},
        {"[BlankSettings]\nCross2Only=так\n", "Cross2Only", 2},
        {"[FontSchool]\nSize=0\n", "Size", 2},
        {"[FontSchool]\nName=\n", "Name", 2},
        {"[Settings]\nAutoNext=1\n[FontFIO]\nSize=big\n", "Size", 4},
    };
    for (const auto& c : bad) {
        s = base;
        error.clear();
        EXPECT_FALSE(ApplySettingsFile(IniFile::Parse(QString::fromUtf8(c.text)), s, &error, nullptr))
            << c.text;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.key))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("рядку %1").arg(c.line))) << error.toStdString();
        EXPECT_EQ(SettingsText(s), SettingsText(base)) << "nothing taken from a refused file";
    }
}

// The back face has keys of its own only while it has a correction of its own; without them it
// stands where both faces were, and the one Cross2Only serves both faces whatever a file holds.
TEST(SettingsStore, TheBackFaceStartsWhereBothFacesWere) {
    StoredSettings s;
    s.Correction.SetCorrection(1.5f, -0.5f);
    s.Correction.XFact2 = 118.5;
    EXPECT_FALSE(SettingsText(s).contains("BackXcorr")) << "no back keys while the option is off";

    StoredSettings read = SettingsFromText(SettingsText(s));
    read.Correction.SeparateBack = true;
    EXPECT_FLOAT_EQ(read.Correction.BackFace().Xcorr(), 1.5f);
    EXPECT_FLOAT_EQ(read.Correction.BackFace().Ycorr(), -0.5f);
    EXPECT_EQ(read.Correction.BackFace().XFact2, 118.5);

    // Ticked with one key of its own, the back keeps the spread's other values.
    read = SettingsFromText(
        "[BlankSettings]\r\nXcorr=1.5\r\nYcorr=-0.5\r\nSeparateBackCorr=1\r\nBackXcorr=2\r\n");
    EXPECT_FLOAT_EQ(read.Correction.ForFace(true).Xcorr(), 2.0f);
    EXPECT_FLOAT_EQ(read.Correction.ForFace(true).Ycorr(), -0.5f);
    // Unticked, back keys left in a file are not taken.
    read = SettingsFromText("[BlankSettings]\r\nXcorr=1.5\r\nBackXcorr=2\r\n");
    read.Correction.SeparateBack = true;
    EXPECT_FLOAT_EQ(read.Correction.BackFace().Xcorr(), 1.5f);

    // An import naming Cross2Only changes it for both faces, the back's key before the switch too.
    StoredSettings both;
    both.Correction.SeparateBack = true;
    both.Correction.BackFace().SetCorrection(0.5f, 0.5f);
    QString error;
    ASSERT_TRUE(
        ApplySettingsFile(IniFile::Parse("[BlankSettings]\nBackXcorr=3\nCross2Only=0\nSeparateBackCorr=1\n"),
                          both, &error, nullptr));
    EXPECT_FALSE(both.Correction.Cross2Only());
    EXPECT_FALSE(both.Correction.BackFace().Cross2Only());
    EXPECT_FLOAT_EQ(both.Correction.BackFace().Xcorr(), 3.0f);
    const StoredSettings copy = both;
    EXPECT_FALSE(copy.Correction.BackFace().Cross2Only()) << "a copy's back face answers to the copy";
}

// A correction or a measured distance past any printer's error is no value: the store reads the
// default, an import refuses the file and says what is expected.
TEST(SettingsStore, CorrectionsAndMeasurementsAreBoundedInMillimetres) {
    const StoredSettings read = SettingsFromText(
        "[BlankSettings]\r\nXcorr=3e38\r\nYcorr=-2.5\r\nXFact1=-5\r\nXFact2=121\r\nYFact2=100000\r\n");
    EXPECT_EQ(read.Correction.Xcorr(), 0.0f);
    EXPECT_EQ(read.Correction.Ycorr(), -2.5f);
    EXPECT_EQ(read.Correction.XFact1, 50.0);
    EXPECT_EQ(read.Correction.XFact2, 121.0);
    EXPECT_EQ(read.Correction.YFact2, 120.0);

    const struct {
        const char* file;
        bool taken;
    } cases[] = {
        {"[BlankSettings]\nXcorr=3e38\n", false},
        {"[BlankSettings]\nYcorr=-100.5\n", false},
        {"[BlankSettings]\nXcorr=-100\n", true},
        {"[BlankSettings]\nXFact1=-0.1\n", false},
        {"[BlankSettings]\nYFact2=300\n", true},
        {"[BlankSettings]\nSeparateBackCorr=1\nBackYFact1=301\n", false},
    };
    for (const auto& c : cases) {
        StoredSettings into;
        QString error;
        EXPECT_EQ(ApplySettingsFile(IniFile::Parse(c.file), into, &error, nullptr), c.taken) << c.file;
        if (!c.taken) {
            EXPECT_TRUE(error.contains(QStringLiteral(" мм"))) << error.toStdString();
        }
    }
}
