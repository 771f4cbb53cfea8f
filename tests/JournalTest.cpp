/*
 * Tests for the print journal: appending records, reading them back and recovering from torn,
 * damaged, foreign or newer-format files. Most tests build a journal with `WriteJournal` or
 * `Journal::append`, change or corrupt its bytes through the `ReadAll`/`WriteAll` helpers, and
 * then reopen it to check the entries, the one-time notice from `takeNotice` and any copy kept
 * aside. `PrintedState` tests check how journal entries are matched to pupils and turned into
 * per-face marks. `JournalChild` re-runs this same binary as a child process so that concurrent
 * writers and kill-while-writing can be tested. `JournalCommand` tests run the program's `journal`
 * command and compare what it prints with the library's own results.
 */
#include "journal/Journal.h"
#include "data/GradeSheet.h"
#include "data/Pupil.h"
#include "journal/PrintedState.h"
#include "print/PrintJob.h"
#include "store/SettingsStore.h"

#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/MarvutaProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds a deterministic entry numbered `n`, so two calls with the same arguments encode the same
// way and `ExpectSame` can compare a read-back entry with a fresh one. Only a `Failed` result gets
// a reason.
JournalEntry Printed(int n, TBlankSide face = bsSpread,
                     JournalEntry::Result result = JournalEntry::Result::Printed) {
    JournalEntry e;
    // The id is unique per number and face, for example "id1-s" for a spread and "id2-b" for a
    // back, so entries for both faces of one pupil do not clash.
    e.id = QStringLiteral("id%1-%2").arg(n).arg(face == bsBack ? 'b' : 's');
    // The time steps by `n` seconds from a fixed UTC moment, so entries differ in time and their
    // order is reproducible.
    e.when = QDateTime(QDate(2024, 6, 20), QTime(10, 0).addSecs(n), Qt::UTC);
    e.FIO = QStringLiteral("Шевченко Тарас Григорович %1").arg(n);
    e.RegNum = QString::number(n);
    e.Seria = QStringLiteral("ВК");
    // For `n` = 1 this gives "100001", the number that the plain-text check and the `PrintedState`
    // cases look for.
    e.Number = QStringLiteral("%1").arg(100000 + n);
    e.face = face;
    e.groups = PrintedGroupNames(PrintGroups{}, face);
    e.printer = QStringLiteral("Кабінет 12");
    e.layoutFile = QStringLiteral("/школа/макет.blf");
    e.issueDate = QDate(2024, 6, 28);
    e.result = result;
    if (result == JournalEntry::Result::Failed)
        e.reason = QStringLiteral("закінчився папір");
    return e;
}

// Makes a Spoiled record that points back at `print` through `spoils`. It gets a new id and a time
// one minute later, and it copies every other field from the print.
JournalEntry SpoiledMark(const JournalEntry& print, const QString& note) {
    JournalEntry e = print;
    e.kind = JournalEntry::Kind::Spoiled;
    e.id = print.id + QStringLiteral("-x");
    e.spoils = print.id;
    e.note = note;
    e.when = print.when.addSecs(60);
    return e;
}

// Compares two entries through their encoded text, so every field the encoding carries must match,
// not only the id.
void ExpectSame(const JournalEntry& a, const JournalEntry& b) {
    EXPECT_EQ(EncodeEntry(a), EncodeEntry(b));
}

QString Path(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("journal-2024.dat"));
}

// A journal of `n` spreads; the file's size after each record.
std::vector<qint64> WriteJournal(const QString& path, int n) {
    Journal journal(path);
    std::vector<qint64> sizes;
    for (int i = 1; i <= n; ++i) {
        QString error;
        EXPECT_TRUE(journal.append(Printed(i), &error)) << error.toStdString();
        // The size is taken after each append, so `sizes[i]` is where record `i + 1` ends. The
        // torn and damaged cases below use these offsets to aim at one record.
        sizes.push_back(QFileInfo(path).size());
    }
    return sizes;
}

// Lists only the copies kept aside for this test's journal name, matched by the
// "journal-2024.dat.damaged-" prefix.
QStringList AsideFiles(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList({QStringLiteral("journal-2024.dat.damaged-*")}, QDir::Files);
}

} // namespace

TEST(Journal, EntriesComeBackAsWrittenAndTheFileShowsNoNameInClear) {
    QTemporaryDir dir;
    const JournalEntry failed = Printed(2, bsBack, JournalEntry::Result::Failed);
    const JournalEntry spoiled = SpoiledMark(Printed(1), QStringLiteral("зім'ято в принтері"));
    {
        Journal journal(Path(dir));
        QString error;
        // A Printed record, a Failed back and a Spoiled mark are written in one session, so all
        // three kinds and both faces go through encode and decode.
        for (const JournalEntry& e : {Printed(1), failed, spoiled})
            ASSERT_TRUE(journal.append(e, &error)) << error.toStdString();
    }
    Journal again(Path(dir));
    // A clean reopen must produce no notice. The damaged and torn tests rely on an empty notice
    // meaning nothing was wrong.
    EXPECT_TRUE(again.takeNotice().isEmpty());
    ASSERT_EQ(again.entries().size(), 3u);
    ExpectSame(again.entries()[0], Printed(1));
    ExpectSame(again.entries()[1], failed);
    ExpectSame(again.entries()[2], spoiled);
    // The file must not hold the pupil's name or blank number as plain bytes, which shows that
    // record text is sealed before it is written.
    const QByteArray bytes = ReadAll(Path(dir));
    EXPECT_FALSE(bytes.contains(QStringLiteral("Шевченко").toUtf8()));
    EXPECT_FALSE(bytes.contains("100001"));
}

// A crash leaves the record being written cut anywhere, or (on file systems that grow the file
// first) filled with zeros: the earlier records stay, the torn record is dropped and said once, never
// called damage, and the next record follows the last whole one.
TEST(Journal, ATornLastRecordLosesOnlyItselfAndIsSaidOnce) {
    QTemporaryDir probe;
    const std::vector<qint64> sizes = WriteJournal(Path(probe), 3);
    const QByteArray whole = ReadAll(Path(probe));
    // The cut step is 1 for the first 16 bytes past the second record, then 7. With `sizes[1]` =
    // 400 the cuts are 401 to 416 one by one, then 423, 430 and so on, always below `sizes[2]`.
    std::vector<QByteArray> tails;
    // Every cut inside the frame, then every few bytes of the sealed text.
    for (qint64 cut = sizes[1] + 1; cut < sizes[2]; cut += cut < sizes[1] + 16 ? 1 : 7)
        tails.push_back(whole.left(cut));
    // A third record's length of zeros imitates a file system that grew the file before the crash
    // wrote any bytes.
    tails.push_back(whole.left(sizes[1]) + QByteArray(sizes[2] - sizes[1], '\0'));
    QByteArray lengthKept = whole;
    // Only the last 20 bytes are zeroed, so the frame's start and length stay intact. This must
    // still count as a torn tail, not as damage.
    lengthKept.replace(sizes[2] - 20, 20, QByteArray(20, '\0'));
    tails.push_back(lengthKept);
    for (const QByteArray& bytes : tails) {
        SCOPED_TRACE(bytes.size());
        QTemporaryDir dir;
        ASSERT_TRUE(WriteAll(Path(dir), bytes));
        Journal journal(Path(dir));
        EXPECT_TRUE(journal.takeNotice().contains(QStringLiteral("обірвано")));
        ASSERT_EQ(journal.entries().size(), 2u);
        ExpectSame(journal.entries()[1], Printed(2));
        // Recovery truncates the file back to the end of the last whole record. That is why a
        // second open below finds nothing to report.
        EXPECT_EQ(QFileInfo(Path(dir)).size(), sizes[1]);
        EXPECT_TRUE(Journal(Path(dir)).takeNotice().isEmpty());
        QString error;
        // The append must follow the truncated end, which the reopen confirms by finding record 7
        // as the third entry.
        ASSERT_TRUE(journal.append(Printed(7), &error)) << error.toStdString();
        Journal again(Path(dir));
        EXPECT_TRUE(again.takeNotice().isEmpty());
        ASSERT_EQ(again.entries().size(), 3u);
        ExpectSame(again.entries()[2], Printed(7));
        // A torn tail is never copied aside, unlike the damage cases in the next test.
        EXPECT_TRUE(AsideFiles(dir).isEmpty());
    }
}

// Damage that is not a torn tail is kept aside whole and said once; the journal goes on with every
// record it could read. A flipped bit anywhere in the last record is damage too, not a torn tail.
TEST(Journal, ADamagedJournalIsKeptAsideAndSaidOnce) {
    QTemporaryDir probe;
    const std::vector<qint64> sizes = WriteJournal(Path(probe), 3);
    const QByteArray whole = ReadAll(Path(probe));
    struct Case {
        std::string name;
        QByteArray bytes;
        size_t kept;
    };
    // Returns a copy of the good journal with one bit XORed at byte `at`. Each case then differs
    // from the good file in exactly one place.
    const auto flip = [&](qint64 at, char bit) {
        QByteArray bytes = whole;
        bytes[at] = char(bytes[at] ^ bit);
        return bytes;
    };
    QByteArray zeroVersion = whole;
    // Byte 4 is the format version, as the first-format test below builds it. Version 0 must be
    // treated as damage, with no records kept.
    zeroVersion[4] = 0;
    std::vector<Case> cases = {
        {"a flipped byte in the second record", flip(sizes[0] + 30, 0x01), 2},
        {"no journal at all", QByteArray("PK\x03\x04 something else entirely"), 0},
        {"format version 0", zeroVersion, 0},
    };
    // The last record's marker, length, check, sealed text and its very last byte.
    for (const qint64 at : {sizes[1], sizes[1] + 5, sizes[1] + 9, sizes[1] + 40, sizes[2] - 1})
        for (const char bit : {char(0x01), char(0x80)})
            cases.push_back({"the last record's byte " + std::to_string(at - sizes[1]), flip(at, bit), 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(WriteAll(Path(dir), c.bytes));
        Journal journal(Path(dir));
        const QString notice = journal.takeNotice();
        const QStringList aside = AsideFiles(dir);
        // Exactly one aside copy is expected, and the notice must name that copy's file so the
        // user can find it.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(notice.contains(QStringLiteral("пошкоджений")) && notice.contains(aside.first()))
            << notice.toStdString();
        EXPECT_TRUE(journal.takeNotice().isEmpty());
        // The aside copy must hold the damaged bytes unchanged, not a repaired version.
        EXPECT_EQ(ReadAll(dir.filePath(aside.first())), c.bytes);
        EXPECT_EQ(journal.entries().size(), c.kept);
        QString error;
        // After damage the journal stays writable. The reopen must see the kept records plus this
        // one, with no new notice and no second aside copy.
        ASSERT_TRUE(journal.append(Printed(9), &error)) << error.toStdString();
        Journal again(Path(dir));
        EXPECT_TRUE(again.takeNotice().isEmpty());
        EXPECT_EQ(again.entries().size(), c.kept + 1);
        EXPECT_EQ(AsideFiles(dir).size(), 1);
    }
}

// A journal a newer version wrote (its version byte read unsigned) is only read: never kept aside as
// damage, never replaced, nothing appended; `journal show` says so and fails.
TEST(Journal, ANewerVersionsJournalIsOpenedReadOnly) {
    QTemporaryDir dir;
    WriteJournal(Path(dir), 2);
    // Byte 0x81 is -127 as a signed char but 129 unsigned. It is included so that a signed read,
    // which would make it look older and damaged, fails the test.
    for (const char version : {char(3), char(0x81)}) {
        SCOPED_TRACE(int(quint8(version)));
        QByteArray newer = ReadAll(Path(dir));
        newer[4] = version;
        ASSERT_TRUE(WriteAll(Path(dir), newer));
        Journal journal(Path(dir));
        EXPECT_TRUE(journal.readOnly());
        EXPECT_TRUE(journal.takeNotice().contains(QStringLiteral("новішою версією")));
        QString error;
        // Both `readyToWrite` and `append` refuse, and the append error repeats the newer-version
        // reason.
        EXPECT_FALSE(journal.readyToWrite(&error));
        EXPECT_FALSE(journal.append(Printed(5), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("новішою версією"))) << error.toStdString();
        // The newer file must stay byte for byte as it was, with no rewrite and no copy aside.
        EXPECT_EQ(ReadAll(Path(dir)), newer);
        EXPECT_TRUE(AsideFiles(dir).isEmpty());
    }
}

// A journal of the first format (frames without a check) is read, and written anew in the current
// format, whole, at its first append.
TEST(Journal, AFirstFormatJournalIsReadAndCarriedOver) {
    QTemporaryDir dir;
    // The first format's header is the four-letter marker, version byte 1 and three zero bytes.
    QByteArray v1 = QByteArrayLiteral("MRVJ\x01\0\0\0");
    for (int n = 1; n <= 2; ++n) {
        // Each first-format frame is the record marker followed by a little-endian 32-bit length
        // of the sealed text and then the text, with no check field.
        const QByteArray sealed = SealStoreText(EncodeEntry(Printed(n)), StoreKey());
        QByteArray frame = QByteArrayLiteral("MRJR");
        frame.resize(8);
        qToLittleEndian(quint32(sealed.size()), frame.data() + 4);
        v1 += frame + sealed;
    }
    ASSERT_TRUE(WriteAll(Path(dir), v1));
    Journal journal(Path(dir));
    EXPECT_TRUE(journal.takeNotice().isEmpty());
    ASSERT_EQ(journal.entries().size(), 2u);
    QString error;
    ASSERT_TRUE(journal.append(Printed(3), &error)) << error.toStdString();
    Journal again(Path(dir));
    EXPECT_TRUE(again.takeNotice().isEmpty());
    ASSERT_EQ(again.entries().size(), 3u);
    ExpectSame(again.entries()[0], Printed(1));
    ExpectSame(again.entries()[2], Printed(3));
    // After the first append the whole file has been rewritten, and its version byte now reads 2.
    EXPECT_EQ(ReadAll(Path(dir)).at(4), char(2));
}

// Damage found twice within a second keeps both copies.
TEST(Journal, ACopyKeptAsideIsNeverWrittenOver) {
    QTemporaryDir dir;
    const QByteArray first("not a journal, first");
    const QByteArray second("not a journal, second");
    ASSERT_TRUE(WriteAll(Path(dir), first));
    // Each open of a non-journal file must report damage, which moves that file aside and clears
    // the path for the second write.
    EXPECT_FALSE(Journal(Path(dir)).takeNotice().isEmpty());
    ASSERT_TRUE(WriteAll(Path(dir), second));
    EXPECT_FALSE(Journal(Path(dir)).takeNotice().isEmpty());
    QSet<QByteArray> kept;
    for (const QString& name : AsideFiles(dir))
        kept.insert(ReadAll(dir.filePath(name)));
    // Both originals must survive as separate aside copies. If a later copy took the same name as
    // an earlier one, the set would hold only one value.
    EXPECT_EQ(kept, (QSet<QByteArray>{first, second}));
}

TEST(Journal, AFullDiskRefusesTheEntryAndKeepsTheEarlierOnes) {
    QTemporaryDir dir;
    WriteJournal(Path(dir), 2);
    const QByteArray before = ReadAll(Path(dir));
    Journal journal(Path(dir));
    {
        // While `full` is alive, the append is expected to fail and return a non-empty reason.
        FullDisk full;
        QString error;
        EXPECT_FALSE(journal.append(Printed(3), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // A refused append leaves neither the in-memory entries nor the file changed, not even with a
    // partial record.
    EXPECT_EQ(journal.entries().size(), 2u);
    EXPECT_EQ(ReadAll(Path(dir)), before);
    QString error;
    // Once the disk is writable again, the next append must land right after record 2.
    ASSERT_TRUE(journal.append(Printed(4), &error)) << error.toStdString();
    Journal again(Path(dir));
    EXPECT_TRUE(again.takeNotice().isEmpty());
    ASSERT_EQ(again.entries().size(), 3u);
    ExpectSame(again.entries()[2], Printed(4));
}

// Two copies of the program on one journal: each takes in what the other wrote.
TEST(Journal, AnotherWritersRecordsAreKept) {
    QTemporaryDir dir;
    Journal first(Path(dir));
    // Two `Journal` objects on one path in one process. Each append must take in what the other
    // appended since its last look.
    Journal second(Path(dir));
    QString error;
    ASSERT_TRUE(first.append(Printed(1), &error));
    ASSERT_TRUE(second.append(Printed(2), &error));
    ASSERT_TRUE(first.append(Printed(3), &error));
    Journal again(Path(dir));
    ASSERT_EQ(again.entries().size(), 3u);
    // Record 2 from `second` must sit between the two records from `first`, in the order they were
    // appended.
    ExpectSame(again.entries()[1], Printed(2));
}

namespace {

// The records a child said it synced: its lines that are numbers (the test runner says more).
std::vector<int> Confirmed(const QByteArray& said) {
    // A child's stdout also carries gtest's own lines, so only lines that parse fully as integers
    // count as confirmed record numbers.
    std::vector<int> numbers;
    for (const QByteArray& line : said.split('\n')) {
        bool ok = false;
        const int n = line.trimmed().toInt(&ok);
        if (ok)
            numbers.push_back(n);
    }
    return numbers;
}

} // namespace

// The child of the tests below: appends until it is killed, or `MARVUTA_JOURNAL_CHILD_COUNT` records
// of its own tag, saying each record it has synced.
TEST(JournalChild, AppendsUntilKilled) {
    const QString path = qEnvironmentVariable("MARVUTA_JOURNAL_CHILD");
    if (path.isEmpty())
        GTEST_SKIP() << "run by JournalCrash and JournalCopies";
    const QString tag = qEnvironmentVariable("MARVUTA_JOURNAL_CHILD_TAG");
    const int count = qEnvironmentVariableIntValue("MARVUTA_JOURNAL_CHILD_COUNT");
    Journal journal(path);
    // With no tag, numbering continues from what is already in the journal, so records stay 1, 2,
    // 3 and so on across the crash rounds. With a tag, each copy counts from 1. A `count` of 0
    // means append until killed.
    for (int n = tag.isEmpty() ? int(journal.entries().size()) + 1 : 1; count == 0 || n <= count; ++n) {
        JournalEntry e = Printed(n);
        if (!tag.isEmpty())
            e.id = tag + QString::number(n);
        QString error;
        if (!journal.append(e, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            // Aborting on a failed append makes the parent see a non-zero exit code along with the
            // printed reason.
            std::abort();
        }
        // A number is printed only after `append` has returned true. Flushing right away matters
        // because a killed child cannot flush later.
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}

// Copies of the program on one journal at once (two secretaries, a shared folder): every record
// each copy was told is on the disk is there, once, in its copy's order.
TEST(JournalCopies, AppendingAtOnceLosesNoRecordAndDoublesNone) {
    QTemporaryDir dir;
    constexpr int kCopies = 4;
    constexpr int kEach = 120;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int c = 0; c < kCopies; ++c) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARVUTA_JOURNAL_CHILD"), Path(dir));
        env.insert(QStringLiteral("MARVUTA_JOURNAL_CHILD_TAG"), QStringLiteral("c%1-").arg(c));
        env.insert(QStringLiteral("MARVUTA_JOURNAL_CHILD_COUNT"), QString::number(kEach));
        child->setProcessEnvironment(env);
        // The child is this same test binary, filtered down to the child test. The environment
        // variables tell it which path to use and what to do.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=JournalChild.AppendsUntilKilled")});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        // Each copy has 120 seconds to finish its appends.
        ASSERT_TRUE(child->waitForFinished(120000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        // Every copy must have confirmed all of its records. Otherwise the count check below would
        // not prove that nothing was lost.
        EXPECT_EQ(Confirmed(child->readAllStandardOutput()).size(), size_t(kEach));
    }
    Journal journal(Path(dir));
    EXPECT_TRUE(journal.takeNotice().isEmpty());
    ASSERT_EQ(journal.entries().size(), size_t(kCopies * kEach));
    std::vector<int> next(kCopies, 1);
    for (const JournalEntry& e : journal.entries()) {
        // For "c2-17", `mid(1)` drops the 'c' and splitting gives "2" and "17". Each copy's
        // numbers must then appear as 1, 2, 3 and so on in journal order, which rules out loss,
        // duplicates and reordering within a copy.
        const QStringList parts = e.id.mid(1).split(QLatin1Char('-'));
        ASSERT_EQ(parts.size(), 2) << e.id.toStdString();
        const int copy = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[size_t(copy)]++) << e.id.toStdString();
    }
}

TEST(JournalCrash, KillNineWhileWritingLosesNothingEarlier) {
    QTemporaryDir dir;
    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(20240620);
    int confirmed = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARVUTA_JOURNAL_CHILD"), Path(dir));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=JournalChild.AppendsUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        // Wait for a few records, then kill at a random moment of the writing.
        QByteArray said;
        // Waits until the child has confirmed at least one new record, or has stopped, before the
        // random kill.
        while (child.state() == QProcess::Running && Confirmed(said).empty()) {
            child.waitForReadyRead(50);
            said += child.readAllStandardOutput();
        }
        // The delay is between 0 and 30 ms, so the kill falls at different points of a write.
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 30000)(random));
        child.kill(); // SIGKILL, or TerminateProcess on Windows: no chance to finish the write
        child.waitForFinished();
        said += child.readAllStandardOutput();
        for (const int n : Confirmed(said))
            confirmed = std::max(confirmed, n);

        Journal journal(Path(dir));
        EXPECT_TRUE(journal.takeNotice().isEmpty());
        const int kept = int(journal.entries().size());
        // Every confirmed record must be there. One more is allowed because the record being
        // written can reach the disk before the child prints its number.
        EXPECT_GE(kept, confirmed);
        EXPECT_LE(kept, confirmed + 1);
        for (int i = 0; i < kept; ++i)
            ExpectSame(journal.entries()[size_t(i)], Printed(i + 1));
        // The next round's lower bound becomes what is actually on disk. The next child also
        // numbers from there.
        confirmed = kept;
    }
    // Across 12 rounds the journal must end with more than 12 records.
    EXPECT_GT(confirmed, 12);
}

// A face is recorded before it is handed over and settled after; one never settled is unknown, and
// only when its writer is gone is it the user's to answer.
TEST(Journal, APrintIsSettledAfterItsIntentAndAnOrphanIsKnownByItsGoneWriter) {
    QTemporaryDir dir;
    JournalEntry mine = Printed(1, bsSpread, JournalEntry::Result::Pending);
    // This entry carries the running process's own writer tag, so it is not an orphan even though
    // it stays unsettled.
    mine.writer = WriterTag();
    JournalEntry gone = Printed(2, bsSpread, JournalEntry::Result::Pending);
    // The other entry carries this host with a process number that the test expects to belong to
    // no running process. Its pending face is therefore an orphan.
    gone.writer = QSysInfo::machineHostName() + QStringLiteral(":999999999");
    gone.when = QDateTime::currentDateTimeUtc();
    JournalEntry settledLater = Printed(3, bsSpread, JournalEntry::Result::Pending);
    {
        Journal journal(Path(dir));
        QString error;
        // All three pending entries go in through one append of a vector.
        ASSERT_TRUE(journal.append(std::vector{mine, gone, settledLater}, &error)) << error.toStdString();
        ASSERT_TRUE(
            journal.settle(settledLater.id, JournalEntry::Result::Failed, QStringLiteral("зім'ято"), &error))
            << error.toStdString();
        // Settling changes the entry's result in place. The number of entries stays 3.
        EXPECT_EQ(journal.entries().size(), 3u);
        EXPECT_EQ(journal.entries()[2].result, JournalEntry::Result::Failed);
    }
    Journal again(Path(dir));
    ASSERT_EQ(again.entries().size(), 3u);
    EXPECT_TRUE(again.entries()[0].unsettled());
    EXPECT_EQ(again.entries()[2].result, JournalEntry::Result::Failed);
    EXPECT_EQ(again.entries()[2].reason, QStringLiteral("зім'ято"));
    // Only the entry at index 1, whose writer is gone, is reported as an orphan.
    EXPECT_EQ(OrphanedPrints(again.entries()), std::vector<int>{1});
    // An unsettled entry is shown as "unknown" in JSON, not under its stored Pending result.
    EXPECT_EQ(EntryJson(again.entries()[1]).value(QStringLiteral("result")).toString(),
              QStringLiteral("unknown"));

    // An unknown face is neither printed nor sent again by "Друкувати ненадруковані".
    const TPupil pupil = [&] {
        TPupil p;
        p.FIO = gone.FIO;
        p.RegNum = gone.RegNum;
        p.Seria = gone.Seria;
        p.Number = gone.Number;
        return p;
    }();
    const FaceMark mark = PrintedState(again.entries()).marksFor(pupil).spread;
    EXPECT_TRUE(mark.unknown());
    // An unknown face counts as neither printed nor failed.
    EXPECT_FALSE(mark.printed || mark.failed());
    GradeSheet sheet;
    sheet.Pupils.push_back(pupil);
    // Because of that, printing unprinted pages for this pupil's sheet offers nothing on the
    // spread face.
    EXPECT_TRUE(UnprintedPages(sheet, PrintedState(again.entries()), bsSpread).empty());
}

// Whatever changes the journal under a running program but another copy of it is noticed before the
// next append, said, and that append refused; the file is read again as it now is.
TEST(Journal, AJournalChangedUnderTheProgramIsSaidBeforeTheNextAppend) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
    };
    const Case cases[] = {
        {"cut short",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Removes 30 bytes from the end while the program's `Journal` still holds its view of
             // the file.
             f.resize(f.size() - 30);
         }},
        {"deleted", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }},
        {"bytes inserted",
         [](const QString& p) {
             QByteArray b = ReadAll(p);
             // Inserts four bytes at offset 20, inside the first record.
             b.insert(20, "xxxx");
             ASSERT_TRUE(WriteAll(p, b));
         }},
        {"another journal put in its place",
         [](const QString& p) {
             // Puts in a different, well-formed journal with four records, so only the journal's
             // recorded view can tell that the file changed.
             QTemporaryDir other;
             WriteJournal(Path(other), 4);
             ASSERT_TRUE(WriteAll(p, ReadAll(Path(other))));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Journal journal(Path(dir));
        QString error;
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(journal.append(Printed(n), &error));
        c.change(Path(dir));
        // The first append after the change is refused, and the notice says the same thing.
        EXPECT_FALSE(journal.append(Printed(4), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("змінено"))) << error.toStdString();
        EXPECT_TRUE(journal.takeNotice().contains(QStringLiteral("змінено")));
        // Said once: the journal goes on from the file as it now is.
        ASSERT_TRUE(journal.append(Printed(5), &error)) << error.toStdString();
        Journal again(Path(dir));
        // The reopened journal and the running one must agree on the record count, which shows the
        // running one re-read the file.
        EXPECT_EQ(again.entries().size(), journal.entries().size());
        ExpectSame(again.entries().back(), Printed(5));
    }
}

// Before the first blank: a journal that cannot be written is refused with the reason in Ukrainian.
TEST(Journal, AJournalThatCannotBeWrittenIsRefusedBeforeAnyBlank) {
    QTemporaryDir dir;
    // A folder stands where the journal file should be, so opening it gives a notice and
    // `readyToWrite` names the folder as the reason.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("journal-2024.dat")));
    Journal folder(Path(dir));
    EXPECT_FALSE(folder.takeNotice().isEmpty());
    QString error;
    EXPECT_FALSE(folder.readyToWrite(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("папка"))) << error.toStdString();

    // The parent folder does not exist. The reason must name the print journal and the missing
    // folder.
    Journal noFolder(dir.filePath(QStringLiteral("немає/journal-2024.dat")));
    error.clear();
    EXPECT_FALSE(noFolder.readyToWrite(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("Журнал друку")) &&
                error.contains(QStringLiteral("такої папки")))
        << error.toStdString();

    QTemporaryDir fine;
    Journal fresh(Path(fine));
    ASSERT_TRUE(fresh.readyToWrite(&error)) << error.toStdString();
    // On a fresh path, `readyToWrite` already creates the file with its header marker before any
    // record is written.
    EXPECT_EQ(ReadAll(Path(fine)).left(4), QByteArray("MRVJ"));
}

namespace {

// Builds a pupil with only the fields that matching uses.
TPupil Pupil(const QString& fio, const QString& reg, const QString& seria, const QString& number) {
    TPupil p;
    p.FIO = fio;
    p.RegNum = reg;
    p.Seria = seria;
    p.Number = number;
    return p;
}

} // namespace

TEST(PrintedState, GraduatesAreMatchedBySeriesAndNumberElseByRegistrationAndName) {
    JournalEntry withSeria = Printed(1);
    JournalEntry withoutSeria = Printed(2, bsBack);
    // This entry has no series or number, so it can only be matched by registration number and
    // name.
    withoutSeria.Seria.clear();
    withoutSeria.Number.clear();
    const PrintedState state({withSeria, withoutSeria});
    struct Case {
        const char* name;
        TPupil pupil;
        bool spread;
        bool back;
    };
    const Case cases[] = {
        {"same series and number, other name", Pupil("Інше Ім'я", "77", " ВК ", "100001"), true, false},
        {"same name and number, other blank", Pupil(withSeria.FIO, "1", "ВК", "999999"), false, false},
        {"no series: registration and name", Pupil(withSeria.FIO, "1", "", ""), true, false},
        {"name written with other blanks and case",
         Pupil(QStringLiteral("  шевченко  Тарас Григорович 2"), "2", "", ""), false, true},
        {"a blank for the one recorded without", Pupil(withoutSeria.FIO, "2", "ВК", "100002"), false, true},
        {"same name, other registration number", Pupil(withoutSeria.FIO, "3", "", ""), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PupilMarks marks = state.marksFor(c.pupil);
        EXPECT_EQ(marks.spread.printed, c.spread);
        EXPECT_EQ(marks.back.printed, c.back);
        // `EntryMatches` must agree with `PrintedState`: some entry matches exactly when some face
        // is marked printed.
        EXPECT_EQ(EntryMatches(withSeria, c.pupil) || EntryMatches(withoutSeria, c.pupil),
                  c.spread || c.back);
    }
}

TEST(PrintedState, AFailureShowsUntilPrintedAndASpoiledMarkReopensTheFace) {
    const TPupil pupil = Pupil(Printed(1).FIO, "1", "ВК", "100001");
    std::vector<JournalEntry> entries{Printed(1, bsSpread, JournalEntry::Result::Failed)};
    // A failure alone leaves the face unprinted, marked failed and carrying the failure's reason.
    FaceMark mark = PrintedState(entries).marksFor(pupil).spread;
    EXPECT_FALSE(mark.printed);
    EXPECT_TRUE(mark.failed());
    EXPECT_EQ(mark.lastReason, QStringLiteral("закінчився папір"));

    JournalEntry printed = Printed(1);
    printed.id = QStringLiteral("again");
    entries.push_back(printed);
    mark = PrintedState(entries).marksFor(pupil).spread;
    // A later print clears the failed mark.
    EXPECT_TRUE(mark.printed);
    EXPECT_FALSE(mark.failed());
    // After one failure and one print, `countingPrint` is expected to be 1.
    EXPECT_EQ(mark.countingPrint, 1);

    // Spoiling the print reopens the spread. It is then neither printed nor failed, even though a
    // failure came before the print.
    entries.push_back(SpoiledMark(printed, QString()));
    const PupilMarks marks = PrintedState(entries).marksFor(pupil);
    EXPECT_FALSE(marks.spread.printed);
    EXPECT_FALSE(marks.spread.failed());
    EXPECT_FALSE(marks.back.printed);

    JournalEntry handed = Printed(1, bsBack, JournalEntry::Result::Handed);
    entries.push_back(handed);
    // A Handed result counts as printed for the back face.
    EXPECT_TRUE(PrintedState(entries).marksFor(pupil).back.printed);
}

// The commands of the journal: a damaged journal is said on standard error once, the documents are
// written, a wrong word is a usage error.
TEST(JournalCommand, ShowsExportsAndSaysADamagedJournalOnce) {
    const QString path = JournalPath(QStringLiteral("2024"));
    const std::vector<qint64> sizes = WriteJournal(path, 3);
    QByteArray bytes = ReadAll(path);
    // Flips one bit inside the second record. `show` should then list records 1 and 3 and report
    // the damage, including the aside copy's name.
    bytes[sizes[0] + 40] = char(bytes[sizes[0] + 40] ^ 0x10);
    ASSERT_TRUE(WriteAll(path, bytes));
    const QString year = QStringLiteral("--year");
    const CliRun first =
        RunMarvuta({QStringLiteral("journal"), QStringLiteral("show"), year, QStringLiteral("2024")});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.err.contains(QStringLiteral("пошкоджений")) &&
                first.err.contains(QStringLiteral(".damaged-")))
        << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(Printed(1).FIO) && first.out.contains(Printed(3).FIO) &&
                !first.out.contains(Printed(2).FIO))
        << first.out.toStdString();
    const CliRun second =
        RunMarvuta({QStringLiteral("journal"), QStringLiteral("show"), year, QStringLiteral("2024")});
    // The second run sees the already repaired journal, so it prints nothing on standard error.
    EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();

    QTemporaryDir dir;
    // Each item is "kind:file name", split on the colon. Each export must succeed and write a
    // non-empty file.
    for (const char* what : {"register:r.pdf", "register:r.xlsx", "spoiled:a.pdf"}) {
        const QStringList parts = QString::fromLatin1(what).split(QLatin1Char(':'));
        const QString file = dir.filePath(parts.at(1));
        const CliRun run = RunMarvuta({QStringLiteral("journal"), QStringLiteral("export"), parts.at(0), file,
                                       year, QStringLiteral("2024")});
        EXPECT_EQ(run.exitCode, 0) << what << run.err.toStdString();
        EXPECT_TRUE(QFileInfo(file).size() > 0) << what;
    }
    // Spoiled records exported to xlsx, an unknown export kind and an unknown subcommand must each
    // exit with 2, the usage-error code.
    for (const QStringList& wrong : {QStringList{QStringLiteral("export"), QStringLiteral("spoiled"),
                                                 dir.filePath(QStringLiteral("a.xlsx"))},
                                     QStringList{QStringLiteral("export"), QStringLiteral("list"),
                                                 dir.filePath(QStringLiteral("a.pdf"))},
                                     QStringList{QStringLiteral("drop")}}) {
        const CliRun run = RunMarvuta(QStringList{QStringLiteral("journal")} + wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
    }

    // A journal that cannot be read is a failure, not an empty journal; a newer one stays as it is.
    const QString newerPath = JournalPath(QStringLiteral("2025"));
    WriteJournal(newerPath, 1);
    QByteArray newer = ReadAll(newerPath);
    // The 2025 journal gets an unsigned version above the current one.
    newer[4] = char(0x81);
    ASSERT_TRUE(WriteAll(newerPath, newer));
    // The 2026 journal path is made a folder, so it cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(JournalPath(QStringLiteral("2026"))));
    for (const char* y : {"2025", "2026"}) {
        const CliRun run =
            RunMarvuta({QStringLiteral("journal"), QStringLiteral("show"), year, QLatin1String(y)});
        // Both cases fail with exit code 1 and name the journal on standard error, instead of
        // showing an empty journal.
        EXPECT_EQ(run.exitCode, 1) << y;
        EXPECT_FALSE(run.out.contains(QStringLiteral("записів: 0"))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Журнал друку"))) << run.err.toStdString();
    }
    // Showing the newer journal leaves its bytes untouched.
    EXPECT_EQ(ReadAll(newerPath), newer);
}

// The blank a face went onto is recorded; a record written before it was has none, and says none.
TEST(Journal, TheBlanksClassComesBackAndAnOlderRecordHasNone) {
    JournalEntry old = Printed(1);
    // An entry without a mode is encoded with no "class" member at all.
    EXPECT_FALSE(EncodeEntry(old).contains(QStringLiteral("class")));
    for (const TClassMode mode : {cm9, cm11, cm11_Old}) {
        JournalEntry e = Printed(1);
        e.mode = mode;
        const std::optional<JournalEntry> back = DecodeEntry(EncodeEntry(e));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->mode, mode);
    }
    // Decoding such an entry gives an empty optional, not a default class.
    EXPECT_FALSE(DecodeEntry(EncodeEntry(old))->mode.has_value());
    EXPECT_EQ(JournalTexts::ClassNumber(cm11_Old), QStringLiteral("11"));
}

// `journal show` names a face whose end is unknown, and a spoiled mark as a sheet written off.
TEST(JournalCommand, ShowsAFaceLeftUnknownAndASheetWrittenOff) {
    Journal journal(JournalPath(QStringLiteral("2024")));
    QString error;
    const JournalEntry pending = Printed(1, bsSpread, JournalEntry::Result::Pending);
    ASSERT_TRUE(journal.append(pending, &error)) << error.toStdString();
    ASSERT_TRUE(journal.append(SpoiledMark(Printed(2), QStringLiteral("перекіс")), &error));
    const CliRun run = RunMarvuta({QStringLiteral("journal"), QStringLiteral("show"),
                                   QStringLiteral("--year"), QStringLiteral("2024")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("невідомо")) && lines[1].contains(pending.FIO))
        << run.out.toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("бланк списано як зіпсований")) &&
                lines[2].contains(QStringLiteral("перекіс")))
        << run.out.toStdString();
    const CliRun json =
        RunMarvuta({QStringLiteral("journal"), QStringLiteral("show"), QStringLiteral("--json"),
                    QStringLiteral("--year"), QStringLiteral("2024")});
    EXPECT_TRUE(json.out.contains(QStringLiteral("\"result\": \"unknown\""))) << json.out.toStdString();
}

// `journal show --json` writes, byte for byte, the document of the entries' values: every kind and
// outcome, a face settled later, optional members present and absent, texts that need escaping.
TEST(JournalCommand, JsonIsTheDocumentOfTheEntries) {
    const QString year = QStringLiteral("2031");
    {
        Journal journal(JournalPath(year));
        QString error;
        std::vector<JournalEntry> entries;
        for (const JournalEntry::Result result :
             {JournalEntry::Result::Printed, JournalEntry::Result::Failed, JournalEntry::Result::Stopped,
              JournalEntry::Result::Handed, JournalEntry::Result::Pending})
            for (const TBlankSide face : {bsSpread, bsBack})
                entries.push_back(Printed(int(entries.size()), face, result));
        entries[0].mode = cm11_Old;
        entries[1].mode = cm9;
        // This reason mixes CRLF, a tab, quotes, a backslash, a control character and a character
        // outside the BMP, to exercise JSON escaping.
        entries[2].reason = QStringLiteral("рядок 1\r\nрядок 2\t\"лапки\" \\ \x01 \U0001F5A8");
        // Entries 3 to 6 each drop or empty one optional member, so the JSON has to cover both
        // present and absent members.
        entries[3].groups.clear();
        entries[4].FIO = QStringLiteral("О'Браєн-Коваль «Ґеник» \u2028");
        entries[5].issueDate = QDate();
        entries[6].printer = QString();
        entries.push_back(SpoiledMark(entries[0], QStringLiteral("перекіс, \"зім'ято\"")));
        entries.push_back(SpoiledMark(entries[1], QString()));
        ASSERT_TRUE(journal.append(entries, &error)) << error.toStdString();
        // Entry 8 is the pending spread. It is settled with an extra "user" argument, and the
        // expected document is built after this settle.
        ASSERT_TRUE(journal.settle(entries[8].id, JournalEntry::Result::Failed, QStringLiteral("застряг"),
                                   &error, QStringLiteral("user")))
            << error.toStdString();
    }
    const Journal journal(JournalPath(year));
    // There are ten entries and two spoiled marks. Settling did not add to the count.
    ASSERT_EQ(journal.entries().size(), 12u);
    QJsonArray entries;
    for (const JournalEntry& e : journal.entries())
        entries.append(EntryJson(e));
    // The expected output is built from `EntryJson` and the journal's own path with indented Qt
    // JSON. The command must produce the same bytes.
    const QByteArray expected =
        QJsonDocument(QJsonObject{{"year", year}, {"file", journal.path()}, {"entries", entries}})
            .toJson(QJsonDocument::Indented);
    const CliRun run = RunMarvuta({QStringLiteral("journal"), QStringLiteral("show"),
                                   QStringLiteral("--json"), QStringLiteral("--year"), year});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toUtf8().toStdString(), expected.toStdString());
}

// An entry's time is written as Qt writes it in UTC with milliseconds, in every year.
TEST(Journal, AnEntrysTimeIsWrittenAsQtWritesIt) {
    // The instants include zero, small, typical, very large and negative values.
    const qint64 instants[] = {0, 7, 999, 1718000000123, 253402300799999, 253402300800000, -1};
    for (const qint64 ms : instants) {
        JournalEntry e;
        e.id = QStringLiteral("x");
        for (const QDateTime& when : {QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC),
                                      QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, 3 * 3600)}) {
            e.when = when;
            EXPECT_EQ(EntryJson(e).value(QStringLiteral("when")).toString(),
                      when.toUTC().toString(Qt::ISODateWithMs))
                << ms;
        }
    }
}
