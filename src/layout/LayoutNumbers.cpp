#include "layout/LayoutNumbers.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace LayoutNumbers {
namespace {

// std::to_chars writes the exact binary value rounded with ties to even, whatever the C locale
// says; only the separator is then made the Qt locale's.
QString WithLocaleSeparator(const char* begin, const char* end) {
    QString text = QString::fromLatin1(begin, end - begin);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

} // namespace

bool PositionInBounds(double mm) {
    return std::isfinite(mm) && mm >= -MaxMm && mm <= MaxMm;
}

double Stepped(double value, double step, double lowest) {
    return std::clamp(value + step, lowest, double(MaxMm));
}

bool LengthInBounds(double mm) {
    return std::isfinite(mm) && mm >= 0 && mm <= MaxMm;
}

bool PageSizeInBounds(double mm) {
    return std::isfinite(mm) && mm >= 1 && mm <= MaxMm;
}

int RoundHalfEven(double value) {
    // A layout file may hold any number; converting one outside int would be undefined.
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded))
        return 0;
    return static_cast<int>(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

int ReadInt(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

QString FormatGeneral(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return WithLocaleSeparator(buffer, result.ptr);
}

QString FormatFixed41(double value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return WithLocaleSeparator(buffer, result.ptr).rightJustified(4, QLatin1Char(' '));
}

} // namespace LayoutNumbers
