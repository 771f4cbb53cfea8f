#include "app/StatusPanel.h"

#include <QPainter>
#include <QStyle>

StatusPanel::StatusPanel(int width, Qt::Alignment alignment, QWidget* parent)
    : QLabel(parent), width_(width) {
    setAlignment(alignment | Qt::AlignVCenter);
    setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    setSizePolicy(width > 0 ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const {
    return {width_ > 0 ? width_ : 0, QLabel::sizeHint().height()};
}

QSize StatusPanel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
