#pragma once

#include <QString>

// A PDF is written whole under a holding name and takes its own name only then: Qt's PDF engine
// reports no failed write (a full disk yields a cut-off file and a successful end), and hands over
// whatever was drawn when a job is abandoned. These are the checks both PDF outputs make, Qt's print
// module's (JobOutput) and its own PDF writer's (PdfTarget), before the rename or the submission.
namespace HeldPdf {

// "Не вдалося записати файл «…»: reason."
QString WriteFailed(const QString& file, const QString& reason);

// Whether the PDF at `holding` is whole (its trailer read and every object found where the
// cross-reference table says) and on the disk; otherwise false with the reason in the user's words.
bool CheckWhole(const QString& holding, QString* reason);

// The reason a write beside `holding` fails now (full, read-only, ...), in the user's words; empty
// when the disk takes writes.
QString DiskReason(const QString& holding);

} // namespace HeldPdf
