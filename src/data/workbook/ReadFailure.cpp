#include "data/workbook/ReadFailure.h"

namespace workbook {

namespace {
[[noreturn]] void Fail(const QString& message) {
    throw ReadFailure{message};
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

QString TooManyCellsMessage() {
    return QString::fromUtf8(
               "Файл завеликий для оціночної відомості: на аркуші понад %1 заповнених клітинок.")
        .arg(kMaxCells);
}

QString TooMuchTextMessage() {
    return QString::fromUtf8("Файл завеликий для оціночної відомості: тексти його клітинок разом довші за %1 "
                             "символів.")
        .arg(kMaxSheetText);
}

QString TooManyAttributesMessage() {
    return CorruptMessage() +
           QString::fromUtf8(": один з його елементів XML має понад %1 атрибутів.").arg(kMaxAttributes);
}

void FailTooManyCells() {
    Fail(TooManyCellsMessage());
}

void FailTooMuchText() {
    Fail(TooMuchTextMessage());
}

void FailTooManyAttributes() {
    Fail(TooManyAttributesMessage());
}

namespace {
thread_local const std::atomic_bool* stopFlag = nullptr;
}

StopFlagScope::StopFlagScope(const std::atomic_bool* flag) : saved_(stopFlag) {
    stopFlag = flag;
}

StopFlagScope::~StopFlagScope() {
    stopFlag = saved_;
}

void CheckStop() {
    if (stopFlag != nullptr && stopFlag->load(std::memory_order_relaxed))
        throw ReadFailure{QString(), true};
}

} // namespace workbook
