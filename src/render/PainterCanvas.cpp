/*
 * PainterCanvas implements the canvas primitives on a QPainter. Each text call measures the string
 * with the device font on the painter's own device, asks TextPlacement for the device top left of
 * its cell, and draws at the baseline below it. Strokes map both millimetre ends through the
 * mapping, draw between them, and keep the end as the pen position that LineToMm starts from.
 * Erasing gets a device box from TextPlacement and fills it with the brush. A point or box the
 * mapping does not yield draws nothing.
 */
#include "render/PainterCanvas.h"

#include "render/TextPlacement.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// TextPlacement gives edges while QRect takes a size: Left 10 and Right 30 make a width of 20.
QRect toRect(const TextPlacement::DeviceBox& b) {
    return QRect(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
}

} // namespace

PainterCanvas::PainterCanvas(QPainter& painter, const CanvasMapping& mapping)
    : MmCanvas(mapping), painter_(painter) {}

// This is the advance width, so trailing spaces count, which may differ from the glyphs' ink.
double PainterCanvas::TextWidth(const QString& text) const {
    return QFontMetricsF(deviceFont(), painter_.device()).horizontalAdvance(text);
}

// The text is ignored, so every string of one font gets the same height, as the base class
// promises.
double PainterCanvas::TextHeight(const QString& text) const {
    Q_UNUSED(text);
    const QFontMetricsF fm(deviceFont(), painter_.device());
    return fm.ascent() + fm.descent();
}

void PainterCanvas::textOut(const std::optional<QPointF>& topLeft, const QString& text) {
    if (!topLeft)
        return;
    // QPainter writes at the baseline; the cell's top is ascent above it.
    const QFontMetricsF fm(deviceFont(), painter_.device());
    painter_.setFont(deviceFont());
    painter_.setPen(textColor());
    painter_.drawText(QPointF(topLeft->x(), topLeft->y() + fm.ascent()), text);
}

void PainterCanvas::TextLeft(int X, const QString& text, double Y) {
    // With an invalid mapping nothing is drawn; with a valid one, textOut still skips a placement
    // that comes back empty.
    if (mapping().IsValid())
        textOut(TextPlacement::TextLeft(mapping(), X, Y, TextWidth(text), TextHeight(text)), text);
}

void PainterCanvas::TextCentered(int X, const QString& text, double Y) {
    if (mapping().IsValid())
        textOut(TextPlacement::TextCentered(mapping(), X, Y, TextWidth(text), TextHeight(text)), text);
}

void PainterCanvas::TextAtCenter(const QString& text, double Y) {
    TextCentered(CenterXmm(), text, Y);
}

void PainterCanvas::TextInLine(const TLineGeom& g, const QString& text) {
    if (mapping().IsValid())
        textOut(TextPlacement::TextInLine(mapping(), g, TextWidth(text), TextHeight(text)), text);
}

// The pen position moves only when both ends map, so a following LineToMm starts from the last
// good point.
void PainterCanvas::stroke(double x1, double y1, double x2, double y2) {
    const auto a = mapping().PointToDevice(x1, y1);
    const auto b = mapping().PointToDevice(x2, y2);
    if (!a || !b)
        return;
    painter_.setPen(pen());
    painter_.drawLine(*a, *b);
    penPos_ = *b;
}

void PainterCanvas::DrawSegment(const TLineGeom& g) {
    stroke(g.Xmm, g.Ymm, g.Xmm + g.Lmm, g.Ymm);
}

void PainterCanvas::DrawLineMm(int X1, int X2, double Y1, double Y2) {
    stroke(X1, Y1, X2, Y2);
}

void PainterCanvas::MoveToMm(int X, double Y) {
    if (const auto p = mapping().PointToDevice(X, Y))
        penPos_ = *p;
}

void PainterCanvas::LineToMm(int X, double Y) {
    const auto p = mapping().PointToDevice(X, Y);
    if (!p)
        return;
    painter_.setPen(pen());
    painter_.drawLine(penPos_, *p);
    penPos_ = *p;
}

// Rounds up so the erase box covers a fractional measure: 20.3 device units become 21.
int PainterCanvas::coverWidth(const QString& text) const {
    return static_cast<int>(std::ceil(TextWidth(text)));
}

int PainterCanvas::coverHeight(const QString& text) const {
    return static_cast<int>(std::ceil(TextHeight(text)));
}

void PainterCanvas::fill(const QRect& box) {
    if (box.isEmpty())
        return;
    // save and restore keep the composition mode from leaking into later drawing.
    painter_.save();
    // Erasing replaces the pixels, so a transparent brush clears an image with alpha.
    if (painter_.paintEngine() && painter_.paintEngine()->hasFeature(QPaintEngine::PorterDuff))
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(box, brush());
    painter_.restore();
}

void PainterCanvas::EraseBand(int X1, int X2, double Y) {
    // The band is as tall as the cell of "l", which is the height of any text in the current font.
    if (const auto b = TextPlacement::EraseBand(mapping(), X1, X2, Y, coverHeight(QStringLiteral("l"))))
        fill(toRect(*b));
}

void PainterCanvas::EraseTextLeft(int X, const QString& text, double Y) {
    const QString t = TextPlacement::EraseText(text);
    if (const auto b = TextPlacement::EraseTextLeft(mapping(), X, Y, coverWidth(t), coverHeight(t)))
        fill(toRect(*b));
}

void PainterCanvas::EraseTextCentered(int X, const QString& text, double Y) {
    const QString t = TextPlacement::EraseText(text);
    if (const auto b = TextPlacement::EraseTextCentered(mapping(), X, Y, coverWidth(t), coverHeight(t)))
        fill(toRect(*b));
}
