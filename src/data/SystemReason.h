#pragma once

#include <QString>

// Why a file could not be written or read, in the user's words. The common reasons (disk full,
// read-only disk, no access, not a folder, file too large, no such folder, a name too long) are said in
// Ukrainian, with the system's own text after them as a detail; any other keeps the system's
// text alone.
namespace SystemReason {

// From the code the failed call left: errno, or on Windows GetLastError's code (as std::error_code
// carries it there).
QString FromCode(int code);
// From the text the system gave (QFileDevice::errorString, std::error_code::message): the text
// is matched against the system's own wording of each common reason.
QString FromText(const QString& systemText);

// A folder stands where a file was to be: the same words wherever the system has no code for it.
QString FolderInTheWay();
// The folder a file was to go into does not exist, found by looking where a call left no code.
QString NoSuchFolder();

} // namespace SystemReason
