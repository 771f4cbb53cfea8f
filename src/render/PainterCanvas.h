#pragma once

#include "render/MmCanvas.h"

#include <QPoint>

class QPainter;

// An MmCanvas over a QPainter on any device: the preview image, a printer, a PDF. It draws in
// device coordinates, so the painter must have no transform; on a printer its origin is then the
// first printable dot, which is what the printer mapping expects. Metrics come from the device
// itself, so the printer's text is measured at the printer's resolution.
class PainterCanvas : public MmCanvas {
public:
    PainterCanvas(QPainter& painter, const CanvasMapping& mapping);

    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;

    void TextLeft(int X, const QString& text, double Y) override;
    void TextCentered(int X, const QString& text, double Y) override;
    void TextAtCenter(const QString& text, double Y) override;
    void TextInLine(const TLineGeom& g, const QString& text) override;

    void DrawSegment(const TLineGeom& g) override;
    void DrawLineMm(int X1, int X2, double Y1, double Y2) override;
    void MoveToMm(int X, double Y) override;
    void LineToMm(int X, double Y) override;

    void EraseBand(int X1, int X2, double Y) override;
    void EraseTextLeft(int X, const QString& text, double Y) override;
    void EraseTextCentered(int X, const QString& text, double Y) override;

private:
    void textOut(const std::optional<QPointF>& topLeft, const QString& text);
    void stroke(double x1, double y1, double x2, double y2);
    void fill(const QRect& box);
    // Whole pixels that surely cover the text, as the erase boxes need.
    int coverWidth(const QString& text) const;
    int coverHeight(const QString& text) const;

    QPainter& painter_;
    QPoint penPos_;
};
