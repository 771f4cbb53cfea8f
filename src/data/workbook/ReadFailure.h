#pragma once

#include <QString>

// Shared by the format readers: how a read fails and the bounds every untrusted file is held to.
namespace workbook {

// Thrown inside the readers and turned into the user's message at the public entry point, so a
// parser deep in a record or an XML element can give up in one line.
struct ReadFailure {
    QString message;
};

inline constexpr int kMaxRows = 100000;
inline constexpr int kMaxColumns = 16384;
inline constexpr qint64 kMaxCells = 5000000;
inline constexpr qint64 kMaxPartBytes = 64 * 1024 * 1024;
inline constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

[[noreturn]] void FailCorrupt();
[[noreturn]] void FailPassword();
[[noreturn]] void FailOldFormat();
[[noreturn]] void FailTooManyRows(qint64 rows);
[[noreturn]] void FailTooManyColumns(qint64 columns);
[[noreturn]] void FailTooManyCells(qint64 cells);
[[noreturn]] void FailPartTooBig(const QString& part);
[[noreturn]] void FailFileTooBig();

QString CorruptMessage();

} // namespace workbook
