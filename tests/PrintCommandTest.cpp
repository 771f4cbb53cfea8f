/*
 * Runs the program's "print" subcommand as a separate process through RunMarvuta, then checks its
 * exit code, standard output, standard error and the PDF it writes. Usage errors are expected to
 * exit 2, run-time errors 1 and success 0. In every failing case no output file and no partial
 * file may be left behind. Tests that read page text back use PdfProbe and skip when pdftotext
 * cannot be found.
 */
#include "app/PrintCommand.h"
#include "layout/Layout.h"
#include "session/StoredSettings.h"
#include "support/FileBytes.h"
#include "support/MarvutaProcess.h"
#include "support/PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using PrintRun = CliRun;

// Prepends "print" to the arguments. Only a non-empty cupsServer changes the environment;
// otherwise a default-constructed QProcessEnvironment is handed on. No test here passes a server.
PrintRun Print(const QStringList& args, const QString& cupsServer = {}) {
    QProcessEnvironment env;
    if (!cupsServer.isEmpty()) {
        // The system environment is copied first, so that adding CUPS_SERVER keeps every other
        // variable of the calling process.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    }
    return RunMarvuta(QStringList{QStringLiteral("print")} + args, env);
}

} // namespace

// --help must exit 0 and list the --side choices. Each malformed command line must exit 2 with the
// quoted fragment on standard error. The same "або --out" message covers both giving neither
// --printer nor --out and giving both.
TEST(PrintCommand, HelpAndUsageErrors) {
    const PrintRun help = Print({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("--side spread|back|both"))) << help.out.toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{}, "Не вказано оціночну відомість"},
        {{kNinth}, "або --out"},
        {{kNinth, "--out", pdf, "--printer", "P"}, "або --out"},
        {{kNinth, "--out", pdf, "--side", "front"}, "«front»"},
        {{kNinth, "--out", pdf, "--pupil", "0"}, "«0»"},
        {{kNinth, "--out", pdf, "--pupil", "два"}, "«два»"},
        {{kNinth, "--out"}, "--out потребує значення"},
        {{kNinth, "--out", pdf, "--colour"}, "Невідомий параметр: --colour"},
    };
    // Every case shares one pdf path, so the final check proves that no case, including the ones
    // that name --out, created the file.
    for (const Case& c : cases) {
        const PrintRun run = Print(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// Each case gets past argument parsing but fails while running, so it must exit 1 with its
// fragment on standard error. The last case has no --out at all and must still leave the shared
// path absent.
TEST(PrintCommand, ErrorsExitOneWithAMessageAndNoFile) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    // An impossible date, 31 February, makes loading the shared data fail with a message naming
    // IssueDate.
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("bad.ini")), "[CommonData]\nIssueDate=31.02.2023\n"));
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{dir.filePath(QStringLiteral("none.xlsx")), "--out", pdf}, "Помилка:"},
        {{kNinth, "--out", pdf, "--pupil", "99"}, "Немає випускника № 99"},
        {{kNinth, "--out", pdf, "--layout", dir.filePath(QStringLiteral("none.blf"))}, "не знайдено"},
        {{kNinth, "--out", pdf, "--shared", dir.filePath(QStringLiteral("bad.ini"))}, "IssueDate"},
        {{kNinth, "--out", pdf, "--shared", dir.filePath(QStringLiteral("none.ini"))}, "Помилка:"},
        {{kNinth, "--out", dir.filePath(QStringLiteral("missing/x.pdf"))}, "Не вдалося створити файл"},
        {{kNinth, "--printer", "MarvutaNoSuchQueue"}, "Помилка:"},
    };
    for (const Case& c : cases) {
        const PrintRun run = Print(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // After all cases no file with ".part" in its name, hidden ones included, may remain in the
    // directory.
    EXPECT_TRUE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")).isEmpty());
}

// With --side both, the output for kEleventh is 48 pages: 24 spreads followed by 24 back sides. So
// pages[0] is the first graduate's spread, pages[23] is the last spread and pages[24] is the first
// back side. The second run checks that --pupil selects a single spread and that --layout moves
// the series line.
TEST(PrintCommand, PagesSidesPupilSharedDataAndLayout) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): pages not read back";
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared.ini"));
    ASSERT_TRUE(WriteAll(
        shared, "[CommonData]\nIssueDate=30.06.2023\nGod=23\nDirector=Олена КОВАЛЬЧУК\n"
                "[SchoolName]\nLine1_9=Житомирського ліцею № 25\nLine1_11=Житомирському ліцеї № 25\n"));
    const QString layout = dir.filePath(QStringLiteral("moved.blf"));
    // Only the SeriaLine section is given, with CRLF line endings and a fractional Y, so parsing
    // of both is exercised.
    ASSERT_TRUE(WriteAll(layout, "[SeriaLine]\r\nX=41\r\nY=25.5\r\n"));

    // Every graduate's spread, then every back side.
    const QString all = dir.filePath(QStringLiteral("all.pdf"));
    PrintRun run = Print({kEleventh, QStringLiteral("--out"), all, QStringLiteral("--side"),
                          QStringLiteral("both"), QStringLiteral("--shared"), shared});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Надруковано сторінок: 48"))) << run.out.toStdString();
    // The shared file supplies the school name for both grades, so the missing-name warning must
    // not appear.
    EXPECT_FALSE(run.err.contains(QStringLiteral("навчального закладу"))) << run.err.toStdString();
    const auto pages = PdfProbe::WordsByPage(all);
    ASSERT_EQ(pages.size(), 48u);
    const auto has = [](const std::vector<PdfProbe::Word>& words, const char* text) {
        return std::any_of(words.begin(), words.end(),
                           [&](const PdfProbe::Word& w) { return w.text == QString::fromUtf8(text); });
    };
    EXPECT_TRUE(has(pages[0], "Бондаренко")) << "spread of the first graduate first";
    EXPECT_TRUE(has(pages[0], "02187640"));
    EXPECT_TRUE(has(pages[23], "НР"));
    EXPECT_TRUE(has(pages[24], "КОВАЛЬЧУК")) << "then the back sides";
    EXPECT_FALSE(has(pages[24], "Бондаренко"));

    // One graduate's spread on a moved series line; the missing school name is only reported.
    const QString one = dir.filePath(QStringLiteral("one.pdf"));
    // No --shared is given here, so the missing school name is only warned about on standard
    // error, and the run still exits 0.
    run = Print({kNinth, QStringLiteral("--out"), one, QStringLiteral("--pupil"), QStringLiteral("2"),
                 QStringLiteral("--layout"), layout});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("відсутня назва навчального закладу")))
        << run.err.toStdString();
    const auto spread = PdfProbe::WordsByPage(one);
    ASSERT_EQ(spread.size(), 1u);
    // The series follows the layout file: one millimetre after X 41, on Y 25.5.
    const auto series = std::find_if(spread[0].begin(), spread[0].end(),
                                     [](const PdfProbe::Word& w) { return w.text == QStringLiteral("ВА"); });
    ASSERT_NE(series, spread[0].end());
    // Word coordinates come in points and are converted to millimetres. The series text starts one
    // millimetre right of the line's X, so X 41 is read back as 42, and the word box's lower edge
    // sits on Y.
    EXPECT_NEAR(series->xMin * PdfProbe::MmPerPt, 42.0, 0.05) << series->text.toStdString();
    EXPECT_NEAR(series->yMax * PdfProbe::MmPerPt, 25.5, 0.05) << series->text.toStdString();
}

// print --out follows the window's rule: a PDF carries the stored printer correction, a proof none;
// and the help says so.
TEST(PrintCommand, APdfCarriesTheStoredCorrectionAndAProofNone) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): pages not read back";
    // The correction is written to the stored settings before the runs, so that the print
    // processes below find it.
    StoredSettings stored;
    stored.Correction.SetCorrection(2.0f, -1.5f);
    QString error;
    ASSERT_TRUE(WriteStoredSettings(stored, &error)) << error.toStdString();
    QTemporaryDir dir;
    const Layout layout;
    // The expected positions come from the default layout's SeriaLine, so the test follows
    // whatever values that layout holds.
    const TImgLine& seria = layout.Line(u"SeriaLine");
    const struct {
        bool proof;
        double dx, dy;
    } cases[] = {{false, 2.0, -1.5}, {true, 0.0, 0.0}};
    for (const auto& c : cases) {
        const QString pdf = dir.filePath(c.proof ? QStringLiteral("proof.pdf") : QStringLiteral("data.pdf"));
        QStringList args{kNinth, QStringLiteral("--out"), pdf, QStringLiteral("--pupil"),
                         QStringLiteral("2")};
        if (c.proof)
            args << QStringLiteral("--proof");
        const PrintRun run = Print(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const auto pages = PdfProbe::WordsByPage(pdf);
        ASSERT_EQ(pages.size(), 1u);
        const auto series = std::find_if(pages[0].begin(), pages[0].end(), [](const PdfProbe::Word& w) {
            return w.text == QStringLiteral("ВА");
        });
        ASSERT_NE(series, pages[0].end());
        EXPECT_NEAR(series->xMin * PdfProbe::MmPerPt, seria.X + 1 + c.dx, 0.05) << c.proof;
        EXPECT_NEAR(series->yMax * PdfProbe::MmPerPt, seria.Y + c.dy, 0.05) << c.proof;
    }
    EXPECT_TRUE(PrintCommandUsage().contains(QStringLiteral("Корекцію принтера")));
}

// A job that cannot begin says so in the program's words only: nothing of Qt's on standard error.
TEST(PrintCommand, AFailedJobLeavesNoLineOfTheToolkitOnStandardError) {
    // Calls RunMarvuta directly to write into a folder that does not exist. The program's own
    // message must appear on standard error, and no QPainter warning may leak there.
    const CliRun run = RunMarvuta({QStringLiteral("print"), kNinth, QStringLiteral("--out"),
                                   QStringLiteral("/nonexistent-folder/x.pdf"), QStringLiteral("--pupil"),
                                   QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Не вдалося створити файл"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String("QPainter"))) << run.err.toStdString();
}
