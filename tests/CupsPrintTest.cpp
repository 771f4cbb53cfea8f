/*
 * Drives printing through a private CUPS scheduler and checks what comes out. Each test starts a
 * `PrivateCups` with its own queue name and a PPD, points a `QPrinter` or the window at that
 * queue, prints through `PrintDocument`, `RunPrintJob`, the controller, the window's commands or
 * the `marvuta` binary, then checks the `PrintOutcome` and the queue's job lists or delivered
 * files. `Delivered` rasterises a PDF that cups-pdf wrote, so the test sheet's crosses can be
 * measured in millimetres. The tests skip when no cupsd is found, and some need the poppler tools
 * and the cups-pdf PPD.
 */
#include "app/MainWindow.h"
#include "print/PaperCheck.h"
#include "print/PrintController.h"
#include "print/PrintJob.h"
#include "print/PrinterCorrection.h"
#include "print/PrinterSetup.h"
#include "print/SpoolerJob.h"
#include "print/TestSheetJob.h"

#include "support/FakePrompts.h"
#include "support/FullDisk.h"
#include "support/MarvutaProcess.h"
#include "support/PdfProbe.h"
#include "support/PrivateCups.h"
#include "support/ScriptedChooser.h"
#include "support/ShownWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The same PPD with neither A5 nor sizes of the user's own: the spooler would put the page on A4.
QByteArray PpdWithoutA5() {
    // Lines of the PPD that survive the filter, in their original order.
    QList<QByteArray> kept;
    // Set while inside the quoted PostScript of a `*CustomPageSize` entry that runs over several
    // lines; those lines are dropped until the closing `*End` line.
    bool inCustomCode = false;
    for (const QByteArray& line : TestPpd().split('\n')) {
        // The `*End` line clears the flag but is dropped too, because `continue` runs either way.
        if (inCustomCode) {
            inCustomCode = !line.startsWith("*End");
            continue;
        }
        // A `*CustomPageSize` line ending in `setpagedevice"` closes its quoted code on the same
        // line, so only that one line is dropped and the flag stays false.
        if (line.startsWith("*CustomPageSize")) {
            inCustomCode = !line.trimmed().endsWith("setpagedevice\"");
            continue;
        }
        // Drops every entry of any keyword that offers A5, every line that mentions custom sizes,
        // and the variable-size and maximum-media entries. Without these the queue could still
        // take a 148 × 210 mm page.
        if (line.contains(" A5/") || line.contains("CustomPageSize") ||
            line.startsWith("*VariablePaperSize") || line.startsWith("*MaxMedia"))
            continue;
        kept << line;
    }
    // Splitting on '\n' leaves an empty last element when the text ends in a newline, so joining
    // puts that final newline back.
    return kept.join('\n');
}

// The process id keeps queues from test runs that overlap apart. For example, "NoA5" in process
// 4242 gives "MarvutaNoA54242".
QString QueueName(const char* what) {
    return QStringLiteral("Marvuta%1%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
}

// A page cups-pdf delivered, rasterised. cups-pdf puts the landscape page on portrait A5 turned a
// quarter anticlockwise: the landscape page's left edge lies along the portrait page's bottom.
class Delivered {
public:
    // Reads the page size from pdfinfo, then rasterises the page with pdftoppm. Returns false and
    // fills `error` if either step gives nothing usable; the size fields are only set on success.
    bool load(const QString& pdf, QString* error) {
        const QString info = PdfProbe::Run(PdfProbe::Tool("pdfinfo"), {pdf});
        const auto size =
            QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(info);
        if (!size.hasMatch()) {
            *error = QStringLiteral("pdfinfo: ") + info;
            return false;
        }
        // pdfinfo reports width before height, in points; both are kept in millimetres of the
        // portrait page.
        portraitWidthMm_ = size.captured(1).toDouble() * PdfProbe::MmPerPt;
        portraitHeightMm_ = size.captured(2).toDouble() * PdfProbe::MmPerPt;
        const QString prefix = pdf + QStringLiteral(".raster");
        // `-gray` with `-singlefile` makes pdftoppm write one greyscale image named
        // `<prefix>.pgm`, with no page number added; the next line reads that name.
        PdfProbe::Run(PdfProbe::Tool("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                       QStringLiteral("-singlefile"), pdf, prefix});
        // Converting to Grayscale8 gives one byte per pixel, which `armCentre` reads as the
        // darkness of the pixel.
        image_ = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
        if (image_.isNull())
            *error = QStringLiteral("pdftoppm gave no image");
        return !image_.isNull();
    }

    double portraitWidthMm() const { return portraitWidthMm_; }

    // The ink-weighted mean position, across the stroke, of a straight arm inside a window given in
    // millimetres of the landscape page: Y for a horizontal arm, X for a vertical one.
    double armCentre(double x0, double x1, double y0, double y1, bool horizontal) const {
        // At 600 dpi this is about 23.62 pixels per millimetre, so one pixel is about 0.042 mm,
        // well under the 0.1 mm the test allows.
        const double pxPerMm = kDpi / 25.4;
        // Landscape (x, y) lies at portrait (y, H - x).
        const int c0 = std::max(0, int(std::floor(y0 * pxPerMm)));
        const int c1 = std::min(image_.width() - 1, int(std::ceil(y1 * pxPerMm)));
        const int r0 = std::max(0, int(std::floor((portraitHeightMm_ - x1) * pxPerMm)));
        const int r1 = std::min(image_.height() - 1, int(std::ceil((portraitHeightMm_ - x0) * pxPerMm)));
        double sum = 0, weighted = 0;
        for (int r = r0; r <= r1; ++r) {
            const uchar* line = image_.constScanLine(r);
            for (int c = c0; c <= c1; ++c) {
                // Ink is the inverse of the grey level, from 0 for white to 255 for black. Pixels
                // under 20 are skipped so faint paper tint and noise do not pull the mean away
                // from the stroke.
                const int ink = 255 - line[c];
                if (ink < 20)
                    continue;
                // Pixel centres (+0.5) are mapped back to landscape millimetres, which inverts the
                // mapping used to find the window.
                const double ymm = (c + 0.5) / pxPerMm;
                const double xmm = portraitHeightMm_ - (r + 0.5) / pxPerMm;
                sum += ink;
                weighted += ink * (horizontal ? ymm : xmm);
            }
        }
        // NaN when the window holds no ink, so a mark that is missing fails the EXPECT_NEAR that
        // reads this value.
        return sum > 0 ? weighted / sum : std::nan("");
    }

private:
    // The resolution both for pdftoppm's `-r` option and for converting pixels back to
    // millimetres.
    static constexpr int kDpi = 600;
    QImage image_;
    // Filled by `load` from pdfinfo's page size; zero until a load succeeds.
    double portraitWidthMm_ = 0;
    double portraitHeightMm_ = 0;
};

// Used as a test's first statement. It ends the test as skipped, and does not fail it, when
// `PrivateCups::Daemon()` finds no cupsd.
#define SKIP_WITHOUT_CUPS()                                                                                  \
    if (PrivateCups::Daemon().isEmpty())                                                                     \
    GTEST_SKIP() << "cupsd is missing (Debian package cups): printing through a real spooler is not tried"

// A single horizontal stroke at the same place on every page; the page index is ignored.
void DrawLine(QPainter& painter, const CanvasMapping& mapping, int) {
    painter.drawLine(mapping.PointToDevice(20, 20).value(), mapping.PointToDevice(100, 20).value());
}

// `marvuta print` of one graduate's spread onto the queue; the exit code and standard error.
std::pair<int, QString> PrintFromCommandLine(const PrivateCups& cups) {
    // CUPS_SERVER points the child process at the private scheduler's socket, so the job goes to
    // the test queue and not to the system's spooler.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), cups.path() + QStringLiteral("/cups.sock"));
    const CliRun run = RunMarvuta({QStringLiteral("print"), kNinth, QStringLiteral("--printer"), cups.queue(),
                                   QStringLiteral("--pupil"), QStringLiteral("2")},
                                  env);
    return {run.exitCode, run.err};
}

} // namespace

// A5 (210 × 148) is refused before any job is sent, whether printing runs through the engine, the
// print job, the controller or the command line. The pupil selection does not move, and the queue
// stays empty.
TEST(CupsPrint, AQueueWithoutTheBlanksPaperGetsNoJob) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QueueName("NoA5"));
    QString error;
    ASSERT_TRUE(cups.start(PpdWithoutA5(), &error)) << error.toStdString();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(cups.queue());
    ASSERT_EQ(printer.printerName(), cups.queue());

    // 210 × 148 is the landscape page; the error names the paper as the queue would hold it,
    // portrait 148 × 210 mm.
    const PrintOutcome outcome = PrintDocument(printer, 210, 148, 0, 0, 1, DrawLine);
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    EXPECT_EQ(outcome.error, PaperTexts::NotTaken(cups.queue(), 210, 148));
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("148 × 210 мм (A5)"))) << outcome.error.toStdString();
    // A failed job leaves the pupil position where it was, 1.
    EXPECT_EQ(PupilAfterJob(outcome, 1, 5, true), 1);

    // Refused before anyone answers a question about a job that could not print.
    Layout layout;
    // The least context a job needs: one pupil with a name, and empty school data, fonts and
    // layout.
    GradeSheet sheet;
    sheet.Pupils.resize(1);
    sheet.Pupils[0].FIO = QStringLiteral("Іваненко Петро Іванович");
    const SharedSchoolData noSchool;
    const FieldFonts fonts;
    FakePrompts prompts;
    // Yes answers are queued for any question the job might ask. The check that exactly one
    // message was shown then proves that the refusal came before any question.
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes, Prompts::Answer::Yes};
    const PrintContext ctx{layout, sheet, noSchool, fonts, RenderOptions{}};
    const PrintPage page{0, bsSpread};
    EXPECT_EQ(RunPrintJob(prompts, nullptr, printer, ctx, {&page, 1}).ending, PrintOutcome::Ending::Failed);
    ASSERT_EQ(prompts.asked.size(), 1u) << prompts.asked.front().text.toStdString();
    EXPECT_EQ(prompts.lastMessage(), PaperTexts::NotTaken(cups.queue(), 210, 148));

    // "Друкувати всіх" refuses it before asking which faces to print.
    prompts.asked.clear();
    PrintController controller(prompts);
    EXPECT_EQ(controller.printAll(&printer, ctx, bsSpread).ending, PrintOutcome::Ending::Failed);
    ASSERT_EQ(prompts.asked.size(), 1u) << prompts.asked.front().text.toStdString();
    EXPECT_EQ(prompts.lastMessage(), PaperTexts::NotTaken(cups.queue(), 210, 148));

    // Standard error must carry the queue and the paper size but not the school-name text, and no
    // QPainter warning from a painter left open. No job may reach the queue.
    const auto [exitCode, stderrText] = PrintFromCommandLine(cups);
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(stderrText.contains(QStringLiteral("навчального закладу"))) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains(cups.queue()) && stderrText.contains(QStringLiteral("148 × 210 мм")))
        << stderrText.toStdString();
    EXPECT_FALSE(stderrText.contains(QLatin1String("QPainter"))) << stderrText.toStdString();
    EXPECT_TRUE(cups.jobs().trimmed().isEmpty()) << cups.jobs().toStdString();
}

// Two ways a queue fails after accepting the job: cups-pdf cancels the job when it cannot make its
// output folder; a device file that cannot be opened has the scheduler stop the job, which would
// otherwise stay in the queue.
TEST(CupsPrint, AJobTheBackendFailsIsAFailureWithTheSpoolersReason) {
    SKIP_WITHOUT_CUPS();
    struct Case {
        const char* name;
        bool deviceFails; // else cups-pdf's output folder
        const char* reason;
    };
    for (const Case& c : {Case{"Cancels", false, "завдання скасовано під час друку"},
                          Case{"Stops", true, "система друку зупинила завдання"}}) {
        SCOPED_TRACE(c.name);
        PrivateCups cups(QueueName(c.name));
        QString error;
        ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
        // An empty plain file is used as a folder in the paths below, so cups-pdf cannot create
        // `blocker/out`, and the file device `blocker/out.pdf` cannot be opened.
        QFile blocker(cups.path() + QStringLiteral("/blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        if (c.deviceFails)
            ASSERT_TRUE(cups.admin(
                {QStringLiteral("-v"), QStringLiteral("file://%1/out.pdf").arg(blocker.fileName())}));
        else
            ASSERT_TRUE(cups.setOutputFolder(blocker.fileName() + QStringLiteral("/out")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(cups.queue());

        PrintProgress progress;
        // Answering true keeps the wait going until the spooler ends the job itself.
        progress.onWaiting = [](const QString&) { return true; };
        const PrintOutcome outcome = PrintDocument(printer, 210, 148, 0, 0, 1, DrawLine, progress);
        ASSERT_EQ(outcome.ending, PrintOutcome::Ending::Failed) << outcome.error.toStdString();
        // Prints the spooler's message to the log, so the actual wording can be seen for each
        // case.
        std::printf("%s: %s\n", c.name, qPrintable(outcome.error));
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("Принтер «%1» не надрукував").arg(cups.queue())))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("Повідомлення системи друку: ")) &&
                    outcome.error.contains(QString::fromUtf8(c.reason)))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("знято з черги"))) << outcome.error.toStdString();
        EXPECT_EQ(PupilAfterJob(outcome, 1, 5, true), 1);
        // The job did reach the scheduler but ended there: it appears among all jobs and not among
        // pending ones.
        EXPECT_FALSE(cups.jobs().trimmed().isEmpty()) << "the job was sent";
        EXPECT_TRUE(cups.pendingJobs().trimmed().isEmpty())
            << "nothing left to come out later: " << cups.pendingJobs().toStdString();

        // The command line fails the same way, with exit 1; a stopped queue is enabled again first.
        ASSERT_TRUE(cups.admin({QStringLiteral("-E")}));
        const auto [exitCode, stderrText] = PrintFromCommandLine(cups);
        EXPECT_EQ(exitCode, 1) << stderrText.toStdString();
        EXPECT_TRUE(stderrText.contains(QStringLiteral("не надрукував"))) << stderrText.toStdString();
        EXPECT_FALSE(stderrText.contains(QLatin1String("QPainter"))) << stderrText.toStdString();
    }
}

// With every job held, the wait ends only when `onWaiting` declines. The outcome is then
// LeftInQueue, the pupil does not advance, and the job stays pending.
TEST(CupsPrint, StoppingTheWaitLeavesTheJobQueued) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QueueName("Held"));
    QString error;
    ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
    // Holds every job on this queue, so the job never prints and the wait can only end from the
    // callback.
    ASSERT_TRUE(cups.admin({QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite")}));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(cups.queue());

    QStringList states;
    PrintProgress progress;
    // Each state is recorded. The callback answers true for the first two calls and false on the
    // third, so exactly three states are seen.
    progress.onWaiting = [&](const QString& state) {
        states << state;
        return states.size() < 3;
    };
    const PrintOutcome outcome = PrintDocument(printer, 210, 148, 0, 0, 1, DrawLine, progress);
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::LeftInQueue) << outcome.error.toStdString();
    EXPECT_EQ(outcome.error, SpoolerTexts::LeftInQueue(cups.queue()));
    EXPECT_EQ(PupilAfterJob(outcome, 1, 5, true), 1);
    ASSERT_EQ(states.size(), 3);
    // The first state reported is the hold, named through the queue in the wait text.
    EXPECT_EQ(states.first(), SpoolerTexts::Waiting(cups.queue(), QStringLiteral("завдання затримано")))
        << states.first().toStdString();
    EXPECT_TRUE(cups.pendingJobs().contains(cups.queue())) << "the job stays in the queue";
}

// Only a job the spooler reports on counts as printed; one that is not followed was only handed over,
// as every job is on Windows. A PDF file is neither.
TEST(CupsPrint, AJobNotFollowedIsOnlyHandedOver) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QueueName("Handed"));
    QString error;
    ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
    // Both runs end as Printed. Only the run that is not followed is marked `handedOver`, because
    // nothing then confirms the job came out.
    for (const bool follow : {true, false}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(cups.queue());
        PrintProgress progress;
        progress.followJob = follow;
        progress.onWaiting = [](const QString&) { return true; };
        const PrintOutcome outcome = PrintDocument(printer, 210, 148, 0, 0, 1, DrawLine, progress);
        EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Printed) << outcome.error.toStdString();
        EXPECT_EQ(outcome.handedOver, !follow) << "followed: " << follow;
    }
    // Output to a PDF file counts as printed without being handed over.
    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    const PrintOutcome toFile = PrintDocument(pdf, 210, 148, 0, 0, 1, DrawLine);
    EXPECT_TRUE(toFile.printed() && !toFile.handedOver);
}

// The window on a queue that holds its jobs: the wait panel shows the queue's state, Stop ends the
// wait with the job still queued and the list stays; a queue stopped under a waiting job is a
// failure, and the list stays too.
TEST(CupsPrint, TheWindowWaitsForTheJobWithTheQueuesStateAndStop) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QueueName("Window"));
    QString error;
    ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
    ASSERT_TRUE(cups.admin({QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite")}));
    FakePrompts prompts;
    TMainF window(prompts);
    window.show();
    window.ImportGradeSheetFile(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx"));
    window.UsePrinter(cups.queue());
    ASSERT_EQ(window.Printer().printerName(), cups.queue());
    window.command(Command::SideSwitch)->setChecked(true); // the back side asks nothing
    auto* panelText = window.findChild<QLabel*>(QStringLiteral("lblWaitStatus"));
    auto* stop = window.findChild<QPushButton*>(QStringLiteral("btnStop"));
    ASSERT_TRUE(panelText && stop);

    QString shown;
    bool printEnabledWhileWaiting = true;
    // The print command returns only when its wait ends, so this timer fires from inside the wait.
    // It records the panel text and whether Print was enabled, then presses Stop.
    QTimer::singleShot(400, &window, [&] {
        shown = panelText->isVisible() ? panelText->text() : QString();
        printEnabledWhileWaiting = window.command(Command::Print)->isEnabled();
        stop->click();
    });
    prompts.asked.clear();
    window.command(Command::Print)->trigger();
    EXPECT_EQ(shown, SpoolerTexts::Waiting(cups.queue(), QStringLiteral("завдання затримано")));
    EXPECT_FALSE(printEnabledWhileWaiting);
    EXPECT_EQ(prompts.lastMessage(), SpoolerTexts::LeftInQueue(cups.queue()));
    // A job that only waits in the queue does not move the selection on to the next pupil.
    EXPECT_EQ(window.Session().selected(), 0) << "no advance while the job only waits in the queue";
    EXPECT_FALSE(panelText->isVisible());
    EXPECT_TRUE(window.command(Command::Print)->isEnabled());
    EXPECT_TRUE(cups.pendingJobs().contains(cups.queue()));

    // The queue stops while the next job waits in it. The face left in the queue counts as printed, so
    // printing it again is asked first: again, the blank kept.
    prompts.asked.clear();
    // Answers the reprint question that the face already left in the queue raises.
    prompts.choices = {2};
    // Disables the queue while the next job is held in it; the reason given must reach the error
    // message.
    QTimer::singleShot(300, &window, [&] { cups.disable(QStringLiteral("out of paper")); });
    window.command(Command::Print)->trigger();
    ASSERT_FALSE(prompts.messages().empty());
    // A queue stopped under a waiting job is reported as an error, not as left in the queue.
    EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Error);
    EXPECT_TRUE(prompts.lastMessage().contains(QStringLiteral("out of paper")))
        << prompts.lastMessage().toStdString();
    EXPECT_EQ(window.Session().selected(), 0);
}

TEST(CupsPrint, TestSheetCrossesLandOnTheirCentresPlusTheCorrection) {
    if (PrivateCups::Daemon().isEmpty())
        GTEST_SKIP()
            << "cupsd is missing (Debian package cups): printing through a real spooler is not tried";
    // Measuring the crosses needs pdftoppm, and the queue needs the cups-pdf PPD, so both are
    // required up front.
    ASSERT_FALSE(PdfProbe::Tool("pdftoppm").isEmpty())
        << "pdftoppm is missing (Debian package poppler-utils)";
    const QByteArray ppd = TestPpd();
    ASSERT_FALSE(ppd.isEmpty()) << "the cups-pdf PPD is missing (Debian package printer-driver-cups-pdf)";

    PrivateCups cups(QueueName("Sheet"));
    QString error;
    ASSERT_TRUE(cups.start(ppd, &error)) << error.toStdString();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(cups.queue());
    ASSERT_EQ(printer.printerName(), cups.queue());
    // The native format means output goes through the spooler as a real job, not to a PDF file.
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);

    PrinterCorrection correction;
    // Shifts the crosses by +1.5 mm across and -0.8 mm down; the expected centres below add the
    // same values.
    correction.SetCorrection(1.5f, -0.8f);
    correction.SetCross2Only(false);
    QFont subj(QStringLiteral("Times New Roman"));
    subj.setPointSize(12);
    subj.setBold(true);
    const PrintOutcome outcome = PrintTestSheet(printer, 210, 148, subj, correction);
    ASSERT_TRUE(outcome.printed()) << outcome.error.toStdString();
    // After printing, the correction records as its base the first value it was set to, 1.5.
    ASSERT_TRUE(correction.Base());
    EXPECT_EQ(correction.Base()->first, 1.5f);

    // The driver's unprintable edge made the painter's origin other than the paper's corner.
    QString setupError;
    // Only for the log: the printable-area offset, converted from inches to millimetres, shows how
    // far the painter's origin lies from the corner of the paper.
    const auto mapping = SetupPrinterPage(printer, 210, 148, &setupError);
    ASSERT_TRUE(mapping) << setupError.toStdString();
    std::printf("printer: %d dpi, printable offset %.3f mm × %.3f mm\n", mapping->PrinterDpiX,
                mapping->PrinterOffsetLeft * 25.4, mapping->PrinterOffsetTop * 25.4);

    const QStringList files = cups.delivered(1, 30);
    ASSERT_EQ(files.size(), 1) << cups.log().toStdString();
    Delivered page;
    ASSERT_TRUE(page.load(files.first(), &error)) << error.toStdString();
    // 148.17 mm is 420 pt × 25.4 / 72, the A5 width across the portrait page.
    EXPECT_NEAR(page.portraitWidthMm(), 148.17, 0.01) << "A5 across the portrait page";

    double worst = 0;
    for (const double nominal : {PrinterCorrection::Mark1, PrinterCorrection::Mark2}) {
        // Where each mark should land: its nominal position moved by the correction given above.
        const double cx = nominal + 1.5, cy = nominal - 0.8;
        // The right and lower arms: the mark's number stands in the upper left quarter.
        const double y = page.armCentre(cx + 1.5, cx + 9, cy - 2, cy + 2, true);
        const double x = page.armCentre(cx - 2, cx + 2, cy + 1.5, cy + 9, false);
        EXPECT_NEAR(x, cx, 0.1) << "mark at " << nominal << ": centre across";
        EXPECT_NEAR(y, cy, 0.1) << "mark at " << nominal << ": centre down";
        worst = std::max({worst, std::abs(x - cx), std::abs(y - cy)});
        std::printf("mark %.0f: centre (%.3f, %.3f) mm, expected (%.3f, %.3f)\n", nominal, x, y, cx, cy);
    }
    // Records the worst deviation as a property in Google Test's report.
    RecordProperty("worst_error_mm", QString::number(worst, 'f', 3).toStdString());
}

TEST(CupsPrint, FailedAndStoppedJobsNeverReachTheQueue) {
    if (PrivateCups::Daemon().isEmpty())
        GTEST_SKIP()
            << "cupsd is missing (Debian package cups): printing through a real spooler is not tried";
    PrivateCups cups(QueueName("Abort"));
    QString error;
    ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(cups.queue());

    // Builds a drawing function that can throw on the second page, so a drawing failure in the
    // middle of a job can be tested.
    const auto draw = [](bool throwOnSecond) {
        return [throwOnSecond](QPainter& painter, const CanvasMapping& mapping, int i) {
            if (throwOnSecond && i == 1)
                throw std::runtime_error("drawing failed");
            painter.drawLine(mapping.PointToDevice(20, 20).value(), mapping.PointToDevice(100, 20).value());
        };
    };
    // Three pages with the second throwing: only page 0 is drawn, and the job fails.
    PrintOutcome failed = PrintDocument(printer, 210, 148, 0, 0, 3, draw(true));
    EXPECT_EQ(failed.ending, PrintOutcome::Ending::Failed);
    EXPECT_EQ(failed.pagesDrawn, 1);
    int polled = 0;
    // The poll answers false twice and true on its third call, so the job stops with two pages
    // drawn.
    PrintOutcome stopped =
        PrintDocument(printer, 210, 148, 0, 0, 3, draw(false), {{}, [&] { return ++polled > 2; }});
    EXPECT_EQ(stopped.ending, PrintOutcome::Ending::Stopped);
    EXPECT_EQ(stopped.pagesDrawn, 2);
    // The printer object is usable again and prints a whole job.
    EXPECT_TRUE(printer.outputFileName().isEmpty());
    EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    PrintOutcome printed = PrintDocument(printer, 210, 148, 0, 0, 2, draw(false));
    ASSERT_TRUE(printed.printed()) << printed.error.toStdString();

    // Only the complete two-page job reaches the queue; the failed and stopped jobs send nothing.
    const QStringList files = cups.delivered(1, 30);
    ASSERT_EQ(files.size(), 1) << cups.log().toStdString();
    EXPECT_EQ(PdfProbe::Run(PdfProbe::Tool("pdfinfo"), {files.first()})
                  .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))),
              true);
    const QStringList jobs = cups.jobs().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(jobs.size(), 1) << cups.jobs().toStdString();

    // A queue that went away since it was chosen: its settings cannot be had.
    ASSERT_TRUE(cups.removeQueue());
    EXPECT_FALSE(SetupPrinterPage(printer, 210, 148, &error));
    EXPECT_EQ(error, PrinterMessages::DeviceModeError());
}

TEST(CupsPrint, CommandLinePrintsToANamedQueue) {
    if (PrivateCups::Daemon().isEmpty())
        GTEST_SKIP()
            << "cupsd is missing (Debian package cups): printing through a real spooler is not tried";
    PrivateCups cups(QueueName("Cli"));
    QString error;
    ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), cups.path() + QStringLiteral("/cups.sock"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MARVUTA_BINARY),
                  {QStringLiteral("print"), QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx"),
                   QStringLiteral("--printer"), cups.queue(), QStringLiteral("--pupil"), QStringLiteral("5"),
                   QStringLiteral("--side"), QStringLiteral("both")});
    // Sixty seconds is allowed for reading the sheet, printing both sides and the spooler
    // accepting the jobs.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput())
                    .contains(QStringLiteral("Надруковано сторінок: 2")));
    // One job per face, so the journal knows which faces came out.
    const QStringList files = cups.delivered(2, 30);
    ASSERT_EQ(files.size(), 2) << cups.log().toStdString();
    for (const QString& file : files)
        EXPECT_TRUE(PdfProbe::Run(PdfProbe::Tool("pdfinfo"), {file})
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

// The spool file of a job for the spooler is the engine's PDF too: a full disk under it sends no
// job, and says why.
TEST(JobOutput, AFullDiskUnderTheSpoolFileSendsNoJob) {
    if (PrivateCups::Daemon().isEmpty())
        GTEST_SKIP() << "cupsd is missing (Debian package cups)";
    PrivateCups cups(QStringLiteral("MarvutaFullDisk%1").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(cups.queue());
    // Pages far bigger than the room left, which still holds the driver's description the spooler
    // hands out as a file of its own.
    const auto draw = [](QPainter& painter, const CanvasMapping& mapping, int page) {
        // Four thousand strokes on each of six pages make the job far larger than the space left
        // by the limit.
        for (int i = 0; i < 4000; ++i)
            painter.drawLine(mapping.PointToDevice(10 + (i * 7 + page) % 190, 10 + i % 130).value(),
                             mapping.PointToDevice(10 + (i * 13) % 190, 10 + (i * 3) % 130).value());
    };
    PrintOutcome outcome;
    {
        // Leaves room for the PPD, which the spooler hands out as a file of its own, plus 16 KiB.
        // The limit lasts only until the end of this block.
        FullDisk full(rlim_t(TestPpd().size()) + 16 * 1024);
        outcome = PrintDocument(printer, 210, 148, 0, 0, 6, draw);
    }
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    // The engine's write failure is reported as a file too large, and no job reaches the queue.
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("файл завеликий"))) << outcome.error.toStdString();
    EXPECT_TRUE(cups.jobs().trimmed().isEmpty()) << cups.jobs().toStdString();
}

// With no default queue the toolkit takes the first queue it lists: the window has the user choose
// instead of printing there unasked, and shows the printer chosen.
TEST(CupsPrint, WithNoDefaultQueueThePrinterIsChosenFirst) {
    SKIP_WITHOUT_CUPS();
    PrivateCups cups(QueueName("Guess"));
    QString error;
    ASSERT_TRUE(cups.start(TestPpd(), &error)) << error.toStdString();
    // The window takes ownership of the chooser; the raw pointer stays valid as long as the window
    // does, and is used to read and set the chooser's state.
    auto owned = std::make_unique<ScriptedChooser>();
    ScriptedChooser* chooser = owned.get();
    FakePrompts prompts;
    TMainF window(prompts);
    // Reports no system default queue, so the toolkit falls back to the first queue it lists.
    window.SystemDefaultPrinter = [] { return QString(); };
    window.SetPrinterChooser(std::move(owned));
    window.show();
    QCoreApplication::processEvents();
    window.ImportGradeSheetFile(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx"));
    ASSERT_EQ(window.Printer().printerName(), cups.queue()) << "the toolkit's guess";
    auto* shown = window.findChild<QLabel*>(QStringLiteral("lblPrinter"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("Принтер\nне вибрано"));
    window.command(Command::SideSwitch)->setChecked(true); // the back side asks nothing
    prompts.asked.clear();

    // Each print command asks the chooser once and prints nothing while the chooser declines. No
    // other message appears.
    for (Command command : {Command::Print, Command::PrintAll, Command::PrintUnprinted}) {
        SCOPED_TRACE(int(command));
        const int before = chooser->asked;
        window.command(command)->trigger();
        EXPECT_EQ(chooser->asked, before + 1);
        EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text.toStdString();
    }
    EXPECT_TRUE(cups.jobs().trimmed().isEmpty()) << cups.jobs().toStdString();

    // Once the chooser accepts, the job prints, the label names the queue, and the next print does
    // not ask again.
    chooser->answer = true;
    window.command(Command::Print)->trigger();
    EXPECT_EQ(cups.delivered(1, 30).size(), 1);
    EXPECT_EQ(shown->text(), QStringLiteral("Принтер:\n«%1»").arg(cups.queue()));
    const int asked = chooser->asked;
    window.command(Command::Print)->trigger();
    EXPECT_EQ(chooser->asked, asked) << "chosen once, the printer stays";
}
