#include "app/JournalController.h"
#include "data/SharedSchoolData.h"
#include "journal/Journal.h"

#include "journal/JournalDocuments.h"

#include "support/JournalEntries.h"
#include "support/PrivateCups.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPrinter>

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
        list->item(1)->toolTip().contains(QStringLiteral("Задня частина: не надруковано — закінчився папір")))
        << list->item(1)->toolTip().toStdString();
    EXPECT_TRUE(list->item(2)->toolTip().contains(QStringLiteral("Розворот: ще не надруковано")));
    EXPECT_FALSE(list->item(0)->icon().isNull());

    again.window.Session().select(0);
    again.prompts.texts = {QStringLiteral("зім'ято")};
    again.window.command(Command::MarkSpoiled)->trigger();
    EXPECT_TRUE(list->item(0)->toolTip().startsWith(QStringLiteral("Розворот: бланк списано як зіпсований")))
        << list->item(0)->toolTip().toStdString();
    EXPECT_EQ(Journal(ThisYearsJournal()).entries().back().note, QStringLiteral("зім'ято"));
}

// A face a crash left unsettled is asked about once when the window opens the journal; closed, the
// list shows it as unknown; answered at the next start, the list shows the answer.
TEST(JournalWindow, AFaceLeftUnknownByACrashIsAskedAboutAtStart) {
    TPupil first;
    {
        ShownWindow w;
        w.window.ImportGradeSheetFile(kNinthSample);
        first = w.window.Session().sheet().Pupils.at(0);
    }
    {
        Journal journal(ThisYearsJournal());
        JournalEntry crashed = PrintOf(first, bsSpread, QDateTime::currentDateTimeUtc().addDays(-1),
                                       JournalEntry::Result::Pending);
        crashed.writer = QStringLiteral("інший-комп'ютер:4242");
        QString error;
        ASSERT_TRUE(journal.append(crashed, &error)) << error.toStdString();
    }
    const auto questions = [&first](const FakePrompts& prompts) {
        int n = 0;
        for (const auto& asked : prompts.asked)
            n += asked.kind == FakePrompts::Asked::Kind::Choice && asked.text.contains(first.FIO);
        return n;
    };
    const auto start = [](TMainF& window) {
        window.resize(1400, 900);
        window.show();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        window.ImportGradeSheetFile(kNinthSample);
    };
    {
        FakePrompts prompts; // the question closed
        TMainF window(prompts, nullptr, {});
        start(window);
        EXPECT_EQ(questions(prompts), 1);
        QListWidget* list = PupilList(window);
        EXPECT_TRUE(list->item(0)->toolTip().startsWith(QStringLiteral("Розворот: невідомо")))
            << list->item(0)->toolTip().toStdString();
    }
    FakePrompts prompts;
    prompts.choices = {0};
    TMainF window(prompts, nullptr, {});
    start(window);
    EXPECT_EQ(questions(prompts), 1);
    EXPECT_TRUE(PupilList(window)->item(0)->toolTip().startsWith(QStringLiteral("Розворот: надруковано")))
        << PupilList(window)->item(0)->toolTip().toStdString();
}

// Printing a face the journal has as printed asks first, through the window's own print command:
// closed, nothing is sent; printed again with the earlier blank written off, the act has that sheet
// once and the face is printed on record.
TEST(JournalWindow, PrintingAPrintedFaceAgainAsksAndWritesTheEarlierBlankOff) {
    if (PrivateCups::Daemon().isEmpty())
        GTEST_SKIP()
            << "cupsd is missing (Debian package cups): printing through a real spooler is not tried";
    QFile stock(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    ASSERT_TRUE(stock.open(QIODevice::ReadOnly));
    PrivateCups cups(QStringLiteral("MarvutaReprint%1").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(cups.start(stock.readAll(), &error)) << error.toStdString();
    ASSERT_TRUE(cups.setOutputFolder(cups.path() + QStringLiteral("/out")));
    ShownWindow w;
    w.window.ImportGradeSheetFile(kNinthSample);
    w.window.UsePrinter(cups.queue());
    w.window.command(Command::SideSwitch)->setChecked(true); // the back side asks nothing
    w.window.Session().select(0);
    const TPupil pupil = w.window.Session().sheet().Pupils.at(0);
    const auto prints = [] {
        int n = 0;
        const Journal journal(ThisYearsJournal());
        for (const JournalEntry& e : journal.entries())
            n += e.kind == JournalEntry::Kind::Print;
        return n;
    };
    w.prompts.asked.clear();
    w.window.command(Command::Print)->trigger();
    ASSERT_EQ(prints(), 1) << w.prompts.lastMessage().toStdString();
    EXPECT_TRUE(w.prompts.asked.empty()) << w.prompts.asked.front().text.toStdString();
    EXPECT_EQ(cups.delivered(1, 30).size(), 1);

    w.window.Session().select(0);
    w.window.command(Command::Print)->trigger(); // the question closed
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::Choice);
    EXPECT_TRUE(w.prompts.asked[0].text.contains(pupil.FIO)) << w.prompts.asked[0].text.toStdString();
    EXPECT_EQ(prints(), 1);

    w.window.Session().select(0);
    w.prompts.choices = {1};
    w.window.command(Command::Print)->trigger();
    EXPECT_EQ(prints(), 2) << w.prompts.lastMessage().toStdString();
    EXPECT_EQ(cups.delivered(2, 30).size(), 2);
    const std::vector<SpoiledRow> act = SpoiledRows(Journal(ThisYearsJournal()).entries());
    ASSERT_EQ(act.size(), 1u);
    EXPECT_EQ(act[0].FIO, pupil.FIO.simplified());
    EXPECT_TRUE(
        PupilList(w.window)->item(0)->toolTip().contains(QStringLiteral("Задня частина: надруковано")))
        << PupilList(w.window)->item(0)->toolTip().toStdString();
}
