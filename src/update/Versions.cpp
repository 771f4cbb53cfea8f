#include "update/Versions.h"
#include "Version.h"

#include <QStringList>

#include <algorithm>

namespace {

const char* const kTitleYear = "2023";

QStringList VersionParts(const QString& version) {
    const qsizetype dash = version.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return version.split(QLatin1Char('.'));
    QStringList parts{version.left(dash)};
    parts += version.mid(dash + 1).split(QLatin1Char('.'));
    return parts;
}

bool AllDigits(const QString& part) {
    if (part.isEmpty())
        return false;
    for (QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Digit strings of any length, without overflowing an integer.
int CompareNumbers(QString a, QString b) {
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

QString OwnVersion() {
    QStringList numbers = QStringLiteral(MARVUTA_VERSION).split(QLatin1Char('.'));
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return QString::fromLatin1(kTitleYear) + QLatin1Char('-') + numbers.join(QLatin1Char('.'));
}

QString ShownVersion(const QString& version) {
    const qsizetype dash = version.indexOf(QLatin1Char('-'));
    return dash < 0 ? version : version.mid(dash + 1);
}

bool IsNewerVersion(const QString& candidate, const QString& own) {
    const QString theirs = candidate.trimmed();
    if (theirs.isEmpty())
        return false;
    const QStringList a = VersionParts(theirs);
    const QStringList b = VersionParts(own);
    // A version that is not numbers throughout is nothing this program published: comparing its
    // text would take "2023-11.1.x" for a newer one.
    for (const QStringList* parts : {&a, &b})
        for (const QString& part : *parts)
            if (!AllDigits(part))
                return false;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int order = CompareNumbers(a.value(i, QStringLiteral("0")), b.value(i, QStringLiteral("0")));
        if (order != 0)
            return order > 0;
    }
    return false;
}
