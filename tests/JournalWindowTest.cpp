#include "app/JournalController.h"
#include "data/SharedSchoolData.h"
#include "journal/Journal.h"

#include "support/JournalEntries.h"
#include "support/PrivateCups.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QListWidget>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// The journal the window opens: the year of the stored shared data, none stored here.
QString ThisYearsJournal() {
    return JournalPath(JournalYear(SharedSchoolData{}));
}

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

// "Друкувати ненадруковані" on a queue: every back side once, then nothing is left; a spoiled blank
// is the one face the next run prints.
TEST(JournalWindow, PrintingWhatIsLeftSendsOnlyTheFacesNotPrinted) {
    if (PrivateCups::Daemon().isEmpty())
        GTEST_SKIP() << "cupsd is missing (Debian package cups)";
    PrivateCups cups(QStringLiteral("MarvutaLeft%1").arg(QCoreApplication::applicationPid()));
    QFile stock(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    ASSERT_TRUE(stock.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(cups.start(stock.readAll(), &error)) << error.toStdString();
    ShownWindow w;
    w.window.ImportGradeSheetFile(kNinthSample);
    const int count = int(w.window.Session().sheet().Pupils.size());
    ASSERT_GE(count, 2);
    w.window.Printer().setPrinterName(cups.queue());
    w.window.command("acSideSwitch")->setChecked(true); // the back side asks nothing
    w.window.Session().select(1);
    w.prompts.texts = {QString()};
    w.window.command("acMarkSpoiled")->trigger(); // nothing printed yet: nothing to write off
    EXPECT_EQ(w.prompts.lastMessage(),
              JournalTexts::NothingToSpoil(w.window.Session().sheet().Pupils[1].FIO));

    w.window.command("acPrintUnprinted")->trigger();
    EXPECT_EQ(cups.delivered(count, 60).size(), count) << cups.log().toStdString();
    const QListWidget* list = PupilList(w.window);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(list->item(i)->toolTip().contains(QStringLiteral("Зворот: надруковано"))) << i;

    w.prompts.asked.clear();
    w.window.command("acPrintUnprinted")->trigger();
    EXPECT_EQ(w.prompts.lastMessage(), JournalTexts::NoUnprinted(bsBack));

    w.window.Session().select(1);
    w.window.command("acMarkSpoiled")->trigger();
    w.window.command("acPrintUnprinted")->trigger();
    EXPECT_EQ(cups.delivered(count + 1, 60).size(), count + 1);
    const Journal journal(ThisYearsJournal());
    EXPECT_EQ(journal.entries().size(), size_t(count + 2));
    EXPECT_EQ(journal.entries().back().FIO, w.window.Session().sheet().Pupils[1].FIO);
    EXPECT_EQ(journal.entries().back().result, JournalEntry::Result::Printed);
}
