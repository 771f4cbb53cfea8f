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
#ifndef Q_OS_WIN
        if (font.pixelSize() <= 0)
            return font;
#endif
        QFont onPaper = font;
        // A font in pixels (the imitation's) is sized for the screen at 100 %: on paper it covers as
        // many millimetres as on the preview.
        if (font.pixelSize() > 0)
            onPaper.setPointSizeF(font.pixelSize() * 72.0 / mapping.Preview.ScreenDpi);
#ifdef Q_OS_WIN
        // Windows' GDI font engine gives advances hinted to whole printer pixels, and the print
        // engine places glyphs by them: words came out up to 0.3 mm from where Linux puts them at
        // 300 dpi. Without hinting Qt measures with DirectWrite's design advances, as FreeType's on
        // Linux, and each glyph lands within half a printer pixel (scripts/windows-print-compare.py).
        onPaper.setHintingPreference(QFont::PreferNoHinting);
#endif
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
