/*
 * Drives the main window through its public parts: captions built from layout and workbook paths,
 * the class switch and the average boxes, the pupil list, the question on close, shortcuts and
 * command states, ribbon tabs and menus, the wait panel, opening the template and dropped files.
 * Each test builds a Window fixture whose FakePrompts records every question and message and hands
 * out queued answers, so no dialog blocks and its text can be checked. Commands are reached
 * through window.command() and widgets by object name with findChild, which returns null when a
 * name changes. Session() and Document() expose the state that the commands change.
 */
#include "app/MainWindow.h"
#include "app/Captions.h"
#include "app/Commands.h"
#include "app/DropDecision.h"
#include "app/HelpTexts.h"
#include "gui/QtPrompts.h"
#include "support/FakePrompts.h"
#include "support/FileBytes.h"
#include "support/SheetHelpers.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The fixture only adds a name for the show step; tests call it before checking what needs a shown
// window, such as whether a check box is visible.
struct Window : WindowFixture {
    void showAndStart() { show(); }
};

// Only the full name is set and the rest keeps TPupil's defaults, which is enough for the list and
// selection checks.
TPupil Pupil(const QString& name) {
    TPupil pupil;
    pupil.FIO = name;
    return pupil;
}

} // namespace

// Each case is a layout path, a workbook path and the caption they give. An empty layout path
// reads as the default layout, and the workbook part appears only when a workbook is named. Only
// the folder and the last extension are dropped, so b.c.blf shows as b.c. A %1 in a workbook name
// must come through as typed.
TEST(Captions, Variants) {
    struct Case {
        const char* layout;
        const char* workbook;
        const char* caption;
    } cases[] = {
        {"", "", "Марвута 2023 11.1 - Налаштування макету: \"За замовчуванням\""},
        {"/home/u/Мій макет.blf", "", "Марвута 2023 11.1 - Налаштування макету: \"Мій макет\""},
        {"", "/home/u/11-А клас.xlsx",
         "Марвута 2023 11.1 - \"11-А клас\" - Налаштування макету: \"За замовчуванням\""},
        {"/a/b.c.blf", "/x/%1 y.xls", "Марвута 2023 11.1 - \"%1 y\" - Налаштування макету: \"b.c\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Captions::MainWindow(QString::fromUtf8(c.layout), QString::fromUtf8(c.workbook)),
                  QString::fromUtf8(c.caption));
    // The layout dialog follows the same naming rule, with no workbook part.
    EXPECT_EQ(Captions::LayoutDialog(""), "Налаштування макету бланка Додатку: \"За замовчуванням\"");
    EXPECT_EQ(Captions::LayoutDialog("/x/Мій.blf"), "Налаштування макету бланка Додатку: \"Мій\"");
}

// The caption is already set before show(). The class mode, the empty second status panel, the
// no-pupils help and the visible 9th-class average box are checked after showing.
TEST(MainWindow, StartsWithDefaultCaptionEmptyClassPanelAndStartHelp) {
    Window w;
    EXPECT_EQ(w.window.windowTitle(), "Марвута 2023 11.1 - Налаштування макету: \"За замовчуванням\"");
    w.showAndStart();
    EXPECT_EQ(w.window.Session().classMode(), cm9);
    EXPECT_EQ(w.window.StatusPanelText(1), "");
    EXPECT_EQ(w.window.HelpText(), HelpTexts::Joined(HelpTexts::NoPupils()));
    EXPECT_TRUE(w.window.findChild<QCheckBox*>("cbShowAvg9")->isVisible());

    // Setting a sheet with a path renames the window at once: the workbook's name without its
    // extension sits between the program name and the layout.
    w.window.Session().setSheet(GradeSheet{}, "/tmp/9-Б.xlsx");
    EXPECT_EQ(w.window.windowTitle(),
              "Марвута 2023 11.1 - \"9-Б\" - Налаштування макету: \"За замовчуванням\"");
}

TEST(MainWindow, ClassSwitchFollowsTheOldBlankBox) {
    Window w;
    w.showAndStart();
    auto* oldBlank = w.window.findChild<QCheckBox*>("cbOldBlank");
    auto* avg9 = w.window.findChild<QCheckBox*>("cbShowAvg9");
    auto* avg12 = w.window.findChild<QCheckBox*>("cbShowAvg12");
    QAction* setClass = w.window.command(Command::SetClass);

    oldBlank->click(); // in the 9th class the box waits for the next switch
    EXPECT_EQ(w.window.Session().classMode(), cm9);
    // The switch reads the box: with it checked, the 9th class becomes cm11_Old, the status panel
    // names the class, the command's data becomes 11, and the 9th-class average box gives way to
    // the 11th-class one.
    setClass->trigger();
    EXPECT_EQ(w.window.Session().classMode(), cm11_Old);
    EXPECT_EQ(w.window.StatusPanelText(1), "11-й клас");
    EXPECT_EQ(setClass->data().toInt(), 11);
    EXPECT_FALSE(avg9->isVisible());
    EXPECT_TRUE(avg12->isVisible());
    // In the 11th class the box acts at once and turns cm11_Old into cm11 without another switch.
    oldBlank->click();
    EXPECT_EQ(w.window.Session().classMode(), cm11);
    // Leaving either 11th-class mode returns to cm9, and the status text and the average boxes
    // swap back.
    setClass->trigger();
    EXPECT_EQ(w.window.Session().classMode(), cm9);
    EXPECT_EQ(w.window.StatusPanelText(1), "9-й клас");
    EXPECT_TRUE(avg9->isVisible());
    EXPECT_FALSE(avg12->isVisible());
}

// The 200-point average box shows only in the 11th class once its average box is checked;
// switching the class again hides it.
TEST(MainWindow, Avg200ShowsOnlyWithTheEleventhClassAverage) {
    Window w;
    w.showAndStart();
    auto* avg12 = w.window.findChild<QCheckBox*>("cbShowAvg12");
    auto* avg200 = w.window.findChild<QCheckBox*>("cbShowAvg200");
    w.window.command(Command::SetClass)->trigger();
    EXPECT_FALSE(avg200->isVisible());
    avg12->click();
    EXPECT_TRUE(avg200->isVisible());
    w.window.command(Command::SetClass)->trigger();
    EXPECT_FALSE(avg200->isVisible());
}

TEST(MainWindow, SelectionFollowsTheList) {
    Window w;
    w.showAndStart();
    // The spy counts pupilSelected. setSheet selects the first pupil, which is one signal, and
    // moving the list's current row to 1 selects the second, which is another, so there are two in
    // all.
    QSignalSpy selected(&w.window, &TMainF::pupilSelected);
    EXPECT_EQ(w.window.Session().selectedPupil(), nullptr);
    GradeSheet sheet;
    sheet.Pupils = {Pupil("Бондар Ігор Петрович"), Pupil("Гнатюк Олена Іванівна")};
    w.window.Session().setSheet(sheet, QString());
    ASSERT_NE(w.window.Session().selectedPupil(), nullptr);
    EXPECT_EQ(w.window.Session().selectedPupil()->FIO, "Бондар Ігор Петрович");
    auto* list = w.window.findChild<QListWidget*>("lbPupils");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Гнатюк Олена Іванівна");
    list->setCurrentRow(1);
    EXPECT_EQ(w.window.Session().selectedPupil()->FIO, "Гнатюк Олена Іванівна");
    EXPECT_EQ(selected.count(), 2);
}

// Each case closes a window whose layout is modified and queues one answer to the save question.
// Yes writes the file and closes, unless the folder is missing: then the save fails, an error is
// shown and the window stays. No closes without writing, and Cancel keeps the window.
TEST(MainWindow, CloseQuestionAnswers) {
    QTemporaryDir dir;
    struct Case {
        Prompts::Answer answer;
        const char* layoutFile; // where the save writes
        bool closes;
        bool written;
    } cases[] = {
        {Prompts::Answer::Yes, "layout.blf", true, true},
        {Prompts::Answer::Yes, "missing/folder/layout.blf", false, false}, // a failed save keeps the window
        {Prompts::Answer::No, "no.blf", true, false},
        {Prompts::Answer::Cancel, "cancel.blf", false, false},
    };
    for (const auto& c : cases) {
        Window w;
        w.showAndStart();
        w.prompts.asked.clear(); // the previous case's layout file, said once at start: it is gone
        const QString path = dir.filePath(c.layoutFile);
        w.window.Document().adopt(Layout(), path, false); // the layout's file, not written yet
        // Marking the editor modified is what makes close() ask at all.
        w.window.Document().editor().MarkModified();
        w.prompts.answers.push_back(c.answer);
        EXPECT_EQ(w.window.close(), c.closes) << c.layoutFile;
        EXPECT_EQ(QFile::exists(path), c.written) << c.layoutFile;
        // The save question always comes first; after a failed Yes an error message follows it.
        ASSERT_GE(w.prompts.asked.size(), 1u);
        EXPECT_EQ(w.prompts.asked[0].text, "Зміни макету бланку не збережені! Зберегти?");
        EXPECT_EQ(w.prompts.asked[0].icon, Prompts::Icon::Question);
        // The error begins with the exact path the save tried, then a newline before any further
        // detail.
        if (c.answer == Prompts::Answer::Yes && !c.written) {
            EXPECT_TRUE(w.prompts.lastMessage().startsWith("Unable to write to " + path + "\n"))
                << w.prompts.lastMessage().toStdString();
        }
    }
    // A window that was never modified closes without asking anything.
    Window unchanged;
    unchanged.showAndStart();
    unchanged.prompts.asked.clear();
    EXPECT_TRUE(unchanged.window.close());
    EXPECT_TRUE(unchanged.prompts.asked.empty());
}

TEST(MainWindow, ShortcutsReachTheirCommandsAndStatesFollowTheSession) {
    Window w;
    w.showAndStart();
    // Disabled at start: nothing to undo, save, restore or print yet.
    const Command following[] = {Command::Undo, Command::SaveBlankSettings, Command::RestoreDefaultBlank,
                                 Command::Print, Command::SelectPrinter};
    for (Command command : following)
        EXPECT_FALSE(w.window.command(command)->isEnabled()) << int(command);

    // Ctrl+O asks for a file to open through the prompts, with a filter that includes *.xlsx.
    QTest::keyClick(&w.window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::OpenFile);
    EXPECT_TRUE(w.prompts.asked[0].filter.contains("*.xlsx"));

    // Importing the sample sheet and committing a move of SeriaLine by 2, with its old X and Y
    // passed as the undo point, enables all five commands that were off at start.
    w.window.ImportGradeSheetFile(kNinthSample);
    TImgLine& seria = w.window.Document().layout().Line("SeriaLine");
    seria.X += 2;
    w.window.Document().editor().CommitLineChange(seria, seria.X - 2, seria.Y);
    for (Command command : following)
        EXPECT_TRUE(w.window.command(command)->isEnabled()) << int(command);

    // Ctrl+Z takes X back to 30. With nothing left to undo the layout is no longer modified, so
    // undo, save and restore turn off, while print stays on for the imported sheet.
    QTest::keyClick(&w.window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(seria.X, 30);
    for (Command command : {Command::Undo, Command::SaveBlankSettings, Command::RestoreDefaultBlank})
        EXPECT_FALSE(w.window.command(command)->isEnabled()) << int(command);
    EXPECT_TRUE(w.window.command(Command::Print)->isEnabled());

    // A switch of the drawing is the session's, whichever command or box shows it.
    w.window.command(&PrintGroups::FIO)->trigger();
    EXPECT_FALSE(w.window.Session().options().Groups.FIO);
    // With an unmodified layout Ctrl+S opens no dialog, so the count stays at the one question
    // from Ctrl+O.
    QTest::keyClick(&w.window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.prompts.asked.size(), 1u) << "nothing to save: Ctrl+S asks nothing";
}

TEST(MainWindow, RibbonTabsAndMenusInOrder) {
    Window w;
    // The ribbon is checked without showing the window, and its first tab is current at start.
    auto* tabs = w.window.findChild<QTabBar*>("sPageControl1Tabs");
    ASSERT_NE(tabs, nullptr);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, QStringList({"Дані", "Вигляд", "Макет", "Друк", "Допомога"}));
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Separators are listed as -, submenus by their caption and plain actions by object name, so
    // one list shows both the order and the kind of every entry.
    auto names = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions())
            list << (a->isSeparator() ? QString("-") : a->menu() ? a->text() : a->objectName());
        return list;
    };
    EXPECT_EQ(names(w.window.findChild<QMenu*>("MainMenu")).join(' '),
              "acSharedData - acOpenTemplate acImportFromExcel - acBlankSettings acSaveBlankAs acOpenBlank "
              "acRestoreDefaultBlank Друк acAdaptToPrinter - acHelp acCheckUpdate acShowAbout - "
              "mExportSettings mImportSettings - mExit");
    EXPECT_EQ(names(w.window.findChild<QMenu*>("MainPopupMenu")),
              QStringList({"acUndo", "-", "acSideSwitch", "-", "mAllowDopBottomRow", "mAllowDopTopRow", "-",
                           "acShowDpaFreeGenderEnding", "-", "ac2RowsAvg"}));
    EXPECT_EQ(names(w.window.findChild<QMenu*>("BackPopupMenu")),
              QStringList({"acShowMedalGenderEnding", "-", "acSideSwitch"}));
}

TEST(MainWindow, SideSwitchCaption) {
    Window w;
    // The command is enabled by hand because a disabled QAction ignores trigger(); the window is
    // never shown.
    w.window.command(Command::SideSwitch)->setEnabled(true);
    auto* toggle = w.window.findChild<QCheckBox*>("ToggleSwitch1");
    EXPECT_EQ(toggle->text(), "с. 2-3");
    // One trigger checks the toggle and changes its caption from pages 2-3 to pages 1-4.
    w.window.command(Command::SideSwitch)->trigger();
    EXPECT_EQ(toggle->text(), "с. 1-4");
    EXPECT_TRUE(toggle->isChecked());
}

TEST(MainWindow, WaitPanelStopRaisesTheFlag) {
    Window w;
    w.showAndStart();
    w.window.ShowWaitPanel(true, "Імпорт даних...");
    auto* panel = w.window.findChild<QWidget*>("WaitPanel");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>("lblWaitStatus")->text(), "Імпорт даних...");
    // The expected centre is the left edge (half the window width minus half the panel width, with
    // integer division) plus half the panel width, so odd widths round the same way as the
    // placement.
    EXPECT_EQ(panel->geometry().center().x(), w.window.width() / 2 - panel->width() / 2 + panel->width() / 2);
    EXPECT_FALSE(w.window.StopRequested);
    // Stop only raises StopRequested; the panel stays until ShowWaitPanel(false) hides it and
    // clears its status text.
    QTest::mouseClick(panel->findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    EXPECT_TRUE(w.window.StopRequested);
    w.window.ShowWaitPanel(false, {});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>("lblWaitStatus")->text(), "");
}

TEST(MainWindow, TemplateOpensOnlyWhenPresent) {
    QTemporaryDir dir;
    Window w;
    // ProgramFolder points at the temporary folder and OpenUrl is replaced, so the template is
    // looked up there and opening it only records the URL and returns shellSucceeds.
    w.window.ProgramFolder = dir.path();
    QList<QUrl> opened;
    bool shellSucceeds = true;
    w.window.OpenUrl = [&](const QUrl& url) {
        opened << url;
        return shellSucceeds;
    };
    // The Ukrainian і in the name is another file: not found.
    ASSERT_TRUE(WriteAll(dir.filePath("Шаблон відомості.xlt"), "x"));
    w.window.command(Command::OpenTemplate)->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w.prompts.lastMessage(), "Файл шаблону не знайдений!");

    // The name spelled with Latin i is the one looked for. Once it exists, the command opens it as
    // a local-file URL and shows no further message, so only the earlier not-found message is
    // counted.
    const QString path = dir.filePath(QString::fromUtf8("Шаблон вiдомостi.xlt"));
    ASSERT_TRUE(WriteAll(path, "x"));
    w.window.command(Command::OpenTemplate)->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), path);
    EXPECT_EQ(w.prompts.messages().size(), 1u);

    // When the shell reports failure, the message ends with the path in native separators after
    // two carriage returns.
    shellSucceeds = false;
    w.window.command(Command::OpenTemplate)->trigger();
    EXPECT_EQ(w.prompts.lastMessage(), "Не вдалося відкрити шаблон!\r\r" + QDir::toNativeSeparators(path))
        << "the file is named, to be opened by hand";
}

// DecideDrop judges the kind of entry first: a folder gives Nothing even with a spreadsheet
// suffix. The layout extension must match exactly, so LAYOUT.BLF is not recognised while
// layout.blf loads with the same content. Text is refused, and sheet.xls, whose header and name
// agree, is imported.
TEST(Drops, DecisionByTypeThenExactExtension) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder.xlsx");
    ASSERT_TRUE(WriteAll(dir.filePath("LAYOUT.BLF"), "[SeriaLine]\nX=30\n"));
    ASSERT_TRUE(WriteAll(dir.filePath("layout.blf"), "[SeriaLine]\nX=30\n"));
    ASSERT_TRUE(WriteAll(dir.filePath("notes.txt"), "просто текст"));
    // An OLE2 compound file named as a spreadsheet; content and name together say "spreadsheet".
    ASSERT_TRUE(
        WriteAll(dir.filePath("sheet.xls"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0')));
    struct Case {
        const char* name;
        DropAction action;
    } cases[] = {
        {"folder.xlsx", DropAction::Nothing},   {"LAYOUT.BLF", DropAction::NotRecognised},
        {"layout.blf", DropAction::LoadLayout}, {"notes.txt", DropAction::NotRecognised},
        {"sheet.xls", DropAction::ImportSheet},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideDrop(dir.filePath(c.name)), c.action) << c.name;
    // Only the first of several dropped URLs is taken, as a local path; an empty list gives an
    // empty string.
    EXPECT_EQ(FirstDroppedFile({QUrl::fromLocalFile("/a/one.xlsx"), QUrl::fromLocalFile("/a/two.xlsx")}),
              "/a/one.xlsx");
    EXPECT_EQ(FirstDroppedFile({}), "");
}

TEST(Drops, WindowShowsTheMessageForAnUnknownFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteAll(dir.filePath("LAYOUT.BLF"), "[SeriaLine]\nX=30\n"));
    QDir(dir.path()).mkdir("folder");
    Window w;
    // A dropped folder is ignored without any prompt, while an unrecognised file gets the error
    // message with the Error icon.
    w.window.OpenDroppedFile(dir.filePath("folder"));
    EXPECT_TRUE(w.prompts.asked.empty());
    w.window.OpenDroppedFile(dir.filePath("LAYOUT.BLF"));
    EXPECT_EQ(w.prompts.lastMessage(), "Це не файл Excel та не файл налаштуваннь макету бланка");
    EXPECT_EQ(w.prompts.asked.back().icon, Prompts::Icon::Error);
}

TEST(Prompts, StandardButtonsSpeakUkrainian) {
    // This test needs the installed qtbase_uk translation. The standard buttons then carry
    // Ukrainian captions, compared with their & accelerators removed.
    ASSERT_TRUE(InstallUkrainianTranslation(*qApp)) << "qt6-translations-l10n provides qtbase_uk";
    QMessageBox box(QMessageBox::Question, Prompts::Caption(), "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Так");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Ні");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Скасувати");
    // Both a lone \r and \r\n become \n for display.
    EXPECT_EQ(ToDisplayLines("а\rб\r\nв"), "а\nб\nв");
}

TEST(MainWindow, AFileNamedAtStartThatIsGoneIsSaidInTheWindow) {
    FakePrompts prompts;
    // The window is built without the fixture, so the path is handed over before show(). After
    // showing and one pass of the event loop, the missing file gives one Error message that names
    // its absolute path in native form.
    TMainF window(prompts);
    const QString gone = QStringLiteral("/нема/такої/відомості.xlsx");
    window.OpenAfterStartup(gone);
    window.show();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Error);
    // On Windows the path names the current drive: «Z:\нема\такої\відомості.xlsx».
    EXPECT_EQ(prompts.lastMessage(),
              "Файл «" + QDir::toNativeSeparators(QFileInfo(gone).absoluteFilePath()) + "» не знайдено.");
}
