#include "app/JournalController.h"
#include "data/SharedSchoolData.h"
#include "journal/Journal.h"

#include "support/JournalEntries.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

QListWidget* PupilList(TMainF& window) {
    return window.findChild<QListWidget*>(QStringLiteral("lbPupils"));
}

} // namespace

// The list shows what the journal says of each graduate, and a spoiled mark shows at once.
TEST(JournalWindow, TheListShowsPrintedFacesAndASpoiledMarkReopensOne) {
    ShownWindow w;
    w.window.ImportGradeSheetFile(kNinthSample);
    const GradeSheet& sheet = w.window.Session().sheet();
    ASSERT_GE(sheet.Pupils.size(), 2u);
    {
        Journal journal(ThisYearsJournal());
        QString error;
        ASSERT_TRUE(journal.append(PrintOf(sheet.Pupils[0], bsSpread, QDateTime::currentDateTimeUtc(),
                                           JournalEntry::Result::Printed),
                                   &error));
        ASSERT_TRUE(journal.append(
            PrintOf(sheet.Pupils[1], bsBack, QDateTime::currentDateTimeUtc(), JournalEntry::Result::Failed),
            &error));
    }
    // The journal is read when the window starts: a second import shows the same marks anew.
    ShownWindow again;
    again.window.ImportGradeSheetFile(kNinthSample);
    QListWidget* list = PupilList(again.window);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item(0)->text(), sheet.Pupils[0].FIO);
    EXPECT_TRUE(list->item(0)->toolTip().startsWith(QStringLiteral("Розворот: надруковано")))
        << list->item(0)->toolTip().toStdString();
    EXPECT_TRUE(
        list->item(1)->toolTip().contains(QStringLiteral("Зворот: не надруковано — закінчився папір")))
        << list->item(1)->toolTip().toStdString();
    EXPECT_TRUE(list->item(2)->toolTip().contains(QStringLiteral("Розворот: ще не надруковано")));
    EXPECT_FALSE(list->item(0)->icon().isNull());

    again.window.Session().select(0);
    again.prompts.texts = {QStringLiteral("зім'ято")};
    again.window.command("acMarkSpoiled")->trigger();
    EXPECT_TRUE(list->item(0)->toolTip().startsWith(QStringLiteral("Розворот: ще не надруковано")))
        << list->item(0)->toolTip().toStdString();
    EXPECT_EQ(Journal(ThisYearsJournal()).entries().back().note, QStringLiteral("зім'ято"));
}
