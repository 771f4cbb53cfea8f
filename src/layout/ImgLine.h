#pragma once

#include <QString>

#include <cstdint>

// Which class a layout line serves. The ordinals match TClassMode, so a set of these is a bit
// mask over the same numbers; cnAll is an element of its own, not the union of cn9 and cn11.
enum class TClassNum : std::uint8_t { cnNone = 0, cn9 = 1, cn11 = 2, cnAll = 3, cn11_Old = 4 };

constexpr TClassNum cnNone = TClassNum::cnNone;
constexpr TClassNum cn9 = TClassNum::cn9;
constexpr TClassNum cn11 = TClassNum::cn11;
constexpr TClassNum cnAll = TClassNum::cnAll;
constexpr TClassNum cn11_Old = TClassNum::cn11_Old;

// The three kinds of layout line. A linked line differs from a plain one only in data (which
// coordinate follows its master), never in behaviour of its own, so the kind is a tag rather
// than a subclass; that keeps the lines plain values that a layout can copy whole.
enum class LineKind : std::uint8_t {
    Plain,
    XLnk, // TXLnkImgLine: X follows AssocIL; edX is the master's field
    YLnk, // TYLnkImgLine: Y follows AssocIL; edY is the master's field
};

// One layout line: a horizontal segment X mm from the paper's left edge and Y mm from its top,
// Length mm long. The marker that shows it on the preview is a separate view (LineMarker).
struct TImgLine {
    QString Key; // the catalogue name, also the line's section in layout files
    int X = 10;
    int Length = 10;
    double Y = 10.0;
    bool IsBackSide = false;
    TClassNum ClassNum = cnNone;
    LineKind Kind = LineKind::Plain;
    int AssocIL = -1; // catalogue index of the master of a linked line, -1 for a plain one
    QString edX;      // name of the layout field bound to X, empty for none
    QString edY;      // name of the layout field bound to Y, empty for none

    bool IsXLnk() const { return Kind == LineKind::XLnk; }
    bool IsYLnk() const { return Kind == LineKind::YLnk; }
};
