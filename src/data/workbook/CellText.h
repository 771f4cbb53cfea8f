#pragma once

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

} // namespace workbook
