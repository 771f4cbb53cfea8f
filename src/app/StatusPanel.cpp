#include "app/StatusPanel.h"

#include <QPainter>

#include <QStyle>
#include <algorithm>

StatusPanel::StatusPanel(int width, Qt::Alignment alignment, QWidget* parent)
    : QLabel(parent), width_(width) {
    setAlignment(alignment | Qt::AlignVCenter);
    setSizePolicy(width > 0 ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const {
    // A longer text takes room that is free; it never asks for more than the window has.
    const QSize text = QLabel::sizeHint();
    return {std::max(width_, text.width()), text.height()};
}

QSize StatusPanel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QString StatusPanel::shownText() const {
    return fontMetrics().elidedText(text(), elide_, contentsRect().width());
}

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
