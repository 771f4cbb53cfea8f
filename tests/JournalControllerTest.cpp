#include "app/JournalController.h"
#include "app/JournalDialog.h"
#include "data/GradeSheet.h"
#include "data/WorkbookReader.h"
#include "journal/JournalDocuments.h"

#include "support/FakePrompts.h"
#include "support/JournalEntries.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TPupil Graduate(int n) {
    TPupil p;
    p.FIO = QStringLiteral("Коваленко Ірина Степанівна %1").arg(n);
    p.RegNum = QString::number(n);
    p.Seria = QStringLiteral("ВС");
    p.Number = QString::number(500 + n);
    return p;
}

JournalEntry Print(const TPupil& p, TBlankSide face, int minute,
                   JournalEntry::Result result = JournalEntry::Result::Printed) {
    return PrintOf(p, face, QDateTime(QDate(2024, 6, 20), QTime(10, minute), Qt::UTC), result,
                   QStringLiteral("Принтер «Кабінет» не надрукував:\rзамʼятий папір"));
}

SharedSchoolData Year2024() {
    SharedSchoolData shared;
    shared.God = QStringLiteral("24");
    shared.FSchoolName_9.FLine1 = QStringLiteral("Ліцей № 7");
    return shared;
}

void Seed(const std::vector<JournalEntry>& entries) {
    Journal journal(JournalPath(QStringLiteral("2024")));
    for (const JournalEntry& e : entries) {
        QString error;
        ASSERT_TRUE(journal.append(e, &error)) << error.toStdString();
    }
}

} // namespace

// The latest print that still counts is written off first, with the typed note; the face opens
// again; a cancelled question, a graduate never printed and an entry already written off mark
// nothing.
TEST(JournalController, SpoiledMarksTakeTheLatestPrintAndReopenItsFace) {
    const TPupil anna = Graduate(1);
    Seed({Print(anna, bsSpread, 1), Print(anna, bsBack, 2),
          Print(anna, bsBack, 3, JournalEntry::Result::Failed)});
    FakePrompts prompts;
    JournalController journal(prompts);
    journal.useYearOf(Year2024());
    ASSERT_EQ(journal.entries().size(), 3u);
    QSignalSpy changed(&journal, &JournalController::changed);

    prompts.texts = {std::nullopt, QStringLiteral("  подвійна   подача "), QString()};
    EXPECT_FALSE(journal.markSpoiled(nullptr, anna));
    EXPECT_EQ(journal.entries().size(), 3u);
    EXPECT_EQ(prompts.asked.back().kind, FakePrompts::Asked::Kind::Text);
    EXPECT_TRUE(prompts.asked.back().text.contains(QStringLiteral("зворот")))
        << prompts.asked.back().text.toStdString();

    ASSERT_TRUE(journal.markSpoiled(nullptr, anna));
    EXPECT_EQ(journal.entries().back().kind, JournalEntry::Kind::Spoiled);
    EXPECT_EQ(journal.entries().back().spoils, journal.entries()[1].id);
    EXPECT_EQ(journal.entries().back().note, QStringLiteral("подвійна подача"));
    EXPECT_FALSE(journal.marksFor(anna).back.printed);
    EXPECT_TRUE(journal.marksFor(anna).spread.printed);
    EXPECT_EQ(changed.count(), 1);

    ASSERT_TRUE(journal.markSpoiled(nullptr, anna));
    EXPECT_EQ(journal.entries().back().spoils, journal.entries()[0].id);
    EXPECT_FALSE(journal.marksFor(anna).spread.printed);

    EXPECT_FALSE(journal.markSpoiled(nullptr, anna));
    EXPECT_EQ(prompts.lastMessage(), JournalTexts::NothingToSpoil(anna.FIO));
    EXPECT_FALSE(journal.markSpoiledEntry(nullptr, 0));
    EXPECT_EQ(prompts.lastMessage(), JournalTexts::AlreadySpoiled());
    EXPECT_FALSE(journal.markSpoiledEntry(nullptr, 2)); // a failed print is no blank to write off
    EXPECT_EQ(journal.entries().size(), 5u);

    // All of it is in the file, not only in memory.
    EXPECT_EQ(Journal(JournalPath(QStringLiteral("2024"))).entries().size(), 5u);
}

TEST(JournalController, TheListsMarksAndWhatIsLeftToPrint) {
    const TPupil a = Graduate(1), b = Graduate(2), c = Graduate(3);
    Seed({Print(a, bsSpread, 1), Print(b, bsSpread, 2, JournalEntry::Result::Failed), Print(a, bsBack, 3)});
    FakePrompts prompts;
    JournalController journal(prompts);
    journal.useYearOf(Year2024());
    GradeSheet sheet;
    sheet.Pupils = {a, b, c};
    const auto indices = [](const std::vector<PrintPage>& pages) {
        std::vector<int> out;
        for (const PrintPage& p : pages)
            out.push_back(p.pupilIndex);
        return out;
    };
    EXPECT_EQ(indices(journal.unprintedPages(sheet, bsSpread)), (std::vector<int>{1, 2}));
    EXPECT_EQ(indices(journal.unprintedPages(sheet, bsBack)), (std::vector<int>{1, 2}));
    const QString hint = journal.markHint(journal.marksFor(b));
    EXPECT_TRUE(hint.startsWith(
        QStringLiteral("Розворот: не надруковано — Принтер «Кабінет» не надрукував: замʼятий папір")))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Зворот: ще не надруковано"))) << hint.toStdString();
    EXPECT_FALSE(JournalController::MarkIcon(journal.marksFor(a)).isNull());

    // Another year is another journal.
    SharedSchoolData next = Year2024();
    next.God = QStringLiteral("25");
    journal.useYearOf(next);
    EXPECT_TRUE(journal.entries().empty());
    EXPECT_EQ(journal.unprintedPages(sheet, bsSpread).size(), 3u);
}

TEST(JournalController, TheDocumentsGoWhereTheUserSaysAndADamagedJournalIsSaidOnce) {
    const TPupil a = Graduate(1);
    Seed({Print(a, bsSpread, 1)});
    const qint64 firstEnd = QFileInfo(JournalPath(QStringLiteral("2024"))).size();
    Seed({Print(a, bsBack, 2)});
    {
        // Bytes that are no record between the two.
        QFile file(JournalPath(QStringLiteral("2024")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes.insert(firstEnd, QByteArray("xxxMRJR") + QByteArray(300, '\1'));
        file.seek(0);
        file.write(bytes);
    }
    FakePrompts prompts;
    JournalController journal(prompts);
    const QString notice = journal.useYearOf(Year2024());
    EXPECT_TRUE(notice.contains(QStringLiteral("пошкоджений"))) << notice.toStdString();
    EXPECT_TRUE(journal.useYearOf(Year2024()).isEmpty());
    EXPECT_EQ(journal.entries().size(), 2u);

    QTemporaryDir dir;
    prompts.fileNames = {dir.filePath(QStringLiteral("реєстр.xlsx")), dir.filePath(QStringLiteral("акт")),
                         QString()};
    ASSERT_TRUE(journal.exportRegister(nullptr, Year2024()));
    QString error;
    const auto grid = ReadActiveSheet(dir.filePath(QStringLiteral("реєстр.xlsx")), &error);
    ASSERT_TRUE(grid) << error.toStdString();
    EXPECT_EQ(grid->cell(3, 2), a.FIO);
    ASSERT_TRUE(journal.exportSpoiledAct(nullptr, Year2024()));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("акт.pdf"))));
    EXPECT_FALSE(journal.exportRegister(nullptr, Year2024())); // the dialog cancelled
    EXPECT_TRUE(prompts.messages().empty());
}

// The journal window: any printed entry chosen there is written off, and the new entry shows at once.
TEST(JournalController, TheJournalWindowWritesOffTheChosenEntry) {
    const TPupil a = Graduate(1), b = Graduate(2);
    Seed({Print(a, bsSpread, 1), Print(b, bsSpread, 2), Print(b, bsBack, 3)});
    FakePrompts prompts;
    JournalController journal(prompts);
    journal.useYearOf(Year2024());
    JournalDialog dialog(journal, [] { return Year2024(); });
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tblJournal"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 4)->text(), a.FIO); // newest first
    table->selectRow(2);
    ASSERT_EQ(dialog.selectedEntry(), 0);
    prompts.texts = {QStringLiteral("перекіс")};
    dialog.findChild<QPushButton*>(QStringLiteral("btnMarkSpoiled"))->click();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("зіпсовано"));
    EXPECT_EQ(table->item(0, 7)->text(), QStringLiteral("перекіс"));
    EXPECT_FALSE(journal.marksFor(a).spread.printed);
    EXPECT_TRUE(journal.marksFor(b).spread.printed);
}
