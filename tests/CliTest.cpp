#include "support/MarvutaProcess.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Cli, VersionAndHelp) {
    const CliRun version = RunMarvuta({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "11.1\n");
    const CliRun help = RunMarvuta({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("marvuta check")) << help.out.toStdString();
}

// A command run as root or from a service (no XDG_RUNTIME_DIR) prints nothing the user did not
// cause; a real problem still reaches standard error.
TEST(Cli, NoRuntimeDirNoticeOnStandardError) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const CliRun ok = RunMarvuta({"check", kNinth}, env);
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.err, QString()) << ok.err.toStdString();
    const CliRun bad = RunMarvuta({"check", QStringLiteral(MARVUTA_FIXTURES "/reader/bad/text.xlsx")}, env);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(bad.err.contains("XDG_RUNTIME_DIR")) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("Файл пошкоджений або має невірний формат")) << bad.err.toStdString();
}

#ifdef __linux__
// Every run loads what the program links; the spooler's library and all it pulls in (TLS,
// Kerberos, service discovery) wait for the first print, so `check` does not pay for them.
TEST(Cli, StartingLoadsNoSpoolerLibrary) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The dynamic loader lists the libraries it would load, and stops there.
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    const CliRun run = RunMarvuta({"--version"}, env);
    ASSERT_TRUE(run.out.contains("libQt6Core")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("libcups")) << run.out.toStdString();
}

// The libraries a whole run loads, those opened on demand included, as the dynamic loader lists
// them on standard error.
static QString LoadedLibraries(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return RunMarvuta(args, env).err;
}

// The commands that read a sheet or the stores and write files start without Widgets, the print
// module and Network (and all these pull in); a printer loads them with the window's module.
TEST(Cli, CommandsLoadOnlyWhatTheyUse) {
    const char* const heavy[] = {"libQt6Widgets", "libQt6PrintSupport", "libQt6Network", "libcups",
                                 "marvuta-window"};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("one.pdf"));
    const QStringList lean[] = {
        {"check", kNinth},   {"check", kNinth, "--json"},   {"settings", "show"},
        {"journal", "show"}, {"journal", "show", "--json"}, {"print", kNinth, "--pupil", "1", "--out", pdf},
    };
    for (const QStringList& args : lean) {
        const QString loaded = LoadedLibraries(args);
        ASSERT_TRUE(loaded.contains("libQt6Gui")) << args.join(' ').toStdString() << loaded.toStdString();
        for (const char* library : heavy)
            EXPECT_FALSE(loaded.contains(library)) << args.join(' ').toStdString() << " loads " << library;
    }
    EXPECT_TRUE(QFileInfo(pdf).size() > 0) << "print --out wrote no PDF";
    const QString printing = LoadedLibraries({"print", kNinth, "--printer", "nowhere"});
    EXPECT_TRUE(printing.contains("marvuta-window")) << printing.toStdString();
    EXPECT_TRUE(printing.contains("libQt6PrintSupport")) << printing.toStdString();
}
#endif

// Problems about one cell carry it in A1 form; the other problems keep their keys only.
TEST(Cli, CheckJsonNamesTheCellOfAProblem) {
    struct Case {
        const char* file;
        int exitCode;
        const char* kind;
        const char* cell;
    } cases[] = {
        {"error_read.xlsx", 1, "cell-error", "H5"},
        {"error_read.xls", 1, "cell-error", "H5"},
        {"formula_unsaved.ods", 0, "formula-without-value", "L5"},
    };
    for (const Case& c : cases) {
        const CliRun run =
            RunMarvuta({"check", QStringLiteral(MARVUTA_FIXTURES "/reader/sheets/") + c.file, "--json"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.file;
        const QJsonArray problems = QJsonDocument::fromJson(run.out.toUtf8()).object()["problems"].toArray();
        ASSERT_EQ(problems.size(), 1) << c.file << run.out.toStdString();
        const QJsonObject p = problems[0].toObject();
        EXPECT_EQ(p["kind"].toString(), c.kind) << c.file;
        EXPECT_EQ(p["cell"].toString(), c.cell) << c.file;
        EXPECT_TRUE(p["message"].toString().startsWith(QStringLiteral("Комірка ") + c.cell)) << c.file;
    }
    const CliRun format =
        RunMarvuta({"check", QStringLiteral(MARVUTA_FIXTURES "/reader/bad/text.xlsx"), "--json"});
    const QJsonObject p =
        QJsonDocument::fromJson(format.out.toUtf8()).object()["problems"].toArray()[0].toObject();
    EXPECT_EQ(p["kind"].toString(), "format");
    EXPECT_FALSE(p.contains("cell"));
}

// The JSON report is written as it is made; its text stays the one QJsonDocument writes for the
// same values, for sheets that import, import with warnings and fail.
TEST(Cli, CheckJsonIsTheDocumentsOwnText) {
    const QString sheets = QStringLiteral(MARVUTA_FIXTURES "/reader/sheets/");
    for (const QString& file : {kNinth, kEleventh, sheets + "formula_unsaved.ods", sheets + "error_read.xls",
                                QStringLiteral(MARVUTA_FIXTURES "/reader/bad/text.xlsx")}) {
        const CliRun run = RunMarvuta({"check", file, "--json"});
        const QByteArray out = run.out.toUtf8();
        const QJsonDocument parsed = QJsonDocument::fromJson(out);
        ASSERT_TRUE(parsed.isObject()) << file.toStdString();
        EXPECT_EQ(parsed.toJson(QJsonDocument::Indented).toStdString(), out.toStdString())
            << file.toStdString();
    }
}
