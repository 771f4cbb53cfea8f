#pragma once

#include "render/CanvasMapping.h"

#include <QString>

#include <optional>

// The preview's size and scale, worked out without widgets; the main window applies them.

struct PreviewFit {
    int PanelOuterWidth = 0;
    int PanelOuterHeight = 0;
    PreviewScale Scale;
};

// Fits the paper into a scroll box of client size clientWidth × clientHeight whose panel stands at
// (panelLeft, panelTop). Nothing when the page or the room is empty: the scale then stays.
std::optional<PreviewFit> ComputePreviewFit(int clientWidth, int clientHeight, int panelLeft, int panelTop,
                                            int pageWidth, int pageHeight, int screenDpi);

// What applying a scale sets on the window.
struct ScaleView {
    int PanelClientWidth = 0;
    int PanelClientHeight = 0;
    QString ZoomText;     // status bar panel and the zoom track bar's hint
    int ZoomPosition = 0; // the zoom track bar's position
    int DpaFontSize = 0;  // points
    int DpaWidth = 0;     // pixels
    int DpaHeight = 0;    // pixels
};

ScaleView ComputeScaleView(const PreviewScale& scale, int pageWidth, int pageHeight);

// "Масштаб 0%" with the zoom as a whole percent in place of the 0.
QString ZoomText(float zoom);

// A font's character height (without internal leading) in screen pixels, as the screen holds a
// font given in points.
int ScreenFontPixelSize(double pointSize, int screenDpi);

// A screen pixel height scaled for the preview; never below one pixel, which a font cannot go.
int ZoomedPixelSize(int pixelSize, float zoom);
