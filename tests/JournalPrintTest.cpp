#include "app/JournalController.h"
#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "journal/Journal.h"
#include "journal/JournaledPrint.h"
#include "journal/PrintedState.h"
#include "render/FieldFonts.h"

#include "support/JournalEntries.h"
#include "support/MarvutaProcess.h"
#include "support/PrivateCups.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

QByteArray StockPpd() {
    QFile stock(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    return stock.open(QIODevice::ReadOnly) ? stock.readAll() : QByteArray();
}

std::vector<int> Indices(const std::vector<PrintPage>& pages) {
    std::vector<int> indices;
    for (const PrintPage& p : pages)
        indices.push_back(p.pupilIndex);
    return indices;
}

#define SKIP_WITHOUT_CUPS()                                                                                  \
    if (PrivateCups::Daemon().isEmpty())                                                                     \
    GTEST_SKIP() << "cupsd is missing (Debian package cups): printing through a real spooler is not tried"

} // namespace

// A class of four on a queue that starts failing at the third blank: exactly two spreads are marked,
// the third carries the spooler's reason, the fourth was never sent. "Print what is left" then sends
// the third and the fourth only, and a spoiled mark opens a printed face again.
TEST(JournalPrint, AnInterruptedBatchMarksExactlyThePrintedFacesAndTheRestFollows) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QStringLiteral("MarvutaJournal%1").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(cups.start(StockPpd(), &error)) << error.toStdString();
    const auto grid = ReadActiveSheet(kNinth, &error);
    ASSERT_TRUE(grid) << error.toStdString();
    ImportOutcome imported = ImportGradeSheet(*grid, false, cm9);
    ASSERT_GE(imported.sheet.Pupils.size(), 4u);
    imported.sheet.Pupils.resize(4);
    const GradeSheet& sheet = imported.sheet;
    Layout layout;
    SharedSchoolData shared;
    FieldFonts fonts;
    const PrintContext ctx{layout, sheet, shared, fonts, RenderOptions{}};
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(cups.queue());
    Journal journal(JournalPath(QStringLiteral("2024")));
    const JournalJobInfo info{cups.queue(), QString()};

    QFile blocker(cups.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PrintProgress progress;
    progress.onWaiting = [](const QString&) { return true; };
    std::vector<int> reported;
    progress.onPage = [&](int done, int total) {
        reported.push_back(done);
        EXPECT_EQ(total, 4);
        if (done == 3)
            cups.setOutputFolder(blocker.fileName() + QStringLiteral("/out"));
    };
    const std::vector<PrintPage> all = BatchPages(4, bsSpread, false);
    const PrintOutcome outcome = PrintRecorded(printer, ctx, all, progress, journal, info);
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    EXPECT_EQ(outcome.pagesDrawn, 2);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cups.delivered(2, 30).size(), 2);

    ASSERT_EQ(journal.entries().size(), 3u);
    PrintedState state(journal.entries());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FaceMark mark = state.marksFor(sheet.Pupils[size_t(i)]).spread;
        EXPECT_EQ(mark.printed, i < 2);
        EXPECT_EQ(mark.failed(), i == 2);
        EXPECT_FALSE(state.marksFor(sheet.Pupils[size_t(i)]).back.printed);
    }
    const JournalEntry& failed = journal.entries()[2];
    EXPECT_EQ(failed.FIO, sheet.Pupils[2].FIO);
    EXPECT_EQ(failed.printer, cups.queue());
    EXPECT_TRUE(failed.reason.contains(QStringLiteral("не надрукував"))) << failed.reason.toStdString();
    EXPECT_EQ(failed.groups, PrintedGroupNames(PrintGroups{}, bsSpread));

    const std::vector<PrintPage> rest = UnprintedPages(sheet, state, bsSpread);
    EXPECT_EQ(Indices(rest), (std::vector<int>{2, 3}));
    ASSERT_TRUE(cups.setOutputFolder(cups.path() + QStringLiteral("/out")));
    progress.onPage = nullptr;
    const PrintOutcome second = PrintRecorded(printer, ctx, rest, progress, journal, info);
    EXPECT_EQ(second.ending, PrintOutcome::Ending::Printed) << second.error.toStdString();
    EXPECT_EQ(second.pagesDrawn, 2);
    EXPECT_EQ(cups.delivered(4, 30).size(), 4);

    // What was written survives a reopening of the journal.
    Journal reopened(JournalPath(QStringLiteral("2024")));
    EXPECT_TRUE(UnprintedPages(sheet, PrintedState(reopened.entries()), bsSpread).empty());
    EXPECT_EQ(Indices(UnprintedPages(sheet, PrintedState(reopened.entries()), bsBack)),
              (std::vector<int>{0, 1, 2, 3}));

    const FaceMark second1 = PrintedState(reopened.entries()).marksFor(sheet.Pupils[1]).spread;
    JournalEntry spoiled = reopened.entries()[size_t(second1.countingPrint)];
    spoiled.kind = JournalEntry::Kind::Spoiled;
    spoiled.spoils = spoiled.id;
    spoiled.id = NewEntryId();
    ASSERT_TRUE(reopened.append(spoiled, &error)) << error.toStdString();
    EXPECT_EQ(Indices(UnprintedPages(sheet, PrintedState(reopened.entries()), bsSpread)),
              (std::vector<int>{1}));
}

// Where the spooler's jobs cannot be followed, as on Windows, a recorded batch says its pages were
// handed over, and the journal has each face as handed, not as printed.
TEST(JournalPrint, ABatchNotFollowedIsSaidAndJournalledAsHandedOver) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QStringLiteral("MarvutaHandedBatch%1").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(cups.start(StockPpd(), &error)) << error.toStdString();
    const auto grid = ReadActiveSheet(kNinth, &error);
    ASSERT_TRUE(grid) << error.toStdString();
    const ImportOutcome imported = ImportGradeSheet(*grid, false, cm9);
    ASSERT_GE(imported.sheet.Pupils.size(), 2u);
    Layout layout;
    SharedSchoolData shared;
    FieldFonts fonts;
    const PrintContext ctx{layout, imported.sheet, shared, fonts, RenderOptions{}};
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(cups.queue());
    Journal journal(JournalPath(QStringLiteral("2024")));
    PrintProgress progress;
    progress.followJob = false;
    const PrintOutcome outcome = PrintRecorded(printer, ctx, BatchPages(2, bsBack, false), progress, journal,
                                               JournalJobInfo{cups.queue(), QString()});
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Printed) << outcome.error.toStdString();
    EXPECT_EQ(outcome.pagesDrawn, 2);
    EXPECT_TRUE(outcome.handedOver);
    ASSERT_EQ(journal.entries().size(), 2u);
    for (const JournalEntry& e : journal.entries())
        EXPECT_EQ(e.result, JournalEntry::Result::Handed) << e.FIO.toStdString();
    EXPECT_EQ(cups.delivered(2, 30).size(), 2);
}

// `print --printer` records its pages as the window does, and `journal show --json` shows them.
TEST(JournalPrint, TheCommandLineRecordsWhatItPrints) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QStringLiteral("MarvutaJournalCli%1").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(cups.start(StockPpd(), &error)) << error.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), cups.path() + QStringLiteral("/cups.sock"));
    const CliRun printed = RunMarvuta({QStringLiteral("print"), kNinth, QStringLiteral("--printer"),
                                       cups.queue(), QStringLiteral("--pupil"), QStringLiteral("2"),
                                       QStringLiteral("--side"), QStringLiteral("both")},
                                      env);
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_EQ(cups.delivered(2, 30).size(), 2);

    const CliRun shown =
        RunMarvuta({QStringLiteral("journal"), QStringLiteral("show"), QStringLiteral("--json")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QJsonArray entries =
        QJsonDocument::fromJson(shown.out.toUtf8()).object().value(QStringLiteral("entries")).toArray();
    ASSERT_EQ(entries.size(), 2) << shown.out.toStdString();
    const auto grid = ReadActiveSheet(kNinth, &error);
    ASSERT_TRUE(grid);
    const TPupil second = ImportGradeSheet(*grid, false, cm9).sheet.Pupils.at(1);
    const char* faces[] = {"spread", "back"};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject e = entries.at(i).toObject();
        EXPECT_EQ(e.value(QStringLiteral("fio")).toString(), second.FIO);
        EXPECT_EQ(e.value(QStringLiteral("number")).toString(), second.Number);
        EXPECT_EQ(e.value(QStringLiteral("face")).toString(), QLatin1String(faces[i]));
        EXPECT_EQ(e.value(QStringLiteral("result")).toString(), QStringLiteral("printed"));
        EXPECT_EQ(e.value(QStringLiteral("printer")).toString(), cups.queue());
    }
    const CliRun text = RunMarvuta({QStringLiteral("journal"), QStringLiteral("show")});
    EXPECT_TRUE(text.out.contains(second.FIO) && text.out.contains(QStringLiteral("надруковано")))
        << text.out.toStdString();
}

// "Друкувати ненадруковані" on a queue: every back side once, then nothing is left; a spoiled blank
// is the one face the next run prints.
TEST(JournalWindow, PrintingWhatIsLeftSendsOnlyTheFacesNotPrinted) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QStringLiteral("MarvutaLeft%1").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(cups.start(StockPpd(), &error)) << error.toStdString();
    ShownWindow w;
    w.window.ImportGradeSheetFile(kNinthSample);
    const int count = int(w.window.Session().sheet().Pupils.size());
    ASSERT_GE(count, 2);
    w.window.UsePrinter(cups.queue());
    w.window.command("acSideSwitch")->setChecked(true); // the back side asks nothing
    w.window.Session().select(1);
    w.prompts.texts = {QString()};
    w.window.command("acMarkSpoiled")->trigger(); // nothing printed yet: nothing to write off
    EXPECT_EQ(w.prompts.lastMessage(),
              JournalTexts::NothingToSpoil(w.window.Session().sheet().Pupils[1].FIO));

    w.window.command("acPrintUnprinted")->trigger();
    EXPECT_EQ(cups.delivered(count, 60).size(), count) << cups.log().toStdString();
    // The run ends with its count and the printer it went to.
    EXPECT_EQ(w.prompts.lastMessage(),
              QStringLiteral("Друк завершено.\r\rНадруковано: %1 з %1 стор.\rПринтер: «%2».")
                  .arg(count)
                  .arg(cups.queue()));
    const auto* list = w.window.findChild<QListWidget*>(QStringLiteral("lbPupils"));
    ASSERT_NE(list, nullptr);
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
