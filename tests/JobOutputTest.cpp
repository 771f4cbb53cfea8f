#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "print/PrintJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FakePrompts.h"
#include "support/FullDisk.h"
#include "support/MarvutaProcess.h"
#include "support/PrivateCups.h"
#include "support/SheetHelpers.h"

namespace {

struct Example {
    Layout layout;
    GradeSheet sheet;
    SharedSchoolData shared;
    FieldFonts fonts;
    Example() {
        QString error;
        const auto grid = ReadActiveSheet(kEleventh, &error);
        sheet = ImportGradeSheet(*grid, false, cm9).sheet;
        shared.FSchoolName_11.FLine1 = QStringLiteral("Ліцеї № 1");
    }
    PrintContext context(bool proof) const {
        PrintContext ctx{layout, sheet, shared, fonts, RenderOptions{}, 0.0f, 0.0f};
        ctx.options.ClassMode = cm11;
        ctx.Proof = proof;
        return ctx;
    }
};

} // namespace

// A disk that fills up during the job: the PDF engine says nothing of its failed writes, so the
// job checks the file before it takes the target's name. The previous PDF stays, the disk is
// blamed in Ukrainian, not the printer, and no holding file is left. The window's "Друк у PDF"
// and its proof take the same path.
TEST(JobOutput, AFullDiskKeepsThePreviousPdfAndSaysWhy) {
    const Example example;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("клас.pdf"));
    const QByteArray previous = "%PDF-1.4 the previous job";
    const struct {
        const char* name;
        rlim_t room;
        int pages;
        bool proof;
    } cases[] = {
        {"nothing fits, one page", 0, 1, false},
        {"8 KB fit, one page", 8 * 1024, 1, false},
        {"8 KB fit, six pages", 8 * 1024, 6, false},
        {"nothing fits, a proof of two pages", 0, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf);
        ASSERT_TRUE(WriteTestFile(pdf, previous));
        std::vector<PrintPage> pages;
        for (int i = 0; i < c.pages; ++i)
            pages.push_back({i % int(example.sheet.Pupils.size()), i % 2 ? bsBack : bsSpread});
        FakePrompts prompts;
        prompts.answers.assign(5, Prompts::Answer::Yes);
        PrintOutcome outcome;
        {
            FullDisk full(c.room);
            outcome = RunPdfJob(prompts, nullptr, pdf, example.context(c.proof), pages);
        }
        EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("Не вдалося записати файл «%1»: файл завеликий")
                                                 .arg(QDir::toNativeSeparators(pdf))))
            << outcome.error.toStdString();
        EXPECT_EQ(prompts.lastMessage(), outcome.error);
        EXPECT_EQ(ReadTestFile(pdf), previous);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"клас.pdf"});
    }
    // With room again, the same job replaces the file.
    const PrintOutcome outcome = PrintToPdf(pdf, example.context(false), BatchPages(2, bsSpread, true));
    EXPECT_TRUE(outcome.printed()) << outcome.error.toStdString();
    EXPECT_TRUE(ReadTestFile(pdf).trimmed().endsWith("%%EOF"));
}

// The command reports the failure and its exit code says so, where it once said "Надруковано".
TEST(JobOutput, PrintOutOnAFullDiskFails) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    CliRun run;
    {
        FullDisk full(8 * 1024);
        run = RunMarvuta({QStringLiteral("print"), kEleventh, QStringLiteral("--out"), pdf});
    }
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("файл завеликий"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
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
        for (int i = 0; i < 4000; ++i)
            painter.drawLine(mapping.PointToDevice(10 + (i * 7 + page) % 190, 10 + i % 130).value(),
                             mapping.PointToDevice(10 + (i * 13) % 190, 10 + (i * 3) % 130).value());
    };
    PrintOutcome outcome;
    {
        FullDisk full(rlim_t(TestPpd().size()) + 16 * 1024);
        outcome = PrintDocument(printer, 210, 148, 0, 0, 6, draw);
    }
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Failed);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("файл завеликий"))) << outcome.error.toStdString();
    EXPECT_TRUE(cups.jobs().trimmed().isEmpty()) << cups.jobs().toStdString();
}
