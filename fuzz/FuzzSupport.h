#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the Qt application the readers expect, and a scratch folder to
// hand them the input as a file, since their public entry points take file names.
namespace fuzz {

// Creates the offscreen application and the scratch folder once; also keeps the settings store
// of the machine out of reach. Every target's LLVMFuzzerInitialize, defined here.
void Initialize();

// Writes the input into the scratch folder under `name` and returns the file's path.
QString WriteInput(const QString& name, const uint8_t* data, size_t size);

// A stored zip archive of (name, content) parts, CRCs right, so mutations reach the parts' XML
// instead of dying at the archive's checksum.
QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& parts);

// The input of a zip-based target: bytes that start like a zip archive are the file itself;
// anything else is a list of parts, name and content separated by NUL bytes, packed into a zip.
QByteArray ZipInput(const uint8_t* data, size_t size);

// Ends the run with a report when an invariant does not hold.
[[noreturn]] void Fail(const char* what);

} // namespace fuzz
