#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "print/PrintJob.h"
#include "store/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FakePrompts.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/MarvutaProcess.h"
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
        FullDisk::Bytes room;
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
        ASSERT_TRUE(WriteAll(pdf, previous));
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
        EXPECT_EQ(ReadAll(pdf), previous);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"клас.pdf"});
    }
    // With room again, the same job replaces the file.
    const PrintOutcome outcome = PrintToPdf(pdf, example.context(false), BatchPages(2, bsSpread, true));
    EXPECT_TRUE(outcome.printed()) << outcome.error.toStdString();
    EXPECT_TRUE(ReadAll(pdf).trimmed().endsWith("%%EOF"));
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

// Pages a cut-off job left waiting for the spooler are removed at the next start, with the other
// leftovers; a job running now in another copy of the program keeps its file.
TEST(JobOutput, SpoolFilesLeftByACutOffJobAreSweptAtTheNextStart) {
    const QString left = NewSpoolFile();
    const QString running = NewSpoolFile();
    ASSERT_TRUE(left.startsWith(DataFolder() + QStringLiteral("spool/")));
    for (const QString& path : {left, running}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 Прізвище Ім'я, серія і номер бланка");
    }
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    ReadStore();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(running));
}
