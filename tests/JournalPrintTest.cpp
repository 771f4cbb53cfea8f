#include "app/JournalController.h"
#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "journal/Journal.h"
#include "journal/JournalDocuments.h"
#include "journal/JournaledPrint.h"
#include "journal/PrintedState.h"
#include "render/FieldFonts.h"
#include "session/RunSettings.h"
#include "store/SettingsStore.h"

#include "support/JournalEntries.h"
#include "support/MarvutaProcess.h"
#include "support/PrivateCups.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPrinter>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>

#include <sys/stat.h>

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

// The titles of every job the queue ever took, as its queue lists them.
QStringList JobTitles(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles << QString::fromUtf8(jobs[i].title);
    cupsFreeJobs(count, jobs);
    return titles;
}

// The job title each print entry of the journal stands for.
QStringList EntryTitles(const std::vector<JournalEntry>& entries) {
    QStringList titles;
    for (const JournalEntry& e : entries)
        if (e.kind == JournalEntry::Kind::Print)
            titles << PrintTexts::FaceTitle(e.FIO, e.face);
    return titles;
}

QProcessEnvironment CupsEnvironment(const PrivateCups& cups) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), cups.path() + QStringLiteral("/cups.sock"));
    return env;
}

// A class printed from the window's sample: its grade sheet, the defaults of everything else.
struct SampleJob {
    GradeSheet sheet;
    Layout layout;
    SharedSchoolData shared;
    FieldFonts fonts;
    PrintContext ctx{layout, sheet, shared, fonts, RenderOptions{}};
    explicit SampleJob(size_t pupils) {
        QString error;
        const auto grid = ReadActiveSheet(kNinth, &error);
        EXPECT_TRUE(grid) << error.toStdString();
        if (grid)
            sheet = ImportGradeSheet(*grid, false, cm9).sheet;
        sheet.Pupils.resize(std::min(pupils, sheet.Pupils.size()));
    }
};

#define SKIP_WITHOUT_CUPS()                                                                                  \
    if (PrivateCups::Daemon().isEmpty())                                                                     \
    GTEST_SKIP() << "cupsd is missing (Debian package cups): printing through a real spooler is not tried"

} // namespace

// A class of four on a queue that starts failing at the third blank: exactly two spreads are marked,
// the third carries the spooler's reason, the fourth, handed over while the third was processed,
// is not marked printed either (taken out of a stopped queue, or failed as the third did where the
// backend cancels its job instead of stopping the queue, as this one does). "Print what is left" then sends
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
        // Faces overlap at the spooler: the queue breaks once the second is out, before the third.
        if (done == 3) {
            EXPECT_EQ(cups.delivered(2, 30).size(), 2);
            cups.setOutputFolder(blocker.fileName() + QStringLiteral("/out"));
        }
    };
    const std::vector<PrintPage> all = BatchPages(4, bsSpread, false);
    const PrintOutcome outcome = PrintRecorded(printer, ctx, all, progress, journal, info);
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    EXPECT_EQ(outcome.pagesDrawn, 2);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(cups.delivered(2, 30).size(), 2);
    EXPECT_FALSE(cups.pendingJobs().contains(cups.queue())) << cups.pendingJobs().toStdString();

    ASSERT_EQ(journal.entries().size(), 4u);
    EXPECT_TRUE(journal.entries()[3].result == JournalEntry::Result::Stopped ||
                journal.entries()[3].result == JournalEntry::Result::Failed);
    PrintedState state(journal.entries());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FaceMark mark = state.marksFor(sheet.Pupils[size_t(i)]).spread;
        EXPECT_EQ(mark.printed, i < 2);
        EXPECT_EQ(mark.failed(), i >= 2);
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
    // The system's queue shows whose blank each job is.
    const QString shortName = second.FIO.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(JobTitles(cups.queue()), (QStringList{PrintTexts::FaceTitle(second.FIO, bsSpread),
                                                    PrintTexts::FaceTitle(second.FIO, bsBack)}));
    EXPECT_TRUE(PrintTexts::FaceTitle(second.FIO, bsBack)
                    .startsWith(QStringLiteral("Марвута 2023 — %1 ").arg(shortName)));
    EXPECT_TRUE(PrintTexts::FaceTitle(second.FIO, bsBack).endsWith(QStringLiteral("., задня частина")));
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
    w.window.command(Command::SideSwitch)->setChecked(true); // the back side asks nothing
    w.window.Session().select(1);
    w.prompts.texts = {QString()};
    w.window.command(Command::MarkSpoiled)->trigger(); // nothing printed yet: nothing to write off
    EXPECT_EQ(w.prompts.lastMessage(),
              JournalTexts::NothingToSpoil(w.window.Session().sheet().Pupils[1].FIO));

    w.window.command(Command::PrintUnprinted)->trigger();
    EXPECT_EQ(cups.delivered(count, 60).size(), count) << cups.log().toStdString();
    // The run ends with its count and the printer it went to.
    EXPECT_EQ(w.prompts.lastMessage(),
              QStringLiteral("Друк завершено.\r\rНадруковано: %1 з %1 стор.\rПринтер: «%2».")
                  .arg(count)
                  .arg(cups.queue()));
    const auto* list = w.window.findChild<QListWidget*>(QStringLiteral("lbPupils"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(list->item(i)->toolTip().contains(QStringLiteral("Задня частина: надруковано"))) << i;

    w.prompts.asked.clear();
    w.window.command(Command::PrintUnprinted)->trigger();
    EXPECT_EQ(w.prompts.lastMessage(), JournalTexts::NoUnprinted(bsBack));

    w.window.Session().select(1);
    w.window.command(Command::MarkSpoiled)->trigger();
    w.window.command(Command::PrintUnprinted)->trigger();
    EXPECT_EQ(cups.delivered(count + 1, 60).size(), count + 1);
    const Journal journal(ThisYearsJournal());
    EXPECT_EQ(journal.entries().size(), size_t(count + 2));
    EXPECT_EQ(journal.entries().back().FIO, w.window.Session().sheet().Pupils[1].FIO);
    EXPECT_EQ(journal.entries().back().result, JournalEntry::Result::Printed);
}

// A private spooler with one queue, started for the test, and a printer aimed at it.
class JournalPrintQueue : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_CUPS();
        QString error;
        ASSERT_TRUE(cups.start(StockPpd(), &error)) << error.toStdString();
        printer.setPrinterName(cups.queue());
    }

    PrivateCups cups{QStringLiteral("MarvutaQueue%1").arg(QCoreApplication::applicationPid())};
    QPrinter printer{QPrinter::HighResolution};
};

// Each face is on the disk as an intent, by this program, before the spooler gets it: the moment a
// face is drawn (and not yet handed over) a journal read afresh already holds it, unsettled.
TEST_F(JournalPrintQueue, EveryFaceIsRecordedBeforeTheSpoolerGetsIt) {
    SampleJob job(3);
    const QString path = JournalPath(QStringLiteral("2024"));
    Journal journal(path);
    PrintProgress progress;
    const std::vector<PrintPage> pages = BatchPages(3, bsSpread, false);
    progress.onPage = [&](int done, int) {
        const Journal onDisk(path);
        ASSERT_FALSE(onDisk.entries().empty());
        const JournalEntry& last = onDisk.entries().back();
        EXPECT_EQ(last.FIO, job.sheet.Pupils[size_t(done - 1)].FIO);
        EXPECT_TRUE(last.unsettled());
        EXPECT_EQ(last.writer, WriterTag());
    };
    const PrintOutcome outcome =
        PrintRecorded(printer, job.ctx, pages, progress, journal, JournalJobInfo{cups.queue(), QString()});
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Printed) << outcome.error.toStdString();
    EXPECT_EQ(outcome.pagesDrawn, 3);
    const Journal reread(path);
    ASSERT_EQ(reread.entries().size(), 3u);
    for (const JournalEntry& e : reread.entries())
        EXPECT_EQ(e.result, JournalEntry::Result::Printed) << e.FIO.toStdString();
}

// A face handed over whose end cannot be written stops the batch and says so: it stays unknown in
// the journal, and no further face reaches the spooler.
TEST_F(JournalPrintQueue, AFaceWhoseEndCannotBeRecordedStopsTheBatch) {
    SampleJob job(3);
    const QString path = JournalPath(QStringLiteral("2024"));
    Journal journal(path);
    PrintProgress progress;
    progress.onPage = [&](int done, int) {
        // After the first face's intent: the journal's place is taken by a folder.
        if (done == 1) {
            ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")) && QDir().mkpath(path));
        }
    };
    const PrintOutcome outcome = PrintRecorded(printer, job.ctx, BatchPages(3, bsSpread, false), progress,
                                               journal, JournalJobInfo{cups.queue(), QString()});
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    EXPECT_EQ(outcome.pagesDrawn, 0);
    EXPECT_TRUE(outcome.error.contains(job.sheet.Pupils[0].FIO) &&
                outcome.error.contains(QStringLiteral("невідомо")))
        << outcome.error.toStdString();
    EXPECT_EQ(JobTitles(cups.queue()).size(), 1);
    const Journal moved(path + QStringLiteral(".moved"));
    ASSERT_EQ(moved.entries().size(), 1u);
    EXPECT_TRUE(moved.entries().front().unsettled());
}

// A journal that cannot be written costs no blank: nothing reaches the spooler and the reason is said.
TEST_F(JournalPrintQueue, NothingIsSentWhileTheJournalCannotBeWritten) {
    SampleJob job(2);
    const QString path = JournalPath(QStringLiteral("2024"));
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the journal should be
    Journal journal(path);
    const PrintOutcome outcome = PrintRecorded(printer, job.ctx, BatchPages(2, bsSpread, false), {}, journal,
                                               JournalJobInfo{cups.queue(), QString()});
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    EXPECT_EQ(outcome.pagesDrawn, 0);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("нічого не надруковано")))
        << outcome.error.toStdString();
    EXPECT_TRUE(JobTitles(cups.queue()).isEmpty());
    EXPECT_TRUE(journal.entries().empty());
}

// kill -9 at the worst moment, just after the spooler took a face, again and again: every job the
// spooler ever received stands in the journal (unsettled or settled), none is missing.
TEST_F(JournalPrintQueue, AKilledBatchLosesNoFaceTheSpoolerGot) {
    const QProcessEnvironment env = CupsEnvironment(cups);
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        const qsizetype before = JobTitles(cups.queue()).size();
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(MARVUTA_BINARY),
                    {QStringLiteral("print"), kNinth, QStringLiteral("--printer"), cups.queue(),
                     QStringLiteral("--side"), QStringLiteral("both")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Killed the moment the spooler holds `round` new faces: a later round, a later face.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (JobTitles(cups.queue()).size() < before + round && child.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < deadline)
            QThread::msleep(2);
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished(10000);
        const QStringList received = JobTitles(cups.queue());
        const QStringList recorded = EntryTitles(Journal(ThisYearsJournal()).entries());
        std::map<QString, int> jobsOf, entriesOf;
        for (const QString& t : received)
            ++jobsOf[t];
        for (const QString& t : recorded)
            ++entriesOf[t];
        for (const auto& [title, jobs] : jobsOf)
            EXPECT_LE(jobs, entriesOf[title]) << title.toStdString();
    }
}

// A stop by Ctrl+C or by the system (terminate, hang-up) while the faces wait in a held queue:
// each is taken out before the spooler began it and recorded stopped, and the last words claim no
// page printed.
TEST_F(JournalPrintQueue, ASignalTakesOutTheFacesWaitingAndSettlesThem) {
    ASSERT_TRUE(cups.admin({QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite")}));
    const QProcessEnvironment env = CupsEnvironment(cups);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        QFile::remove(ThisYearsJournal());
        const qsizetype before = JobTitles(cups.queue()).size();
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(MARVUTA_BINARY),
                    {QStringLiteral("print"), kNinth, QStringLiteral("--printer"), cups.queue(),
                     QStringLiteral("--pupil"), QStringLiteral("1"), QStringLiteral("--side"),
                     QStringLiteral("both")});
        ASSERT_TRUE(child.waitForStarted(10000));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (JobTitles(cups.queue()).size() < before + 1 && std::chrono::steady_clock::now() < deadline)
            QThread::msleep(10);
        QThread::msleep(300); // the child now waits on its faces
        ASSERT_EQ(child.state(), QProcess::Running);
        ::kill(pid_t(child.processId()), sig);
        ASSERT_TRUE(child.waitForFinished(30000));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Друк зупинено"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Надруковано сторінок: 1"))) << err.toStdString();
        EXPECT_FALSE(cups.pendingJobs().contains(cups.queue())) << cups.pendingJobs().toStdString();
        const Journal journal(ThisYearsJournal());
        EXPECT_FALSE(journal.entries().empty());
        for (const JournalEntry& e : journal.entries())
            EXPECT_EQ(e.result, JournalEntry::Result::Stopped)
                << JournalTexts::Result(e.result).toStdString();
    }
}

// The pages wait for the spooler in the user's own data folder, readable by the user alone, and
// never in the temporary folder.
TEST_F(JournalPrintQueue, HeldPagesArePrivateInTheDataFolder) {
    SampleJob job(1);
    const QStringList tempBefore = QDir::temp().entryList({QStringLiteral("marvuta-*")}, QDir::Files);
    PrintProgress progress;
    int seen = 0;
    progress.onPage = [&](int, int) {
        const QFileInfoList held = QDir(SpoolFolder()).entryInfoList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(held.size(), 1) << SpoolFolder().toStdString() << " "
                                  << printer.outputFileName().toStdString();
        struct stat file {
        }, folder{};
        ASSERT_EQ(::stat(QFile::encodeName(held.front().filePath()).constData(), &file), 0);
        ASSERT_EQ(::stat(QFile::encodeName(SpoolFolder()).constData(), &folder), 0);
        EXPECT_EQ(file.st_mode & 0777, 0600u);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        ++seen;
    };
    const PrintPage page{0, bsBack};
    const PrintOutcome outcome = PrintPages(printer, job.ctx, {&page, 1}, progress);
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Printed) << outcome.error.toStdString();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(QDir(SpoolFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("marvuta-*")}, QDir::Files), tempBefore);
}

// A store lost to damage keeps blanks back, on this run and the next, until the user confirms the
// defaults; a PDF is only warned about. The journal then is the school year's, and it is said which.
TEST_F(JournalPrintQueue, ALostSettingsStoreKeepsBlanksBackUntilTheDefaultsAreConfirmed) {
    QFile store(StoreFilePath());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(QByteArray(300, 'x'));
    store.close();
    const QProcessEnvironment env = CupsEnvironment(cups);
    const QStringList toPrinter = {QStringLiteral("print"),     kNinth,
                                   QStringLiteral("--printer"), cups.queue(),
                                   QStringLiteral("--pupil"),   QStringLiteral("1")};
    for (int run = 0; run < 2; ++run) { // damaged now, then kept aside with none written since
        SCOPED_TRACE(run);
        const CliRun refused = RunMarvuta(toPrinter, env);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--accept-defaults")) &&
                    refused.err.contains(QStringLiteral("settings import")))
            << refused.err.toStdString();
        EXPECT_TRUE(JobTitles(cups.queue()).isEmpty());
    }
    QTemporaryDir dir;
    const CliRun pdf =
        RunMarvuta({QStringLiteral("print"), kNinth, QStringLiteral("--out"),
                    dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("--pupil"), QStringLiteral("1")},
                   env);
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_TRUE(pdf.err.contains(RunTexts::StoreLostWarning())) << pdf.err.toStdString();

    const JournalYearChoice year = ChooseJournalYear(SharedSchoolData{}, true);
    const CliRun confirmed = RunMarvuta(toPrinter + QStringList{QStringLiteral("--accept-defaults")}, env);
    EXPECT_EQ(confirmed.exitCode, 0) << confirmed.err.toStdString();
    EXPECT_EQ(cups.delivered(1, 30).size(), 1);
    EXPECT_TRUE(confirmed.err.contains(year.notice)) << confirmed.err.toStdString();
    EXPECT_EQ(Journal(JournalPath(year.year)).entries().size(), 1u);
}

// Without a year of graduation from a lost store, the journal is the one the school was recording
// in, or the school year's under way; a known year or a store that is fine change nothing.
TEST(JournalPrint, TheJournalYearOfALostStoreFollowsTheSchoolYear) {
    SharedSchoolData withGod;
    withGod.God = QStringLiteral("25");
    EXPECT_EQ(ChooseJournalYear(withGod, true).year, QStringLiteral("2025"));
    EXPECT_TRUE(ChooseJournalYear(withGod, true).notice.isEmpty());
    EXPECT_EQ(ChooseJournalYear(SharedSchoolData{}, false).year, JournalYear(SharedSchoolData{}));
    EXPECT_TRUE(ChooseJournalYear(SharedSchoolData{}, false).notice.isEmpty());

    const struct {
        QDate today;
        const char* year;
    } schoolYears[] = {
        {QDate(2026, 12, 13), "2027"}, {QDate(2026, 5, 20), "2026"}, {QDate(2026, 9, 1), "2027"}};
    for (const auto& c : schoolYears) {
        const JournalYearChoice choice = ChooseJournalYear(SharedSchoolData{}, true, c.today);
        EXPECT_EQ(choice.year, QLatin1String(c.year)) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(choice.notice.contains(QLatin1String(c.year)));
    }
    for (const char* year : {"2024", "2025"}) {
        QFile journal(JournalPath(QLatin1String(year)));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ChooseJournalYear(SharedSchoolData{}, true, QDate(2026, 12, 13)).year, QStringLiteral("2025"));
}

// The window asks before blanks take defaults nobody chose, and keeps asking until the user says yes;
// its journal is the school year's.
TEST_F(JournalPrintQueue, TheWindowAsksAboutALostStoreBeforeTheFirstBlank) {
    QFile store(StoreFilePath());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(QByteArray(300, 'x'));
    store.close();
    const JournalYearChoice year = ChooseJournalYear(SharedSchoolData{}, true);
    ShownWindow w;
    w.window.ImportGradeSheetFile(kNinthSample);
    w.window.UsePrinter(cups.queue());
    w.window.command(Command::SideSwitch)->setChecked(true); // the back side asks nothing more
    w.window.Session().select(0);
    w.prompts.answers = {Prompts::Answer::No};
    w.window.command(Command::Print)->trigger();
    EXPECT_TRUE(JobTitles(cups.queue()).isEmpty());
    w.prompts.asked.clear();
    w.prompts.answers = {Prompts::Answer::Yes};
    w.window.command(Command::Print)->trigger();
    ASSERT_FALSE(w.prompts.asked.empty());
    EXPECT_EQ(w.prompts.asked.front().text, RunTexts::StoreLostQuestion(year.notice));
    EXPECT_EQ(cups.delivered(1, 30).size(), 1);
    w.prompts.asked.clear();
    w.window.command(Command::Print)->trigger(); // said once is enough
    EXPECT_EQ(cups.delivered(2, 30).size(), 2);
    for (const auto& a : w.prompts.asked)
        EXPECT_NE(a.text, RunTexts::StoreLostQuestion(year.notice));
    // The school year's journal, as the command line chooses it.
    EXPECT_EQ(Journal(JournalPath(year.year)).entries().size(), 2u);
}

// "Не надруковано" for a face a crash left unknown takes its job out of the queue, where it waited to
// print later onto whatever sheet lay in the tray; another face's job stays. A face whose job is being
// printed is not answered so: it stays unknown and the user is told to wait.
TEST(JournalPrint, AFaceAnsweredNotPrintedIsTakenOutOfTheQueue) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QStringLiteral("MarvutaLeft%1").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(cups.start(StockPpd(), &error)) << error.toStdString();
    ASSERT_TRUE(cups.disable(QStringLiteral("нема паперу")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("face.ps"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%!PS\nshowpage\n");
    }
    TPupil pupil;
    pupil.FIO = QStringLiteral("Коваленко Марія Іванівна");
    const QString title = PrintTexts::FaceTitle(pupil.FIO, bsSpread);
    const QString other = PrintTexts::FaceTitle(pupil.FIO, bsBack);
    const QByteArray queue = cups.queue().toUtf8();
    for (const QString& t : {title, other})
        ASSERT_GT(cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(),
                                t.toUtf8().constData(), 0, nullptr),
                  0);
    const auto waiting = [&] {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        QStringList titles;
        for (int i = 0; i < count; ++i)
            titles << QString::fromUtf8(jobs[i].title);
        cupsFreeJobs(count, jobs);
        return titles;
    };
    ASSERT_EQ(waiting().size(), 2);

    const auto orphan = [&](TBlankSide face) {
        JournalEntry crashed =
            PrintOf(pupil, face, QDateTime::currentDateTimeUtc(), JournalEntry::Result::Pending);
        crashed.printer = cups.queue();
        // A copy on this computer that is gone (no process has such a number).
        crashed.writer = QSysInfo::machineHostName() + QStringLiteral(":2147483000");
        Journal journal(ThisYearsJournal());
        QString why;
        EXPECT_TRUE(journal.append(crashed, &why)) << why.toStdString();
        return crashed.id;
    };
    const auto settled = [](const QString& id) {
        const Journal journal(ThisYearsJournal());
        for (const JournalEntry& e : journal.entries())
            if (e.kind == JournalEntry::Kind::Print && e.id == id)
                return e;
        return JournalEntry{};
    };
    QFile::remove(ThisYearsJournal());
    const QString spread = orphan(bsSpread);
    {
        FakePrompts prompts;
        prompts.choices = {2};
        JournalController controller(prompts);
        controller.useYearOf(SharedSchoolData{});
    }
    EXPECT_EQ(waiting(), QStringList{other});
    EXPECT_EQ(settled(spread).result, JournalEntry::Result::Stopped);
    EXPECT_EQ(settled(spread).reason, JournalTexts::TakenOutOfQueue());

    // The back's job being printed (a spooler the test cannot make print slowly stands in).
    const QString back = orphan(bsBack);
    FakePrompts prompts;
    prompts.choices = {2};
    JournalController controller(prompts);
    controller.setLeftJobsLookup([](const JournalEntry&) { return LeftJobs{0, 1}; });
    controller.useYearOf(SharedSchoolData{});
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Warning);
    EXPECT_TRUE(settled(back).unsettled());
    EXPECT_EQ(waiting(), QStringList{other});
    QFile::remove(ThisYearsJournal());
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
    EXPECT_TRUE(w.window.findChild<QListWidget*>(QStringLiteral("lbPupils"))
                    ->item(0)
                    ->toolTip()
                    .contains(QStringLiteral("Задня частина: надруковано")))
        << w.window.findChild<QListWidget*>(QStringLiteral("lbPupils"))->item(0)->toolTip().toStdString();
}
