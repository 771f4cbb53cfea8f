#pragma once

#include "layout/ImgLine.h"

#include <QWidget>

// One layout line on the preview: a 9-pixel-high strip over the blank imitation, transparent
// but for the line. It shows the model line and writes to it; the layout owns the line.
class LineMarker : public QWidget {
    Q_OBJECT

public:
    LineMarker(TImgLine& line, QWidget* parent);

    TImgLine& Line() const { return line_; }

    // Left, top and width from the line's position at this scale (pixels per millimetre).
    void ReScale(double sx, double sy);
    double Sx() const { return sx_; }
    double Sy() const { return sy_; }

    // Writes that move the marker. X moves and refreshes the hint even when unchanged; Y and
    // Length do nothing when unchanged; Length leaves the hint alone.
    void SetX(int x);
    void SetY(double y);
    void SetLength(int length);

    // Place and hint from the line after the layout changed under the marker (an apply, a file
    // read, an undo): what writing X and Y does.
    void Sync();

    // The unselected and the selected picture.
    void SetGrey();
    void SetBlack();
    bool IsBlack() const { return black_; }

Q_SIGNALS:
    // A button pressed at `pos` within the marker.
    void pressed(QPoint pos, Qt::MouseButton button);
    // The pointer moved while the marker holds the mouse; `posInParent` is in the preview's
    // coordinates, which do not move with the marker.
    void dragged(QPoint posInParent);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refreshHint();

    TImgLine& line_;
    double sx_ = 1.0;
    double sy_ = 1.0;
    bool black_ = false;
};
