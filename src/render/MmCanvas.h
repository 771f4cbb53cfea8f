#pragma once

#include "render/CanvasMapping.h"
#include "render/RenderTypes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>

// The one way every text and stroke of a supplement reaches a target. Positions are millimetres
// from the paper's left and top edges (X whole, Y with a fraction); the canvas maps them for its
// target: the preview scale, or the printer's resolution, printable offset and correction.
//
// A drawing routine sets the font (and pen, brush, colour) it wants, then calls the primitives:
//     canvas.setFont(fonts.FontSubjMark);
//     canvas.TextLeft(line.Xmm + 1, subject, y);
// Texts stand with the bottom of their cell (descent included) on Y. Nothing is fitted, wrapped
// or clipped. With a target other than the two defined ones nothing is drawn.
class MmCanvas {
public:
    explicit MmCanvas(const CanvasMapping& mapping);
    virtual ~MmCanvas() = default;
    MmCanvas(const MmCanvas&) = delete;
    MmCanvas& operator=(const MmCanvas&) = delete;

    const CanvasMapping& mapping() const { return mapping_; }
    TRenderTarget target() const { return mapping_.Target; }

    // The X on which TextAtCenter centres; the layout owns it.
    int CenterXmm() const { return centerXmm_; }
    void setCenterXmm(int xmm) { centerXmm_ = xmm; }

    // The font as the caller gave it. On the preview the canvas draws it zoomed (a font in points
    // first takes the screen's pixel height, a font in pixels keeps its own) so that it covers as
    // many millimetres as on paper; on the printer it draws it unchanged, in points.
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }
    const QFont& deviceFont() const { return deviceFont_; }

    // Texts have a colour of their own; strokes use the pen, erase boxes the brush.
    void setTextColor(const QColor& color) { textColor_ = color; }
    const QColor& textColor() const { return textColor_; }
    void setPen(const QPen& pen) { pen_ = pen; }
    const QPen& pen() const { return pen_; }
    void setBrush(const QBrush& brush) { brush_ = brush; }
    const QBrush& brush() const { return brush_; }

    // Measures in device units with the device font.
    virtual double TextWidth(const QString& text) const = 0;
    // The cell's height (ascent plus descent); the same for every text of one font.
    virtual double TextHeight(const QString& text) const = 0;

    virtual void TextLeft(int X, const QString& text, double Y) = 0;
    virtual void TextCentered(int X, const QString& text, double Y) = 0;
    virtual void TextAtCenter(const QString& text, double Y) = 0;
    virtual void TextInLine(const TLineGeom& g, const QString& text) = 0;

    virtual void DrawSegment(const TLineGeom& g) = 0;
    virtual void DrawLineMm(int X1, int X2, double Y1, double Y2) = 0;
    virtual void MoveToMm(int X, double Y) = 0;
    virtual void LineToMm(int X, double Y) = 0;

    // Wiping for live editing on the preview; on the printer they do nothing.
    virtual void EraseBand(int X1, int X2, double Y) = 0;
    virtual void EraseTextLeft(int X, const QString& text, double Y) = 0;
    virtual void EraseTextCentered(int X, const QString& text, double Y) = 0;

    // The font a target draws with, for a font as the caller gives it.
    static QFont DeviceFontFor(const QFont& font, const CanvasMapping& mapping);

private:
    CanvasMapping mapping_;
    int centerXmm_ = 0;
    QFont font_;
    QFont deviceFont_;
    QColor textColor_ = Qt::black;
    QPen pen_;
    QBrush brush_ = QBrush(Qt::white);
};
