/*
 * These tests exercise three window parts on their own, outside the main window. BusyGuard
 * disables a window's widgets and actions for a span of work, but leaves those under the wait
 * panel enabled, and it restores each one to its former state when the outermost end comes.
 * StatusPanel elides text that is wider than the panel, and HelpColumn lists warnings only up to a
 * fixed count.
 */
#include "app/HelpColumn.h"
#include "app/StatusPanel.h"
#include "gui/BusyGuard.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

TEST(BusyGuard, HoldsEverythingButStopAndGivesEachItsStateBack) {
    QWidget window;
    auto* list = new QWidget(&window);
    auto* disabledBefore = new QWidget(&window);
    disabledBefore->setEnabled(false);
    auto* waitPanel = new QWidget(&window);
    auto* stop = new QPushButton(waitPanel);
    auto* print = new QAction(&window);
    auto* undo = new QAction(&window);
    undo->setEnabled(false);
    auto* stopAction = new QAction(waitPanel);
    int settled = 0;
    // The callback runs when the outermost end closes the span; counting its calls shows it runs
    // once per span, not once per end.
    BusyGuard guard(window, waitPanel, [&] { ++settled; });

    guard.begin();
    // A second begin only nests, so the first end still leaves the guard busy; only the second end
    // restores the widgets and actions and calls the callback.
    guard.begin(); // nested work is one span
    EXPECT_TRUE(guard.busy());
    for (QWidget* held : {list, disabledBefore})
        EXPECT_FALSE(held->isEnabled());
    EXPECT_FALSE(print->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(stopAction->isEnabled());
    print->setEnabled(true); // a follower changing meanwhile is put back at the end
    guard.end();
    EXPECT_TRUE(guard.busy());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(settled, 0);
    guard.end();
    EXPECT_FALSE(guard.busy());
    EXPECT_TRUE(list->isEnabled());
    // Restoring gives back the state each item had before begin, so a widget that was already
    // disabled stays disabled instead of being enabled.
    EXPECT_FALSE(disabledBefore->isEnabled());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(settled, 1);
    // With no span open, an extra end does nothing and does not call the callback again.
    guard.end(); // one end too many changes nothing
    EXPECT_EQ(settled, 1);
}

TEST(StatusPanel, ALineCutShortKeepsItsMillimetres) {
    const QString text = QStringLiteral("Активна линія - зліва: 120 мм; зверху: 22.5 мм");
    StatusPanel panel(300, Qt::AlignLeft, nullptr);
    panel.setElideMode(Qt::ElideLeft);
    panel.setText(text);
    // At half the text's pixel width the text cannot fit; ElideLeft drops the start, so the
    // millimetre value at the end stays readable.
    panel.resize(panel.fontMetrics().horizontalAdvance(text) / 2, 20);
    const QString shown = panel.shownText();
    EXPECT_NE(shown, text);
    EXPECT_TRUE(shown.endsWith("22.5 мм")) << shown.toStdString();
    // At full width plus 20 pixels of slack, the whole text is shown unchanged.
    panel.resize(panel.fontMetrics().horizontalAdvance(text) + 20, 20);
    EXPECT_EQ(panel.shownText(), text);
}

TEST(HelpColumn, ALongWarningListScrollsAndCountsTheRest) {
    QAction help;
    HelpColumn column(help, nullptr);
    const auto warnings = [](int count) {
        std::vector<LayoutWarning> list;
        for (int i = 0; i < count; ++i)
            list.push_back({LayoutWarning::Kind::Overrun, QStringLiteral("Предмет %1").arg(i + 1), {}, {}});
        return list;
    };
    struct Case {
        int count;
        int listed;
        const char* rest;
    } cases[] = {{0, 0, nullptr},
                 {3, 3, nullptr},
                 {HelpColumn::ShownWarnings, HelpColumn::ShownWarnings, nullptr},
                 {HelpColumn::ShownWarnings + 5, HelpColumn::ShownWarnings, "… та ще 5"}};
    for (const Case& c : cases) {
        column.showWarnings(warnings(c.count));
        const QString text = column.warningsText();
        // Each listed warning starts with "– ", so counting that prefix gives the number of lines
        // shown.
        EXPECT_EQ(int(text.count("– ")), c.listed) << c.count;
        // The box is visible within the column only when there is at least one warning.
        EXPECT_EQ(column.warningsBox()->isVisibleTo(&column), c.count > 0) << c.count;
        if (c.rest)
            EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.rest))) << text.toStdString();
        else
            EXPECT_FALSE(text.contains("та ще")) << c.count;
    }
    EXPECT_EQ(column.warningsBox()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}
