#include "app/MainWindow.h"
#include "app/Captions.h"
#include "app/Commands.h"
#include "app/DropDecision.h"
#include "app/HelpTexts.h"
#include "support/FakePrompts.h"
#include "support/SheetHelpers.h"
#include "ui/QtPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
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

struct Window {
    FakePrompts prompts;
    TMainF window{prompts};

    void showAndStart() {
        window.show();
        QTest::qWait(0);
        QCoreApplication::processEvents(); // the deferred start-up is a queued call
    }
};

TPupil Pupil(const QString& name) {
    TPupil pupil;
    pupil.FIO = name;
    return pupil;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(WriteTestFile(path, bytes));
}

} // namespace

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
    EXPECT_EQ(Captions::LayoutDialog(""), "Налаштування макету бланка Додатку: \"За замовчуванням\"");
    EXPECT_EQ(Captions::LayoutDialog("/x/Мій.blf"), "Налаштування макету бланка Додатку: \"Мій\"");
}

TEST(MainWindow, StartsWithDefaultCaptionEmptyClassPanelAndStartHelp) {
    Window w;
    EXPECT_EQ(w.window.windowTitle(), "Марвута 2023 11.1 - Налаштування макету: \"За замовчуванням\"");
    EXPECT_TRUE(w.window.StartupInProgress);
    w.showAndStart();
    EXPECT_FALSE(w.window.StartupInProgress);
    EXPECT_EQ(w.window.ClassMode(), cm9);
    EXPECT_EQ(w.window.StatusPanelText(1), "");
    EXPECT_EQ(w.window.HelpText(), HelpTexts::Joined(HelpTexts::NoPupils()));
    EXPECT_TRUE(w.window.findChild<QCheckBox*>("cbShowAvg9")->isVisible());

    w.window.ImportedWorkbookPath = "/tmp/9-Б.xlsx";
    w.window.UpdateCaption();
    EXPECT_EQ(w.window.windowTitle(),
              "Марвута 2023 11.1 - \"9-Б\" - Налаштування макету: \"За замовчуванням\"");
}

TEST(MainWindow, ClassSwitchFollowsTheOldBlankBox) {
    Window w;
    w.showAndStart();
    auto* oldBlank = w.window.findChild<QCheckBox*>("cbOldBlank");
    auto* avg9 = w.window.findChild<QCheckBox*>("cbShowAvg9");
    auto* avg12 = w.window.findChild<QCheckBox*>("cbShowAvg12");
    QAction* setClass = w.window.command("acSetClass");

    oldBlank->click(); // in the 9th class the box waits for the next switch
    EXPECT_EQ(w.window.ClassMode(), cm9);
    setClass->trigger();
    EXPECT_EQ(w.window.ClassMode(), cm11_Old);
    EXPECT_EQ(w.window.StatusPanelText(1), "11-й клас");
    EXPECT_EQ(setClass->data().toInt(), 11);
    EXPECT_FALSE(avg9->isVisible());
    EXPECT_TRUE(avg12->isVisible());
    oldBlank->click();
    EXPECT_EQ(w.window.ClassMode(), cm11);
    setClass->trigger();
    EXPECT_EQ(w.window.ClassMode(), cm9);
    EXPECT_EQ(w.window.StatusPanelText(1), "9-й клас");
    EXPECT_TRUE(avg9->isVisible());
    EXPECT_FALSE(avg12->isVisible());
}

TEST(MainWindow, Avg200ShowsOnlyWithTheEleventhClassAverage) {
    Window w;
    w.showAndStart();
    auto* avg12 = w.window.findChild<QCheckBox*>("cbShowAvg12");
    auto* avg200 = w.window.findChild<QCheckBox*>("cbShowAvg200");
    w.window.command("acSetClass")->trigger();
    EXPECT_FALSE(avg200->isVisible());
    avg12->click();
    EXPECT_TRUE(avg200->isVisible());
    w.window.command("acSetClass")->trigger();
    EXPECT_FALSE(avg200->isVisible());
}

TEST(MainWindow, SelectionFollowsTheList) {
    Window w;
    w.showAndStart();
    QSignalSpy selected(&w.window, &TMainF::pupilSelected);
    EXPECT_EQ(w.window.SelectedPupil(), nullptr);
    GradeSheet sheet;
    sheet.Pupils = {Pupil("Бондар Ігор Петрович"), Pupil("Гнатюк Олена Іванівна")};
    w.window.SetGradeSheet(sheet);
    ASSERT_NE(w.window.SelectedPupil(), nullptr);
    EXPECT_EQ(w.window.SelectedPupil()->FIO, "Бондар Ігор Петрович");
    auto* list = w.window.findChild<QListWidget*>("lbPupils");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Гнатюк Олена Іванівна");
    list->setCurrentRow(1);
    EXPECT_EQ(w.window.SelectedPupil()->FIO, "Гнатюк Олена Іванівна");
    EXPECT_EQ(selected.count(), 2);
}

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
        const QString path = dir.filePath(c.layoutFile);
        w.window.LastFileName = path;
        w.window.SetLayoutModified(true);
        w.prompts.answers.push_back(c.answer);
        EXPECT_EQ(w.window.close(), c.closes) << c.layoutFile;
        EXPECT_EQ(QFile::exists(path), c.written) << c.layoutFile;
        ASSERT_GE(w.prompts.asked.size(), 1u);
        EXPECT_EQ(w.prompts.asked[0].text, "Зміни макету бланку не збережені! Зберегти?");
        EXPECT_EQ(w.prompts.asked[0].icon, Prompts::Icon::Question);
        if (c.answer == Prompts::Answer::Yes && !c.written) {
            EXPECT_TRUE(w.prompts.lastMessage().startsWith("Unable to write to " + path + "\n"))
                << w.prompts.lastMessage().toStdString();
        }
    }
    Window unchanged;
    unchanged.showAndStart();
    EXPECT_TRUE(unchanged.window.close());
    EXPECT_TRUE(unchanged.prompts.asked.empty());
}

TEST(MainWindow, CommandTableCaptionsShortcutsAndStartStates) {
    Window w;
    struct Expect {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool checkable;
        bool checked;
    } expected[] = {
        {"acImportFromExcel", "Імпортувати оціночну відомість...", "Ctrl+O", false, false},
        {"acOpenTemplate", "Створити оціночну відомість...", "Ctrl+N", false, false},
        {"acSharedData", "Спільні дані...", "", true, false},
        {"acBlankAppearance", "Показати бланк", "", true, true},
        {"acSideSwitch", "Перегорнути додаток", "", true, false},
        {"acSetClass", "Поточний клас", "", false, false},
        {"acBlankSettings", "Налаштувати макет бланку...", "", false, false},
        {"acUndo", "Скасувати", "Ctrl+Z", false, false},
        {"acOpenBlank", "Відкрити макет...", "", false, false},
        {"acSaveBlankSettings", "Зберегти зміни макету", "Ctrl+S", false, false},
        {"acSaveBlankAs", "Зберегти макет як...", "", false, false},
        {"acRestoreDefaultBlank", "Відновити налаштування макету за замовчуванням", "", false, false},
        {"acFonts", "Шрифти...", "", false, false},
        {"acPrint", "Друк на поточний принтер", "Ctrl+P", false, false},
        {"acSelectPrinter", "Друк із вибором принтера...", "Ctrl+Alt+P", false, false},
        {"acShowPartialPrintPanel", "Частковий друк...", "", true, false},
        {"acPrintSeriaNumb", "Серію та № свідоцтва", "", true, true},
        {"acPrintFIO", "П.І.Б.", "", true, true},
        {"acPrintSchoolName", "Назву навч. закладу та рік закінчення", "", true, true},
        {"acPrintMarks", "Підсумкові оцінки", "", true, true},
        {"acPrintDPAMarks", "Оцінки за ДПА", "", true, true},
        {"acPrintFacults", "Факультативи", "", true, true},
        {"acPrintAwards", "Нагороди", "", true, true},
        {"acPrintChief", "Прізвище керівника", "", true, true},
        {"acPrintDateRegNum", "Реєстр. № та дату видачі", "", true, true},
        {"acAdaptToPrinter", "Підлаштування до принтера...", "", true, false},
        {"acHelp", "Допомога...", "F1", false, false},
        {"acCheckUpdate", "Перевірити доступні оновлення зараз...", "", false, false},
        {"acShowAbout", "Про програму...", "", false, false},
        {"ac2RowsAvg", "Середній бал у два рядка", "", true, false},
        {"acShowDpaFreeGenderEnding", "Друкувати закінчення за статтю, коли звільнено від ДПА", "", true,
         true},
        {"acShowMedalGenderEnding", "Друкувати закінчення за статтю, коли є дані про нагородження", "", true,
         true},
    };
    ASSERT_EQ(CommandTable().size(), std::size(expected));
    for (const auto& e : expected) {
        QAction* action = w.window.command(e.name);
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(e.caption)) << e.name;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut))) << e.name;
        EXPECT_EQ(action->isCheckable(), e.checkable) << e.name;
        EXPECT_EQ(action->isChecked(), e.checked) << e.name;
        EXPECT_TRUE(action->toolTip().startsWith("<qt>")) << e.name;
    }
    // Disabled at start whatever is wired: nothing to undo, save, restore or print yet.
    for (const char* name :
         {"acUndo", "acSaveBlankSettings", "acPrint", "acSelectPrinter", "acRestoreDefaultBlank"})
        EXPECT_FALSE(w.window.command(name)->isEnabled()) << name;
    EXPECT_TRUE(w.window.command("acSetClass")->isEnabled());
    EXPECT_TRUE(w.window.command("acOpenTemplate")->isEnabled());
}

TEST(MainWindow, RibbonTabsAndMenusInOrder) {
    Window w;
    auto* tabs = w.window.findChild<QTabBar*>("sPageControl1Tabs");
    ASSERT_NE(tabs, nullptr);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, QStringList({"Дані", "Вигляд", "Макет", "Друк", "Допомога"}));
    EXPECT_EQ(tabs->currentIndex(), 0);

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
    w.window.command("acSideSwitch")->setEnabled(true);
    auto* toggle = w.window.findChild<QCheckBox*>("ToggleSwitch1");
    EXPECT_EQ(toggle->text(), "с. 2-3");
    w.window.command("acSideSwitch")->trigger();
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
    EXPECT_EQ(panel->geometry().center().x(), w.window.width() / 2 - panel->width() / 2 + panel->width() / 2);
    EXPECT_FALSE(w.window.StopRequested);
    QTest::mouseClick(panel->findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    EXPECT_TRUE(w.window.StopRequested);
    w.window.ShowWaitPanel(false, {});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>("lblWaitStatus")->text(), "");
}

TEST(MainWindow, TemplateOpensOnlyWhenPresent) {
    QTemporaryDir dir;
    Window w;
    w.window.ProgramFolder = dir.path();
    QList<QUrl> opened;
    bool shellSucceeds = true;
    w.window.OpenUrl = [&](const QUrl& url) {
        opened << url;
        return shellSucceeds;
    };
    // The Ukrainian і in the name is another file: not found.
    WriteFile(dir.filePath("Шаблон відомості.xlt"), "x");
    w.window.command("acOpenTemplate")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w.prompts.lastMessage(), "Файл шаблону не знайдений!");

    const QString path = dir.filePath(QString::fromUtf8("Шаблон вiдомостi.xlt"));
    WriteFile(path, "x");
    w.window.command("acOpenTemplate")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), path);
    EXPECT_EQ(w.prompts.messages().size(), 1u);

    shellSucceeds = false;
    w.window.command("acOpenTemplate")->trigger();
    EXPECT_EQ(w.prompts.lastMessage(), "Не вдалося відкрити шаблон!");
}

TEST(Drops, DecisionByTypeThenExactExtension) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder.xlsx");
    WriteFile(dir.filePath("LAYOUT.BLF"), "[SeriaLine]\nX=30\n");
    WriteFile(dir.filePath("layout.blf"), "[SeriaLine]\nX=30\n");
    WriteFile(dir.filePath("notes.txt"), "просто текст");
    // An OLE2 compound file named as a spreadsheet; content and name together say "spreadsheet".
    WriteFile(dir.filePath("sheet.xls"), QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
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
    EXPECT_EQ(FirstDroppedFile({QUrl::fromLocalFile("/a/one.xlsx"), QUrl::fromLocalFile("/a/two.xlsx")}),
              "/a/one.xlsx");
    EXPECT_EQ(FirstDroppedFile({}), "");
}

TEST(Drops, WindowShowsTheMessageForAnUnknownFile) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("LAYOUT.BLF"), "[SeriaLine]\nX=30\n");
    QDir(dir.path()).mkdir("folder");
    Window w;
    w.window.OpenDroppedFile(dir.filePath("folder"));
    EXPECT_TRUE(w.prompts.asked.empty());
    w.window.OpenDroppedFile(dir.filePath("LAYOUT.BLF"));
    EXPECT_EQ(w.prompts.lastMessage(), "Це не файл Excel та не файл налаштуваннь макету бланка");
    EXPECT_EQ(w.prompts.asked.back().icon, Prompts::Icon::Error);
}

TEST(Prompts, StandardButtonsSpeakUkrainian) {
    ASSERT_TRUE(InstallUkrainianTranslation(*qApp)) << "qt6-translations-l10n provides qtbase_uk";
    QMessageBox box(QMessageBox::Question, Prompts::Caption(), "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Так");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Ні");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Скасувати");
    EXPECT_EQ(ToDisplayLines("а\rб\r\nв"), "а\nб\nв");
}
