#include "ui/SaveTarget.h"

#include "support/FakePrompts.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every save dialog opens where the last saved file went; a name that carries its own folder keeps it.
TEST(SaveFolder, DialogsOpenWhereTheLastFileWent) {
    QTemporaryDir dir;
    SaveFolder folder;
    EXPECT_EQ(folder.suggestedIn(QStringLiteral("Реєстр.pdf")), QStringLiteral("Реєстр.pdf"));
    folder.remember(dir.filePath(QStringLiteral("розмітка.pdf")));
    EXPECT_EQ(folder.suggestedIn(QStringLiteral("Реєстр.pdf")), dir.filePath(QStringLiteral("Реєстр.pdf")));
    EXPECT_EQ(folder.suggestedIn(QStringLiteral("/srv/макети/мій.blf")),
              QStringLiteral("/srv/макети/мій.blf"));
    folder.remember({}); // a cancelled dialog
    EXPECT_EQ(folder.suggestedIn(QStringLiteral("Акт.pdf")), dir.filePath(QStringLiteral("Акт.pdf")));
}

TEST(SaveFolder, ASavedFileIsSaidWithWhereItIs) {
    FakePrompts prompts;
    SayFileSaved(prompts, nullptr, QStringLiteral("/home/школа/Реєстр.pdf"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Information);
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Файл збережено:\r") +
                                         QDir::toNativeSeparators(QStringLiteral("/home/школа/Реєстр.pdf")));
}
