/*
 * Bounds the zoom around the window's fit and clamps track-bar and wheel values into that range.
 */
#include "render/PreviewZoom.h"

#include <algorithm>

ZoomRange ZoomRange::AroundFit(int fitPercent) {
    ZoomRange range;
    range.Fit = std::max(Lowest, fitPercent);
    range.Max = std::max(Highest, range.Fit);
    return range;
}

int ZoomRange::Clamped(int percent) const {
    return std::clamp(percent, Min, Max);
}

int ZoomRange::Stepped(int current, int step) const {
    const int next = Clamped(current + step);
    // At 160 with Max 150, a step of +10 clamps to 150, and max keeps 160 instead of zooming out.
    return step > 0 ? std::max(next, current) : std::min(next, current);
}
