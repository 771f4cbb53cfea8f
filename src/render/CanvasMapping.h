#pragma once

#include "layout/LayoutNumbers.h"
#include "render/RenderTypes.h"

#include <QPoint>
#include <QRectF>

#include <cmath>
#include <optional>

namespace RenderMath {

// Every conversion to device units rounds halves to the even neighbour, as the layout does.
inline int Round(double v) {
    return LayoutNumbers::RoundHalfEven(v);
}

} // namespace RenderMath

// The preview's scale. The two factors are always equal; Zoom relates them to the screen so a
// font of S points covers S × 25.4 ÷ 72 mm of the preview, as on paper.
struct PreviewScale {
    float PxPerMmX = static_cast<float>(96 * 1.5 / 25.4);
    float PxPerMmY = static_cast<float>(96 * 1.5 / 25.4);
    float Zoom = 1.5f;
    int ScreenDpi = 96;

    // The scale before the first fit.
    static PreviewScale Initial(int screenDpi);
    // Both factors set to pxPerMm, Zoom derived from them.
    static PreviewScale FromPxPerMm(float pxPerMm, int screenDpi);

    int PxX(double xmm) const { return RenderMath::Round(xmm * PxPerMmX); }
    int PxY(double ymm) const { return RenderMath::Round(ymm * PxPerMmY); }
};

// The printer's mapping as captured at the start of a job, plus the user's correction.
struct PrinterMapping {
    int PrinterDpiX = 600;
    int PrinterDpiY = 600;
    // Inches from the paper's edge to the first printable dot, i.e. to the painter's origin.
    double PrinterOffsetLeft = 0.0;
    double PrinterOffsetTop = 0.0;
    // Millimetres; positive moves printed items right and down.
    float Xcorr = 0.0f;
    float Ycorr = 0.0f;

    // From a printer's paper and page rectangles in device pixels (QPrinter::DevicePixel): the
    // page layout's own inches and millimetres are rounded, the pixels are not.
    static PrinterMapping FromDevice(int dpiX, int dpiY, const QRectF& paperPx, const QRectF& pagePx,
                                     float xcorr, float ycorr);

    int MmToPrinterX(double xmm) const {
        return RenderMath::Round((xmm / 25.4 - PrinterOffsetLeft) * PrinterDpiX);
    }
    int MmToPrinterY(double ymm) const {
        return RenderMath::Round((ymm / 25.4 - PrinterOffsetTop) * PrinterDpiY);
    }
    // A position with the correction added, as every primitive maps it.
    int PX(double xmm) const { return MmToPrinterX(xmm + double(Xcorr)); }
    int PY(double ymm) const { return MmToPrinterY(ymm + double(Ycorr)); }
};

// Everything a canvas needs to turn millimetres into device units for its target.
struct CanvasMapping {
    TRenderTarget Target = rtPreview;
    PreviewScale Preview;
    PrinterMapping Printer;

    static CanvasMapping ForPreview(const PreviewScale& scale);
    static CanvasMapping ForPrinter(const PrinterMapping& printer);

    bool IsValid() const { return Target == rtPreview || Target == rtPrinter; }
    // A stroke's end point: px/py on the preview, PX/PY on the printer.
    std::optional<QPoint> PointToDevice(double xmm, double ymm) const;
};
