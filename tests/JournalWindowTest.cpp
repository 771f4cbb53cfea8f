/*
 * Checks that the pupil list of the main window shows each graduate's journal state as an item
 * tooltip, and that prompts about unsettled entries are asked once. Each test first writes entries
 * with Journal::append inside a block. It then starts a fresh window, which reads the journal,
 * imports the ninth-class sample and inspects the items of lbPupils. The MarkSpoiled command and
 * FakePrompts answers drive the rest: queued texts and choices stand in for what the user would
 * type or pick.
 */
#include "app/JournalController.h"
#include "data/SharedSchoolData.h"
#include "journal/Journal.h"

#include "journal/JournalDocuments.h"

#include "support/JournalEntries.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Found by object name, so this returns nullptr when no child carries that name; the first test
// asserts on it before use.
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
        // The block ends this Journal's lifetime before the second window opens the same journal.
        Journal journal(ThisYearsJournal());
        QString error;
        // Pupil 0 gets a printed spread and pupil 1 a failed back; pupil 2 has no entry, which is
        // why its tooltip is expected to read as not yet printed.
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

    // The selected index tells MarkSpoiled which graduate to mark, and the queued prompt text
    // becomes the note of the entry it appends.
    again.window.Session().select(0);
    again.prompts.texts = {QStringLiteral("зім'ято")};
    again.window.command(Command::MarkSpoiled)->trigger();
    EXPECT_TRUE(list->item(0)->toolTip().startsWith(QStringLiteral("Розворот: бланк списано як зіпсований")))
        << list->item(0)->toolTip().toStdString();
    // A new Journal reads the stored entries back, so this checks what was written and not only
    // what the window shows.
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
        // Dated a day back and given a writer other than this window, the Pending entry is left
        // unsettled for the next start to ask about.
        JournalEntry crashed = PrintOf(first, bsSpread, QDateTime::currentDateTimeUtc().addDays(-1),
                                       JournalEntry::Result::Pending);
        crashed.writer = QStringLiteral("інший-комп'ютер:4242");
        QString error;
        ASSERT_TRUE(journal.append(crashed, &error)) << error.toStdString();
    }
    // Counts only Choice prompts that name the first graduate; a count of 1 means the question is
    // not repeated by the import that follows.
    const auto questions = [&first](const FakePrompts& prompts) {
        int n = 0;
        for (const auto& asked : prompts.asked)
            n += asked.kind == FakePrompts::Asked::Kind::Choice && asked.text.contains(first.FIO);
        return n;
    };
    // The window is shown and events are processed before the import, so whatever it asks when it
    // opens the journal has already happened.
    const auto start = [](TMainF& window) {
        window.resize(1400, 900);
        window.show();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        window.ImportGradeSheetFile(kNinthSample);
    };
    {
        // With no choices queued, the question counts as closed and the entry stays unknown.
        FakePrompts prompts; // the question closed
        TMainF window(prompts, nullptr, {});
        start(window);
        EXPECT_EQ(questions(prompts), 1);
        QListWidget* list = PupilList(window);
        EXPECT_TRUE(list->item(0)->toolTip().startsWith(QStringLiteral("Розворот: невідомо")))
            << list->item(0)->toolTip().toStdString();
    }
    // The closed answer left the entry unsettled, so this start asks once more; choice 0 settles
    // it, and the tooltip then reads as printed.
    FakePrompts prompts;
    prompts.choices = {0};
    TMainF window(prompts, nullptr, {});
    start(window);
    EXPECT_EQ(questions(prompts), 1);
    EXPECT_TRUE(PupilList(window)->item(0)->toolTip().startsWith(QStringLiteral("Розворот: надруковано")))
        << PupilList(window)->item(0)->toolTip().toStdString();
}
