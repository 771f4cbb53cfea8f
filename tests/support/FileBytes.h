#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes as they are, for tests that damage or compare files: empty when it cannot be read
// (a test expecting no file asks QFile::exists).
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes over the file; false when not all of them were written.
inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
