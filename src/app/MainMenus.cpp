/*
 * Builds every menu and the ribbon from one Commands set. The same QAction objects sit in several
 * places, so a command's enabled or checked state shows everywhere at once. Each action is also
 * added to the window so its shortcut works anywhere. Each ribbon tab is filled with buttons,
 * dividers and widgets and then closed with finishPage. The widgets that the window must wire or
 * update later come back in a MainMenus of pointers owned by Qt parents. The last step installs
 * the ribbon as the window's menu widget.
 */
#include "app/MainMenus.h"

#include "app/BannerMenu.h"
#include "app/Commands.h"
#include "app/Ribbon.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {

// Used for the actions that have no Command of their own. The window parents the action, and the
// object name lets it be found by name.
QAction* NewAction(QMainWindow& window, const char* name, const QString& caption) {
    auto* action = new QAction(caption, &window);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// The class button shows the class number as its picture.
QIcon ClassNumberIcon(int number) {
    // A 32×32 transparent picture. Two-digit numbers get a 20 px font so they fit: 9 is drawn at
    // 24 px, 11 at 20 px.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font;
    font.setPixelSize(number > 9 ? 20 : 24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 70, 140));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number));
    return QIcon(pixmap);
}

MainMenus BuildMainMenus(QMainWindow& window, const Commands& commands) {
    for (QAction* action : commands.all())
        window.addAction(action); // shortcuts work wherever the focus is
    // Shorthand for looking up a command's action.
    const auto c = [&commands](Command command) { return commands[command]; };
    // Both lists are shared. printExtras goes into the main menu's print submenu and into the
    // print button's menu; journal goes into that submenu and into the journal button's menu. A
    // QAction may sit in several menus at once.
    const QList<QAction*> printExtras = {c(Command::PrintToPdf), c(Command::PrintAll),
                                         c(Command::PrintAllToPdf)};
    const QList<QAction*> journal = {c(Command::PrintUnprinted), c(Command::MarkSpoiled),
                                     c(Command::PrintJournal), c(Command::IssuedRegister),
                                     c(Command::SpoiledAct)};

    MainMenus m;

    // The main menu opens from the ribbon's corner button and carries the program's caption as its
    // banner.
    m.main = new BannerMenu(Prompts::Caption(), &window);
    m.main->setObjectName(QStringLiteral("MainMenu"));
    m.main->setToolTipsVisible(true);
    m.main->addAction(c(Command::SharedData));
    m.main->addSeparator();
    m.main->addAction(c(Command::OpenTemplate));
    m.main->addAction(c(Command::ImportFromExcel));
    m.main->addSeparator();
    m.main->addAction(c(Command::BlankSettings));
    m.main->addAction(c(Command::SaveBlankAs));
    m.main->addAction(c(Command::OpenBlank));
    m.main->addAction(c(Command::RestoreDefaultBlank));
    // The print submenu holds printing first, then a separator, then the journal commands.
    QMenu* printSub = m.main->addMenu(QStringLiteral("Друк"));
    printSub->setObjectName(QStringLiteral("mPrint"));
    printSub->addAction(c(Command::Print));
    printSub->addAction(c(Command::SelectPrinter));
    printSub->addActions(printExtras);
    printSub->addSeparator();
    printSub->addActions(journal);
    m.main->addAction(c(Command::AdaptToPrinter));
    m.main->addSeparator();
    m.main->addAction(c(Command::Help));
    m.main->addAction(c(Command::CheckUpdate));
    m.main->addAction(c(Command::ShowAbout));
    m.main->addSeparator();
    m.exportSettings = NewAction(window, "mExportSettings", QStringLiteral("Експорт налаштувань..."));
    m.importSettings = NewAction(window, "mImportSettings", QStringLiteral("Імпорт налаштувань..."));
    m.main->addAction(m.exportSettings);
    m.main->addAction(m.importSettings);
    m.main->addSeparator();
    // Created by addAction, so the menu owns it. It triggers the window's close, which runs
    // closeEvent with its checks for running work and unsaved layout.
    m.exit = m.main->addAction(QStringLiteral("Вихід"));
    m.exit->setObjectName(QStringLiteral("mExit"));
    QObject::connect(m.exit, &QAction::triggered, &window, &QWidget::close);

    // Right-button menu for the spread side; the window hands it to the preview. The spread menu
    // and the back menu both carry SideSwitch, so either side can be left from its own menu.
    m.spreadPopup = new QMenu(&window);
    m.spreadPopup->setObjectName(QStringLiteral("MainPopupMenu"));
    m.spreadPopup->addAction(c(Command::Undo));
    m.spreadPopup->addSeparator();
    m.spreadPopup->addAction(c(Command::SideSwitch));
    m.spreadPopup->addSeparator();
    m.spreadPopup->addAction(c(Command::AllowDopBottomRow));
    m.spreadPopup->addAction(c(Command::AllowDopTopRow));
    m.spreadPopup->addSeparator();
    m.spreadPopup->addAction(c(Command::ShowDpaFreeGenderEnding));
    m.spreadPopup->addSeparator();
    m.spreadPopup->addAction(c(Command::TwoRowsAvg));

    m.backPopup = new QMenu(&window);
    m.backPopup->setObjectName(QStringLiteral("BackPopupMenu"));
    m.backPopup->addAction(c(Command::ShowMedalGenderEnding));
    m.backPopup->addSeparator();
    m.backPopup->addAction(c(Command::SideSwitch));

    // The menu attached to the ribbon's Print and SelectPrinter buttons, with Print marked as its
    // default entry.
    m.print = new QMenu(&window);
    m.print->setObjectName(QStringLiteral("PrintMenu"));
    m.print->addAction(c(Command::Print));
    m.print->addAction(c(Command::SelectPrinter));
    m.print->addActions(printExtras);
    m.print->setDefaultAction(c(Command::Print));

    m.ribbon = new Ribbon(&window);
    // InstantPopup opens the main menu on any click, because the button has no action of its own.
    auto* menuButton = new QToolButton(m.ribbon);
    menuButton->setObjectName(QStringLiteral("btnMainMenu"));
    menuButton->setText(QStringLiteral("Меню"));
    menuButton->setMenu(m.main);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    m.ribbon->setCornerWidget(menuButton);

    // Each tab is named by an object name such as "tshPrint", which the window passes to
    // setCurrentTab after an import.
    QWidget* data = m.ribbon->addTab(QStringLiteral("tshData"), QStringLiteral("Дані"));
    m.ribbon->addButton(data, c(Command::SharedData))->setObjectName(QStringLiteral("btnSharedData"));
    m.ribbon->addDivider(data);
    m.ribbon->addButton(data, c(Command::OpenTemplate), true);
    m.ribbon->addButton(data, c(Command::ImportFromExcel), true);
    m.ribbon->addDivider(data);
    m.ribbon->finishPage(data);

    QWidget* view = m.ribbon->addTab(QStringLiteral("tshView"), QStringLiteral("Вигляд"));
    m.ribbon->addButton(view, c(Command::BlankAppearance));
    m.ribbon->addButton(view, c(Command::SideSwitch));
    m.ribbon->addButton(view, c(Command::SetClass));
    m.ribbon->finishPage(view);

    QWidget* maket = m.ribbon->addTab(QStringLiteral("tshMaket"), QStringLiteral("Макет"));
    m.ribbon->addButton(maket, c(Command::BlankSettings));
    // The line breaks stack the caption on three lines to match the ribbon's tall buttons. The
    // window connects its toggles to the session.
    m.oldBlank = new QCheckBox(QStringLiteral("Бланки\nвзірця\nдо 2013 р."));
    m.oldBlank->setObjectName(QStringLiteral("cbOldBlank"));
    QFont bold = m.oldBlank->font();
    bold.setBold(true);
    m.oldBlank->setFont(bold);
    m.oldBlank->setToolTip(HintToToolTip(QStringLiteral(
        "<b>Бланки взірця до 2013 р.</b><p><p>Відмітьте, якщо для 11-го класу використовуються<br>"
        "бланки додатків старого взірця (до 2013 року)")));
    m.ribbon->addWidget(maket, m.oldBlank);
    m.ribbon->addDivider(maket);
    // Shown as an icon only, the style's standard back arrow.
    QToolButton* undo = m.ribbon->addButton(maket, c(Command::Undo));
    undo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    undo->setIcon(window.style()->standardIcon(QStyle::SP_ArrowBack));
    m.ribbon->addButton(maket, c(Command::OpenBlank));
    m.ribbon->addButton(maket, c(Command::SaveBlankSettings));
    m.ribbon->addButton(maket, c(Command::RestoreDefaultBlank));
    m.ribbon->addDivider(maket);
    m.fonts = m.ribbon->addButton(maket, c(Command::Fonts));
    m.fonts->setObjectName(QStringLiteral("btnFonts"));
    // Starts hidden; the window decides when it shows.
    m.modified = new QLabel(QStringLiteral("Зміни не збережені !"));
    m.modified->setObjectName(QStringLiteral("lblModified"));
    m.modified->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m.modified->setToolTip(QStringLiteral("Зберегти зміни макету"));
    m.modified->setCursor(Qt::PointingHandCursor);
    m.modified->hide();
    m.ribbon->addWidget(maket, m.modified);
    m.ribbon->finishPage(maket);

    QWidget* print = m.ribbon->addTab(QStringLiteral("tshPrint"), QStringLiteral("Друк"));
    // Checked by default. The window keeps it and the session's value in step both ways.
    m.autoNext = new QCheckBox(QStringLiteral("Автоперехід\nпісля\nдруку"));
    m.autoNext->setObjectName(QStringLiteral("cbAutoNext"));
    m.autoNext->setChecked(true);
    m.autoNext->setToolTip(HintToToolTip(QStringLiteral(
        "<b>Автоперехід після друку</b><p><p>Автоматичний перехід після відправлення на друк<br>до "
        "наступного в списку випускника")));
    m.ribbon->addWidget(print, m.autoNext);
    // MenuButtonPopup splits each button: the main part triggers the command and the arrow opens
    // the shared print menu.
    for (Command command : {Command::Print, Command::SelectPrinter}) {
        QToolButton* button = m.ribbon->addButton(print, c(command), true);
        button->setMenu(m.print);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m.partialPrint = m.ribbon->addButton(print, c(Command::ShowPartialPrintPanel));
    m.partialPrint->setObjectName(QStringLiteral("btnShowPartialPrintPanel"));
    for (Command command : {Command::PrintAll, Command::PrintAllToPdf, Command::PrintToPdf})
        m.ribbon->addButton(print, c(command))->setMinimumHeight(56);
    m.ribbon->addDivider(print);
    // The journal's commands beside the printing they account for, under one button.
    m.journal = new QMenu(&window);
    m.journal->setObjectName(QStringLiteral("JournalMenu"));
    m.journal->setToolTipsVisible(true);
    m.journal->addActions(journal);
    // The journal has no single action, so it is a plain button that opens its menu on click.
    auto* journalButton = new QToolButton;
    journalButton->setObjectName(QStringLiteral("btnJournal"));
    journalButton->setText(QStringLiteral("Журнал\nдруку"));
    journalButton->setMenu(m.journal);
    journalButton->setPopupMode(QToolButton::InstantPopup);
    journalButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    journalButton->setAutoRaise(true);
    journalButton->setMinimumHeight(56);
    m.ribbon->addWidget(print, journalButton);
    m.ribbon->addDivider(print);
    // Word wrap and a 170 px limit let a long printer name wrap instead of widening the tab.
    m.printer = new QLabel;
    m.printer->setObjectName(QStringLiteral("lblPrinter"));
    m.printer->setWordWrap(true);
    m.printer->setMaximumWidth(170);
    m.printer->setToolTip(HintToToolTip(QStringLiteral(
        "<b>Поточний принтер</b><p><p>Куди друкує «Друк на поточний принтер»<br>і «Друкувати всіх...»")));
    m.ribbon->addWidget(print, m.printer);
    m.ribbon->finishPage(print);

    QWidget* help = m.ribbon->addTab(QStringLiteral("tshHelp"), QStringLiteral("Допомога"));
    m.ribbon->addButton(help, c(Command::Help));
    // A group of three: an information icon whose tooltip carries the advice, the automatic-check
    // box, and a button to check now.
    auto* updates = new QGroupBox(QStringLiteral("Доступні оновлення"));
    auto* updatesRow = new QHBoxLayout(updates);
    auto* info = new QLabel(updates);
    info->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    info->setToolTip(
        HintToToolTip(QStringLiteral("Для коректного заповнення додатків<br><u>напередодні</u> роздрукування "
                                     "<b>обов'язково перевірте наявність "
                                     "нової версії</b> програми<br>та за необхідності <b>оновіть</b> її.")));
    updatesRow->addWidget(info);
    m.autoCheckUpdate = new QCheckBox(QStringLiteral("Перевіряти автоматично"), updates);
    m.autoCheckUpdate->setObjectName(QStringLiteral("cbAutoCheckUpdate"));
    m.autoCheckUpdate->setChecked(true);
    m.autoCheckUpdate->setToolTip(HintToToolTip(QStringLiteral(
        "Перевіряти наявність нової версії <b>при кожному старті програми (рекомендується)</b><p>"
        "(Необхідно активне підключення до Інтернету)")));
    updatesRow->addWidget(m.autoCheckUpdate);
    // checkNow is a plain button rather than the action's own button. It copies the action's
    // tooltip, triggers the action on click, and mirrors the action's enabled state whenever the
    // action reports a change.
    auto* checkNow = new QToolButton(updates);
    checkNow->setObjectName(QStringLiteral("btnCheckUpdateNow"));
    checkNow->setText(QStringLiteral("Перевірити зараз..."));
    checkNow->setToolTip(c(Command::CheckUpdate)->toolTip());
    QAction* check = c(Command::CheckUpdate);
    QObject::connect(checkNow, &QToolButton::clicked, check, &QAction::trigger);
    QObject::connect(check, &QAction::changed, checkNow,
                     [checkNow, check] { checkNow->setEnabled(check->isEnabled()); });
    updatesRow->addWidget(checkNow);
    m.ribbon->addWidget(help, updates);
    m.ribbon->addButton(help, c(Command::ShowAbout));
    m.ribbon->finishPage(help);

    // setMenuWidget puts the ribbon where the menu bar would be.
    window.setMenuWidget(m.ribbon);
    return m;
}
