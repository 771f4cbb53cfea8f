#pragma once

#include <QString>

namespace SpreadNumbers {

// An average as the spread prints it: fixed notation with one decimal and the locale's decimal
// separator, at most `precision` significant digits. The decimal number that reads back as
// `value` is rounded, halves to the even neighbour, so a typed "10.35" gives "10.4" however the
// binary value happens to fall.
QString FixedOneDecimal(double value, int precision);

// A typed average with either decimal separator; 0 when it is no finite number.
double AverageValue(const QString& text);

} // namespace SpreadNumbers
