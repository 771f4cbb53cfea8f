#pragma once

#include <QMenu>

// The main menu: a vertical banner with the program's name runs along its left side.
class BannerMenu : public QMenu {
public:
    explicit BannerMenu(const QString& banner, QWidget* parent = nullptr);
    QString banner() const { return banner_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont bannerFont() const;
    QString banner_;
    int bannerWidth_ = 0;
};
