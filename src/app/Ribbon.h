#pragma once

#include <QWidget>

class QHBoxLayout;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QAction;

// A tab row over a row of command buttons per tab; the active tab's caption is bold.
class Ribbon : public QWidget {
    Q_OBJECT

public:
    explicit Ribbon(QWidget* parent);

    // A new tab whose page has the given objectName; returns the page's button row.
    QWidget* addTab(const QString& name, const QString& caption);
    QToolButton* addButton(QWidget* page, QAction* action, bool wide = false);
    void addDivider(QWidget* page);
    void addWidget(QWidget* page, QWidget* widget);
    void finishPage(QWidget* page);

    void setCurrentTab(const QString& name);
    QString currentTabName() const;
    void setCornerWidget(QWidget* widget);

private:
    void switchTo(int index);

    QTabBar* tabs_;
    QHBoxLayout* tabRow_;
    QStackedWidget* pages_;
};
