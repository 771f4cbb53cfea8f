#include "app/PreviewPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

PreviewPanel::PreviewPanel(QScrollArea* scrollBox, QWidget* parent) : QWidget(parent), scrollBox_(scrollBox) {
    setObjectName(QStringLiteral("PanelPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPanel::resetLayers(const QSize& size) {
    blank_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    blank_.fill(Qt::white);
    data_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    data_.fill(Qt::transparent);
    update();
}

void PreviewPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (blankVisible_)
        painter.drawImage(1, 1, blank_);
    painter.drawImage(1, 1, data_);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PreviewPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    panning_ = true;
    moved_ = false;
    grabbed_ = event->position().toPoint();
    setCursor(Qt::SizeAllCursor);
}

void PreviewPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a click of its own, as on the blank itself.
    mousePressEvent(event);
}

void PreviewPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!panning_)
        return;
    // The page follows the pointer: scroll by how far the pointer moved over the page.
    const QPoint delta = event->position().toPoint() - grabbed_;
    if (delta.manhattanLength() >= QApplication::startDragDistance())
        moved_ = true;
    if (!moved_)
        return;
    scrollBox_->horizontalScrollBar()->setValue(scrollBox_->horizontalScrollBar()->value() - delta.x());
    scrollBox_->verticalScrollBar()->setValue(scrollBox_->verticalScrollBar()->value() - delta.y());
}

void PreviewPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (!panning_)
        return;
    panning_ = false;
    unsetCursor();
    // A drag pans the page; only a press released where it began is a click on the blank.
    if (!moved_ && event->button() == Qt::LeftButton)
        Q_EMIT clicked(event->position().toPoint());
}

void PreviewPanel::setBlankVisible(bool visible) {
    blankVisible_ = visible;
    update();
}
