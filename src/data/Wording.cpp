#include "data/Wording.h"

#include <algorithm>

namespace Wording {

namespace {

std::vector<MarkWordEntry> BuildMarkWords() {
    static const char* const numbers[] = {"один", "два",   "три",     "чотири", "п'ять",      "шість",
                                          "сім",  "вісім", "дев'ять", "десять", "одинадцять", "дванадцять"};
    std::vector<MarkWordEntry> words;
    for (const char* suffix : {"", ".", "_"})
        for (int n = 1; n <= 12; ++n)
            words.emplace_back(QString::number(n) + QLatin1String(suffix), QString::fromUtf8(numbers[n - 1]));
    static const char* const codes[][2] = {
        {"на", "не атестован"},   {"зв", "звільнен"},     {"зв.", "звільнен"},
        {"зар", "зараховано"},    {"зар.", "зараховано"}, {"зарах", "зараховано"},
        {"зарах.", "зараховано"}, {"звільн", "звільнен"}, {"звільн.", "звільнен"},
    };
    for (const auto& code : codes)
        words.emplace_back(QString::fromUtf8(code[0]), QString::fromUtf8(code[1]));
    return words;
}

} // namespace

const std::vector<MarkWordEntry>& MarkWords() {
    static const std::vector<MarkWordEntry> words = BuildMarkWords();
    return words;
}

QString MarkWordValue(const QString& mark) {
    const QString key = mark.trimmed();
    // A plain mark from 1 to 12 is the name at its place among the first twelve, before which no
    // other name stands: every graduate's drawing asks for each of its marks.
    if (key.size() <= 2 && !key.isEmpty() && key.front() != u'0' &&
        std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        const int number = key.size() == 1 ? key[0].unicode() - u'0'
                                           : (key[0].unicode() - u'0') * 10 + (key[1].unicode() - u'0');
        if (number <= 12)
            return MarkWords()[size_t(number - 1)].second;
    }
    if (key.contains(QLatin1Char('=')))
        return {};
    // Letter case is folded one code unit for one, so only names of the key's length can match.
    for (const auto& [name, value] : MarkWords())
        if (name.size() == key.size() && name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString WithExemptionEnding(const QString& word, bool isFemale) {
    if (word == QStringLiteral("звільнен") || word == QStringLiteral("не атестован"))
        return word + (isFemale ? QStringLiteral("а") : QStringLiteral("ий"));
    return word;
}

QString MarkInWords(const QString& mark, bool isFemale) {
    const QString value = MarkWordValue(mark);
    if (value.isEmpty())
        return mark;
    return WithExemptionEnding(value, isFemale);
}

const QStringList& MonthNames() {
    static const QStringList names = {
        QStringLiteral(" "),       QStringLiteral("січня"),  QStringLiteral("лютого"),
        QStringLiteral("березня"), QStringLiteral("квітня"), QStringLiteral("травня"),
        QStringLiteral("червня"),  QStringLiteral("липня"),  QStringLiteral("серпня"),
        QStringLiteral("вересня"), QStringLiteral("жовтня"), QStringLiteral("листопада"),
        QStringLiteral("грудня"),
    };
    return names;
}

QString GenderEnding(Stem stem, bool isFemale) {
    switch (stem) {
    case Stem::Proishov:
        return isFemale ? QStringLiteral("ла") : QStringLiteral("ов");
    case Stem::Nagorodzhen9:
    case Stem::MedalNagorodzhen:
    case Stem::Nagorodzhen11:
        return isFemale ? QStringLiteral("а") : QStringLiteral("ий");
    case Stem::Zakinchy:
    case Stem::Zdobu:
    case Stem::Zasvoi:
    case Stem::Oderzha:
        break;
    }
    return isFemale ? QStringLiteral("ла") : QStringLiteral("в");
}

} // namespace Wording
