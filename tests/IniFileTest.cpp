#include "data/IniFile.h"
#include "data/BoundedNotes.h"
#include "session/StoredSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/ChildCost.h"
#include "support/UnderWine.h"

namespace {

TEST(IniFile, NewKeyJoinsItsSectionBeforeTheBlankLinesThatEndIt) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"[A]\r\nX=1\r\n\r\n[B]\r\n", "[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\n"},
        {"[A]\r\nX=1\r\n  \r\n\r\n", "[A]\r\nX=1\r\nY=2\r\n  \r\n\r\n"},
        {"[A]\r\n; note\r\n\r\n[B]\r\n", "[A]\r\n; note\r\nY=2\r\n\r\n[B]\r\n"},
        {"[A]\r\n\r\n", "[A]\r\nY=2\r\n\r\n"},
        {"[A]\r\ny=1\r\n\r\n", "[A]\r\ny=2\r\n\r\n"},
        {"[B]\r\nY=1\r\n", "[B]\r\nY=1\r\n[A]\r\nY=2\r\n"},
    };
    for (const Case& c : cases) {
        IniFile ini = IniFile::Parse(QString::fromUtf8(c.before));
        ini.setValue("A", "Y", "2");
        EXPECT_EQ(ini.toText(), QString::fromUtf8(c.after)) << c.before;
    }
}

TEST(IniFile, LookupsFindTheFirstOfRepeatedKeysAndSections) {
    IniFile ini =
        IniFile::Parse(QStringLiteral("; top\r\n[A]\r\nx=1\r\nX=2\r\n[b]\r\ny=3\r\n[a]\r\nx=4\r\nz=5\r\n"));
    EXPECT_EQ(ini.sections(), (QStringList{"A", "b"})) << "a repeated header adds nothing a lookup reaches";
    EXPECT_EQ(ini.value("a", "X"), "1");
    EXPECT_EQ(ini.lineOf("A", "x"), 3);
    EXPECT_EQ(ini.lineOf("B", "Y"), 6);
    EXPECT_EQ(ini.lineOf("A", "z"), 0) << "the repeated section is not the one looked up";
    EXPECT_FALSE(ini.hasKey("A", "z"));
    ini.setValue("B", "new", "6");
    ini.setValue("C", "k", "7");
    EXPECT_EQ(ini.lineOf("B", "new"), 7);
    EXPECT_EQ(ini.lineOf("C", "K"), 12);
    EXPECT_EQ(ini.value("b", "NEW"), "6");
    EXPECT_EQ(ini.toText().split("\r\n").value(11), "k=7");
}

TEST(IniFile, NotesOfAFileAreCappedInNumberAndLength) {
    QString text = QStringLiteral("[") + QString(5000, QLatin1Char('S')) + QStringLiteral("]\r\n");
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("key%1=1\r\n").arg(i);
    StoredSettings settings;
    QString error;
    QStringList warnings;
    ASSERT_TRUE(ApplySettingsFile(IniFile::Parse(text), settings, &error, &warnings)) << error.toStdString();
    ASSERT_EQ(warnings.size(), BoundedNotes::kShown + 1);
    EXPECT_EQ(warnings.last(), QStringLiteral("… та ще %1").arg(1000 - BoundedNotes::kShown));
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("key0 (рядок 2)")))
        << warnings.first().toStdString();
    for (const QString& w : warnings)
        EXPECT_LT(w.size(), 2 * BoundedNotes::kNameChars + 60) << w.toStdString();
}

// Hand-made settings files of a megabyte: a hundred thousand keys, and a section name of nearly
// all of it with a key under it per line, once took minutes or ended the program out of memory.
TEST(IniFile, AMegabyteOfKeysImportsWithinTimeAndMemory) {
#if !defined(__linux__) && !defined(_WIN32)
    GTEST_SKIP() << "a child's processor time and peak memory are read on Linux and Windows only";
#endif
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& head, const char* key) {
        QByteArray text = head;
        for (int i = 0; text.size() < 1000 * 1000; ++i)
            text += QByteArray(key) + QByteArray::number(i) + "=1\n";
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        return file.fileName();
    };
    const QString manyKeys = write("many.ini", "[CommonData]\n", "k");
    const QString longSection = write("long.ini", "[" + QByteArray(400000, 'S') + "]\n", "");
    for (const QString& file : {manyKeys, longSection}) {
        const ChildCost cost = RunInChild({QStringLiteral("settings"), QStringLiteral("import"), file},
                                          {QStringLiteral("MARVUTA_DATA_DIR=") + dir.filePath("data")});
        EXPECT_EQ(cost.exitCode, 0) << file.toStdString();
        if (kSanitizedBuild)
            continue;
        // Wine tells another process's processor time wrongly; there only the memory counts.
        if (!UnderWine()) {
            EXPECT_LT(cost.cpuSeconds, 4.0) << file.toStdString();
        }
        EXPECT_LT(cost.peakKb, 200 * 1024) << file.toStdString();
    }
}

} // namespace
