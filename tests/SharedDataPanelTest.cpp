#include "app/HelpTexts.h"
#include "app/MainWindow.h"
#include "support/FakePrompts.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Panel {
    FakePrompts prompts;
    TMainF window{prompts};
    QWidget* panel = nullptr;

    Panel() {
        SharedSchoolData data;
        data.IssueDate = QDate(2024, 6, 5);
        data.God = "24";
        data.Director = "Ганна Коваль";
        data.FSchoolName_9.FLine1 = "Ліцей № 3";
        window.Session().setShared(data);
        window.show();
        QCoreApplication::processEvents();
        panel = window.findChild<QWidget*>("SharedDataPanel");
        window.command(Command::SharedData)->trigger();
    }
    QLineEdit* box(const char* name) { return panel->findChild<QLineEdit*>(name); }
    void click(const char* name) { QTest::mouseClick(panel->findChild<QPushButton*>(name), Qt::LeftButton); }
};

} // namespace

TEST(SharedDataPanel, CancelRestoresEveryBox) {
    Panel p;
    ASSERT_TRUE(p.panel->isVisible());
    EXPECT_TRUE(p.window.command(Command::SharedData)->isChecked());
    EXPECT_EQ(p.box("edGod")->text(), "2024");
    p.box("edSchool1_9")->setText("Гімназія");
    p.box("edDirectorShared")->setText("Інший керівник");
    EXPECT_EQ(p.window.Session().shownShared().Director,
              "Інший керівник"); // the back side follows the typing
    EXPECT_EQ(p.window.Session().shownShared().FSchoolName_9.FLine1, "Гімназія");
    p.box("edGod")->setText("25");
    p.click("btnCancel");
    EXPECT_FALSE(p.panel->isVisible());
    EXPECT_FALSE(p.window.command(Command::SharedData)->isChecked());
    EXPECT_EQ(p.box("edSchool1_9")->text(), "Ліцей № 3");
    EXPECT_EQ(p.box("edDirectorShared")->text(), "Ганна Коваль");
    EXPECT_EQ(p.box("edGod")->text(), "2024");
    EXPECT_EQ(p.window.Session().shared().Director, "Ганна Коваль");
    EXPECT_EQ(p.window.Session().shared().FSchoolName_9.FLine1, "Ліцей № 3");
    EXPECT_EQ(p.window.Session().shownShared().Director, "Ганна Коваль") << "the draft goes with the panel";
}

TEST(SharedDataPanel, OkRefusesABadYearAndTakesNothing) {
    Panel p;
    p.panel->findChild<QDateEdit*>("dtpDate")->setDate(QDate(2025, 6, 1)); // also sets the year box
    EXPECT_EQ(p.box("edGod")->text(), "2025");
    p.box("edGod")->setText("202");
    p.box("edSchool1_9")->setText("Гімназія");
    p.click("btnOK");
    EXPECT_EQ(p.prompts.lastMessage(), "Неприпустимий формат року!");
    EXPECT_TRUE(p.panel->isVisible());
    EXPECT_EQ(p.window.Session().shared().IssueDate, QDate(2024, 6, 5));
    EXPECT_EQ(p.window.Session().shared().FSchoolName_9.FLine1, "Ліцей № 3");

    p.box("edGod")->clear();
    p.box("edGod")->insert("2a"); // the validator keeps pasted letters out of the year
    EXPECT_FALSE(p.box("edGod")->text().contains('a'));
    p.box("edGod")->setText("2025");
    p.click("btnOK");
    EXPECT_FALSE(p.panel->isVisible());
    EXPECT_EQ(p.window.Session().shared().IssueDate, QDate(2025, 6, 1));
    EXPECT_EQ(p.window.Session().shared().God, "25");
    EXPECT_EQ(p.window.Session().shared().FSchoolName_9.FLine1, "Гімназія");
    EXPECT_EQ(p.window.HelpText(), HelpTexts::Joined(HelpTexts::NoPupils()));
}

TEST(SharedDataPanel, DuplicateLinesPutTheFocusOnLineOne) {
    Panel p;
    p.box("edSchool1_11")->setText("Ліцеї");
    p.box("edSchool2_11")->setText("Ліцеї");
    p.click("btnOK");
    EXPECT_TRUE(
        p.prompts.lastMessage().startsWith("Два рядки назви навчального закладу НЕ повинні дублюватися!"));
    EXPECT_TRUE(p.box("edSchool1_11")->hasFocus());
    EXPECT_TRUE(p.panel->isVisible());
}

TEST(SharedDataPanel, ExtraLinesAndTheAlternativeDate) {
    Panel p;
    QLineEdit* top = p.box("edDopSchTop_9");
    EXPECT_FALSE(top->isVisible());
    QTest::mouseClick(p.panel->findChild<QWidget*>("btnDopSchTop_9"), Qt::LeftButton);
    EXPECT_TRUE(top->isVisible());
    top->setText("Комунальний заклад");
    QTest::mouseClick(p.panel->findChild<QWidget*>("btnDopSchTop_9"), Qt::LeftButton);
    EXPECT_FALSE(top->isVisible()); // hidden, yet still taken and printed

    auto* emergency = p.panel->findChild<QCheckBox*>("cbEmergencyDate");
    emergency->click();
    ASSERT_TRUE(emergency->isChecked()) << emergency->geometry().width();
    QWidget* emergencyPanel = p.window.findChild<QWidget*>("EmergencyDatePanel");
    EXPECT_TRUE(emergencyPanel->isVisible());
    EXPECT_FALSE(p.panel->findChild<QDateEdit*>("dtpDate")->isEnabled());
    auto* date = emergencyPanel->findChild<QLineEdit*>("edEmergencyDate");
    date->setFocus();
    date->home(false);
    QTest::keyClicks(date, "05032024");
    EXPECT_EQ(p.box("edGod")->text(), "2024");
    p.click("btnOK");
    EXPECT_TRUE(p.prompts.messages().empty());
    EXPECT_EQ(p.window.Session().shared().IssueDate, QDate(2024, 3, 5));
    EXPECT_EQ(p.window.Session().shared().FSchoolName_9.FLineTop, "Комунальний заклад");
    EXPECT_FALSE(emergencyPanel->isVisible());
}

TEST(SharedDataPanel, EnterConfirms) {
    Panel p;
    p.box("edSchool2_9")->setText("м. Житомира");
    p.box("edSchool2_9")->setFocus();
    QTest::keyClick(p.box("edSchool2_9"), Qt::Key_Return);
    EXPECT_FALSE(p.panel->isVisible());
    EXPECT_EQ(p.window.Session().shared().FSchoolName_9.FLine2, "м. Житомира");
}
