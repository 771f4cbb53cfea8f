#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>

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
// into a number, which picks a slot of a small table, looked up far faster than a hash; longer ones
// up to a date and time's length are kept by their text, and longer still are made each time.
class RecentTexts {
public:
    // The text stays valid until the next call: the caller copies it into its cell.
    template <typename Make> const QString& text(QStringView raw, bool variant, Make&& make) {
        if (raw.size() > 7)
            return longText(raw, variant, make);
        quint64 key = 0;
        for (const QChar c : raw) {
            if (c.unicode() == 0 || c.unicode() > 127)
                return made(make);
            key = (key << 8) | c.unicode();
        }
        key = (key << 8) | quint64(raw.size() << 1) | (variant ? 1 : 0);
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> 55];
        if (slot.key != key)
            slot = {key, make()};
        return slot.text;
    }

private:
    template <typename Make> const QString& made(Make& make) {
        last_ = make();
        return last_;
    }

    template <typename Make> const QString& longText(QStringView raw, bool variant, Make& make) {
        if (raw.size() > 32)
            return made(make);
        QString key;
        key.reserve(raw.size() + 1);
        key.append(raw).append(QLatin1Char(variant ? '1' : '0'));
        auto known = longTexts_.constFind(key);
        if (known == longTexts_.constEnd()) {
            const QString text = make();
            if (longTexts_.size() >= 4096)
                longTexts_.clear();
            known = longTexts_.insert(key, text);
        }
        return *known;
    }

    struct Slot {
        quint64 key = 0; // never a value's: its length is in it
        QString text;
    };
    std::array<Slot, 512> slots_{};
    QHash<QString, QString> longTexts_;
    QString last_;
};

} // namespace workbook
