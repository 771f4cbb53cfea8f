#include "update/TransferMeter.h"

#include <algorithm>
#include <cmath>

QString TransferMeter::progress(qint64 received, qint64 total, qint64 elapsedMs, const QLocale& locale) {
    const double elapsed = static_cast<double>(elapsedMs) / 1000.0;
    if (elapsed > 0)
        speed_ = (static_cast<double>(received) / 1024.0 / elapsed + speed_) / 2;
    // Without an announced size there is nothing to count down from.
    const QString remaining = total > 0 ? RemainingTimeText(total - received, speed_) : QString();
    return DownloadDetailsText(speed_, remaining, locale);
}

QString RemainingTimeText(qint64 bytesLeft, double speedKBps) {
    if (!(speedKBps > 0))
        return {};
    const auto seconds = static_cast<qint64>(
        std::trunc(static_cast<double>(std::max<qint64>(bytesLeft, 0)) / 1024.0 / speedKBps));
    return QStringLiteral("Залишилось %1:%2:%3")
        .arg(seconds / 3600, 2)
        .arg(seconds / 60 % 60, 2)
        .arg(seconds % 60, 2);
}

QString DownloadDetailsText(double speedKBps, const QString& remaining, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("Середня швидкість ") + plain.toString(speedKBps, 'f', 1) +
           QStringLiteral(" КБ/с; ") + remaining;
}
