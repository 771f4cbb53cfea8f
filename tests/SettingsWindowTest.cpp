#include "app/MainWindow.h"
#include "gui/LayoutDialog.h"
#include "print/PrinterCorrection.h"
#include "session/SettingsTransfer.h"
#include "session/StoredSettings.h"
#include "store/SettingsStore.h"
#include "support/FakePrompts.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Window {
    FakePrompts prompts;
    std::unique_ptr<TMainF> window = std::make_unique<TMainF>(prompts);

    Window() {
        window->show();
        QCoreApplication::processEvents();
    }
    template <class T> T* find(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* box(const char* name) { return find<QLineEdit>(name); }
    // A click as the user's, also on a ribbon tab that is not shown. The layout dialog has buttons
    // of the same names, so the shared-data panel's come first.
    void click(const char* name) {
        auto* panel = window->findChild<QWidget*>(QStringLiteral("SharedDataPanel"));
        auto* button = panel->findChild<QAbstractButton*>(QString::fromLatin1(name));
        (button ? button : find<QAbstractButton>(name))->click();
    }
    void close() {
        window->close();
        window.reset();
    }
};

// Nothing in the data folder may show a school name in plain text.
void ExpectNoPlainText(const QString& word) {
    const QDir folder(DataFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(word.toUtf8())) << name.toStdString();
        EXPECT_FALSE(
            bytes.contains(QByteArray(reinterpret_cast<const char*>(word.utf16()), word.size() * 2)));
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("common.ini")));
}

} // namespace

TEST(SettingsWindow, FirstStartShowsTheDefaults) {
    Window w;
    EXPECT_TRUE(w.find<QCheckBox>("cbAutoNext")->isChecked());
    EXPECT_TRUE(w.find<QCheckBox>("cbAutoCheckUpdate")->isChecked());
    EXPECT_TRUE(w.find<QCheckBox>("cbAutoCheckUpdate")->isEnabled());
    for (const char* name : {"cbShowAvg9", "cbShowAvg12", "cbShowAvg200", "cbOldBlank"})
        EXPECT_FALSE(w.find<QCheckBox>(name)->isChecked()) << name;
    EXPECT_EQ(w.box("edGod")->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(w.window->Session().shared().IssueDate, QDate::currentDate());
    EXPECT_EQ(w.window->Session().correction().Xcorr(), 0.0f);
    EXPECT_EQ(w.window->Session().correction().XFact2, 120.0);
    EXPECT_EQ(w.window->Session().fonts().FontFIO.pointSize(), 13);
    EXPECT_FALSE(w.window->command(Command::RestoreDefaultBlank)->isEnabled());
    EXPECT_TRUE(w.window->windowTitle().contains("За замовчуванням"));
    w.close();
    EXPECT_TRUE(QFileInfo::exists(StoreFilePath())) << "the first shut-down writes the store";
}

TEST(SettingsWindow, EverythingSetComesBackAfterARestart) {
    QTemporaryDir dir;
    const QString layoutPath = dir.filePath("школа.blf");
    ASSERT_TRUE(WriteAll(layoutPath, "[SeriaLine]\r\nX=41\r\nY=25.5\r\n"));
    const QString fontsPath = dir.filePath("fonts.ini");
    ASSERT_TRUE(WriteAll(fontsPath, "[FontFIO]\nName=DejaVu Sans\nSize=15\nBold=0\nItalic=1\n"));
    {
        Window w;
        w.window->command(Command::SharedData)->trigger();
        w.box("edSchool1_9")->setText("ліцей \"Успіх\"");
        w.box("edSchool2_9")->setText("міської ради");
        w.box("edSchool1_11")->setText("ліцеї ^Успіх^");
        w.box("edDopSchDown_11")->setText("знизу");
        w.box("edDirectorShared")->setText("Ганна КОВАЛЬ");
        w.box("edGod")->setText("2023");
        w.click("btnOK");
        ASSERT_TRUE(w.prompts.messages().empty()) << w.prompts.lastMessage().toStdString();
        for (const char* name : {"cbAutoNext", "cbAutoCheckUpdate", "cbOldBlank"})
            w.click(name);
        w.find<QCheckBox>("cbShowAvg9")->setChecked(true);
        w.find<QCheckBox>("cbShowAvg12")->setChecked(true);
        w.find<QCheckBox>("cbShowAvg200")->setChecked(true);
        for (Command command :
             {Command::TwoRowsAvg, Command::ShowDpaFreeGenderEnding, Command::ShowMedalGenderEnding})
            w.window->command(command)->trigger();
        PrinterCorrection c = w.window->Session().correction();
        c.SetCross2Only(false);
        c.XFact1 = 51.0;
        c.XFact2 = 121.0;
        c.YFact1 = 49.6;
        c.YFact2 = 119.4;
        c.Calculate();
        w.window->Session().setCorrection(c);
        w.window->OpenLayoutFile(layoutPath);
        w.prompts.fileNames.push_back(fontsPath);
        w.prompts.answers.push_back(Prompts::Answer::Yes);
        w.window->findChild<QAction*>("mImportSettings")->trigger();
        EXPECT_EQ(w.window->Session().fonts().FontFIO.pointSize(), 15);
        w.close();
    }
    ExpectNoPlainText("Успіх");

    Window w;
    EXPECT_EQ(w.box("edSchool1_9")->text(), "ліцей \"Успіх\"");
    EXPECT_EQ(w.box("edSchool2_9")->text(), "міської ради");
    EXPECT_EQ(w.box("edSchool1_11")->text(), "ліцеї \"Успіх\"") << "carets come back as quotes";
    EXPECT_EQ(w.box("edDopSchDown_11")->text(), "знизу");
    EXPECT_FALSE(w.box("edDopSchDown_11")->isHidden());
    EXPECT_TRUE(w.box("edDopSchTop_11")->isHidden());
    EXPECT_EQ(w.box("edDirectorShared")->text(), "Ганна КОВАЛЬ");
    EXPECT_EQ(w.box("edGod")->text(), "2023");
    EXPECT_EQ(w.window->Session().shared().God, "23");
    for (const char* name : {"cbAutoNext", "cbAutoCheckUpdate"})
        EXPECT_FALSE(w.find<QCheckBox>(name)->isChecked()) << name;
    for (const char* name : {"cbOldBlank", "cbShowAvg9", "cbShowAvg12", "cbShowAvg200"})
        EXPECT_TRUE(w.find<QCheckBox>(name)->isChecked()) << name;
    EXPECT_TRUE(w.window->command(Command::TwoRowsAvg)->isChecked());
    EXPECT_FALSE(w.window->command(Command::ShowDpaFreeGenderEnding)->isChecked());
    EXPECT_FALSE(w.window->command(Command::ShowMedalGenderEnding)->isChecked());
    EXPECT_EQ(w.window->Session().correction().Xcorr(), -1.0f);
    EXPECT_FLOAT_EQ(w.window->Session().correction().Ycorr(), 0.5f);
    EXPECT_FALSE(w.window->Session().correction().Cross2Only());
    EXPECT_EQ(w.window->Session().correction().YFact1, 49.6);
    EXPECT_EQ(w.window->Session().fonts().FontFIO.family(), "DejaVu Sans");
    EXPECT_EQ(w.window->Session().fonts().FontFIO.pointSize(), 15);
    EXPECT_FALSE(w.window->Session().fonts().FontFIO.bold());
    EXPECT_EQ(w.window->Document().path(), QFileInfo(layoutPath).absoluteFilePath());
    EXPECT_EQ(w.window->Document().layout().Line("SeriaLine").X, 41);
    EXPECT_TRUE(w.window->command(Command::RestoreDefaultBlank)->isEnabled());
    EXPECT_TRUE(w.window->windowTitle().contains("школа"));
    auto* seriaX = w.window->BlankSettings()->findChild<QLineEdit*>("edSeriaX");
    ASSERT_TRUE(seriaX);
    EXPECT_EQ(seriaX->text(), "41") << "the layout dialog shows the stored layout, so Apply cannot undo it";
    EXPECT_FALSE(w.window->command(Command::SaveBlankSettings)->isEnabled())
        << "the stored layout opens as saved";
}

TEST(SettingsWindow, AStaleLayoutFileGivesTheDefaultLayoutAndKeepsThePath) {
    const QString stale = QDir(DataFolder()).filePath("видалений.blf");
    StoredSettings s;
    s.LastFileName = stale;
    QString error;
    ASSERT_TRUE(WriteStoredSettings(s, &error));
    {
        Window w;
        EXPECT_FALSE(w.window->command(Command::RestoreDefaultBlank)->isEnabled());
        EXPECT_EQ(w.window->Document().path(), stale);
        EXPECT_TRUE(w.window->windowTitle().contains("видалений"));
        EXPECT_EQ(w.window->Document().layout().Line("SeriaLine").X, Layout().Line("SeriaLine").X);
        ASSERT_EQ(w.prompts.messages().size(), 1u) << "said once, when the window shows";
        EXPECT_EQ(w.prompts.asked[0].icon, Prompts::Icon::Warning);
        EXPECT_TRUE(w.prompts.lastMessage().contains("видалений.blf"))
            << w.prompts.lastMessage().toStdString();
        w.close();
    }
    EXPECT_EQ(ReadStoredSettings().LastFileName, stale);
}

// A stored layout that is there and does not read is said once; the default layout in use is then
// named as such, and a save asks for a file rather than write the defaults over the damaged one.
TEST(SettingsWindow, AnUnreadableLayoutFileIsNotNamedAsTheLayoutInUse) {
    const QString broken = QDir(DataFolder()).filePath("зламаний.blf");
    ASSERT_TRUE(WriteAll(broken, QByteArray("[SeriaLine]\r\n\0\0\0", 16)));
    StoredSettings s;
    s.LastFileName = broken;
    QString error;
    ASSERT_TRUE(WriteStoredSettings(s, &error));
    Window w;
    ASSERT_EQ(w.prompts.messages().size(), 1u);
    EXPECT_TRUE(w.prompts.lastMessage().contains("зламаний.blf")) << w.prompts.lastMessage().toStdString();
    EXPECT_FALSE(w.window->windowTitle().contains("зламаний")) << w.window->windowTitle().toStdString();
    EXPECT_TRUE(w.window->Document().path().isEmpty());
    w.prompts.asked.clear();
    w.window->SaveLayout(false);
    ASSERT_FALSE(w.prompts.asked.empty());
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::SaveFile);
    EXPECT_EQ(ReadAll(broken), QByteArray("[SeriaLine]\r\n\0\0\0", 16));
    w.close();
}

TEST(SettingsWindow, ADamagedStoreIsKeptAsideAndSaidOnce) {
    const QString store = QDir(DataFolder()).filePath("common.dat");
    ASSERT_TRUE(WriteAll(store, QByteArray(200, 'x')));
    {
        Window w;
        ASSERT_EQ(w.prompts.messages().size(), 1u);
        EXPECT_EQ(w.prompts.asked[0].icon, Prompts::Icon::Warning);
        EXPECT_TRUE(w.prompts.lastMessage().contains("common.dat.damaged-"))
            << w.prompts.lastMessage().toStdString();
        w.close();
    }
    const QStringList kept = QDir(DataFolder()).entryList({"common.dat.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadAll(QDir(DataFolder()).filePath(kept[0])), QByteArray(200, 'x'));
}

TEST(SettingsWindow, CancelGivesBackTheSchoolLinesOfTheLastOk) {
    Window w;
    w.window->command(Command::SharedData)->trigger();
    w.box("edSchool1_9")->setText("Ліцей № 3");
    w.click("btnOK");
    EXPECT_EQ(ReadStoredSettings().Shared.FSchoolName_9.FLine1, "Ліцей № 3") << "OK writes the store";

    w.window->command(Command::SharedData)->trigger();
    w.box("edSchool1_9")->setText("Гімназія");
    w.click("btnCancel");
    EXPECT_EQ(w.box("edSchool1_9")->text(), "Ліцей № 3");
    EXPECT_EQ(w.window->Session().shared().FSchoolName_9.FLine1, "Ліцей № 3");
    ExpectNoPlainText("Ліцей");
}

TEST(SettingsWindow, AFailedWriteIsSaidOnceAndTheOldStoreStays) {
    StoredSettings s;
    s.Shared.FSchoolName_9.FLine1 = "Старий ліцей";
    QString error;
    ASSERT_TRUE(WriteStoredSettings(s, &error));
    auto w = std::make_unique<Window>();
    w->window->command(Command::SharedData)->trigger();
    w->box("edSchool1_9")->setText("Новий ліцей");
    {
        FullDisk full;
        w->click("btnOK");
        ASSERT_EQ(w->prompts.messages().size(), 1u);
        EXPECT_TRUE(w->prompts.lastMessage().startsWith("Не вдалося зберегти налаштування: "))
            << w->prompts.lastMessage().toStdString();
        EXPECT_FALSE(w->window->command(Command::SharedData)->isChecked())
            << "the values are taken all the same";
        EXPECT_EQ(w->window->Session().shared().FSchoolName_9.FLine1, "Новий ліцей") << "typed, not re-read";
        EXPECT_EQ(w->box("edSchool1_9")->text(), "Новий ліцей");
        FakePrompts& prompts = w->prompts;
        w->window->close();
        w->window.reset(); // shut-down: one more message, and the window still goes
        EXPECT_EQ(prompts.messages().size(), 2u);
    }
    w.reset();
    EXPECT_EQ(ReadStoredSettings().Shared.FSchoolName_9.FLine1, "Старий ліцей");
}

TEST(SettingsWindow, ExportAndARefusedImport) {
    QTemporaryDir dir;
    Window w;
    w.window->command(Command::SharedData)->trigger();
    w.box("edSchool1_9")->setText("Ліцей № 5");
    w.click("btnOK");
    const QString exported = dir.filePath("мої");
    w.prompts.fileNames.push_back(exported);
    w.window->findChild<QAction*>("mExportSettings")->trigger();
    QFile file(exported + ".ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("Line1_9=Ліцей № 5\r\n"));
    EXPECT_EQ(text, SettingsText(w.window->Session().stored(w.window->Document().path())));

    const QString bad = dir.filePath("bad.ini");
    ASSERT_TRUE(WriteAll(bad, "[SchoolName]\nLine1_9=Інший\n[CommonData]\nIssueDate=32.01.2024\n"));
    const size_t asked = w.prompts.asked.size();
    w.prompts.fileNames.push_back(bad);
    w.window->findChild<QAction*>("mImportSettings")->trigger();
    ASSERT_EQ(w.prompts.asked.size(), asked + 2); // the file dialog, then the error; no question
    EXPECT_TRUE(w.prompts.lastMessage().contains("IssueDate")) << w.prompts.lastMessage().toStdString();
    EXPECT_EQ(w.prompts.lastMessage(), SettingsTransfer::Read(bad, StoredSettings{}).error)
        << "worded as the command words it";
    EXPECT_EQ(w.box("edSchool1_9")->text(), "Ліцей № 5");

    // The entries stand right before "Вихід".
    QMenu* menu = w.window->findChild<QMenu*>("MainMenu");
    const QList<QAction*> actions = menu->actions();
    const qsizetype exit = actions.indexOf(w.window->findChild<QAction*>("mExit"));
    ASSERT_GE(exit, 3);
    EXPECT_EQ(actions[exit - 3]->text(), "Експорт налаштувань...");
    EXPECT_EQ(actions[exit - 2]->text(), "Імпорт налаштувань...");
}
