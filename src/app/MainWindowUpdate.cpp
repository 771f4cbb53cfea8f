// The update side of the main window: the check command, the automatic check, the about box and
// the help link. The rules live in the update layer.
#include "app/MainWindow.h"

#include "app/Ribbon.h"
#include "app/WaitPanel.h"
#include "gui/AboutBox.h"
#include "gui/AutoCheckTimer.h"
#include "gui/BusyGuard.h"
#include "session/SessionModel.h"
#include "store/SettingsStore.h"
#include "ui/Prompts.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSite.h"

#include <QAction>
#include <QStyle>

void TMainF::createUpdates(const Setup& setup) {
    UpdateDialogue::Hooks hooks;
    hooks.ShowHelpTab = [this] { menus_.ribbon->setCurrentTab(QStringLiteral("tshHelp")); };
    hooks.ShowDownload = [this](bool running) {
        if (running) {
            busy_->begin(); // the download is long work: nothing else changes meanwhile
            ShowWaitPanel(true, QStringLiteral("Завантаження оновлення..."));
            waitPanel_->showDetails(true);
        } else {
            waitPanel_->showDetails(false);
            ShowWaitPanel(false, {});
            busy_->end();
        }
    };
    hooks.ShowProgress = [this](qint64 received, qint64 total, const QString& details) {
        waitPanel_->setDetails(details);
        waitPanel_->setByteProgress(received, total);
    };
    updates_ = new UpdateDialogue(prompts_, this, StopRequested, std::move(hooks));
    updates_->setParent(this);
    updates_->Settings.Site = UpdateSiteAddress();
    updates_->Settings.DataFolder = DataFolder();
    connect(command("acCheckUpdate"), &QAction::triggered, this, [this] { updates_->RunUpdateCheck(false); });

    auto* timer = new AutoCheckTimer(this, setup.autoCheckIntervalMs);
    connect(timer, &AutoCheckTimer::fired, this, [this] {
        // Long work running: the check waits for the next start of the timer.
        if (session_->autoCheckUpdate() && !IsBusy())
            updates_->RunUpdateCheck(true);
    });

    aboutBox_ = new TAboutBox(updates_->Settings.Site, this);
    connect(aboutBox_, &TAboutBox::openRequested, this, &TMainF::OpenInBrowser);
    connect(command("acShowAbout"), &QAction::triggered, this, [this] {
        aboutBox_->setSite(updates_->Settings.Site);
        aboutBox_->exec();
    });
    // On the action, so the buttons that show it keep the picture through every change of state.
    command("acHelp")->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(command("acHelp"), &QAction::triggered, this,
            [this] { OpenInBrowser(HelpUrl(updates_->Settings.Site)); });
}

void TMainF::OpenInBrowser(const QUrl& url) {
    if (OpenUrl(url))
        return;
    prompts_.message(
        this, Prompts::Icon::Error,
        url.scheme() == QLatin1String("mailto")
            ? QStringLiteral("Не вдалося відкрити поштову програму за замовчуванням.\rАдреса: %1")
                  .arg(url.path())
            : QStringLiteral("Не вдалося відкрити браузер за замовчуванням.\rАдреса: %1")
                  .arg(url.toString()));
}
