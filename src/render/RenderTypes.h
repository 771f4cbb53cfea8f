#pragma once

// Where a drawing goes. Any other value (reachable only by a cast) makes every primitive draw
// nothing.
enum TRenderTarget : int { rtPreview = 0, rtPrinter = 1 };

// One layout line's geometry, copied so a drawing routine can step the copy's Ymm from row to
// row without touching the line. X and length are whole millimetres; Y has a fraction.
struct TLineGeom {
    int Xmm = 0;
    int Lmm = 0;
    double Ymm = 0.0;
};
