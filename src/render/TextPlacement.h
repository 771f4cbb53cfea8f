#pragma once

#include "render/CanvasMapping.h"

#include <QPointF>
#include <QString>

#include <optional>

// Where each primitive puts its text or fills its box, in device units, from the text's width W
// and height H as the target measures them. Pure, so the rules can be checked without fonts.
// Every function yields nothing where the target draws nothing.
namespace TextPlacement {

// A box with exclusive right and bottom edges: it covers [Left, Right) × [Top, Bottom).
struct DeviceBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const DeviceBox&) const = default;
};

// Top-left corner of the text cell; the cell's bottom (descent included) lies on the mapped Y.
std::optional<QPointF> TextLeft(const CanvasMapping& m, int X, double Y, double W, double H);
std::optional<QPointF> TextCentered(const CanvasMapping& m, int X, double Y, double W, double H);
std::optional<QPointF> TextInLine(const CanvasMapping& m, const TLineGeom& g, double W, double H);

// The erase boxes exist on the preview only. WT and HT are the width and height of the text with
// two spaces appended; lHeight is the height of "l".
std::optional<DeviceBox> EraseBand(const CanvasMapping& m, int X1, int X2, double Y, int lHeight);
std::optional<DeviceBox> EraseTextLeft(const CanvasMapping& m, int X, double Y, int WT, int HT);
std::optional<DeviceBox> EraseTextCentered(const CanvasMapping& m, int X, double Y, int WT, int HT);

// What the erase primitives measure: the text with two spaces appended, so an empty text still
// wipes a box.
QString EraseText(const QString& text);

} // namespace TextPlacement
