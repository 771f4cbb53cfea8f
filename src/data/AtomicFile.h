#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QFileDevice;

// Replaces the file with `bytes` in one step: on any failure the previous file stays whole, the
// result is false and `reason` holds the reason in the user's words (SystemReason). Every write is
// checked and the bytes reach the disk before the rename: a full disk is noticed even when it shows
// only when the buffer is flushed or the file is closed, where QSaveFile would rename a truncated
// file over the old one and report success. Leftovers of earlier writes of the same file that were
// cut off (a kill, a power cut) are removed first.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason);

// Where a file is written before it takes the name `target`: a hidden name beside it, so the rename
// stays on one file system, ending in a tag only this program gives.
QString HoldingFileFor(const QString& target);
// Removes holding files of `target` that no write has touched for a while: those whose writer
// ended without cleaning up. A write still going on in another instance keeps its file.
void RemoveLeftHoldingFiles(const QString& target);
// Removes what earlier versions left beside `target` when cut off at the rename: the temporary
// file of their save, `target` + "." + six letters or digits, untouched for a while. Only for files
// in the program's own folder, where no file of the user's can look like one.
void RemoveOldSaveLeftovers(const QString& target);
// Renames `holding` over `target` in one step; false with the reason in the user's words.
bool ReplaceWithHolding(const QString& holding, const QString& target, QString* reason);
// The reason of a call on `file` that just failed, in the user's words: from the code it left in
// errno where there is one (Qt's own text for a failed write is often "Unknown error"), else from
// the device's text. Clear errno before the call.
QString FailureReason(const QFileDevice& file, int code);
// Why what exists at `path` cannot be read as a file, in the user's words; empty when it can.
QString UnreadableReason(const QString& path);
// Makes sure what was written to the open file is on the disk; false with the reason.
bool SyncToDisk(QFile& file, QString* reason);
