#include "data/TextUtils.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace TextUtils {

QString ReplaceAll(const QString& s, const QString& find, const QString& replacement) {
    if (find.isEmpty())
        return s;
    QString result = s;
    return result.replace(find, replacement, Qt::CaseSensitive);
}

QString HeadBefore(const QString& sep, QString& s, bool consume) {
    const qsizetype at = sep.isEmpty() ? -1 : s.indexOf(sep);
    if (at < 0) {
        QString head = s;
        if (consume)
            s.clear();
        return head;
    }
    QString head = s.left(at);
    if (consume)
        s.remove(0, at + 1);
    return head;
}

QString TailAfter(const QString& sep, const QString& s) {
    const qsizetype at = sep.isEmpty() ? -1 : s.indexOf(sep);
    if (at < 0)
        return {};
    return s.mid(at + sep.size());
}

int DigitsToInt(const QString& s, int def) {
    QString digits;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.isEmpty())
        return def;
    // Leading zeros do not make a number bigger; dropping them lets "0000000000011" fit.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 10)
        return def;
    const qlonglong value = digits.toLongLong();
    if (value > std::numeric_limits<qint32>::max())
        return def;
    return static_cast<int>(value);
}

bool IsBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

double StrToFloatAnySep(const QString& s, double def) {
    const QLocale locale;
    const QString sep = locale.decimalPoint();
    QString text = s.trimmed();
    if (sep == QLatin1String(","))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    else if (sep == QLatin1String("."))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? value : def;
}

QString PlainLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QStringList FirstItemsAndRest(const QStringList& items, qsizetype shown) {
    QStringList cut = items.mid(0, shown);
    if (items.size() > shown)
        cut << QStringLiteral("… та ще %1").arg(items.size() - shown);
    return cut;
}

} // namespace TextUtils
