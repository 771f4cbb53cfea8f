#include "data/workbook/ReadFailure.h"

namespace workbook {

namespace {
[[noreturn]] void Fail(const QString& message) {
    throw ReadFailure{message};
}

QString SheetTooBig(const QString& what, qint64 found, qint64 limit) {
    return QString::fromUtf8("Аркуш завеликий для оціночної відомості: %1 — %2, а можна щонайбільше %3.")
        .arg(what)
        .arg(found)
        .arg(limit);
}
} // namespace

QString CorruptMessage() {
    return QString::fromUtf8("Файл пошкоджений або має невірний формат");
}

void FailCorrupt() {
    Fail(CorruptMessage());
}

void FailPassword() {
    Fail(QString::fromUtf8("Файл захищено паролем. Збережіть його без пароля й спробуйте ще раз."));
}

void FailOldFormat() {
    Fail(QString::fromUtf8("Файл збережено в застарілому форматі Excel 5.0/95. Збережіть його як .xlsx або "
                           ".xls (Excel 97–2003) й спробуйте ще раз."));
}

void FailTooManyRows(qint64 rows) {
    Fail(SheetTooBig(QString::fromUtf8("рядків"), rows, kMaxRows));
}

void FailTooManyColumns(qint64 columns) {
    Fail(SheetTooBig(QString::fromUtf8("стовпців"), columns, kMaxColumns));
}

void FailTooManyCells(qint64 cells) {
    Fail(SheetTooBig(QString::fromUtf8("клітинок"), cells, kMaxCells));
}

void FailPartTooBig(const QString& part) {
    Fail(QString::fromUtf8("Файл завеликий для оціночної відомості: його частина «%1» після розпакування "
                           "займає понад %2 МБ.")
             .arg(part)
             .arg(kMaxPartBytes / (1024 * 1024)));
}

void FailFileTooBig() {
    Fail(QString::fromUtf8("Файл завеликий для оціночної відомості: понад %1 МБ.")
             .arg(kMaxFileBytes / (1024 * 1024)));
}

} // namespace workbook
