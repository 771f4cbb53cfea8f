#include "app/JournalController.h"
#include "app/JournalDialog.h"
#include "data/GradeSheet.h"
#include "data/WorkbookReader.h"
#include "journal/JournalDocuments.h"
#include "session/SessionModel.h"

#include "support/FakePrompts.h"
#include "support/JournalEntries.h"
#include "support/PdfProbe.h"

#include <QDir>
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

// A spoiled mark writes off the graduate's sheet: the latest print of either face not yet written
// off, whatever became of it (a jammed face too), and both faces open again; a cancelled question, a
// graduate with nothing left on record and an entry already written off mark nothing.
TEST(JournalController, ASpoiledMarkWritesOffTheWholeSheet) {
    const TPupil anna = Graduate(1);
    Seed({Print(anna, bsSpread, 1), Print(anna, bsBack, 2),
          Print(anna, bsBack, 3, JournalEntry::Result::Failed)});
    FakePrompts prompts;
    JournalController journal(prompts);
    journal.useYearOf(Year2024());
    ASSERT_EQ(journal.entries().size(), 3u);
    QSignalSpy changed(&journal, &JournalController::changed);

    prompts.texts = {std::nullopt, QStringLiteral("  подвійна   подача ")};
    EXPECT_FALSE(journal.markSpoiled(nullptr, anna));
    EXPECT_EQ(journal.entries().size(), 3u);
    EXPECT_EQ(prompts.asked.back().kind, FakePrompts::Asked::Kind::Text);
    EXPECT_TRUE(prompts.asked.back().text.contains(QStringLiteral("обома сторонами")))
        << prompts.asked.back().text.toStdString();

    ASSERT_TRUE(journal.markSpoiled(nullptr, anna));
    EXPECT_EQ(journal.entries().back().kind, JournalEntry::Kind::Spoiled);
    EXPECT_EQ(journal.entries().back().spoils, journal.entries()[2].id); // the jammed one
    EXPECT_EQ(journal.entries().back().note, QStringLiteral("подвійна подача"));
    EXPECT_FALSE(journal.marksFor(anna).back.printed);
    EXPECT_FALSE(journal.marksFor(anna).spread.printed);
    EXPECT_FALSE(journal.marksFor(anna).back.failed());
    EXPECT_EQ(changed.count(), 1);
    // One sheet, one row of the act.
    ASSERT_EQ(SpoiledRows(journal.entries()).size(), 1u);
    EXPECT_EQ(SpoiledRows(journal.entries())[0].faces, QStringLiteral("обидві сторони"));

    EXPECT_FALSE(journal.markSpoiled(nullptr, anna));
    EXPECT_EQ(prompts.lastMessage(), JournalTexts::NothingToSpoil(anna.FIO));
    EXPECT_FALSE(journal.markSpoiledEntry(nullptr, 0));
    EXPECT_EQ(prompts.lastMessage(), JournalTexts::AlreadySpoiled());
    EXPECT_FALSE(journal.markSpoiledEntry(nullptr, 3)); // a mark is no print
    EXPECT_EQ(journal.entries().size(), 4u);
    // All of it is in the file, not only in memory.
    EXPECT_EQ(Journal(JournalPath(QStringLiteral("2024"))).entries().size(), 4u);
}

// A blank ruined in a failed or stopped job reaches the act through the journal window's entry.
TEST(JournalController, AFailedOrStoppedPrintCanBeWrittenOff) {
    for (const JournalEntry::Result result : {JournalEntry::Result::Failed, JournalEntry::Result::Stopped}) {
        QFile::remove(JournalPath(QStringLiteral("2024")));
        const TPupil a = Graduate(1);
        Seed({Print(a, bsSpread, 1, result)});
        FakePrompts prompts;
        JournalController journal(prompts);
        journal.useYearOf(Year2024());
        prompts.texts = {QStringLiteral("зім'ято")};
        ASSERT_TRUE(journal.markSpoiledEntry(nullptr, 0)) << int(result);
        const std::vector<SpoiledRow> rows = SpoiledRows(journal.entries());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].SeriaNumber, QStringLiteral("ВС 501"));
        EXPECT_EQ(rows[0].note, QStringLiteral("зім'ято"));
    }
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
    EXPECT_TRUE(hint.contains(QStringLiteral("Задня частина: ще не надруковано"))) << hint.toStdString();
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
    EXPECT_EQ(grid->cell(6, 3), a.FIO);
    prompts.texts = {QStringLiteral("1"), QStringLiteral("Петренко І. В."), QString(),
                     QStringLiteral("спалення")};
    ASSERT_TRUE(journal.exportSpoiledAct(nullptr, Year2024()));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("акт.pdf"))));
    EXPECT_FALSE(journal.exportRegister(nullptr, Year2024())); // the dialog cancelled
    // Each document saved is said, with where it went; nothing else is.
    ASSERT_EQ(prompts.messages().size(), 2u);
    // In the system's own spelling of paths (backslashes on Windows).
    const auto shown = [&dir](const char* name) {
        return QDir::toNativeSeparators(dir.filePath(QString::fromUtf8(name)));
    };
    EXPECT_TRUE(prompts.messages()[0].contains(shown("реєстр.xlsx"))) << prompts.messages()[0].toStdString();
    EXPECT_TRUE(prompts.messages()[1].contains(shown("акт.pdf"))) << prompts.messages()[1].toStdString();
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
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("бланк списано"));
    EXPECT_EQ(table->item(0, 7)->text(), QStringLiteral("перекіс"));
    EXPECT_FALSE(journal.marksFor(a).spread.printed);
    EXPECT_TRUE(journal.marksFor(b).spread.printed);
}

namespace {

// A face sent by a program that is gone and never settled.
JournalEntry Orphan(const TPupil& p, TBlankSide face, int minute) {
    JournalEntry e = Print(p, face, minute, JournalEntry::Result::Pending);
    e.writer = QStringLiteral("інший-комп'ютер:4242");
    return e;
}

std::vector<int> Indices(const std::vector<PrintPage>& pages) {
    std::vector<int> out;
    for (const PrintPage& p : pages)
        out.push_back(p.pupilIndex);
    return out;
}

} // namespace

// A face a crash left unsettled is asked about once when the journal opens, one question a face:
// printed, spoiled (printed, and its sheet written off) or not printed. A closed question leaves it
// unknown: marked so, never sent again by "Друкувати ненадруковані", and asked again there.
TEST(JournalController, AFaceLeftUnknownIsAskedAboutAndSettledAsTheUserSays) {
    const TPupil a = Graduate(1), b = Graduate(2), c = Graduate(3), d = Graduate(4);
    Seed({Print(b, bsBack, 1), Orphan(a, bsSpread, 2), Orphan(b, bsSpread, 3), Orphan(c, bsSpread, 4),
          Orphan(d, bsSpread, 5)});
    FakePrompts prompts;
    prompts.choices = {0, 1, 2, std::nullopt};
    JournalController journal(prompts);
    journal.useYearOf(Year2024());
    std::vector<QString> questions;
    for (const auto& asked : prompts.asked)
        if (asked.kind == FakePrompts::Asked::Kind::Choice)
            questions.push_back(asked.text);
    ASSERT_EQ(questions.size(), 4u);
    EXPECT_TRUE(questions[0].contains(a.FIO) && questions[0].contains(QStringLiteral("ВС 501")))
        << questions[0].toStdString();
    EXPECT_EQ(prompts.asked.back().filter, QStringLiteral("Надруковано|Зіпсовано|Не надруковано"));

    EXPECT_TRUE(journal.marksFor(a).spread.printed);
    // Spoiled: the sheet of b, its printed back with it, is written off once.
    EXPECT_FALSE(journal.marksFor(b).spread.printed);
    EXPECT_FALSE(journal.marksFor(b).back.printed);
    const std::vector<SpoiledRow> act = SpoiledRows(journal.entries());
    ASSERT_EQ(act.size(), 1u);
    EXPECT_EQ(act[0].FIO, b.FIO);
    EXPECT_FALSE(journal.marksFor(c).spread.printed);
    EXPECT_FALSE(journal.marksFor(c).spread.unknown());
    EXPECT_TRUE(journal.marksFor(d).spread.unknown());
    EXPECT_TRUE(journal.markHint(journal.marksFor(d)).startsWith(QStringLiteral("Розворот: невідомо")))
        << journal.markHint(journal.marksFor(d)).toStdString();

    // The answers are in the file: a journal opened anew asks only about d.
    GradeSheet sheet;
    sheet.Pupils = {a, b, c, d};
    FakePrompts again;
    JournalController reopened(again);
    reopened.useYearOf(Year2024());
    EXPECT_EQ(again.asked.size(), 1u);
    EXPECT_EQ(Indices(reopened.unprintedPages(sheet, bsSpread)), (std::vector<int>{1, 2}));
    EXPECT_EQ(again.asked.size(), 2u); // asked again before the pages are chosen
    again.choices = {2};
    EXPECT_EQ(Indices(reopened.unprintedPages(sheet, bsSpread)), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(OrphanedPrints(reopened.entries()).empty());
}

// A face already printed is not sent again without a word: skipped, or printed again with the earlier
// blank written off (one mark a sheet) or kept as issued, as the user says; cancelled, nothing.
TEST(JournalController, PrintingAPrintedFaceAgainAsksWhatBecomesOfTheEarlierBlank) {
    const TPupil a = Graduate(1), b = Graduate(2), c = Graduate(3);
    GradeSheet sheet;
    sheet.Pupils = {a, b, c};
    const std::vector<PrintPage> pages{{0, bsSpread}, {1, bsSpread}, {2, bsSpread}, {0, bsBack}};
    const struct {
        std::optional<int> choice;
        std::optional<std::vector<int>> sent;
        size_t spoiledSheets;
    } cases[] = {
        {std::nullopt, std::nullopt, 0},
        {0, std::vector<int>{2}, 0},
        {1, std::vector<int>{0, 1, 2, 0}, 2},
        {2, std::vector<int>{0, 1, 2, 0}, 0},
    };
    for (const auto& k : cases) {
        QFile::remove(JournalPath(QStringLiteral("2024")));
        Seed({Print(a, bsSpread, 1), Print(a, bsBack, 2), Print(b, bsSpread, 3)});
        FakePrompts prompts;
        JournalController journal(prompts);
        journal.useYearOf(Year2024());
        prompts.choices = {k.choice};
        const auto sent = journal.pagesToSend(nullptr, sheet, pages);
        ASSERT_EQ(sent.has_value(), k.sent.has_value()) << k.choice.value_or(-1);
        if (sent) {
            EXPECT_EQ(Indices(*sent), *k.sent) << k.choice.value_or(-1);
        }
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains(a.FIO + QStringLiteral(" — задня частина")))
            << prompts.asked[0].text.toStdString();
        EXPECT_FALSE(prompts.asked[0].text.contains(c.FIO));
        EXPECT_EQ(SpoiledRows(Journal(JournalPath(QStringLiteral("2024"))).entries()).size(),
                  k.spoiledSheets);
        EXPECT_EQ(journal.marksFor(a).spread.printed, k.spoiledSheets == 0);
    }
    // Nothing printed yet: no question at all; everything printed and skipped: said.
    QFile::remove(JournalPath(QStringLiteral("2024")));
    FakePrompts prompts;
    JournalController journal(prompts);
    journal.useYearOf(Year2024());
    EXPECT_EQ(journal.pagesToSend(nullptr, sheet, pages)->size(), 4u);
    EXPECT_TRUE(prompts.asked.empty());
    Seed({Print(c, bsSpread, 1)});
    JournalController reread(prompts);
    reread.useYearOf(Year2024());
    prompts.choices = {0};
    const std::vector<PrintPage> printed{{2, bsSpread}};
    EXPECT_TRUE(reread.pagesToSend(nullptr, sheet, printed)->empty());
    EXPECT_EQ(prompts.lastMessage(), JournalTexts::NothingLeftToPrint());
}

// The act asks its number and the commission, offers what was typed the last time, and the session
// keeps it for the settings store.
TEST(JournalController, TheActsCommissionIsTypedOnceAndRemembered) {
    Seed({Print(Graduate(1), bsSpread, 1)});
    FakePrompts prompts;
    SessionModel session;
    JournalController journal(prompts);
    journal.useSession(&session);
    journal.useYearOf(Year2024());
    QTemporaryDir dir;
    prompts.texts = {QStringLiteral("4"), QStringLiteral("Петренко І. В."),
                     QStringLiteral("Сидоренко О. М.,  Ткач Л. С., "), QStringLiteral("подрібнення")};
    prompts.fileNames = {dir.filePath(QStringLiteral("акт.pdf"))};
    ASSERT_TRUE(journal.exportSpoiledAct(nullptr, Year2024()));
    const QString text = PdfProbe::Run(PdfProbe::Tool("pdftotext"),
                                       {dir.filePath(QStringLiteral("акт.pdf")), QStringLiteral("-")})
                             .simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("АКТ № 4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Сидоренко О. М., Ткач Л. С.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Спосіб знищення: подрібнення.")));
    EXPECT_EQ(session.commission().Chair, QStringLiteral("Петренко І. В."));
    const StoredSettings stored = SettingsFromText(SettingsText(session.stored(QString())));
    EXPECT_EQ(stored.Commission, session.commission());

    prompts.asked.clear();
    prompts.texts = {std::nullopt};
    EXPECT_FALSE(journal.exportSpoiledAct(nullptr, Year2024()));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].filter, QStringLiteral("5")); // the number after the last act's

    SessionModel next;
    next.applyStored(stored);
    JournalController later(prompts);
    later.useSession(&next);
    later.useYearOf(Year2024());
    prompts.asked.clear();
    prompts.texts = {QStringLiteral("5")};
    EXPECT_FALSE(later.exportSpoiledAct(nullptr, Year2024()));
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].filter, QStringLiteral("Петренко І. В."));
}
