#pragma once

#include <QLabel>

// A panel of the status bar: its panel width, or its text's when longer and there is room;
// narrower on a small screen, with the text cut short by an ellipsis rather than widening the
// window.
class StatusPanel : public QLabel {
    Q_OBJECT

public:
    StatusPanel(int width, Qt::Alignment alignment, QWidget* parent);

    // Where a text too long for the panel is cut: at its end unless told otherwise.
    void setElideMode(Qt::TextElideMode mode) { elide_ = mode; }
    // The text as the panel paints it at its present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int width_;
    Qt::TextElideMode elide_ = Qt::ElideRight;
};
