#pragma once

#include "data/StopToken.h"
#include "update/UpdateDescriptor.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class Prompts;
class QNetworkAccessManager;
class QWidget;

struct UpdateSettings {
    QString Site;       // the program's web site, e.g. "https://marvuta.example"
    QString DataFolder; // where the descriptor's copy "last_versions.ini" is kept
    int DescriptorTimeoutMs = 15000;
    int StallTimeoutMs = 30000; // the installer: the longest time without a byte
};

struct UpdateCheckResult {
    enum class Kind {
        Failed,  // the descriptor could not be fetched, saved or read
        NoNewer, // also a newer version that names no installer
        Newer,
    };
    Kind kind = Kind::Failed;
    UpdateDescriptor descriptor;
};

// Fetches the site's descriptor into the data folder (replacing the previous copy only when the
// new one arrived whole), reads it there and compares its version with this build's.
UpdateCheckResult CheckUpdate(QNetworkAccessManager& network, const UpdateSettings& settings);

// The update check with its questions, and the installer download with its progress: what the
// window runs for the check command and for the automatic check.
class UpdateDialogue : public QObject {
    Q_OBJECT

public:
    // What the window does around the dialogue.
    struct Hooks {
        std::function<void()> ShowHelpTab;
        // While a download runs: the wait panel with its details line, the window held still.
        std::function<void(bool running)> ShowDownload;
        std::function<void(qint64 received, qint64 total, const QString& details)> ShowProgress;
    };

    // `stopRequested` asks whether Stop was pressed; its owner forgets a Stop when ShowDownload
    // says the download ended. `parent` only carries the dialogue's questions; the dialogue's own
    // QObject parent is whoever keeps it (the window).
    UpdateDialogue(Prompts& prompts, QWidget* parent, StopToken stopRequested, Hooks hooks);

    UpdateSettings Settings;

    // Silent (the automatic check): says nothing unless there is a newer version to offer. A check
    // asked for while one runs joins it; asked for by the user, it then reports its result.
    void RunUpdateCheck(bool silent);
    // Downloads into `path` with the wait panel; says how it ended unless it succeeded.
    bool DownloadInstaller(const QUrl& url, const QString& path, const QString& sha256 = {});
    bool IsRunning() const { return running_; }
    QNetworkAccessManager& Network() { return *network_; }

private:
    Prompts& prompts_;
    QWidget* parent_;
    StopToken stopRequested_;
    Hooks hooks_;
    QNetworkAccessManager* network_;
    bool running_ = false;
    bool silent_ = false;
};
