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
    if (mapping.Target != rtPreview)
        return font;
    const PreviewScale& s = mapping.Preview;
    const int screenPx =
        font.pixelSize() > 0 ? font.pixelSize() : ScreenFontPixelSize(font.pointSizeF(), s.ScreenDpi);
    QFont zoomed = font;
    // A pixel size makes the drawing independent of the preview image's own resolution.
    zoomed.setPixelSize(ZoomedPixelSize(screenPx, s.Zoom));
    return zoomed;
}
