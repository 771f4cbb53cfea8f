#include "gui/LineMarker.h"

#include "layout/MarkerRules.h"

#include <QMouseEvent>
#include <QPainter>

using namespace MarkerRules;

LineMarker::LineMarker(TImgLine& line, QWidget* parent) : QWidget(parent), line_(line) {
    setObjectName(line.Key);
    // Only the line is painted: the imitation and the data show through the rest.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setCursor(CursorFor(line.Kind));
    hide();
    Sync();
}

void LineMarker::ReScale(double sx, double sy) {
    sx_ = sx;
    sy_ = sy;
    setGeometry(MarkerGeometry(line_, sx_, sy_));
}

void LineMarker::SetX(int x) {
    line_.X = x;
    move(MarkerLeft(x, sx_), y());
    refreshHint();
}

void LineMarker::SetY(double y) {
    if (line_.Y == y)
        return;
    line_.Y = y;
    move(x(), MarkerTop(y, sy_));
    refreshHint();
}

void LineMarker::SetLength(int length) {
    if (line_.Length == length)
        return;
    line_.Length = length;
    resize(MarkerWidth(length, sx_), height());
}

void LineMarker::Sync() {
    setGeometry(MarkerGeometry(line_, sx_, sy_));
    refreshHint();
}

void LineMarker::SetGrey() {
    black_ = false;
    update();
}

void LineMarker::SetBlack() {
    black_ = true;
    update();
}

void LineMarker::refreshHint() {
    setToolTip(Hint(line_.X, line_.Y));
}

void LineMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width();
    if (!black_) {
        p.fillRect(0, LineRow, w, 2, QColor(190, 190, 190));
        return;
    }
    p.fillRect(0, LineRow, w, 1, QColor(51, 51, 51));
    // The end squares keep their 5 pixels at any zoom, so a short selected line still shows
    // where it ends.
    constexpr int square = 5;
    p.fillRect(0, LineRow - 2, square, square, Qt::black);
    p.fillRect(w - square, LineRow - 2, square, square, Qt::black);
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    dotted.setWidth(0);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LineMarker::mousePressEvent(QMouseEvent* event) {
    event->accept(); // a press on a marker is no press on the page below it
    Q_EMIT pressed(event->position().toPoint(), event->button());
}

void LineMarker::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void LineMarker::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    Q_EMIT dragged(mapToParent(event->position().toPoint()));
}

void LineMarker::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    Q_EMIT released();
}
