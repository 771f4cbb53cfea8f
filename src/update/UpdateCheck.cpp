#include "update/UpdateCheck.h"

#include "ui/Prompts.h"
#include "update/HttpGet.h"
#include "update/TransferMeter.h"
#include "update/UpdateSite.h"
#include "update/Versions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QStandardPaths>

namespace {

const char* const kDescriptorFileName = "last_versions.ini";

} // namespace

UpdateCheckResult CheckUpdate(QNetworkAccessManager& network, const UpdateSettings& settings) {
    UpdateCheckResult result;
    if (settings.DataFolder.isEmpty() || !QDir().mkpath(settings.DataFolder))
        return result;
    const QString path = QDir(settings.DataFolder).filePath(QString::fromLatin1(kDescriptorFileName));
    FetchOptions options;
    options.TotalTimeoutMs = settings.DescriptorTimeoutMs;
    options.MaxBytes = kMaxDescriptorBytes;
    if (HttpGetToFile(network, DescriptorUrl(settings.Site), path, options) != FetchOutcome::Saved)
        return result;
    const std::optional<UpdateDescriptor> descriptor = ReadUpdateDescriptor(path);
    if (!descriptor)
        return result; // no text at all: nothing was learnt, so the check failed
    result.descriptor = *descriptor;
    const bool newer =
        IsNewerVersion(descriptor->LastVersion, OwnVersion()) && !descriptor->SetupFileName.isEmpty();
    result.kind = newer ? UpdateCheckResult::Kind::Newer : UpdateCheckResult::Kind::NoNewer;
    return result;
}

UpdateDialogue::UpdateDialogue(Prompts& prompts, QWidget* parent, StopToken stopRequested, Hooks hooks)
    : prompts_(prompts), parent_(parent), stopRequested_(std::move(stopRequested)), hooks_(std::move(hooks)),
      network_(new QNetworkAccessManager(this)) {}

void UpdateDialogue::RunUpdateCheck(bool silent) {
    if (running_) {
        silent_ = silent_ && silent;
        return;
    }
    running_ = true;
    silent_ = silent;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};

    const UpdateCheckResult result = CheckUpdate(*network_, Settings);
    switch (result.kind) {
    case UpdateCheckResult::Kind::NoNewer:
        if (!silent_)
            prompts_.message(parent_, Prompts::Icon::Information,
                             QStringLiteral("Ви використовуєте саму останню версію програми"));
        return;
    case UpdateCheckResult::Kind::Failed:
        if (!silent_)
            prompts_.message(parent_, Prompts::Icon::Error,
                             QStringLiteral("Oops! Не вдалося перевірити наявність нової версії. (("));
        return;
    case UpdateCheckResult::Kind::Newer:
        break;
    }
    if (hooks_.ShowHelpTab)
        hooks_.ShowHelpTab();
    const QString question =
        result.descriptor.IsCritical()
            ? QStringLiteral(
                  "Є доступні ВАЖЛИВІ оновлення програми!\rДля коректного заповнення додатків ВКРАЙ "
                  "НЕОБХІДНО оновити версію!\r\rСкачати?")
            : QStringLiteral("Є доступні оновлення програми! Рекомендується оновити версію!\r\rСкачати?");
    if (prompts_.ask(parent_, Prompts::Icon::Warning, question, Prompts::Buttons::YesNo) !=
        Prompts::Answer::Yes)
        return;
    const QString name = result.descriptor.SetupFileName;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString path = prompts_.saveFileName(parent_, QString(), QStringLiteral("Всі файли (*)"),
                                               folder.isEmpty() ? name : QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    if (DownloadInstaller(InstallerUrl(Settings.Site, name), path, result.descriptor.Sha256))
        prompts_.message(parent_, Prompts::Icon::Information,
                         QStringLiteral("Нову версію програми завантажено у %1.\r\rВийдіть із програми та "
                                        "запустіть скачаний інсталятор.")
                             .arg(QDir::toNativeSeparators(path)));
}

bool UpdateDialogue::DownloadInstaller(const QUrl& url, const QString& path, const QString& sha256) {
    if (hooks_.ShowDownload)
        hooks_.ShowDownload(true);

    TransferMeter meter;
    QElapsedTimer clock;
    FetchOptions options;
    options.StallTimeoutMs = Settings.StallTimeoutMs;
    options.Sha256 = sha256;
    options.StopRequested = stopRequested_;
    options.Progress = [&](qint64 received, qint64 total) {
        if (!clock.isValid()) {
            meter.begin();
            clock.start();
        }
        const QString details = meter.progress(received, total, clock.elapsed());
        if (hooks_.ShowProgress)
            hooks_.ShowProgress(received, total, details);
    };
    QString writeFailure;
    const FetchOutcome outcome = HttpGetToFile(*network_, url, path, options, &writeFailure);

    if (hooks_.ShowDownload)
        hooks_.ShowDownload(false);
    switch (outcome) {
    case FetchOutcome::Saved:
        return true;
    case FetchOutcome::Stopped:
        prompts_.message(parent_, Prompts::Icon::Warning, QStringLiteral("Завантаження зупинено"));
        break;
    case FetchOutcome::Corrupted:
        prompts_.message(parent_, Prompts::Icon::Error,
                         QStringLiteral("Завантажений файл пошкоджений. Спробуйте ще раз."));
        break;
    case FetchOutcome::Failed:
    case FetchOutcome::TimedOut: {
        QString text = QStringLiteral("Не вдалося скачати нову версію програми");
        if (!writeFailure.isEmpty())
            text += QStringLiteral("\nНе вдалося зберегти файл \"%1\": %2").arg(path, writeFailure);
        prompts_.message(parent_, Prompts::Icon::Error, text);
        break;
    }
    }
    return false;
}
