#include "data/workbook/CellText.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace workbook {

QString NumberText(double value) {
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // to_chars, unlike printf, ignores the C locale, which Qt sets from the environment.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    const char* end = res.ptr;
    const char* exponent = std::find(static_cast<const char*>(buf), end, 'e');
    QString text = QString::fromLatin1(buf, exponent - buf);
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0)
        text.replace(dot, 1, QLocale().decimalPoint());
    if (exponent != end) {
        // "1e+20" and "1e-07" become "1E20" and "1E-7".
        const char* digits = exponent + 2;
        while (digits + 1 != end && *digits == '0')
            ++digits;
        text += QLatin1Char('E');
        if (exponent[1] == '-')
            text += QLatin1Char('-');
        text += QLatin1String(digits, end - digits);
    }
    return text;
}

QString DateTimeText(int year, int month, int day, qint64 msecOfDay, bool bareTimeWhenNoDate) {
    const qint64 seconds = msecOfDay / 1000;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (bareTimeWhenNoDate)
        return time;
    QString text = QStringLiteral("%1.%2.%3")
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(year, 4, 10, QLatin1Char('0'));
    if (seconds != 0)
        text += QLatin1Char(' ') + time;
    return text;
}

QString SerialDateText(double serial, bool date1904) {
    constexpr qint64 msPerDay = 86400000;
    constexpr double lastSerial = 2958466; // 10000-01-01 in the 1900 system
    if (!(serial >= 0) || serial >= lastSerial)
        return NumberText(serial);
    // Rounded to the millisecond first, so 0.99999999 is the next midnight, not 23:59:59.
    const qint64 total = std::llround(serial * static_cast<double>(msPerDay));
    qint64 days = total / msPerDay;
    const qint64 msec = total % msPerDay;
    if (date1904) {
        const QDate date = QDate(1904, 1, 1).addDays(days);
        return date.year() > 9999 ? NumberText(serial)
                                  : DateTimeText(date.year(), date.month(), date.day(), msec, false);
    }
    if (days == 0)
        return DateTimeText(0, 0, 0, msec, true);
    // The 1900 system counts the 29th of February 1900, a day the calendar never had.
    if (days == 60)
        return DateTimeText(1900, 2, 29, msec, false);
    if (days < 60)
        ++days;
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return DateTimeText(date.year(), date.month(), date.day(), msec, false);
}

bool IsDateFormatId(qint64 id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

bool IsDateFormatCode(QStringView code) {
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        switch (c) {
        case u'"': {
            const qsizetype close = code.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            i = close;
            break;
        }
        case u'[': {
            // [h], [mm] and [ss] are elapsed times; other brackets hold a colour, a condition or
            // a locale such as [$-422].
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            const QStringView inside = code.mid(i + 1, close - i - 1);
            if (!inside.isEmpty() && inside.size() <= 3) {
                const char16_t first = inside[0].toLower().unicode();
                bool same = first == u'h' || first == u'm' || first == u's';
                for (QChar ch : inside)
                    same = same && ch.toLower().unicode() == first;
                if (same)
                    return true;
            }
            i = close;
            break;
        }
        case u'\\':
        case u'_':
        case u'*':
            ++i; // the next character is shown, padded or repeated, not interpreted
            break;
        case u'd':
        case u'D':
        case u'm':
        case u'M':
        case u'y':
        case u'Y':
        case u'h':
        case u'H':
        case u's':
        case u'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace workbook
