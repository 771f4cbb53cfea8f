#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The fixed vocabulary of the supplement: marks in words, month names, gender endings.
namespace Wording {

using MarkWordEntry = std::pair<QString, QString>;

// The 45 name=value entries, in their stored order.
const std::vector<MarkWordEntry>& MarkWords();

// The value for a mark text, or an empty text when there is none. Letter case does not matter
// and blanks around the mark are ignored ("ЗВ", "10 " are found).
QString MarkWordValue(const QString& mark);

// The words for a mark of the year: the table's value with the exemption ending, or the mark
// itself unchanged when the table has no value for it.
QString MarkInWords(const QString& mark, bool isFemale);

// "звільнен" and "не атестован" take "ий" or "а"; every other word stays as it is.
QString WithExemptionEnding(const QString& word, bool isFemale);

// Index 0 is a single blank, 1..12 the genitive month names.
const QStringList& MonthNames();

// The word stems of the blank that the program completes with an ending printed on its own line.
enum class Stem {
    Zakinchy,         // "закінчи"
    Zdobu,            // "здобу"
    Proishov,         // "Пройш"
    Zasvoi,           // "Успішно засвої"
    Oderzha,          // "За високі досягнення у навчанні одержа"
    Nagorodzhen9,     // "нагороджен", 9th class
    MedalNagorodzhen, // "навчанні нагороджен", 11th class medal
    Nagorodzhen11,    // "нагороджен", 11th class
};

QString GenderEnding(Stem stem, bool isFemale);

} // namespace Wording
