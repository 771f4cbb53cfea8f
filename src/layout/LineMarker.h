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

protected:
    void paintEvent(QPaintEvent* event) override;
    // Selecting and dragging with the mouse belongs in the mouse handlers, when the preview's
    // line editing comes.

private:
    void refreshHint();

    TImgLine& line_;
    double sx_ = 1.0;
    double sy_ = 1.0;
    bool black_ = false;
};
