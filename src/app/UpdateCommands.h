#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class BusyGuard;
class QAction;
class Commands;
class QWidget;
class Prompts;
class SessionModel;
class TAboutBox;
class UpdateDialogue;
class WaitPanel;

// What the update commands work with in the window.
struct UpdateCommandsParts {
    Prompts& prompts;
    SessionModel& session;
    WaitPanel& waitPanel;
    BusyGuard& busy;
    bool& stopRequested; // the wait panel's Stop; forgotten when a download ends
    const Commands& commands;
    std::function<void()> showHelpTab;
    // Hands an address to the desktop.
    std::function<bool(const QUrl&)> openUrl;
    int autoCheckIntervalMs = 5000;
};

// The window's update side: the check command and the automatic check (which waits while long
// work runs), the download with the wait panel, the about box and the help link. The rules are
// the update layer's.
class UpdateCommands : public QObject {
    Q_OBJECT

public:
    UpdateCommands(QWidget& window, UpdateCommandsParts parts);

    UpdateDialogue& dialogue() const { return *updates_; }
    TAboutBox* aboutBox() const { return aboutBox_; }
    // An address in the default browser or mail program; a message in Ukrainian otherwise.
    void openInBrowser(const QUrl& url);

private:
    QWidget& window_;
    UpdateCommandsParts parts_;
    UpdateDialogue* updates_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
};
