#pragma once

#include <QImage>
#include <QWidget>

class QScrollArea;

// The white paper of the preview: the blank imitation below, the graduate's data above it.
// Dragging with the left button pans the scroll box that holds it.
class PreviewPanel : public QWidget {
    Q_OBJECT

public:
    PreviewPanel(QScrollArea* scrollBox, QWidget* parent);

    QImage& blankImage() { return blank_; }
    QImage& dataImage() { return data_; }
    // Resizes both layers to the panel's client size and clears them.
    void resetLayers(const QSize& size);

    // With the imitation hidden the data stands on plain white.
    void setBlankVisible(bool visible);

Q_SIGNALS:
    void clicked(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QScrollArea* scrollBox_;
    QImage blank_;
    QImage data_;
    bool panning_ = false;
    bool moved_ = false;
    bool blankVisible_ = true;
    QPoint grabbed_;
};
