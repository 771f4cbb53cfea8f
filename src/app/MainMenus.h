#pragma once

#include <QIcon>
#include <QString>

class BannerMenu;
class Commands;
class QAction;
class QCheckBox;
class QLabel;
class QMainWindow;
class QMenu;
class QToolButton;
class Ribbon;

// The main menu, the preview's right-button menus, the print button's menu and the ribbon with
// its five tabs, built over the window's commands; what the window wires afterwards.
struct MainMenus {
    BannerMenu* main = nullptr;
    QMenu* spreadPopup = nullptr;
    QMenu* backPopup = nullptr;
    QMenu* print = nullptr;
    Ribbon* ribbon = nullptr;
    QCheckBox* oldBlank = nullptr;
    QCheckBox* autoNext = nullptr;
    QCheckBox* autoCheckUpdate = nullptr;
    QLabel* modified = nullptr;
    QLabel* printer = nullptr; // the current printer, on the print tab
    QMenu* journal = nullptr;  // the print journal's commands, on the print tab
    QToolButton* fonts = nullptr;
    QToolButton* partialPrint = nullptr;
    QAction* exportSettings = nullptr;
    QAction* importSettings = nullptr;
    QAction* exit = nullptr;
};

// Builds the menus and the ribbon over the commands and sets the ribbon as the window's menu.
MainMenus BuildMainMenus(QMainWindow& window, const Commands& commands);

// The class button shows the class number as its picture.
QIcon ClassNumberIcon(int number);
