#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// How a cell's value reads as text, the same for every file format: what the import saw when it
// took a cell's value from the spreadsheet program and turned it into a string with the system's
// formats.
namespace workbook {

// 15 significant digits, the default QLocale's decimal separator; an exponent only outside
// 1E-5 .. 1E15, written as 1E20 or 1E-7.
QString NumberText(double value);

// A serial day number (day 0 = 1899-12-30, or 1904-01-01 with the 1904 date system) as
// dd.MM.yyyy, followed by " hh:mm:ss" when the time of day is not midnight; a value below one day
// in the 1900 system is a bare time. Serials the spreadsheet cannot show as a date (negative,
// past the year 9999) read as numbers.
QString SerialDateText(double serial, bool date1904);

// A calendar date and a time of day in milliseconds, written as SerialDateText writes them.
QString DateTimeText(int year, int month, int day, qint64 msecOfDay, bool bareTimeWhenNoDate);

inline QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Whether a number format shows a number as a date or a time: the built-in formats 14–22, 27–36,
// 45–47 and 50–58, or a format code with d, m, y, h or s outside quotes, escapes and brackets.
bool IsDateFormatId(qint64 id);
bool IsDateFormatCode(QStringView code);

// Recent cell texts by the raw value they were made from and what the value was read as: marks
// and dates repeat, and equal texts then share one string instead of each cell holding its own,
// made once. Raw values of up to seven ASCII characters (marks, most averages) are the key packed
// into a number, hashed far faster than a string; longer ones up to a date and time's length are
// kept by their text, and longer still are made each time.
class RecentTexts {
public:
    template <typename Make> QString text(QStringView raw, bool variant, Make&& make) {
        if (raw.size() > 7)
            return longText(raw, variant, make);
        quint64 key = 0;
        for (const QChar c : raw) {
            if (c.unicode() == 0 || c.unicode() > 127)
                return make();
            key = (key << 8) | c.unicode();
        }
        key = (key << 8) | quint64(raw.size() << 1) | (variant ? 1 : 0);
        return recall(texts_, key, make);
    }

private:
    template <typename Make> QString longText(QStringView raw, bool variant, Make& make) {
        if (raw.size() > 32)
            return make();
        QString key;
        key.reserve(raw.size() + 1);
        key.append(raw).append(QLatin1Char(variant ? '1' : '0'));
        return recall(longTexts_, key, make);
    }

    template <typename Key, typename Make>
    static QString recall(QHash<Key, QString>& texts, const Key& key, Make& make) {
        auto known = texts.constFind(key);
        if (known == texts.constEnd()) {
            const QString made = make();
            if (texts.size() >= 4096)
                texts.clear();
            known = texts.insert(key, made);
        }
        return *known;
    }

    QHash<quint64, QString> texts_;
    QHash<QString, QString> longTexts_;
};

} // namespace workbook
