#include "session/SettingsTransfer.h"

#include "support/FileBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A file is taken whole or refused whole, and every refusal says that nothing changed, whichever
// command reads it.
TEST(SettingsTransfer, AFileIsTakenOrRefusedWhole) {
    QTemporaryDir dir;
    StoredSettings current;
    current.Shared.FSchoolName_9.FLine1 = QStringLiteral("Ліцей № 5");
    const struct {
        const char* name;
        std::optional<QByteArray> text; // none: the file is missing
        const char* named;              // in the refusal; nullptr: taken
    } cases[] = {
        {"bad.ini", QByteArrayLiteral("[SchoolName]\nLine1_9=Інший\n[BlankSettings]\nYFact2=сто\n"),
         "YFact2"},
        {"missing.ini", std::nullopt, "missing.ini"},
        {"binary.ini", QByteArrayLiteral("[SchoolName]\nLine1_9=\0x\n"), "binary.ini"},
        {"good.ini", QByteArrayLiteral("[SchoolName]\nLine1_9=Інший\nColour=red\n"), nullptr},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.text) {
            ASSERT_TRUE(WriteAll(path, *c.text));
        }
        const SettingsTransfer::Imported imported = SettingsTransfer::Read(path, current);
        if (!c.named) {
            ASSERT_TRUE(imported.settings) << c.name;
            EXPECT_EQ(imported.settings->Shared.FSchoolName_9.FLine1, "Інший");
            ASSERT_EQ(imported.skipped.size(), 1);
            EXPECT_TRUE(imported.skipped[0].contains("Colour"));
            EXPECT_TRUE(SettingsTransfer::SkippedMessage(imported.skipped).contains("Colour"));
            continue;
        }
        EXPECT_FALSE(imported.settings) << c.name;
        EXPECT_TRUE(imported.error.contains(QLatin1String(c.named))) << imported.error.toStdString();
        EXPECT_TRUE(imported.error.endsWith("Налаштування не змінено.")) << imported.error.toStdString();
    }
}

TEST(SettingsTransfer, AnExportIsWrittenWholeOrSaidWithItsPath) {
    QTemporaryDir dir;
    StoredSettings settings;
    settings.Shared.Director = QStringLiteral("Ганна Коваль");
    const QString path = dir.filePath(QStringLiteral("мої.ini"));
    EXPECT_TRUE(SettingsTransfer::Write(path, settings).isEmpty());
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)), SettingsText(settings));

    const QString nowhere = dir.filePath(QStringLiteral("нема/мої.ini"));
    const QString failed = SettingsTransfer::Write(nowhere, settings);
    EXPECT_TRUE(failed.startsWith("Не вдалося зберегти файл \"" + nowhere + "\": ")) << failed.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}
