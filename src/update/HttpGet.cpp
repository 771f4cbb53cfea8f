#include "update/HttpGet.h"

#include "data/AtomicFile.h"
#include "update/UpdateDescriptor.h"
#include "update/Versions.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cerrno>
#include <memory>

namespace {

const int kMaxRedirects = 10;
// How often a stop request is looked at: short enough to feel immediate.
const int kStopPollMs = 25;

bool IsHttp(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

FetchOutcome HttpGetToFile(QNetworkAccessManager& network, const QUrl& url, const QString& path,
                           const FetchOptions& options, QString* writeFailure) {
    if (!IsHttp(url))
        return FetchOutcome::Failed;
    if (!options.Sha256.isEmpty() && !IsSha256Text(options.Sha256))
        return FetchOutcome::Corrupted; // no body could ever match it
    const auto stopRequested = [&] { return options.StopRequested.requested(); };
    if (stopRequested())
        return FetchOutcome::Stopped;

    // The body goes to a holding file beside `path`, every write checked, and takes the name only
    // once whole and on the disk.
    RemoveLeftHoldingFiles(path);
    const QString holding = HoldingFileFor(path);
    QFile file(holding);
    const auto writeFailed = [&](const QString& reason) {
        if (writeFailure)
            *writeFailure = reason;
        file.close();
        QFile::remove(holding);
        return FetchOutcome::Failed;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return writeFailed(FailureReason(file, errno));
    QString diskReason;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The body as sent, so its length can be checked against the announced one.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Marvuta/") + OwnVersion());
    std::unique_ptr<QNetworkReply> reply(network.get(request));

    QEventLoop loop;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool decided = false;
    FetchOutcome outcome = FetchOutcome::Failed;
    const auto decide = [&](FetchOutcome result) {
        if (decided)
            return;
        decided = true;
        outcome = result;
        loop.quit();
        if (reply->isRunning())
            reply->abort();
    };

    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, &loop, [&] { decide(FetchOutcome::TimedOut); });
    QTimer stall;
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { decide(FetchOutcome::TimedOut); });
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (stopRequested())
            decide(FetchOutcome::Stopped);
    });

    const auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        received += chunk.size();
        if (options.MaxBytes >= 0 && received > options.MaxBytes) {
            decide(FetchOutcome::Failed);
            return;
        }
        hash.addData(chunk);
        errno = 0;
        if (file.write(chunk) != chunk.size()) {
            diskReason = FailureReason(file, errno);
            decide(FetchOutcome::Failed);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (decided)
            return;
        if (options.StallTimeoutMs > 0)
            stall.start(options.StallTimeoutMs);
        take();
        if (stopRequested())
            decide(FetchOutcome::Stopped);
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 done, qint64 size) {
        if (!decided && options.Progress)
            options.Progress(done, size);
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, [&] {
        if (decided)
            return;
        take();
        if (decided)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
            decide(FetchOutcome::Failed);
        else if (announced.isValid() && announced.toLongLong() != received)
            decide(FetchOutcome::Failed); // the connection closed early
        else if (!options.Sha256.isEmpty() && hash.result().toHex() != options.Sha256.toLatin1().toLower())
            decide(FetchOutcome::Corrupted);
        else
            decide(FetchOutcome::Saved);
    });

    if (options.TotalTimeoutMs > 0)
        total.start(options.TotalTimeoutMs);
    if (options.StallTimeoutMs > 0)
        stall.start(options.StallTimeoutMs);
    stopPoll.start(kStopPollMs);
    loop.exec();
    if (!decided) // the application is quitting and took every event loop with it
        decide(FetchOutcome::Stopped);
    reply->disconnect(&loop);

    if (!diskReason.isEmpty())
        return writeFailed(diskReason);
    if (outcome != FetchOutcome::Saved) {
        file.close();
        QFile::remove(holding); // the file at `path` never changed
        return outcome;
    }
    if (!SyncToDisk(file, &diskReason))
        return writeFailed(diskReason);
    errno = 0;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return writeFailed(FailureReason(file, errno));
    if (!ReplaceWithHolding(holding, path, &diskReason))
        return writeFailed(diskReason);
    return outcome;
}
