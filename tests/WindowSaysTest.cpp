// The window says what it does: where a job goes and how it ended, what each command is for, in one
// word for each face; its parts take the room they need.
#include "app/MainWindow.h"
#include "app/PreviewView.h"
#include "app/StatusPanel.h"
#include "app/StatusStrip.h"
#include "layout/LayoutDocument.h"
#include "render/FaceNames.h"
#include "render/PreviewFit.h"
#include "session/SessionModel.h"
#include "session/StoredSettings.h"
#include "support/FakePrompts.h"
#include "support/FileBytes.h"
#include "support/SheetHelpers.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

int Percent(const TMainF& window) {
    return int(std::lround(window.View().scale().Zoom * 100));
}

// The zoom a fit of the preview's room gives now.
int FitPercent(TMainF& window) {
    const QSize room = window.View().scrollBox()->maximumViewportSize();
    const Layout& layout = window.Document().layout();
    const auto fitted =
        ComputePreviewFit(room.width(), room.height(), 2, 2, layout.PageWidth, layout.PageHeight,
                          int(std::lround(window.View().scrollBox()->logicalDpiY())));
    return fitted ? int(std::lround(fitted->Scale.Zoom * 100)) : 0;
}

} // namespace

// At 1280 × 720 the last job's word has room, and a stopped batch replaces the previous batch's
// "Друк завершено" with its own count.
TEST(WindowSays, TheLastJobIsShownAndAStopReplacesTheEarlierEnd) {
    QTemporaryDir dir;
    ShownWindow w(QSize(1280, 720));
    w.window.ImportGradeSheetFile(kNinthSample);
    w.prompts.answers = {Prompts::Answer::No, Prompts::Answer::Yes, Prompts::Answer::Yes};
    w.prompts.fileNames = {dir.filePath(QStringLiteral("всі.pdf"))};
    w.window.command(Command::PrintAllToPdf)->trigger();
    const QString finished = w.window.StatusPanelText(StatusStrip::Job);
    EXPECT_TRUE(finished.startsWith(QStringLiteral("Друк завершено: 28 стор."))) << finished.toStdString();
    EXPECT_EQ(w.prompts.lastMessage(),
              QStringLiteral("Друк завершено.\r\rНадруковано: 28 з 28 стор.\rФайл: «всі.pdf»."));
    QCoreApplication::processEvents();
    const StatusPanel* job = w.window.findChild<StatusStrip*>()->panel(StatusStrip::Job);
    EXPECT_GE(job->width(), StatusStrip::JobPanelMinWidth);
    EXPECT_TRUE(job->isVisible());

    w.prompts.answers = {Prompts::Answer::No, Prompts::Answer::Yes, Prompts::Answer::Yes};
    w.prompts.fileNames = {dir.filePath(QStringLiteral("зупинено.pdf"))};
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] { w.window.StopRequested = true; });
    stopper.start(0);
    w.window.command(Command::PrintAllToPdf)->trigger();
    stopper.stop();
    EXPECT_EQ(w.window.StatusPanelText(StatusStrip::Job),
              QStringLiteral("Друк зупинено: надруковано 0 з 28 стор. Файл: «зупинено.pdf»."));
}

// The journal's commands stand on the "Друк" tab beside the printing they account for, with the
// current printer.
TEST(WindowSays, ThePrintTabHoldsTheJournalAndThePrinter) {
    ShownWindow w;
    QWidget* tab = w.window.findChild<QWidget*>(QStringLiteral("tshPrint"));
    ASSERT_NE(tab, nullptr);
    auto* journal = tab->findChild<QToolButton*>(QStringLiteral("btnJournal"));
    ASSERT_NE(journal, nullptr);
    ASSERT_NE(journal->menu(), nullptr);
    for (Command command : {Command::PrintUnprinted, Command::MarkSpoiled, Command::PrintJournal,
                            Command::IssuedRegister, Command::SpoiledAct})
        EXPECT_TRUE(journal->menu()->actions().contains(w.window.command(command))) << int(command);
    auto* printer = tab->findChild<QLabel*>(QStringLiteral("lblPrinter"));
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(printer->text().startsWith(QStringLiteral("Принтер"))) << printer->text().toStdString();
}

// The layout dialog stays above the main window only, so the file dialogs and messages it opens
// stand above it.
TEST(WindowSays, TheLayoutDialogsBoxesOpenAboveIt) {
    ShownWindow w;
    w.window.command(Command::BlankSettings)->trigger();
    TBlankSettingsF* dialog = w.window.BlankSettings();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QPushButton* saveAs = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Зберегти як..."))
            saveAs = b;
    ASSERT_NE(saveAs, nullptr);
    w.prompts.fileNames = {QStringLiteral("/nonexistent/folder/макет.blf")};
    saveAs->click();
    ASSERT_GE(w.prompts.asked.size(), 2u);
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::SaveFile);
    EXPECT_EQ(w.prompts.asked[0].parent, dialog);
    EXPECT_EQ(w.prompts.asked.back().kind, FakePrompts::Asked::Kind::Message) << "the write failed";
    EXPECT_EQ(w.prompts.asked.back().parent, dialog);
    dialog->reject();
}

// The graduate list widens by its splitter; the width is the session's and goes into the store.
TEST(WindowSays, TheGraduateListWidensAndItsWidthIsKept) {
    ShownWindow w(QSize(1280, 720));
    auto* split = w.window.findChild<QSplitter*>(QStringLiteral("PupilsSplitter"));
    ASSERT_NE(split, nullptr);
    auto* list = w.window.findChild<QListWidget*>(QStringLiteral("lbPupils"));
    EXPECT_EQ(list->width(), 201);
    split->setSizes({360, split->sizes().value(1) - 159});
    // A drag moves the handle; the splitter says so.
    Q_EMIT split->splitterMoved(360, 1);
    EXPECT_EQ(w.window.Session().pupilListWidth(), 360);
    EXPECT_EQ(w.window.Session().stored({}).PupilListWidth, 360);
    EXPECT_TRUE(SettingsText(w.window.Session().stored({})).contains(QStringLiteral("PupilListWidth=360")));

    StoredSettings narrow;
    narrow.PupilListWidth = 5;
    EXPECT_EQ(SettingsFromText(SettingsText(narrow)).PupilListWidth, StoredSettings{}.PupilListWidth)
        << "a width no list can have reads as the default";
    StoredSettings wide;
    wide.PupilListWidth = 300;
    w.window.Session().applyStored(wide);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->width(), 300);
}

// The page fits the preview's room as it settles and as the window changes size, until the user
// picks a zoom.
TEST(WindowSays, ThePreviewKeepsFittingUntilAZoomIsPicked) {
    ShownWindow w(QSize(1280, 720));
    w.window.ImportGradeSheetFile(kNinthSample);
    QTest::qWait(10);
    const int small = Percent(w.window);
    EXPECT_EQ(small, FitPercent(w.window));
    w.window.resize(1920, 1080);
    QTest::qWait(10);
    EXPECT_GT(Percent(w.window), small);
    EXPECT_EQ(Percent(w.window), FitPercent(w.window));

    w.window.View().setZoomPercent(60);
    w.window.resize(1400, 900);
    QTest::qWait(10);
    EXPECT_EQ(Percent(w.window), 60) << "the user's zoom stays";
}

// "Поточний клас" asks before it puts an imported sheet's graduates on the other class's blank.
TEST(WindowSays, SwitchingAwayFromTheSheetsClassIsAsked) {
    ShownWindow w;
    QAction* setClass = w.window.command(Command::SetClass);
    setClass->trigger(); // no sheet yet: nothing to ask
    EXPECT_TRUE(w.prompts.asked.empty());
    setClass->trigger();
    w.window.ImportGradeSheetFile(kEleventhSample);
    ASSERT_EQ(ClassModes::ClassNumberOf(w.window.Session().classMode()), 11);
    w.prompts.asked.clear();
    w.prompts.answers = {Prompts::Answer::No};
    setClass->trigger();
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    EXPECT_EQ(w.prompts.asked[0].icon, Prompts::Icon::Warning);
    EXPECT_TRUE(w.prompts.asked[0].text.contains(QStringLiteral("11-го класу")))
        << w.prompts.asked[0].text.toStdString();
    EXPECT_EQ(ClassModes::ClassNumberOf(w.window.Session().classMode()), 11) << "No changes nothing";

    w.prompts.answers = {Prompts::Answer::Yes};
    setClass->trigger();
    EXPECT_EQ(ClassModes::ClassNumberOf(w.window.Session().classMode()), 9);
    w.prompts.asked.clear();
    setClass->trigger(); // back to the sheet's own class
    EXPECT_TRUE(w.prompts.asked.empty());
    EXPECT_EQ(ClassModes::ClassNumberOf(w.window.Session().classMode()), 11);
}

// One word for each face in everything the window says of its own; the captions the blank's layout
// gives stand as they are.
TEST(WindowSays, TheBackFaceHasOneName) {
    ShownWindow w;
    // "зворот" as a word of its own, not the end of "розворот".
    const QRegularExpression others(QStringLiteral("(^|[^а-яіїєґ])зворот|задн\\S* сторін|задн\\S* сторон"),
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::UseUnicodePropertiesOption);
    const QStringList kept = {QStringLiteral("Решта задньої сторінки"),
                              QStringLiteral("Відображається на задній стороні додатку")};
    QStringList texts;
    for (QAction* action : w.window.findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    for (QWidget* widget : w.window.findChildren<QWidget*>())
        texts << widget->toolTip();
    for (QLabel* label : w.window.findChildren<QLabel*>())
        texts << label->text();
    // The batch's question, the one that names both faces.
    w.window.ImportGradeSheetFile(kNinthSample);
    w.prompts.asked.clear();
    w.window.command(Command::PrintAllToPdf)->trigger();
    ASSERT_FALSE(w.prompts.asked.empty());
    texts << w.prompts.asked[0].text;
    EXPECT_TRUE(w.prompts.asked[0].text.contains(FaceNames::Plural(bsBack)));
    for (QString text : texts) {
        for (const QString& caption : kept)
            text.remove(caption);
        EXPECT_FALSE(text.contains(others)) << text.toStdString();
    }
    EXPECT_FALSE(w.window.command(Command::PrintAll)->toolTip().contains(QStringLiteral("одним")))
        << "each face is its own job";
}

// The import's dialog offers every kind of workbook the import reads.
TEST(WindowSays, TheImportDialogShowsOpenDocumentSheets) {
    ShownWindow w;
    w.window.command(Command::ImportFromExcel)->trigger();
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    const QString first = w.prompts.asked[0].filter.section(QStringLiteral(";;"), 0, 0);
    for (const char* pattern : {"*.xls", "*.xlsx", "*.ods"})
        EXPECT_TRUE(first.contains(QLatin1String(pattern))) << first.toStdString();
}

// A value of a layout file that is no value is named with its key; the rest of the file counts.
TEST(WindowSays, ABadLayoutValueIsNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("кривий.blf"));
    ASSERT_TRUE(WriteAll(path, "[SeriaLine]\r\nX=40\r\nY=abc\r\n[Fio1Line]\r\nY=9999\r\n"));
    ShownWindow w;
    ASSERT_TRUE(w.window.OpenLayoutFile(path));
    EXPECT_EQ(w.window.Document().layout().Line("SeriaLine").X, 40);
    ASSERT_EQ(w.prompts.messages().size(), 1u);
    EXPECT_EQ(w.prompts.asked.back().icon, Prompts::Icon::Warning);
    const QString said = w.prompts.lastMessage();
    EXPECT_TRUE(said.contains(QStringLiteral("кривий.blf"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("[SeriaLine] Y=abc"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("[Fio1Line] Y=9999"))) << said.toStdString();
}
