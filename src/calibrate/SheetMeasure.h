#pragma once

#include "print/PrinterCorrection.h"

#include <QLineF>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QImage;
class QLocale;

// The printed test sheet read back from a scan or a photo: where its crosses' centres are, in
// millimetres from the paper's left and top edges, as a ruler would give them.
//
// The paper's outline, not the image's resolution, sets the scale: its four edges are fitted over
// their whole length and their corners map the known paper size onto the image, which also undoes
// a photo's perspective. Anything it cannot find with confidence is refused with what to do; it
// never guesses.
namespace SheetMeasure {

// The paper the test sheet is printed on (A5, long side across).
constexpr double PaperWidthMm = 210.0;
constexpr double PaperHeightMm = 148.0;

struct Result {
    // Empty when measured; else why not and what to do, for the user.
    QString refusal;

    bool measured() const { return refusal.isEmpty(); }

    // Centres from the paper's left and top edges, mm; mark 1 only when the sheet has it.
    std::optional<QPointF> mark1;
    QPointF mark2;
    TestSheetFace face = TestSheetFace::Spread;

    // For showing over the image, in its pixels: the paper's corners in the sheet's own order
    // (top left, top right, bottom right, bottom left once turned upright), the fitted edges and
    // the crosses' centres.
    std::array<QPointF, 4> corners;
    std::array<QLineF, 4> edges;
    std::vector<QPointF> crossCentres;
};

Result Measure(const QImage& image);

// An image file turned as its maker says; a null image with the refusal when it cannot be read.
QImage ReadImage(const QString& path, QString* refusal);
// An image file as Measure takes it; a refusal when it cannot be read.
Result MeasureFile(const QString& path);

// A measured sheet as the boxes take it (to the tenth of a millimetre they show), mark 1 used
// exactly when the sheet has it, and the correction calculated as from typed values. False, with
// the correction unchanged, when PrinterCorrection::Calculate refuses.
bool IntoCorrection(const Result& measured, PrinterCorrection& correction);

// The measured distances for the user, a line per mark ("Мітка 2: зліва 121,4 мм, зверху 119,2 мм").
QStringList DistanceLines(const Result& measured, const QLocale& locale);

} // namespace SheetMeasure
