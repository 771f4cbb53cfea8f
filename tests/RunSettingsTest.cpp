#include "session/RunSettings.h"
#include "app/CheckCommand.h"
#include "app/PrintCommand.h"
#include "layout/LayoutFile.h"
#include "store/SettingsStore.h"
#include "support/FileBytes.h"
#include "support/MarvutaProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QStringList DamagedCopies() {
    return QDir(DataFolder()).entryList({QStringLiteral("common.dat.damaged-*")}, QDir::Files);
}

// A store with a school name, the old blank and a layout file of its own.
StoredSettings SchoolStore(const QString& layoutPath) {
    StoredSettings s;
    s.Shared.FSchoolName_9.FLine1 = QStringLiteral("Житомирського ліцею № 25");
    s.LastFileName = layoutPath;
    s.Correction.SetCorrection(1.5f, -0.5f);
    return s;
}

QByteArray Damaged(QByteArray sealed) {
    sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 0x01);
    return sealed;
}

} // namespace

// One flipped byte loses nothing unseen: the store is kept aside under a dated name, said once,
// defaults are in use, and the next write does not replace what was kept.
TEST(RunSettings, ADamagedStoreIsKeptAsideAndSaidOnce) {
    QString error;
    ASSERT_TRUE(WriteStoredSettings(SchoolStore({}), &error));
    const QByteArray damaged = Damaged(ReadAll(StoreFilePath()));
    const QByteArray truncated = ReadAll(StoreFilePath()).left(30);
    for (const QByteArray& bytes : {damaged, truncated}) {
        for (const QString& old : DamagedCopies())
            QFile::remove(DataFolder() + old);
        ASSERT_TRUE(WriteAll(StoreFilePath(), bytes));

        const auto run = LoadRunSettings({}, &error);
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->settings.Shared.FSchoolName_9.FLine1.isEmpty()) << "defaults in use";
        ASSERT_EQ(run->notices.size(), 1u);
        EXPECT_EQ(run->notices[0].kind, RunNotice::Kind::StoreDamaged);
        const QStringList copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(run->notices[0].text.contains(copies[0])) << run->notices[0].text.toStdString();
        EXPECT_EQ(ReadAll(DataFolder() + copies[0]), bytes);

        EXPECT_TRUE(LoadRunSettings({}, &error)->notices.empty()) << "said once";
        ASSERT_TRUE(WriteStoredSettings(StoredSettings(), &error));
        EXPECT_EQ(ReadAll(DataFolder() + copies[0]), bytes) << "the copy outlives the next write";
    }
}

// A write never replaces a store it could not read, even when no read came first.
TEST(RunSettings, AWriteKeepsAnUnreadStoreWhole) {
    const QByteArray foreign("MRVS\x01 not a sealed store at all, but someone's file");
    ASSERT_TRUE(WriteAll(StoreFilePath(), foreign));
    QString error;
    ASSERT_TRUE(WriteStoredSettings(StoredSettings(), &error)) << error.toStdString();
    ASSERT_EQ(DamagedCopies().size(), 1);
    EXPECT_EQ(ReadAll(DataFolder() + DamagedCopies()[0]), foreign);
    EXPECT_EQ(ReadStore().state, StoreReading::State::Read);

    // One the system will not even let us open stays as it is, and the write says why.
    QFile::remove(StoreFilePath());
    ASSERT_TRUE(QDir().mkdir(StoreFilePath()));
    EXPECT_FALSE(WriteStoredSettings(StoredSettings(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("не перезаписано"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(StoreFilePath()).isDir());
    const StoreReading reading = ReadStore();
    EXPECT_EQ(reading.state, StoreReading::State::Unreadable);
    EXPECT_FALSE(reading.notice().isEmpty());
}

TEST(RunSettings, DamagedStoreNamesNeverCollide) {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("common.dat"));
    const QDateTime when(QDate(2026, 5, 31), QTime(9, 5, 7));
    const QString first = DamagedStoreName(store, when);
    EXPECT_EQ(first, store + QStringLiteral(".damaged-2026-05-31-090507"));
    ASSERT_TRUE(WriteAll(first, "x"));
    EXPECT_EQ(DamagedStoreName(store, when), first + QStringLiteral("-2"));
}

namespace {

struct Inputs {
    const char* name;
    bool damagedStore = false;
    const char* storedLayout = nullptr; // "good", "gone" or "broken"
    const char* shared = nullptr;       // the text of a --shared file
    const char* layout = nullptr;       // --layout: "good" or "gone"
    bool oldBlank = false;
};

struct Fixture {
    QTemporaryDir dir;
    QString good = dir.filePath(QStringLiteral("school.blf"));
    QString gone = dir.filePath(QStringLiteral("deleted.blf"));
    QString broken = dir.filePath(QStringLiteral("broken.blf"));
    QString shared = dir.filePath(QStringLiteral("shared.ini"));

    Fixture() {
        // The series line moved far right: every graduate's series no longer fits the blank.
        WriteAll(good, "[SeriaLine]\r\nX=208\r\nY=25.5\r\n");
        WriteAll(broken, QByteArray("[SeriaLine]\r\n\0\0\0", 16));
    }
    QString Path(const char* which) const {
        const QString w = QString::fromLatin1(which);
        return w == QLatin1String("good") ? good : w == QLatin1String("gone") ? gone : broken;
    }
    // Arranges the store and the files, and gives the command-line arguments of the run.
    QStringList Arrange(const Inputs& in) {
        QFile::remove(StoreFilePath());
        for (const QString& old : DamagedCopies())
            QFile::remove(DataFolder() + old);
        QString error;
        WriteStoredSettings(SchoolStore(in.storedLayout ? Path(in.storedLayout) : QString()), &error);
        if (in.damagedStore)
            WriteAll(StoreFilePath(), Damaged(ReadAll(StoreFilePath())));
        QStringList args;
        if (in.shared) {
            WriteAll(shared, in.shared);
            args << QStringLiteral("--shared") << shared;
        }
        if (in.layout)
            args << QStringLiteral("--layout") << Path(in.layout);
        if (in.oldBlank)
            args << QStringLiteral("--old-blank");
        return args;
    }
};

const Inputs kRuns[] = {
    {"store as it is"},
    {"damaged store", true},
    {"stored layout", false, "good"},
    {"stored layout deleted", false, "gone"},
    {"stored layout no longer reads", false, "broken"},
    {"damaged store and --layout", true, nullptr, nullptr, "good"},
    {"--layout over a broken stored one", false, "broken", nullptr, "good"},
    {"--shared with the old blank", false, nullptr, "[BlankSettings]\nOldBlank=1\n"},
    {"--shared school name", false, nullptr, "[SchoolName]\nLine1_9=Ліцею № 3\n"},
    {"--old-blank", false, nullptr, nullptr, nullptr, true},
    {"--layout missing", false, nullptr, nullptr, "gone"},
    {"--shared bad value", false, nullptr, "[CommonData]\nIssueDate=31.02.2023\n"},
};

} // namespace

// The loader settles each run from the store and this run's overrides, with a notice for what the
// user must hear and an error for an override that cannot be used.
TEST(RunSettings, EachInputSettlesTheRun) {
    struct Expected {
        bool loads;
        const char* school;
        bool oldBlank;
        bool layoutFromFile;
        std::vector<RunNotice::Kind> notices;
    };
    using K = RunNotice::Kind;
    const Expected expected[] = {
        {true, "Житомирського ліцею № 25", false, false, {}},
        {true, "", false, false, {K::StoreDamaged}},
        {true, "Житомирського ліцею № 25", false, true, {}},
        {true, "Житомирського ліцею № 25", false, false, {K::LayoutMissing}},
        {true, "Житомирського ліцею № 25", false, false, {K::LayoutUnreadable}},
        {true, "", false, true, {K::StoreDamaged}},
        {true, "Житомирського ліцею № 25", false, true, {}},
        {true, "Житомирського ліцею № 25", true, false, {}},
        {true, "Ліцею № 3", false, false, {}},
        {true, "Житомирського ліцею № 25", true, false, {}},
        {false, "", false, false, {}},
        {false, "", false, false, {}},
    };
    static_assert(std::size(expected) == std::size(kRuns));
    Fixture f;
    for (size_t i = 0; i < std::size(kRuns); ++i) {
        const Inputs& in = kRuns[i];
        const Expected& e = expected[i];
        f.Arrange(in);
        RunOverrides overrides;
        overrides.sharedPath = in.shared ? f.shared : QString();
        overrides.layoutPath = in.layout ? f.Path(in.layout) : QString();
        overrides.oldBlank = in.oldBlank;
        QString error;
        const auto run = LoadRunSettings(overrides, &error);
        ASSERT_EQ(bool(run), e.loads) << in.name << ": " << error.toStdString();
        if (!run) {
            EXPECT_FALSE(error.isEmpty()) << in.name;
            continue;
        }
        EXPECT_EQ(run->settings.Shared.FSchoolName_9.FLine1, QString::fromUtf8(e.school)) << in.name;
        EXPECT_EQ(run->settings.OldBlank, e.oldBlank) << in.name;
        EXPECT_EQ(run->layoutFromFile, e.layoutFromFile) << in.name;
        EXPECT_EQ(run->layout.Line(u"SeriaLine").X == 208, e.layoutFromFile) << in.name;
        std::vector<K> kinds;
        for (const RunNotice& n : run->notices)
            kinds.push_back(n.kind);
        EXPECT_EQ(kinds, e.notices) << in.name;
        if (in.storedLayout && !in.damagedStore) {
            EXPECT_EQ(run->settings.LastFileName, f.Path(in.storedLayout)) << "a stale path stays named";
            // A gone file is made again by the next save; one that is there and does not read is
            // neither named in the caption nor replaced by a save of the default layout.
            const bool unreadable = std::find(kinds.begin(), kinds.end(), K::LayoutUnreadable) != kinds.end();
            if (!in.layout) {
                EXPECT_EQ(run->layoutPath(), unreadable ? QString() : f.Path(in.storedLayout)) << in.name;
            }
        }
    }
}

namespace {

struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

template <class Command> CommandRun RunCommand(Command command, const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// The lines of a command's output that say what it settled: the notices and errors, and the texts
// of the first graduate's spread that will not fit the blank, wherever the command lists them.
QStringList Settled(const QString& text) {
    static const QRegularExpression firstSpread(QStringLiteral("^1\\. .*, розворот: "));
    // A damaged store is kept aside under the second it was found, and the two commands run
    // in different seconds (or in one, and then the second gets "-2").
    static const QRegularExpression keptAt(QStringLiteral("\\.damaged-[0-9-]+"));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed().replace(keptAt, QStringLiteral(".damaged-…"));
        const bool notice = l.startsWith(QStringLiteral("Увага: ")) &&
                            !l.contains(QStringLiteral("навчального закладу")) &&
                            !l.contains(QStringLiteral("не все вміститься")) &&
                            !l.contains(QStringLiteral("Times New Roman"));
        if (notice || l.startsWith(QStringLiteral("Помилка: ")) || firstSpread.match(l).hasMatch())
            lines << l;
    }
    lines.sort();
    return lines;
}

} // namespace

// `check` and `print` given the same store, files and options settle the same run: the same
// notices, the same errors, the same texts that will not fit the blank.
TEST(RunSettings, CheckAndPrintSettleAlike) {
    Fixture f;
    const QString pdf = f.dir.filePath(QStringLiteral("out.pdf"));
    for (const Inputs& in : kRuns) {
        const QStringList overrides = f.Arrange(in);
        const CommandRun check = RunCommand(RunCheckCommand, QStringList{kNinth} + overrides);
        f.Arrange(in);
        const CommandRun print = RunCommand(
            [](const QStringList& a, QTextStream& o, QTextStream& e) { return RunPrintCommand(a, o, e); },
            QStringList{kNinth, QStringLiteral("--out"), pdf, QStringLiteral("--pupil"),
                        QStringLiteral("1")} +
                overrides);
        EXPECT_EQ(check.exitCode, print.exitCode) << in.name << "\n"
                                                  << check.err.toStdString() << print.err.toStdString();
        const QStringList checked = Settled(check.out + check.err);
        const auto good = [](const char* which) { return which && QLatin1String(which) == "good"; };
        if (good(in.layout) || (good(in.storedLayout) && !in.damagedStore)) {
            EXPECT_FALSE(checked.filter(QStringLiteral("розворот")).isEmpty()) << in.name;
        }
        EXPECT_EQ(checked, Settled(print.err)) << in.name << "\ncheck:\n"
                                               << (check.out + check.err).toStdString() << "\nprint:\n"
                                               << print.err.toStdString();
    }
}

// The options are read the same way by both: a value that looks like an option is a forgotten
// value, and --help is help.
TEST(RunSettings, CheckReadsItsOptionsLikePrint) {
    const CommandRun help = RunCommand(RunCheckCommand, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("marvuta check"))) << help.out.toStdString();
    const CommandRun forgotten =
        RunCommand(RunCheckCommand, {kNinth, QStringLiteral("--layout"), QStringLiteral("--json")});
    EXPECT_EQ(forgotten.exitCode, 2);
    EXPECT_TRUE(forgotten.err.contains(QStringLiteral("--layout потребує значення")))
        << forgotten.err.toStdString();
}
