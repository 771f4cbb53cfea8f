#pragma once

#include <QString>

#include <atomic>

// Shared by the format readers: how a read fails and the bounds every untrusted file is held to.
namespace workbook {

// Thrown inside the readers and turned into the user's message at the public entry point, so a
// parser deep in a record or an XML element can give up in one line.
struct ReadFailure {
    QString message;
    bool stopped = false; // the user asked to stop; no message is due
};

// The largest sheet the spreadsheet programs hold; a cell past it is a damaged file.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// Real workbooks nest their XML a dozen levels deep; the parser's own stack grows with every level.
inline constexpr int kMaxXmlDepth = 256;
// A cell's text can hold no more characters than this in the spreadsheet program.
inline constexpr qsizetype kMaxCellText = 32767;
// The parsers read about 40 MB of XML a second here: a part at this bound still reads well within
// two seconds, and a school's largest real sheets stay far below it (2,000 rows: 3 to 10 MB).
inline constexpr qint64 kMaxPartBytes = 32 * 1024 * 1024;
inline constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
// Budgets a sheet's content is held to whatever its file says, so memory and time follow them and
// not the counts and repeats written inside. Cells kept (a repeated block is one), characters of
// text kept once expanded (spaces counted out, escapes decoded, shared strings used), attributes of
// one XML element. A grade sheet of 5,000 graduates holds about 400,000 cells and 3 million
// characters; real elements carry a few dozen attributes.
inline constexpr qint64 kMaxCells = 1000000;
inline constexpr qint64 kMaxSheetText = 10000000;
inline constexpr int kMaxAttributes = 1000;

[[noreturn]] void FailCorrupt();
[[noreturn]] void FailPassword();
[[noreturn]] void FailOldFormat();
[[noreturn]] void FailPartTooBig(const QString& part);
[[noreturn]] void FailFileTooBig();
[[noreturn]] void FailTooManyCells();
[[noreturn]] void FailTooMuchText();
[[noreturn]] void FailTooManyAttributes();

QString CorruptMessage();
QString TooManyCellsMessage();
QString TooMuchTextMessage();
QString TooManyAttributesMessage();

// While it lives, reads on this thread give up (ReadFailure with `stopped`) soon after *flag turns
// true; the readers look at it every few thousand tokens or records.
class StopFlagScope {
public:
    explicit StopFlagScope(const std::atomic_bool* flag);
    ~StopFlagScope();
    StopFlagScope(const StopFlagScope&) = delete;
    StopFlagScope& operator=(const StopFlagScope&) = delete;

private:
    const std::atomic_bool* saved_;
};

// Throws the stopped ReadFailure when the running read was asked to stop.
void CheckStop();

} // namespace workbook
