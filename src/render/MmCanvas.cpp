#include "render/MmCanvas.h"

#include "render/PreviewFit.h"

MmCanvas::MmCanvas(const CanvasMapping& mapping) : mapping_(mapping) {
    setFont(QFont());
}

void MmCanvas::setFont(const QFont& font) {
    font_ = font;
    deviceFont_ = DeviceFontFor(font, mapping_);
}

QFont MmCanvas::DeviceFontFor(const QFont& font, const CanvasMapping& mapping) {
    if (mapping.Target != rtPreview) {
        if (font.pixelSize() <= 0)
            return font;
        // A font in pixels (the imitation's) is sized for the screen at 100 %: on paper it covers as
        // many millimetres as on the preview.
        QFont onPaper = font;
        onPaper.setPointSizeF(font.pixelSize() * 72.0 / mapping.Preview.ScreenDpi);
        return onPaper;
    }
    const PreviewScale& s = mapping.Preview;
    const int screenPx =
        font.pixelSize() > 0 ? font.pixelSize() : ScreenFontPixelSize(font.pointSizeF(), s.ScreenDpi);
    QFont zoomed = font;
    // A pixel size makes the drawing independent of the preview image's own resolution.
    zoomed.setPixelSize(ZoomedPixelSize(screenPx, s.Zoom));
    return zoomed;
}
