#include "data/SystemReason.h"

#include <QList>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const char* const kFolderInTheWay = "за цим шляхом — папка, а не файл";
const char* const kNameTooLong = "назва файлу або шлях задовгі";
const char* const kNoSuchFolder = "такої папки або файлу немає";

struct Reason {
    int code;
    const char* words;
};

// The codes are the platform's own: errno values, or on Windows the codes GetLastError gives (and
// std::error_code carries), which qt_error_string words there.
const QList<Reason>& Reasons() {
    static const QList<Reason> reasons = {
#ifdef Q_OS_WIN
        {ERROR_DISK_FULL, "на диску не вистачає місця"},
        {ERROR_HANDLE_DISK_FULL, "на диску не вистачає місця"},
        {ERROR_WRITE_PROTECT, "диск доступний лише для читання"},
        {ERROR_ACCESS_DENIED, "немає доступу: не вистачає прав"},
        {ERROR_DIRECTORY, "частина шляху — не папка"},
        {ERROR_FILE_TOO_LARGE, "файл завеликий для цього диска"},
        {ERROR_PATH_NOT_FOUND, kNoSuchFolder},
        {ERROR_FILE_NOT_FOUND, kNoSuchFolder},
        {ERROR_FILENAME_EXCED_RANGE, kNameTooLong},
#else
        {ENOSPC, "на диску не вистачає місця"},
        {EDQUOT, "на диску не вистачає місця (вичерпано квоту)"},
        {EROFS, "диск доступний лише для читання"},
        {EACCES, "немає доступу: не вистачає прав"},
        {EPERM, "немає доступу: не вистачає прав"},
        {ENOTDIR, "частина шляху — не папка"},
        {EISDIR, kFolderInTheWay},
        {EFBIG, "файл завеликий для цього диска"},
        {ENOENT, kNoSuchFolder},
        {ENAMETOOLONG, kNameTooLong},
#endif
    };
    return reasons;
}

QString WithDetail(const char* words, const QString& systemText) {
    const QString ukrainian = QString::fromUtf8(words);
    return systemText.isEmpty() ? ukrainian
                                : QStringLiteral("%1 (повідомлення системи: %2)").arg(ukrainian, systemText);
}

} // namespace

namespace SystemReason {

QString FromCode(int code) {
    const QString systemText = qt_error_string(code);
    for (const Reason& r : Reasons())
        if (r.code == code)
            return WithDetail(r.words, systemText);
    return systemText;
}

QString FolderInTheWay() {
    return QString::fromUtf8(kFolderInTheWay);
}

QString NoSuchFolder() {
    return QString::fromUtf8(kNoSuchFolder);
}

QString FromText(const QString& systemText) {
    for (const Reason& r : Reasons()) {
        const QString known = qt_error_string(r.code);
        if (!known.isEmpty() && systemText.contains(known, Qt::CaseInsensitive))
            return WithDetail(r.words, systemText);
    }
    return systemText;
}

} // namespace SystemReason
