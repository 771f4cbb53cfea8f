#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file with `bytes` in one step: on any failure the previous file stays whole, the
// result is false and `reason` holds the system's reason. QSaveFile alone is not enough: its
// commit does not see a write that fails only when the buffer is flushed (a full disk), and then
// replaces the old file with a truncated one while reporting success.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason);
