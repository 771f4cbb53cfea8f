#pragma once

#include <QString>

// How layout values are rounded, bounded, read from text and written as text.
namespace LayoutNumbers {

// No sheet of paper reaches beyond a metre: a position or length past that is no layout value,
// and keeping every value inside it keeps all pixel and printer arithmetic far from overflow.
constexpr int MaxMm = 1000;

// X and Y: within ±MaxMm (and finite).
bool PositionInBounds(double mm);
// How far one step moves a coordinate: X by whole millimetres everywhere; Y by a tenth in the
// layout dialog's buttons, by a millimetre with the arrow keys on the preview and by a fine step
// with Ctrl held.
constexpr double StepX = 1.0;
constexpr double StepYDialog = 0.1;
constexpr double StepYKey = 1.0;
constexpr double StepYKeyFine = 0.2;
// The one rule of a step, in the dialog and on the preview: `step` added and the sum kept within
// ±MaxMm, or from `lowest` up (a typed X is never negative).
double Stepped(double value, double step, double lowest = -MaxMm);

// A line's Length: 0 to MaxMm.
bool LengthInBounds(double mm);
// The page's width and height: 1 to MaxMm.
bool PageSizeInBounds(double mm);

// Halves go to the even neighbour, as everywhere in the layout and the drawing. Values beyond int
// give its nearest end, NaN gives 0.
int RoundHalfEven(double value);

// A decimal integer, blanks around it allowed; `fallback` when the text is not one.
int ReadInt(const QString& text, int fallback);

// Y as the fields and layout files hold it: the general form with up to 15 significant digits
// and the locale's decimal separator, so 22 gives "22", 21.8 gives "21,8" on a comma locale and
// the sum of five 0.2 steps from 22 gives "23".
QString FormatGeneral(double value);

// Y as hints and the status bar show it: one decimal, at least four characters wide (padded
// with blanks on the left), the locale's decimal separator.
QString FormatFixed41(double value);

} // namespace LayoutNumbers
