#include "render/CanvasMapping.h"

PreviewScale PreviewScale::Initial(int screenDpi) {
    PreviewScale s;
    s.ScreenDpi = screenDpi;
    s.Zoom = 1.5f;
    s.PxPerMmX = s.PxPerMmY = static_cast<float>(screenDpi * 1.5 / 25.4);
    return s;
}

PreviewScale PreviewScale::FromPxPerMm(float pxPerMm, int screenDpi) {
    PreviewScale s;
    s.ScreenDpi = screenDpi;
    s.PxPerMmX = s.PxPerMmY = pxPerMm;
    s.Zoom = static_cast<float>(double(pxPerMm) * 25.4 / screenDpi);
    return s;
}

PrinterMapping PrinterMapping::FromDevice(int dpiX, int dpiY, const QRectF& paperPx, const QRectF& pagePx,
                                          float xcorr, float ycorr) {
    PrinterMapping m;
    m.PrinterDpiX = dpiX;
    m.PrinterDpiY = dpiY;
    m.PrinterOffsetLeft = (pagePx.left() - paperPx.left()) / dpiX;
    m.PrinterOffsetTop = (pagePx.top() - paperPx.top()) / dpiY;
    m.Xcorr = xcorr;
    m.Ycorr = ycorr;
    return m;
}

CanvasMapping CanvasMapping::ForPreview(const PreviewScale& scale) {
    CanvasMapping m;
    m.Target = rtPreview;
    m.Preview = scale;
    return m;
}

CanvasMapping CanvasMapping::ForPrinter(const PrinterMapping& printer) {
    CanvasMapping m;
    m.Target = rtPrinter;
    m.Printer = printer;
    return m;
}

std::optional<QPoint> CanvasMapping::PointToDevice(double xmm, double ymm) const {
    switch (Target) {
    case rtPreview:
        return QPoint(Preview.PxX(xmm), Preview.PxY(ymm));
    case rtPrinter:
        return QPoint(Printer.PX(xmm), Printer.PY(ymm));
    }
    return std::nullopt;
}
