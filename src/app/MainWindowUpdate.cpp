// The update side of the main window: what UpdateCommands needs of it.
#include "app/MainWindow.h"

#include "app/Ribbon.h"
#include "app/UpdateCommands.h"

// As with printing, openUrl calls the member OpenUrl at each use, so a replacement set by a test
// afterwards still takes effect. The automatic check interval comes from the setup passed to the
// constructor.
void TMainF::createUpdates(const Setup& setup) {
    updates_ = new UpdateCommands(
        *this, UpdateCommandsParts{
                   .prompts = prompts_,
                   .session = *session_,
                   .waitPanel = *waitPanel_,
                   .busy = *busy_,
                   .stopRequested = StopRequested,
                   .commands = commands_,
                   .showHelpTab = [this] { menus_.ribbon->setCurrentTab(QStringLiteral("tshHelp")); },
                   .openUrl = [this](const QUrl& url) { return OpenUrl(url); },
                   .autoCheckIntervalMs = setup.autoCheckIntervalMs,
               });
}

// This method and the ones below forward to UpdateCommands, so each needs createUpdates to have
// run first.
void TMainF::OpenInBrowser(const QUrl& url) {
    updates_->openInBrowser(url);
}

UpdateDialogue& TMainF::Updates() const {
    return updates_->dialogue();
}

TAboutBox* TMainF::AboutBox() const {
    return updates_->aboutBox();
}
