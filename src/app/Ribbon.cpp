/*
 * Lays out a tab bar above a stack of pages, each page a horizontal row that addButton, addDivider
 * and addWidget append to and finishPage closes with a stretch. Tabs and pages are added in pairs,
 * so a tab's index is its page's index, and each tab's data holds the page name used to find it
 * again. A click on another tab turns off the window's painting and shows a wait cursor; the
 * currentChanged that follows switches the page and restores both.
 */
#include "app/Ribbon.h"

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

Ribbon::Ribbon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sPageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabRow_ = new QHBoxLayout;
    tabRow_->setContentsMargins(2, 2, 2, 0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("sPageControl1Tabs"));
    // Tabs keep their own width instead of filling the row; the stretch added after them keeps
    // them at the left.
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; height: 24px; }"
                                        "QTabBar::tab:selected { font-weight: bold; }"));
    tabRow_->addWidget(tabs_);
    tabRow_->addStretch();
    layout->addLayout(tabRow_);
    pages_ = new QStackedWidget(this);
    pages_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(pages_);

    // The page changes with painting held back, so no half-switched ribbon is ever seen.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the current tab or outside any tab changes nothing, so painting is not held
        // back for it; a change made by keyboard or by code reaches switchTo with updates still
        // on.
        if (index < 0 || index == tabs_->currentIndex())
            return;
        window()->setUpdatesEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { switchTo(index); });
}

void Ribbon::switchTo(int index) {
    pages_->setCurrentIndex(index);
    // Only a click switch turned painting off and set the wait cursor, so only then are both
    // undone, and the override cursor is restored once for each one set.
    if (!window()->updatesEnabled()) {
        window()->setUpdatesEnabled(true);
        window()->update();
        QApplication::restoreOverrideCursor();
    }
}

QWidget* Ribbon::addTab(const QString& name, const QString& caption) {
    auto* page = new QWidget(pages_);
    page->setObjectName(name);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    pages_->addWidget(page);
    tabs_->addTab(caption);
    // The page name stored here is what setCurrentTab and currentTabName match on.
    tabs_->setTabData(tabs_->count() - 1, name);
    return page;
}

QToolButton* Ribbon::addButton(QWidget* page, QAction* action, bool wide) {
    auto* button = new QToolButton(page);
    button->setDefaultAction(action);
    button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly
                                                       : Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    if (wide) {
        // A large button's caption in two lines under each other, as a ribbon shows it: one long line
        // would squeeze the row past what a 1366-pixel screen at 125 % holds. Menus keep the one line.
        const QString text = action->iconText();
        // Picks the space nearest the middle: for "Save as PDF" (11 chars) the spaces at 4 and 7
        // are both 3 away (|8-11| and |14-11|), and the strict < keeps the first, giving "Save"
        // over "as PDF". Text with no space, with a space only at 0, or already holding a line
        // break is left as it is, so a second button for the same action does not split it again.
        qsizetype split = -1;
        for (qsizetype i = text.indexOf(QLatin1Char(' ')); i >= 0; i = text.indexOf(QLatin1Char(' '), i + 1))
            if (split < 0 || std::abs(2 * i - text.size()) < std::abs(2 * split - text.size()))
                split = i;
        if (split > 0 && !text.contains(QLatin1Char('\n')))
            action->setIconText(text.left(split) + QLatin1Char('\n') + text.mid(split + 1));
        button->setMinimumWidth(110);
    }
    button->setMinimumHeight(56);
    // The page must come from addTab, whose layout is a QHBoxLayout; the same holds for
    // addDivider, addWidget and finishPage.
    static_cast<QHBoxLayout*>(page->layout())->addWidget(button);
    return button;
}

void Ribbon::addDivider(QWidget* page) {
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    static_cast<QHBoxLayout*>(page->layout())->addWidget(line);
}

void Ribbon::addWidget(QWidget* page, QWidget* widget) {
    widget->setParent(page);
    static_cast<QHBoxLayout*>(page->layout())->addWidget(widget);
}

void Ribbon::finishPage(QWidget* page) {
    static_cast<QHBoxLayout*>(page->layout())->addStretch();
}

void Ribbon::setCurrentTab(const QString& name) {
    // Every tab with the name is made current in turn, so with duplicate names the last one wins;
    // an unknown name changes nothing.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabData(i).toString() == name)
            tabs_->setCurrentIndex(i);
}

QString Ribbon::currentTabName() const {
    // With no tabs the index is -1, and the result is an empty string.
    return tabs_->tabData(tabs_->currentIndex()).toString();
}

void Ribbon::setCornerWidget(QWidget* widget) {
    // Inserted at the front of the tab row, left of the tabs; a later call goes left of an earlier
    // one.
    tabRow_->insertWidget(0, widget);
}
