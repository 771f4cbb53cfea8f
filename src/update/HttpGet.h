#pragma once

#include "data/StopToken.h"

#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

enum class FetchOutcome {
    Saved,     // the whole body arrived and is at the path
    Failed,    // no connection, an HTTP error status, a cut transfer, a write error
    TimedOut,  // the transfer took too long or stalled
    Stopped,   // the caller asked to stop
    Corrupted, // the bytes do not match the expected checksum
};

struct FetchOptions {
    int TotalTimeoutMs = 0; // the whole transfer; 0: no limit
    int StallTimeoutMs = 0; // the longest time without a byte; 0: no limit
    qint64 MaxBytes = -1;   // a longer body is a failure; -1: no limit
    QString Sha256;         // the expected checksum in hex; empty: not checked
    // Asked again and again while the transfer runs; true stops it at once.
    StopToken StopRequested;
    // Bytes received so far and the announced total (-1 when unknown).
    std::function<void(qint64 received, qint64 total)> Progress;
};

// GETs `url` (http or https, redirects followed unless they lead from https to http) and writes
// the body to `path`. The window stays live: events run while the transfer does. The file at
// `path` is replaced only once the body is complete and checked, through a temporary file in the
// same folder and a rename; any other outcome leaves whatever was at `path` untouched and no
// temporary file behind. When writing the file failed (a full disk, no access), the outcome is
// Failed and `writeFailure` holds the reason in the user's words.
FetchOutcome HttpGetToFile(QNetworkAccessManager& network, const QUrl& url, const QString& path,
                           const FetchOptions& options = {}, QString* writeFailure = nullptr);
