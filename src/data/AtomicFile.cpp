#include "data/AtomicFile.h"

#include "data/SystemReason.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

const QLatin1StringView kHoldingSuffix(".part");

// Long enough that no running write is taken for a leftover: writes touch their file as they go.
constexpr qint64 kLeftoverSeconds = 10 * 60;

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// The file a link points at is the one replaced, as an editor would.
QString ResolvedTarget(const QString& path) {
    const QFileInfo fi(path);
    return fi.isSymLink() ? fi.symLinkTarget() : path;
}

} // namespace

QString FailureReason(const QFileDevice& file, int code) {
#ifdef Q_OS_WIN
    // Qt's file calls there leave their code in GetLastError, not errno; its text carries it.
    Q_UNUSED(code);
    return SystemReason::FromText(file.errorString());
#else
    return code != 0 ? SystemReason::FromCode(code) : SystemReason::FromText(file.errorString());
#endif
}

QString HoldingFileFor(const QString& target) {
    const QFileInfo fi(target);
    return fi.dir().filePath(QStringLiteral(".%1.%2%3")
                                 .arg(fi.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces))
                                 .arg(kHoldingSuffix));
}

void RemoveLeftHoldingFiles(const QString& target) {
    const QFileInfo fi(target);
    const QString prefix = QLatin1Char('.') + fi.fileName() + QLatin1Char('.');
    const QDir dir = fi.dir();
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverSeconds);
    const QFileInfoList found = dir.entryInfoList({prefix + QLatin1Char('*') + kHoldingSuffix},
                                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& each : found) {
        const QString name = each.fileName();
        const QString tag = name.mid(prefix.size(), name.size() - prefix.size() - kHoldingSuffix.size());
        // Only a name this program makes: the user's own files that merely look alike stay.
        if (QUuid::fromString(tag).isNull() || each.lastModified().toUTC() > stale)
            continue;
        QFile::remove(each.filePath());
    }
}

void RemoveOldSaveLeftovers(const QString& target) {
    const QFileInfo fi(target);
    const QString prefix = fi.fileName() + QLatin1Char('.');
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverSeconds);
    const QFileInfoList found = fi.dir().entryInfoList({prefix + QStringLiteral("??????")},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& each : found) {
        const QString name = each.fileName(); // the view below must not outlive it
        const QStringView tag = QStringView(name).mid(prefix.size());
        const bool generated = std::all_of(tag.begin(), tag.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        });
        if (generated && each.lastModified().toUTC() <= stale)
            QFile::remove(each.filePath());
    }
}

bool ReplaceWithHolding(const QString& holding, const QString& target, QString* reason) {
#ifdef Q_OS_WIN
    // MinGW's std::filesystem reports some failures as errno values, which SystemReason would read
    // as GetLastError codes here: the system call itself gives the code SystemReason expects.
    if (MoveFileExW(FsPath(holding).c_str(), FsPath(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (reason)
        *reason = SystemReason::FromCode(int(GetLastError()));
    return false;
#else
    std::error_code ec;
    std::filesystem::rename(FsPath(holding), FsPath(target), ec);
    if (!ec)
        return true;
    if (reason)
        *reason = SystemReason::FromCode(ec.value());
    return false;
#endif
}

QString UnreadableReason(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isDir())
        return SystemReason::FolderInTheWay();
    // A pipe or a device is never opened: reading one could wait for ever.
    if (!fi.isFile())
        return QStringLiteral("за цим шляхом — не звичайний файл");
    QFile file(path);
    errno = 0;
    return file.open(QIODevice::ReadOnly) ? QString() : FailureReason(file, errno);
}

bool SyncToDisk(QFile& file, QString* reason) {
    errno = 0;
    if (!file.flush()) {
        if (reason)
            *reason = FailureReason(file, errno);
        return false;
    }
#ifdef Q_OS_WIN
    // Qt holds a native handle and no C descriptor; the file's buffers are flushed through a handle
    // of our own, which flushes them for every handle of the file.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(file.fileName()).utf16()),
                    GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool synced = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
    const int code = synced ? 0 : int(GetLastError());
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
#else
    const bool synced = ::fsync(file.handle()) == 0;
    const int code = errno;
#endif
    if (!synced) {
        if (reason)
            *reason = SystemReason::FromCode(code);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason) {
    const QString target = ResolvedTarget(path);
    RemoveLeftHoldingFiles(target);
    const QString holding = HoldingFileFor(target);
    QFile file(holding);
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        file.close();
        QFile::remove(holding);
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return fail(FailureReason(file, errno));
    errno = 0;
    if (file.write(bytes) != bytes.size())
        return fail(FailureReason(file, errno));
    QString why;
    if (!SyncToDisk(file, &why))
        return fail(why);
    errno = 0;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(FailureReason(file, errno));
    // The replaced file's permissions stay, as they would under an editor's save.
    if (const QFileInfo old(target); old.exists())
        QFile::setPermissions(holding, old.permissions());
    if (!ReplaceWithHolding(holding, target, &why))
        return fail(why);
    return true;
}
