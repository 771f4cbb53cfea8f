#include "data/CappedRead.h"

#include "data/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

std::optional<QByteArray> ReadCapped(QFile& file, qint64 maxBytes, QString* reason, bool* tooBig) {
    const auto refuse = [&](bool big, const QString& why) -> std::optional<QByteArray> {
        if (tooBig)
            *tooBig = big;
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (file.size() > maxBytes)
        return refuse(true, {});
    // In pieces, so that a file that grows while it is read is read on only to one byte past the
    // bound, and a small file never costs the bound's memory.
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray bytes;
    while (bytes.size() <= maxBytes) {
        errno = 0;
        const QByteArray piece = file.read(std::min(kPiece, maxBytes + 1 - bytes.size()));
        if (file.error() != QFileDevice::NoError)
            return refuse(false, FailureReason(file, errno));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > maxBytes)
        return refuse(true, {});
    if (tooBig)
        *tooBig = false;
    return bytes;
}
