#pragma once

#include "data/ClassMode.h"
#include "layout/ImgLine.h"

#include <QRect>
#include <QString>

#include <Qt>

// How a layout line appears on the preview, as functions of the line and the preview state.
// sx and sy are the preview scale in pixels per millimetre.
namespace MarkerRules {

// The marker is 9 pixels high with the line on its middle row.
constexpr int MarkerHeight = 9;
constexpr int LineRow = 4;

int MarkerLeft(int x, double sx);
int MarkerTop(double y, double sy);
int MarkerWidth(int length, double sx);
QRect MarkerGeometry(const TImgLine& line, double sx, double sy);

// The classes whose lines a class mode shows on one side, as a bit mask over TClassNum
// ordinals. The old 11th-class blank has the 9th class's wording on the spread.
unsigned ClassSet(TClassMode mode, bool backSide);
bool ClassShown(TClassNum classNum, TClassMode mode, bool backSide);

// The spread pass: `show` is set when the blank imitation is shown with the spread in front.
bool SpreadMarkerVisible(const TImgLine& line, TClassMode mode, bool show);
// The back-side pass, which leaves the award continuation rows to the data drawing.
bool BackMarkerVisible(const TImgLine& line, TClassMode mode, bool backShown, bool blankShown);
// DopAwardLine and DopAward11Line: the award drawing alone shows them, after the passes.
bool IsAwardContinuation(const TImgLine& line);

QString Hint(int x, double y);

Qt::CursorShape CursorFor(LineKind kind);

} // namespace MarkerRules
