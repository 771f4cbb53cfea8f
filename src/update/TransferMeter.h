#pragma once

#include <QLocale>
#include <QString>

// The details line of a download: the mean speed so far and the time left.
class TransferMeter {
public:
    // A new transfer: the mean starts again from zero.
    void begin() { speed_ = 0; }
    // One progress report: `received` bytes of `total` (0 or less: not announced), `elapsedMs`
    // after the transfer began. Each report moves the mean halfway towards the speed overall so
    // far. Returns the details line.
    QString progress(qint64 received, qint64 total, qint64 elapsedMs, const QLocale& locale = QLocale());
    // KB/s.
    double speed() const { return speed_; }

private:
    double speed_ = 0;
};

// "Залишилось  h: m: s" for `bytesLeft` at `speedKBps`; empty without a speed. Never negative.
QString RemainingTimeText(qint64 bytesLeft, double speedKBps);

// "Середня швидкість 512,0 КБ/с; " followed by the remaining time text.
QString DownloadDetailsText(double speedKBps, const QString& remaining, const QLocale& locale = QLocale());
