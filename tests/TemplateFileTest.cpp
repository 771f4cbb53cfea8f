#include "app/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

// A build folder and a Windows install hold the template next to the program, an install under a
// prefix in ../share/marvuta; the one next to the program wins.
TEST(TemplateFile, NextToProgramElseInstalledDataFolder) {
    struct Case {
        const char* name;
        bool beside;
        bool installed;
        bool besideIsFolder;
        const char* expected; // relative to the prefix
    };
    const Case cases[] = {
        {"beside only", true, false, false, "bin/"},
        {"installed only", false, true, false, "share/marvuta/"},
        {"both", true, true, false, "bin/"},
        {"neither", false, false, false, "bin/"},
        {"a folder of that name beside", false, true, true, "share/marvuta/"},
    };
    for (const Case& c : cases) {
        QTemporaryDir prefix;
        const QString bin = prefix.filePath("bin");
        QDir().mkpath(bin);
        if (c.beside)
            Touch(bin + "/" + TemplateFileName());
        if (c.besideIsFolder)
            QDir().mkpath(bin + "/" + TemplateFileName());
        if (c.installed)
            Touch(prefix.filePath("share/marvuta/") + TemplateFileName());
        EXPECT_EQ(FindTemplateFile(bin), prefix.filePath(QString::fromUtf8(c.expected) + TemplateFileName()))
            << c.name;
    }
}

TEST(TemplateFile, NameHasLatinI) {
    // With the Cyrillic і it would name another file.
    const QString name = TemplateFileName();
    EXPECT_EQ(name.count(QLatin1Char('i')), 2);
    EXPECT_FALSE(name.contains(QChar(0x0456)));
    EXPECT_EQ(name, QString::fromUtf8("Шаблон в") + "i" + QString::fromUtf8("домост") + "i.xlt");
}
