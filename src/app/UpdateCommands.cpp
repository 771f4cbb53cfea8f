#include "app/UpdateCommands.h"

#include "app/Commands.h"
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
#include <QWidget>

UpdateCommands::UpdateCommands(QWidget& window, UpdateCommandsParts parts)
    : QObject(&window), window_(window), parts_(std::move(parts)) {
    UpdateDialogue::Hooks hooks;
    hooks.ShowHelpTab = parts_.showHelpTab;
    hooks.ShowDownload = [this](bool running) {
        parts_.stopRequested = false; // a Stop belongs to the download it stopped
        WaitPanel& panel = parts_.waitPanel;
        if (running) {
            parts_.busy.begin(); // the download is long work: nothing else changes meanwhile
            panel.showStatus(true, QStringLiteral("Завантаження оновлення..."));
            panel.showDetails(true);
        } else {
            panel.showDetails(false);
            panel.showStatus(false, {});
            parts_.busy.end();
        }
    };
    hooks.ShowProgress = [this](qint64 received, qint64 total, const QString& details) {
        parts_.waitPanel.setDetails(details);
        parts_.waitPanel.setByteProgress(received, total);
    };
    updates_ = new UpdateDialogue(
        parts_.prompts, &window_, [this] { return parts_.stopRequested; }, std::move(hooks));
    updates_->setParent(this);
    updates_->Settings.Site = UpdateSiteAddress();
    updates_->Settings.DataFolder = DataFolder();
    connect(parts_.commands[Command::CheckUpdate], &QAction::triggered, this,
            [this] { updates_->RunUpdateCheck(false); });

    auto* timer = new AutoCheckTimer(&window_, parts_.autoCheckIntervalMs);
    connect(timer, &AutoCheckTimer::fired, this, [this] {
        // Long work running: the check waits for the next start of the timer.
        if (parts_.session.autoCheckUpdate() && !parts_.busy.busy())
            updates_->RunUpdateCheck(true);
    });

    aboutBox_ = new TAboutBox(updates_->Settings.Site, &window_);
    connect(aboutBox_, &TAboutBox::openRequested, this, &UpdateCommands::openInBrowser);
    connect(parts_.commands[Command::ShowAbout], &QAction::triggered, this, [this] {
        aboutBox_->setSite(updates_->Settings.Site);
        aboutBox_->exec();
    });
    // On the action, so the buttons that show it keep the picture through every change of state.
    QAction* help = parts_.commands[Command::Help];
    help->setIcon(window_.style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(help, &QAction::triggered, this, [this] { openInBrowser(HelpUrl(updates_->Settings.Site)); });
}

void UpdateCommands::openInBrowser(const QUrl& url) {
    if (parts_.openUrl(url))
        return;
    parts_.prompts.message(
        &window_, Prompts::Icon::Error,
        url.scheme() == QLatin1String("mailto")
            ? QStringLiteral("Не вдалося відкрити поштову програму за замовчуванням.\rАдреса: %1")
                  .arg(url.path())
            : QStringLiteral("Не вдалося відкрити браузер за замовчуванням.\rАдреса: %1")
                  .arg(url.toString()));
}
