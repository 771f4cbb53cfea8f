#include "app/BannerMenu.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

BannerMenu::BannerMenu(const QString& banner, QWidget* parent) : QMenu(parent), banner_(banner) {
    bannerWidth_ = QFontMetrics(bannerFont()).height() + 6;
    setContentsMargins(bannerWidth_, 0, 0, 0);
}

QFont BannerMenu::bannerFont() const {
    QFont font = this->font();
    font.setPixelSize(21);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

void BannerMenu::paintEvent(QPaintEvent* event) {
    QMenu::paintEvent(event);
    QPainter painter(this);
    const QRect band(0, 0, bannerWidth_, height());
    painter.fillRect(band, palette().color(QPalette::Highlight).darker(140));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.setFont(bannerFont());
    // Read from the bottom up, as banners on menus are.
    painter.translate(band.left(), band.bottom());
    painter.rotate(-90);
    painter.drawText(QRect(6, 0, band.height() - 12, band.width()), Qt::AlignLeft | Qt::AlignVCenter,
                     banner_);
}
