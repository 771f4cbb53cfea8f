/*
 * Works out the preview's panel size and scale, and the window values that follow from a scale, as
 * plain numbers with no widgets. ComputePreviewFit fits the paper to the client area, and
 * ComputeScaleView turns the resulting scale into panel, zoom and DPA box sizes.
 */
#include "render/PreviewFit.h"

#include <algorithm>

using RenderMath::Round;

std::optional<PreviewFit> ComputePreviewFit(int clientWidth, int clientHeight, int panelLeft, int panelTop,
                                            int pageWidth, int pageHeight, int screenDpi) {
    if (pageWidth <= 0 || pageHeight <= 0 || clientWidth <= 0 || clientHeight <= 0 || screenDpi <= 0)
        return std::nullopt;
    const float aspect = static_cast<float>(double(pageWidth) / pageHeight);
    PreviewFit fit;
    // A client relatively wider than the page is bound by its height: 800×600 with a 210×297 page
    // gives aspect 0.707 ≤ 1.33, so with panelTop 5 the height is 580 and the width is
    // Round(0.707·580) = 410.
    if (double(clientWidth) / clientHeight >= double(aspect)) {
        fit.PanelOuterHeight = clientHeight - 2 * panelTop - 10;
        fit.PanelOuterWidth = Round(double(aspect) * fit.PanelOuterHeight);
    } else {
        fit.PanelOuterWidth = clientWidth - 2 * panelLeft - 10;
        fit.PanelOuterHeight = Round(fit.PanelOuterWidth / double(aspect));
    }
    // The panel offsets and the 10-pixel margin can leave a small client with no room, and then no
    // fit is returned.
    if (fit.PanelOuterWidth <= 0 || fit.PanelOuterHeight <= 0)
        return std::nullopt;
    fit.Scale =
        PreviewScale::FromPxPerMm(static_cast<float>(double(fit.PanelOuterHeight) / pageHeight), screenDpi);
    return fit;
}

ScaleView ComputeScaleView(const PreviewScale& scale, int pageWidth, int pageHeight) {
    const double zoom = scale.Zoom;
    ScaleView v;
    v.PanelClientWidth = Round(pageWidth * double(scale.PxPerMmX));
    v.PanelClientHeight = Round(pageHeight * double(scale.PxPerMmY));
    v.ZoomText = ZoomText(scale.Zoom);
    v.ZoomPosition = Round(zoom * 100);
    v.DpaFontSize = Round(zoom * 12);
    v.DpaWidth = Round(zoom * 370);
    v.DpaHeight = Round(zoom * 105);
    return v;
}

QString ZoomText(float zoom) {
    return QStringLiteral("Масштаб %1%").arg(Round(double(zoom) * 100));
}

int ScreenFontPixelSize(double pointSize, int screenDpi) {
    // A font in points becomes screen pixels: 12 pt at 96 dpi gives Round(12·96/72) = 16.
    return Round(pointSize * screenDpi / 72);
}

int ZoomedPixelSize(int pixelSize, float zoom) {
    return std::max(1, Round(pixelSize * double(zoom)));
}
