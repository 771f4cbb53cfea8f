#pragma once

// The zoom the user reaches with the track bar and Ctrl+wheel, in whole percent: 15 % up to
// 150 %, or up to the fit when the window's fit is larger, so that zooming in never shrinks the
// page and the fit can always be returned to.
struct ZoomRange {
    static constexpr int Lowest = 15;
    static constexpr int Highest = 150;

    int Min = Lowest;
    int Max = Highest;
    int Fit = 100;

    static ZoomRange AroundFit(int fitPercent);
    int Clamped(int percent) const;
    // One wheel notch from `current`: never past the range, and never the wrong way.
    int Stepped(int current, int step) const;
};
