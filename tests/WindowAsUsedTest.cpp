// The window as users met it: states after long work, its width on small screens, the first
// fit, the end of a batch, and the command line's first word.
#include "app/MainWindow.h"
#include "app/PreviewPanel.h"
#include "render/PreviewFit.h"
#include "support/FakePrompts.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds a lookup of a check box among the shown window's children by its object name; Qt's
// findChild gives null when no child has that name, so a caller that clicks the result depends on
// the name existing.
struct Window : ShownWindow {
    using ShownWindow::ShownWindow;
    QCheckBox* box(const char* name) { return window.findChild<QCheckBox*>(QString::fromLatin1(name)); }
};

// Records whether the wait panel stood on the screen when each question or message came.
struct WatchingPrompts : FakePrompts {
    // Stays null until the test finds the panel after the window is shown; while it is null every
    // record is false.
    QWidget* waitPanel = nullptr;
    // One entry per message or question, in the order they came; the test clears it after the
    // import so only the batch's prompts are judged.
    std::vector<bool> panelShownAtPrompt;
    void message(QWidget* parent, Icon icon, const QString& text) override {
        // The panel's state is taken before the base class handles the prompt, so it is the state
        // at the moment the prompt appears, not after it is answered.
        panelShownAtPrompt.push_back(waitPanel && waitPanel->isVisible());
        FakePrompts::message(parent, icon, text);
    }
    Answer ask(QWidget* parent, Icon icon, const QString& text, Buttons buttons) override {
        panelShownAtPrompt.push_back(waitPanel && waitPanel->isVisible());
        return FakePrompts::ask(parent, icon, text, buttons);
    }
};

} // namespace

// Three rounds of import then batch, checking that the side switch and the other commands come
// back to their former states each time.
TEST(WindowAsUsed, SideSwitchComesBackAfterImportsAndBatches) {
    QTemporaryDir dir;
    Window w;
    auto* toggle = w.window.findChild<QCheckBox*>("ToggleSwitch1");
    ASSERT_NE(toggle, nullptr);
    for (int run = 0; run < 3; ++run) {
        // With run % 2 the rounds go 0, 1, 0, so runs 0 and 2 import the ninth-class sample and
        // run 1 the eleventh.
        w.window.ImportGradeSheetFile(run % 2 ? kEleventhSample : kNinthSample);
        EXPECT_TRUE(w.window.command(Command::SideSwitch)->isEnabled()) << "after import " << run;
        EXPECT_TRUE(toggle->isEnabled()) << "after import " << run;
        // Answers are used in the order the batch asks: first this No, then as many of the Yes
        // answers as it needs.
        w.prompts.answers.push_back(Prompts::Answer::No); // the shown face only
        w.prompts.fileNames.push_back(dir.filePath(QStringLiteral("run%1.pdf").arg(run)));
        for (int i = 0; i < 4; ++i)
            w.prompts.answers.push_back(Prompts::Answer::Yes);
        w.window.command(Command::PrintAllToPdf)->trigger();
        EXPECT_TRUE(toggle->isEnabled()) << "after batch " << run;
        EXPECT_FALSE(w.window.command(Command::Undo)->isEnabled()) << "and the rest as it was";
        EXPECT_TRUE(w.window.command(Command::ImportFromExcel)->isEnabled());
        // Yes answers the batch did not use are dropped here so they cannot answer a question in
        // the next round.
        w.prompts.answers.clear();
    }
}

// Each step runs on two small screen sizes, and after each one both the window's width and its
// minimum size hint must fit the screen width.
TEST(WindowAsUsed, NoActionMakesTheWindowWiderThanASmallScreen) {
    for (const QSize screen : {QSize(1280, 720), QSize(1366, 768)}) {
        Window w(screen);
        const auto fits = [&](const char* after) {
            // Pending events are handled first so that layout changes from the click or command
            // have reached the window before its width is read.
            QCoreApplication::processEvents();
            EXPECT_LE(w.window.width(), screen.width()) << after;
            EXPECT_LE(w.window.minimumSizeHint().width(), screen.width()) << after;
        };
        fits("start");
        w.window.ImportGradeSheetFile(kNinthSample);
        w.box("cbShowAvg9")->click();
        fits("9th-class average");
        w.window.command(Command::SetClass)->trigger();
        fits("class switched with the average shown");
        w.box("cbShowAvg12")->click();
        fits("11th-class average");
        w.window.command(Command::SideSwitch)->trigger();
        // The document is marked modified before the class is switched twice, so the switch also
        // runs while there are unsaved edits.
        w.window.Document().editor().MarkModified();
        w.window.command(Command::SetClass)->trigger();
        w.window.command(Command::SetClass)->trigger();
        w.window.ImportGradeSheetFile(kEleventhSample);
        fits("eleventh class imported");
    }
}

TEST(WindowAsUsed, FirstFitMeasuresTheRoomWithoutScrollBars) {
    Window w;
    auto* scroll = w.window.findChild<QScrollArea*>("sScrollBox");
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    const QSize room = scroll->viewport()->size();
    // The room without bars is what the scale was fitted to, and the fitted page needs no bars.
    const auto fit =
        ComputePreviewFit(room.width(), room.height(), 2, 2, 210, 148, w.window.View().scale().ScreenDpi);
    ASSERT_TRUE(fit);
    EXPECT_FLOAT_EQ(w.window.View().scale().PxPerMmX, fit->Scale.PxPerMmX);
    const PreviewPanel* panel = w.window.View().panel();
    // The fitted panel must be 12 pixels short of the room in at least one direction; for example,
    // in an 800 × 600 room a 788-pixel-wide panel passes whatever its height.
    EXPECT_TRUE(room.height() - panel->height() == 12 || room.width() - panel->width() == 12)
        << panel->width() << "x" << panel->height() << " in " << room.width() << "x" << room.height();
}

TEST(WindowAsUsed, BatchQuestionsComeBeforeTheWaitPanelAndTheEndIsSaid) {
    QTemporaryDir dir;
    WatchingPrompts prompts;
    TMainF window(prompts);
    window.resize(1400, 900);
    window.show();
    QCoreApplication::processEvents();
    // The wait panel can only be looked up once the window exists; until this is set every
    // recorded prompt counts as "panel not shown".
    prompts.waitPanel = window.findChild<QWidget*>("WaitPanel");
    ASSERT_NE(prompts.waitPanel, nullptr);
    window.ImportGradeSheetFile(kNinthSample); // no school name: the batch asks about it
    prompts.panelShownAtPrompt.clear();
    const QString out = dir.filePath("всі.pdf");
    prompts.answers.push_back(Prompts::Answer::No);
    prompts.fileNames.push_back(out);
    for (int i = 0; i < 4; ++i)
        prompts.answers.push_back(Prompts::Answer::Yes);
    window.command(Command::PrintAllToPdf)->trigger();
    ASSERT_TRUE(QFile::exists(out));
    // At least the faces question and the school-name question must have been recorded; each
    // record must say the wait panel was hidden.
    EXPECT_GE(prompts.panelShownAtPrompt.size(), 2u) << "the faces question and the school-name question";
    for (size_t i = 0; i < prompts.panelShownAtPrompt.size(); ++i)
        EXPECT_FALSE(prompts.panelShownAtPrompt[i]) << "prompt " << i << " stood over the wait panel";
    EXPECT_EQ(window.StatusPanelText(5), "Друк завершено: 28 стор. у файл «всі.pdf»");
}

// The built program is run with three first words: an unknown word, a path to a workbook that does
// not exist, and the temporary folder itself. Each must end with exit code 2, and its error output
// must name the word and the "marvuta check" form.
TEST(WindowAsUsed, UnknownFirstWordIsAUsageError) {
    QTemporaryDir dir;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the program start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    for (const QString& word : {QStringLiteral("bogus"), dir.filePath("немає.xlsx"), dir.path()}) {
        process.start(QStringLiteral(MARVUTA_BINARY), {word});
        // waitForFinished gives false if the process has not ended within 30000 ms, and the
        // assertion then stops this test.
        ASSERT_TRUE(process.waitForFinished(30000)) << word.toStdString();
        EXPECT_EQ(process.exitCode(), 2) << word.toStdString();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(word)) << err.toStdString();
        EXPECT_TRUE(err.contains("marvuta check")) << err.toStdString();
    }
}
