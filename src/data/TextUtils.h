#pragma once

#include <QString>
#include <QStringList>

// Small text helpers shared by the import, the layout and the drawing. Comparisons are exact.
namespace TextUtils {

// Every occurrence of `find`, left to right without overlapping, replaced; an empty `find`
// leaves the text as it is.
QString ReplaceAll(const QString& s, const QString& find, const QString& replacement);

// The part of `s` before the first `sep` (all of `s` without one). With `consume`, `s` loses that
// head and the separator's first character (it becomes empty when there was no separator).
QString HeadBefore(const QString& sep, QString& s, bool consume);

// The part of `s` after the first `sep`; empty when there is none.
QString TailAfter(const QString& sep, const QString& s);

// Whether the text is empty or nothing but blanks: what trimming would leave empty, without
// making the trimmed copy.
bool IsBlank(QStringView text);

// The number formed by the decimal digits of `s`, every other character dropped; `def` when no
// digit is left or the number does not fit 32 bits.
int DigitsToInt(const QString& s, int def);

// A decimal number written with either "." or "," as separator, read with the locale's one;
// `def` when it is not a number.
double StrToFloatAnySep(const QString& s, double def);

// The program's messages break lines with "\r" (and "\r\n"); a terminal or a label wants "\n".
QString PlainLines(const QString& text);

// A long list cut for a message box: the first `shown` items, then "… та ще N" for the rest.
QStringList FirstItemsAndRest(const QStringList& items, qsizetype shown);

} // namespace TextUtils
