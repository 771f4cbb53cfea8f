#pragma once

#include <QLabel>

// A panel of the status bar: its panel width, or its text's when longer and there is room;
// narrower on a small screen, with the text cut short by an ellipsis rather than widening the
// window.
class StatusPanel : public QLabel {
    Q_OBJECT

public:
    StatusPanel(int width, Qt::Alignment alignment, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int width_;
};
