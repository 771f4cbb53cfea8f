/*
 * Drives the main window through its commands as a user would, with FakePrompts answering from
 * queued answers and file names and recording every question asked. The Window fixture imports
 * kNinthSample so the list has graduates, then clears what the import asked. The tests cover
 * printing single pages and whole batches to PDF, stopping a batch, the partial-print and
 * printer-adaptation panels, storing typed DPA lines, and refusing changes while a batch runs.
 * They also cover warnings about texts that will not fit the blank.
 */
#include "app/MainWindow.h"
#include "app/PreviewPanel.h"
#include "print/PrinterChooser.h"
#include "support/FakePrompts.h"
#include "support/PdfProbe.h"
#include "support/ScriptedChooser.h"
#include "support/SheetHelpers.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

struct Window : ShownWindow {
    Window() {
        window.ImportGradeSheetFile(kNinthSample);
        // Questions raised by the import are dropped, so each test's asked list starts with its
        // own.
        prompts.asked.clear();
    }
    QListWidget* list() { return window.findChild<QListWidget*>("lbPupils"); }
    // Every question before a job answered "Так".
    void sayYes(int times = 4) {
        for (int i = 0; i < times; ++i)
            prompts.answers.push_back(Prompts::Answer::Yes);
    }
};

} // namespace

TEST(PrintWindow, PrintCommandsFollowTheListAndAdvanceAfterAPrintedPage) {
    {
        // A window with no sheet loaded has nothing to print and no reason to choose a printer.
        FakePrompts prompts;
        TMainF empty(prompts);
        EXPECT_FALSE(empty.command(Command::Print)->isEnabled());
        EXPECT_FALSE(empty.command(Command::SelectPrinter)->isEnabled());
    }
    QTemporaryDir dir;
    Window w;
    EXPECT_TRUE(w.window.command(Command::Print)->isEnabled());
    EXPECT_TRUE(w.window.command(Command::SelectPrinter)->isEnabled());
    const QString out = dir.filePath("page.pdf");
    // The window's own printer is pointed at a PDF file so the printed page can be checked as a
    // file.
    w.window.Printer().setOutputFormat(QPrinter::PdfFormat);
    w.window.Printer().setOutputFileName(out);
    w.sayYes();
    w.window.command(Command::Print)->trigger();
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(w.window.Session().selected(), 1) << "the list moves on after a printed page";
    // The school name is missing: the question came first, with the warning icon.
    ASSERT_FALSE(w.prompts.asked.empty());
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::Question);

    // A declined job prints nothing and stays on the graduate.
    QFile::remove(out);
    w.prompts.answers.clear();
    // Only one No is queued, so the first question declines the job.
    w.prompts.answers.push_back(Prompts::Answer::No);
    w.window.command(Command::Print)->trigger();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(w.window.Session().selected(), 1);

    // The printer dialog cancelled: nothing at all.
    auto chooser = std::make_unique<ScriptedChooser>();
    ScriptedChooser* seen = chooser.get();
    w.window.SetPrinterChooser(std::move(chooser));
    w.window.command(Command::SelectPrinter)->trigger();
    EXPECT_EQ(seen->asked, 1);
    EXPECT_FALSE(QFile::exists(out));
}

TEST(PrintWindow, EveryGraduateBothFacesIntoOnePdf) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    Window w;
    const QString out = dir.filePath("клас.pdf");
    w.prompts.answers.push_back(Prompts::Answer::Yes); // both faces
    w.prompts.fileNames.push_back(out);
    w.sayYes();
    w.window.command(Command::PrintAllToPdf)->trigger();
    const QStringList pages = PdfProbe::PageTexts(out);
    // 28 graduates with two faces each give 56 pages.
    ASSERT_EQ(pages.size(), 56);
    const auto& pupils = w.window.Session().sheet().Pupils;
    // Spreads first in list order, then the back sides.
    EXPECT_TRUE(pages[0].contains(pupils[0].FIO.section(' ', 0, 0))) << pages[0].toStdString();
    EXPECT_TRUE(pages[27].contains(pupils[27].FIO.section(' ', 1, 1))) << pages[27].toStdString();
    EXPECT_TRUE(pages[28].contains(pupils[0].RegNum)) << pages[28].toStdString();
    // The wait panel shown during the batch must be hidden again once the batch ends.
    EXPECT_FALSE(w.window.findChild<QWidget*>("WaitPanel")->isVisible());
}

TEST(PrintWindow, StopDuringABatchLeavesNoFile) {
    QTemporaryDir dir;
    Window w;
    const QString out = dir.filePath("зупинено.pdf");
    w.prompts.answers.push_back(Prompts::Answer::No); // the shown face only
    w.prompts.fileNames.push_back(out);
    w.sayYes();
    // A zero-interval timer fires only while events are processed, which the batch allows as it
    // runs, so the stop request arrives mid-batch.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] { w.window.StopRequested = true; });
    stopper.start(0);
    w.window.command(Command::PrintAllToPdf)->trigger();
    stopper.stop();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(w.prompts.lastMessage(), "Друк зупинено: жодної сторінки не надруковано.");
    // The window clears the stop flag after honouring it, so the next batch does not stop at once.
    EXPECT_FALSE(w.window.StopRequested);
}

TEST(PrintWindow, PartialPrintCaptionWarnsWhileAGroupIsOff) {
    Window w;
    auto* button = w.window.findChild<QToolButton*>("btnShowPartialPrintPanel");
    w.window.command(Command::ShowPartialPrintPanel)->trigger();
    auto* panel = w.window.findChild<QWidget*>("PartialPrintPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(button->font().bold());
    // Each trigger toggles the Marks group, and the bold caption tracks whether that group is off.
    w.window.command(&PrintGroups::Marks)->trigger();
    EXPECT_TRUE(button->font().bold());
    w.window.command(&PrintGroups::Marks)->trigger();
    EXPECT_FALSE(button->font().bold());
}

TEST(PrintWindow, PrintPanelsOpenBelowTheRibbonCentredOrByTheHelpColumn) {
    Window w;
    // The top of the pupil list, in window coordinates, is where both panels must begin.
    const int top = w.window.findChild<QWidget*>("lbPupils")->mapTo(&w.window, QPoint()).y();
    w.window.command(Command::AdaptToPrinter)->trigger();
    auto* adapt = w.window.findChild<QWidget*>("AdaptToPrinterPanel");
    ASSERT_NE(adapt, nullptr);
    EXPECT_TRUE(adapt->isVisible());
    // Centred to within one pixel, which allows for integer halving of odd widths.
    EXPECT_LE(std::abs(adapt->geometry().center().x() - w.window.width() / 2), 1);
    EXPECT_EQ(adapt->y(), top);
    w.window.command(Command::AdaptToPrinter)->trigger();
    EXPECT_FALSE(adapt->isVisible());

    w.window.command(Command::ShowPartialPrintPanel)->trigger();
    auto* partial = w.window.findChild<QWidget*>("PartialPrintPanel");
    // The partial panel's right edge stops 250 px short of the window's right edge, leaving that
    // strip to the help column.
    EXPECT_EQ(partial->x() + partial->width(), w.window.width() - 250);
    EXPECT_EQ(partial->y(), top);
}

TEST(PrintWindow, TypedDpaLinesAreStoredBeforePrinting) {
    QTemporaryDir dir;
    Window w;
    // A graduate with no DPA lines, so the typed text is the only DPA the page can show.
    const int empty = PupilWithoutDpa(w.window.Session().sheet());
    ASSERT_GE(empty, 0);
    w.window.Session().select(empty);
    // A click on the preview makes the DPA editor visible for that graduate.
    QTest::mouseClick(w.window.View().panel(), Qt::LeftButton, {}, QPoint(20, 20));
    auto* box = w.window.findChild<QPlainTextEdit*>("mmDPA");
    ASSERT_TRUE(box->isVisible());
    box->setPlainText("Українська мова 10");
    w.prompts.fileNames.push_back(dir.filePath("dpa.pdf"));
    w.sayYes();
    // No Enter or focus change happens before printing, so the print command itself must store the
    // box's text in the sheet.
    w.window.command(Command::PrintToPdf)->trigger();
    EXPECT_EQ(w.window.Session().sheet().Pupils[static_cast<size_t>(empty)].DPA,
              QStringList({"Українська мова 10"}));
    EXPECT_TRUE(PdfProbe::PageTexts(dir.filePath("dpa.pdf")).value(0).contains("Українська мова 10"));
}

// While a batch runs the wait panel lets events through; nothing may change the data under it.
TEST(PrintWindow, NothingChangesUnderARunningBatch) {
    QTemporaryDir dir;
    Window w;
    const QString out = dir.filePath("всі.pdf");
    w.prompts.answers.push_back(Prompts::Answer::No);
    w.prompts.fileNames.push_back(out);
    w.sayYes();
    bool importEnabled = true;
    bool closed = true;
    QTimer meddler;
    meddler.setSingleShot(true);
    // Runs once inside the batch: it reads the import command's state, tries to import a different
    // workbook and tries to close the window.
    QObject::connect(&meddler, &QTimer::timeout, [&] {
        importEnabled = w.window.command(Command::ImportFromExcel)->isEnabled();
        w.window.ImportGradeSheetFile(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx"));
        closed = w.window.close();
    });
    meddler.start(0);
    w.window.command(Command::PrintAllToPdf)->trigger();
    EXPECT_FALSE(importEnabled);
    EXPECT_FALSE(closed) << "closing asks the work to stop instead";
    // Still the 28 graduates of the first workbook: the import attempted during the batch changed
    // nothing.
    EXPECT_EQ(w.list()->count(), 28);
    // The import command is enabled again once the batch is over.
    EXPECT_TRUE(w.window.command(Command::ImportFromExcel)->isEnabled());
    EXPECT_FALSE(QFile::exists(out)) << "the close request stopped the batch";
}

// A face with texts that will not fit: red frames on the preview's data layer, the list in the
// help panel, and a question before it is printed; "Ні" prints nothing.
TEST(PrintWindow, LayoutWarningsAreFramedListedAndAskedAbout) {
    QTemporaryDir dir;
    Window w;
    // Counts pure red pixels on the preview's data layer, where the warning frames are drawn.
    const auto redPixels = [&] {
        const QImage& image = w.window.findChild<PreviewPanel*>()->dataImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(255, 0, 0);
        return red;
    };
    auto* listed = w.window.findChild<QLabel*>(QStringLiteral("lblLayoutWarnings"));
    ASSERT_NE(listed, nullptr);
    // With SideSwitch checked the back side is shown, where the registration number is drawn.
    w.window.command(Command::SideSwitch)->setChecked(true);
    w.window.Session().select(0);
    EXPECT_EQ(redPixels(), 0);
    EXPECT_FALSE(listed->isVisibleTo(&w.window));

    // The registration number moved onto the blank's "Керівник закладу освіти": the next graduate
    // shown is warned of.
    Layout& layout = w.window.Document().layout();
    // These coordinates place the number over a printed caption of the blank; ApplySettings makes
    // the changed fields take effect.
    layout.Fields.SetText(QStringLiteral("edRegNum9X"), QStringLiteral("20"));
    layout.Fields.SetText(QStringLiteral("edRegNum9Y"), QStringLiteral("107"));
    layout.ApplySettings();
    const int warned = 1;
    w.window.Session().select(warned);
    EXPECT_GT(redPixels(), 0) << "the frame";
    EXPECT_TRUE(listed->isVisibleTo(&w.window));
    EXPECT_TRUE(listed->text().contains(QStringLiteral("накладається на «закладу освіти»")))
        << listed->text().toStdString();
    // The listed warning names the graduate's registration number, the text that overlaps.
    EXPECT_TRUE(listed->text().contains(w.window.Session().sheet().Pupils[warned].RegNum))
        << listed->text().toStdString();

    const QString out = dir.filePath("page.pdf");
    w.window.Printer().setOutputFormat(QPrinter::PdfFormat);
    w.window.Printer().setOutputFileName(out);
    // No to the warning question leaves the file unwritten and the selection where it was, unlike
    // a printed page, which moves the list on.
    w.prompts.answers.push_back(Prompts::Answer::No);
    w.window.command(Command::Print)->trigger();
    ASSERT_FALSE(w.prompts.asked.empty());
    EXPECT_TRUE(w.prompts.asked.back().text.startsWith(QStringLiteral("Не все вміститься на бланку:")))
        << w.prompts.asked.back().text.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(w.window.Session().selected(), warned);

    // Yes to the same question prints the page.
    w.prompts.answers.push_back(Prompts::Answer::Yes);
    w.window.command(Command::Print)->trigger();
    EXPECT_TRUE(QFile::exists(out));
}

// Before a batch, one question: how many graduates have faces with warnings, and the first few.
TEST(PrintWindow, ABatchAsksOnceAboutTheGraduatesWithWarnings) {
    Window w;
    w.window.command(Command::SideSwitch)->setChecked(true);
    Layout& layout = w.window.Document().layout();
    const QString saved = layout.Fields.Text(QStringLiteral("edRegNum9X"));
    // Every back side's registration number past the paper's edge.
    layout.Fields.SetText(QStringLiteral("edRegNum9X"), QStringLiteral("205"));
    layout.ApplySettings();
    QTemporaryDir dir;
    // The shown face only (the back side), then "Ні" to the warnings.
    w.prompts.answers = {Prompts::Answer::No, Prompts::Answer::No};
    w.prompts.fileNames.push_back(dir.filePath("all.pdf"));
    w.window.command(Command::PrintAllToPdf)->trigger();
    // The field is restored before the assertions, so a failing ASSERT cannot leave the layout
    // changed.
    layout.Fields.SetText(QStringLiteral("edRegNum9X"), saved);
    layout.ApplySettings();
    ASSERT_GE(w.prompts.asked.size(), 2u);
    const QString question = w.prompts.asked.back().text;
    const int count = w.list()->count();
    // With 28 graduates the question gives the count, lists five numbered names starting with the
    // first graduate, and ends by naming the remaining 23.
    EXPECT_TRUE(
        question.startsWith(QStringLiteral("Не все вміститься на бланках випускників (%1):").arg(count)))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("1. ") + w.window.Session().sheet().Pupils[0].FIO));
    EXPECT_TRUE(question.contains(QStringLiteral("… та ще %1").arg(count - 5))) << question.toStdString();
    // Both answers declined, so no PDF is written.
    EXPECT_FALSE(QFile::exists(dir.filePath("all.pdf")));
}
