/*
 * Tests the nine print groups: each action from Commands switches one PrintGroups field in the
 * session through OptionSwitches. The partial-print button is red and bold while any group is off.
 * PartialPrintPanel mirrors the nine actions in check boxes and has buttons that set all, clear
 * all or invert them. StatesOf reads the nine checked states in order, so a whole selection is
 * compared in one assertion.
 */
#include "print/PartialPrint.h"
#include "app/Commands.h"
#include "app/OptionSwitches.h"
#include "gui/PartialPrintPanel.h"
#include "session/SessionModel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

std::array<bool, 9> StatesOf(const std::array<QAction*, 9>& actions) {
    std::array<bool, 9> states{};
    for (size_t i = 0; i < 9; ++i)
        states[i] = actions[i]->isChecked();
    return states;
}

} // namespace

namespace {

// The nine commands as the window makes them, in the commands' order.
std::array<QAction*, 9> GroupActions(QObject& owner) {
    // Only the nine actions are returned; the Commands object itself is local to this function.
    const Commands made(owner);
    return made.groups();
}

} // namespace

// Each command switches its own group in the session, and the window's command and the panel's box
// carry the one caption and hint written for it.
TEST(PartialPrint, EachCommandSwitchesItsOwnGroup) {
    // Member pointers in the commands' order, so index i names the field that command i switches.
    const std::array<bool PrintGroups::*, 9> inOrder = {
        &PrintGroups::SeriaNumb, &PrintGroups::FIO,      &PrintGroups::SchoolName,
        &PrintGroups::Marks,     &PrintGroups::DPAMarks, &PrintGroups::Facults,
        &PrintGroups::Awards,    &PrintGroups::Chief,    &PrintGroups::DateRegNum};
    QObject owner;
    const Commands commands(owner);
    QCheckBox avg9, avg12, avg200;
    SessionModel session;
    // OptionSwitches ties the session, the commands and the three average boxes together; after
    // switches.show() every action is checkable and checked, matching a session with all groups
    // on.
    OptionSwitches switches(session, commands, {.avg9 = &avg9, .avg12 = &avg12, .avg200 = &avg200}, &owner);
    std::array<QAction*, 9> actions{};
    for (size_t i = 0; i < actions.size(); ++i)
        actions[i] = commands.group(inOrder[i]);
    switches.show();
    for (QAction* a : actions) {
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isCheckable() && a->isChecked());
    }
    EXPECT_TRUE(session.options().Groups.AllOn());
    // Turning one command off clears exactly its own field and leaves the other eight on. It is
    // turned back on before the next round, so each round starts with everything on.
    for (size_t off = 0; off < 9; ++off) {
        actions[off]->setChecked(false);
        const PrintGroups groups = session.options().Groups;
        for (size_t g = 0; g < 9; ++g)
            EXPECT_EQ(groups.*inOrder[g], g != off) << "command " << off << ", group " << g;
        actions[off]->setChecked(true);
    }
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Назву навч. закладу та рік закінчення"));
    EXPECT_EQ(actions[2]->toolTip(),
              QStringLiteral("<qt><b>Друкувати назву навчального закладу та рік закінчення</b><br></qt>"));
    // The first five groups belong to the spread side, the last four to the back.
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(PrintGroupCommands()[i].Side, i < 5 ? bsSpread : bsBack) << i;
}

TEST(PartialPrint, CaptionTurnsRedAndBoldWhileAnyGroupIsOff) {
    QToolButton button;
    PrintGroups groups;
    // Chief off alone is enough for red and bold; with everything on again, the text colour goes
    // back to the palette's WindowText.
    groups.Chief = false;
    StyleShowPartialPrintButton(&button, groups);
    EXPECT_TRUE(button.font().bold());
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    groups.Chief = true;
    StyleShowPartialPrintButton(&button, groups);
    EXPECT_FALSE(button.font().bold());
    EXPECT_NE(button.palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), button.palette().color(QPalette::WindowText));
}

TEST(PartialPrintPanel, BoxesFollowTheCommandsAndButtonsActOnAllNine) {
    QObject owner;
    const auto actions = GroupActions(owner);
    QAction show;
    show.setCheckable(true);
    show.setChecked(true);
    // The panel gets the nine actions and the show action, which its hide button unchecks.
    PartialPrintPanel panel(actions, &show);
    QSignalSpy changed(&panel, &PartialPrintPanel::selectionChanged);

    const auto titles = panel.findChildren<QLabel*>();
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first()->text(), QStringLiteral("Друкувати:"));
    // Each box takes its caption from the action at the same index.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(panel.checkBox(i)->text(), actions[size_t(i)]->text());

    // A click on a box toggles its command once and asks for one redraw.
    panel.checkBox(1)->click();
    EXPECT_FALSE(actions[1]->isChecked());
    EXPECT_EQ(changed.count(), 1);
    // A command toggled elsewhere shows in its box.
    actions[7]->trigger();
    EXPECT_FALSE(panel.checkBox(7)->isChecked());
    EXPECT_EQ(changed.count(), 2);

    // From two groups off, so inverting shows it flips each box rather than setting them all.
    ASSERT_EQ(StatesOf(actions),
              (std::array<bool, 9>{true, false, true, true, true, true, true, false, true}));
    struct Step {
        const char* button;
        std::array<bool, 9> after;
    } steps[] = {
        {"btnPrintInvert", {false, true, false, false, false, false, false, true, false}},
        {"btnPrintAll", {true, true, true, true, true, true, true, true, true}},
        {"btnPrintNothing", {false, false, false, false, false, false, false, false, false}},
        {"btnPrintInvert", {true, true, true, true, true, true, true, true, true}},
    };
    // Each button must emit selectionChanged once, not once per box that changes, and leave the
    // actions and the boxes equal. From groups 1 and 7 off, invert gives the opposite pattern;
    // after all, nothing and invert, everything is on again.
    qsizetype expectedSignals = changed.count();
    for (const Step& step : steps) {
        panel.findChild<QPushButton*>(QLatin1String(step.button))->click();
        ++expectedSignals;
        EXPECT_EQ(changed.count(), expectedSignals) << step.button << ": one redraw per button";
        EXPECT_EQ(StatesOf(actions), step.after) << step.button;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(panel.checkBox(i)->isChecked(), step.after[size_t(i)]) << step.button << " box " << i;
    }

    panel.findChild<QPushButton*>(QStringLiteral("btnHidePartialPrintPanel"))->click();
    EXPECT_FALSE(show.isChecked());
}
