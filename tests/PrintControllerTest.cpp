#include "print/PrintController.h"

#include "support/FakePrompts.h"
#include "support/PdfProbe.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One word per page naming the graduate and the face.
void PageWord(MmCanvas& canvas, const SupplementInput& in, DrawEffects&) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(12);
    canvas.setFont(font);
    const auto index = in.pupil - in.sheet.Pupils.data();
    canvas.TextLeft(20, QStringLiteral("G%1%2").arg(index + 1).arg(in.options.Side == bsBack ? 'B' : 'S'),
                    30);
}

struct Scene {
    Layout layout;
    GradeSheet sheet;
    SharedSchoolData shared;
    FieldFonts fonts;
    QTemporaryDir dir;
    FakePrompts prompts;
    PrintController controller{prompts};

    explicit Scene(int pupils) {
        sheet.Pupils.resize(size_t(pupils));
        for (int i = 0; i < pupils; ++i)
            sheet.Pupils[size_t(i)].FIO = QStringLiteral("Випускник %1").arg(i + 1);
        shared.FSchoolName_9.FLine1 = QStringLiteral("Ліцею № 1");
        shared.FSchoolName_11.FLine1 = QStringLiteral("Ліцеї № 1");
    }
    PrintContext context() const {
        PrintContext ctx{layout, sheet, shared, fonts, RenderOptions{}, 0.0f, 0.0f, PageWord};
        ctx.options.Groups.DPAMarks = false;
        return ctx;
    }
    QStringList asked() const {
        QStringList kinds;
        for (const auto& a : prompts.asked)
            kinds << QString::number(int(a.kind));
        return kinds;
    }
};

} // namespace

// "Друкувати всіх у PDF": which faces first, then the file, then one job in the order asked;
// nothing to print and a cancelled question end the flow before any dialog.
TEST(PrintController, AllGraduatesIntoOnePdfAfterTheFacesQuestion) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    {
        Scene empty(0);
        EXPECT_EQ(empty.controller.printAll(nullptr, empty.context(), bsSpread).ending,
                  PrintOutcome::Ending::Declined);
        EXPECT_EQ(empty.prompts.lastMessage(), PrintControllerTexts::ImportFirst());
        EXPECT_EQ(empty.prompts.asked.size(), 1u);
    }
    Scene s(2);
    s.prompts.answers = {Prompts::Answer::Cancel};
    EXPECT_EQ(s.controller.printAll(nullptr, s.context(), bsSpread).ending, PrintOutcome::Ending::Declined);
    EXPECT_EQ(s.asked(), QStringList{QString::number(int(FakePrompts::Asked::Kind::Question))});

    s.prompts.asked.clear();
    s.prompts.answers = {Prompts::Answer::Yes};
    s.prompts.fileNames = {s.dir.filePath(QStringLiteral("всі"))};
    const PrintOutcome outcome = s.controller.printAll(nullptr, s.context(), bsBack);
    ASSERT_TRUE(outcome.printed()) << outcome.error.toStdString() << s.prompts.lastMessage().toStdString();
    EXPECT_EQ(s.prompts.asked.front().text, PrintControllerTexts::BothFacesQuestion(2, {}));
    EXPECT_EQ(s.prompts.asked.at(1).kind, FakePrompts::Asked::Kind::SaveFile);
    EXPECT_EQ(s.prompts.lastOption, PrintControllerTexts::ProofOption());
    EXPECT_EQ(s.controller.lastPdfPath(), s.dir.filePath(QStringLiteral("всі.pdf")));
    EXPECT_EQ(PdfProbe::PageTexts(s.controller.lastPdfPath()), (QStringList{"G1S", "G2S", "G1B", "G2B"}));
    EXPECT_EQ(PrintControllerTexts::BatchEnd(outcome.pagesDrawn, s.controller.lastPdfPath(), {}),
              QStringLiteral("Друк завершено: 4 стор. у файл «всі.pdf»"));
}

// "Друк у PDF": the dialog offers the graduate's name and the proof box, whose state the next
// dialog keeps and the job follows.
TEST(PrintController, OneFaceIntoAPdfWithTheProofBox) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    Scene s(2);
    EXPECT_EQ(s.controller.printFaceToPdf(s.context(), -1, bsSpread).ending, PrintOutcome::Ending::Declined);
    EXPECT_EQ(s.prompts.lastMessage(), PrintControllerTexts::ImportFirst());

    s.prompts.fileNames = {s.dir.filePath(QStringLiteral("proof.pdf"))};
    s.prompts.options = {true};
    ASSERT_TRUE(s.controller.printFaceToPdf(s.context(), 1, bsSpread).printed());
    EXPECT_TRUE(s.controller.proof());
    const QString proof = PdfProbe::PageTexts(s.controller.lastPdfPath()).value(0);
    EXPECT_TRUE(proof.contains(QStringLiteral("G2S")));
    EXPECT_TRUE(proof.contains(QStringLiteral("результатами:"))) << "the imitation under the data";

    s.prompts.fileNames = {s.dir.filePath(QStringLiteral("plain.pdf"))};
    s.prompts.options = {false};
    ASSERT_TRUE(s.controller.printFaceToPdf(s.context(), 0, bsBack).printed());
    EXPECT_EQ(PdfProbe::PageTexts(s.controller.lastPdfPath()), QStringList{"G1B"});

    s.prompts.fileNames.clear(); // cancelled
    EXPECT_EQ(s.controller.printFaceToPdf(s.context(), 0, bsBack).ending, PrintOutcome::Ending::Declined);
}

// A batch stopped between pages leaves nothing and says so.
TEST(PrintController, AStoppedBatchIsSaid) {
    Scene s(3);
    s.prompts.answers = {Prompts::Answer::No};
    s.prompts.fileNames = {s.dir.filePath(QStringLiteral("stopped.pdf"))};
    PrintProgress progress;
    progress.stopRequested = [] { return true; };
    EXPECT_EQ(s.controller.printAll(nullptr, s.context(), bsSpread, progress).ending,
              PrintOutcome::Ending::Stopped);
    EXPECT_EQ(s.prompts.lastMessage(), PrintControllerTexts::Stopped());
    EXPECT_FALSE(QFileInfo::exists(s.dir.filePath(QStringLiteral("stopped.pdf"))));
}

// A batch names the page on its way, "N з M — graduate, face", and ends with its counts and where
// the pages went; the status bar keeps the end in one line.
TEST(PrintController, ABatchShowsEachPageAndEndsWithItsCounts) {
    Scene s(2);
    QStringList shown;
    s.controller.setPageShown([&](const QString& line) { shown << line; });
    s.prompts.answers = {Prompts::Answer::Yes};
    s.prompts.fileNames = {s.dir.filePath(QStringLiteral("всі.pdf"))};
    ASSERT_TRUE(s.controller.printAll(nullptr, s.context(), bsSpread).printed());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("1 з 4 — Випускник 1, розворот"));
    EXPECT_TRUE(shown.contains(QStringLiteral("3 з 4 — Випускник 1, задня частина")))
        << shown.join('|').toStdString();
    EXPECT_EQ(shown.last(), QStringLiteral("4 з 4 — Випускник 2, задня частина"));
    EXPECT_EQ(s.prompts.lastMessage(),
              QStringLiteral("Друк завершено.\r\rНадруковано: 4 з 4 стор.\rФайл: «всі.pdf»."));
    EXPECT_EQ(s.controller.lastJobLine(), QStringLiteral("Друк завершено: 4 стор. у файл «всі.pdf»"));
}

// A batch onto a printer that ends early says how many pages came out, which one failed and how
// many were left, in one box with the failure, and the status line says the same.
TEST(PrintController, ABatchThatEndsEarlyCountsWhatCameOut) {
    struct Case {
        PrintOutcome::Ending ending;
        QString error;
        QString message;
        QString line;
    };
    const Case cases[] = {
        {PrintOutcome::Ending::Failed, QStringLiteral("Папір застряг."),
         QStringLiteral("Папір застряг.\r\rДрук перервано помилкою.\r\rНадруковано: 1 з 4 стор.\r"
                        "Не вдалося: Випускник 2, розворот.\rНе надруковано: 2 стор.\rПринтер: «черга.pdf»."),
         QStringLiteral("Друк перервано: надруковано 1 з 4 стор. Принтер: «черга.pdf».")},
        {PrintOutcome::Ending::Stopped,
         {},
         QStringLiteral(
             "Друк зупинено.\r\rНадруковано: 1 з 4 стор.\rНе надруковано: 3 стор.\rПринтер: «черга.pdf»."),
         QStringLiteral("Друк зупинено: надруковано 1 з 4 стор. Принтер: «черга.pdf».")},
    };
    for (const Case& c : cases) {
        Scene s(2);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.dir.filePath(QStringLiteral("черга.pdf")));
        s.controller.setPrinterJob(
            [&](QPrinter&, const PrintContext&, std::span<const PrintPage>, const PrintProgress&) {
                PrintOutcome outcome;
                outcome.ending = c.ending;
                outcome.pagesDrawn = 1;
                outcome.error = c.error;
                return outcome;
            });
        s.prompts.answers = {Prompts::Answer::Yes};
        EXPECT_EQ(s.controller.printAll(&printer, s.context(), bsSpread).ending, c.ending);
        EXPECT_EQ(s.prompts.lastMessage(), c.message);
        EXPECT_EQ(s.controller.lastJobLine(), c.line);
    }
}

// Every question before a job says where its pages go: the printer by name, and a PDF is saved,
// not printed.
TEST(PrintController, QuestionsNameThePrinterAndAPdfIsNotPrinted) {
    Scene s(1);
    s.shared = SharedSchoolData{}; // the school name is asked about
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(s.dir.filePath(QStringLiteral("a5ok.pdf")));
    s.prompts.answers = {Prompts::Answer::No};
    s.controller.printFace(printer, s.context(), 0, bsSpread);
    ASSERT_EQ(s.prompts.asked.size(), 1u);
    EXPECT_TRUE(s.prompts.asked[0].text.startsWith(PrintTexts::SchoolNameQuestion()));
    EXPECT_TRUE(s.prompts.asked[0].text.endsWith(QStringLiteral("Принтер: «a5ok.pdf».")))
        << s.prompts.asked[0].text.toStdString();

    s.prompts.asked.clear();
    s.prompts.answers = {Prompts::Answer::Yes};
    s.controller.printAll(&printer, s.context(), bsSpread);
    EXPECT_TRUE(s.prompts.asked.at(0).text.endsWith(QStringLiteral("Принтер: «a5ok.pdf».")))
        << "the faces question";

    s.prompts.asked.clear();
    s.prompts.answers = {Prompts::Answer::No};
    s.prompts.fileNames = {s.dir.filePath(QStringLiteral("one.pdf"))};
    s.controller.printFaceToPdf(s.context(), 0, bsSpread);
    ASSERT_EQ(s.prompts.asked.size(), 2u);
    EXPECT_FALSE(s.prompts.asked[1].text.contains(QStringLiteral("роздрукувати")))
        << s.prompts.asked[1].text.toStdString();
    EXPECT_TRUE(s.prompts.asked[1].text.contains(QStringLiteral("Все одно зберегти у PDF?")));
}

// A batch stopped with a face still waiting in the queue does not count that face as printed, and
// says it may still come out; a check that declines keeps every face back.
TEST(PrintController, AStoppedBatchSaysWhatOnlyWaitsInTheQueue) {
    Scene s(3);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, s.dir.filePath(QStringLiteral("unused.pdf")));
    int jobs = 0;
    s.controller.setPrinterJob(
        [&](QPrinter&, const PrintContext&, std::span<const PrintPage>, const PrintProgress&) {
            ++jobs;
            PrintOutcome outcome;
            outcome.ending = PrintOutcome::Ending::Stopped;
            outcome.pagesDrawn = 2;
            outcome.pagesQueued = 1;
            return outcome;
        });
    const std::vector<PrintPage> pages = BatchPages(3, bsBack, false);
    s.controller.printPages(printer, s.context(), pages);
    EXPECT_EQ(s.prompts.lastMessage(),
              QStringLiteral("Друк зупинено.\r\rНадруковано: 1 з 3 стор.\rЛишилися в черзі принтера: 1 стор. "
                             "(можуть ще надрукуватися).\rНе надруковано: 1 стор.\rПринтер: «unused.pdf»."));
    EXPECT_EQ(jobs, 1);

    s.controller.setBlankCheck([] { return false; });
    EXPECT_EQ(s.controller.printPages(printer, s.context(), pages).ending, PrintOutcome::Ending::Declined);
    EXPECT_EQ(jobs, 1);
}

// Where the spooler was asked and could not tell (Wine's lists no job), the report says the pages
// were handed over, and why.
TEST(PrintController, AHandedOverBatchSaysWhyItWasNotFollowed) {
    Scene s(2);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, s.dir.filePath(QStringLiteral("unused.pdf")));
    s.controller.setPrinterJob(
        [&](QPrinter&, const PrintContext&, std::span<const PrintPage> pages, const PrintProgress&) {
            PrintOutcome outcome;
            outcome.ending = PrintOutcome::Ending::Printed;
            outcome.pagesDrawn = int(pages.size());
            outcome.handedOver = true;
            outcome.handedWhy = QStringLiteral("система друку не показує завдань цього принтера");
            return outcome;
        });
    const std::vector<PrintPage> pages = BatchPages(2, bsBack, false);
    s.controller.printPages(printer, s.context(), pages);
    EXPECT_EQ(
        s.prompts.lastMessage(),
        QStringLiteral("Передано до черги друку.\r\rПередано до черги: 2 з 2 стор.\rСистема друку не показує "
                       "завдань цього принтера.\rПринтер: «unused.pdf»."));
}
