#pragma once

#include "print/PrinterCorrection.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>

#include <optional>

// Scans and photos of the printed test sheet made in memory, with the crosses' true centres: the
// sheet is drawn by the program's own drawing at 600 dpi with a printer shift as the correction,
// then placed, turned, scaled, tilted, blurred, lit unevenly and noised as a scanner or a phone
// would show it.
namespace ScannedSheet {

struct Printed {
    QImage page;                  // grayscale, 600 dpi, the A5 sheet
    std::optional<QPointF> mark1; // true centres, mm from the paper's left and top edges
    QPointF mark2;
};

Printed Print(double shiftX, double shiftY, bool cross2Only = false,
              TestSheetFace face = TestSheetFace::Spread);
// The same page with its ink gone.
Printed Blank();
// Mark 2's right arm wiped from `fromMm` (millimetres right of its centre) on.
void CutMark2(Printed& printed, double fromMm);

struct Shot {
    QSize size;             // the image, pixels
    QPolygonF paper;        // where the paper's top left, top right, bottom right, bottom left land
    bool mirrored = false;  // seen through the paper, as a mirror
    int background = 40;    // the scanner's lid or the table
    double blurPx = 0.0;    // a Gaussian's sigma
    double noise = 0.0;     // the sensor's, sigma in gray levels
    double unevenLight = 0; // how much darker the far side is, 0..1
    double bendPx = 0.0;    // a curl: rows bent by up to this much across the image
    int jpegQuality = 0;    // 0: no compression
    unsigned seed = 1;
};

// A flatbed scan: the paper on an A4-sized bed at `dpi`, turned by quarter turns and a small angle.
Shot Scan(int dpi, double angleDeg, int quarterTurns = 0);
// A phone's photo of `width`×`height` pixels, the paper seen at a slant of about `tiltDeg`.
Shot Photo(int width, int height, double tiltDeg);

QImage Take(const Printed& printed, const Shot& shot);

} // namespace ScannedSheet
