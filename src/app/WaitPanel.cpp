#include "app/WaitPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

WaitPanel::WaitPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("WaitPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedSize(425, 169);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Зачекайте, будь ласка..."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    lblWaitStatus_ = new QLabel(this);
    lblWaitStatus_->setObjectName(QStringLiteral("lblWaitStatus"));
    lblWaitStatus_->setAlignment(Qt::AlignCenter);
    lblWaitStatus_->setWordWrap(true); // a batch's line names the graduate in full
    sProgressBar_ = new QProgressBar(this);
    sProgressBar_->setObjectName(QStringLiteral("sProgressBar"));
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("lblDownloadDetailes"));
    details_->setAlignment(Qt::AlignCenter);
    details_->hide();
    btnStop_ = new QPushButton(QStringLiteral("Зупинити"), this);
    btnStop_->setObjectName(QStringLiteral("btnStop"));
    connect(btnStop_, &QPushButton::clicked, this, &WaitPanel::stopClicked);
    layout->addWidget(title);
    layout->addWidget(lblWaitStatus_);
    layout->addWidget(sProgressBar_);
    layout->addWidget(details_);
    layout->addWidget(btnStop_, 0, Qt::AlignHCenter);
    hide();
}

void WaitPanel::showStatus(bool visible, const QString& status) {
    if (!visible) {
        hide();
        lblWaitStatus_->clear();
        return;
    }
    if (QWidget* host = parentWidget())
        move(host->width() / 2 - width() / 2, host->height() / 2 - height() / 2);
    sProgressBar_->setRange(0, 0);
    lblWaitStatus_->setText(status);
    show();
    raise();
}

void WaitPanel::setStatusText(const QString& status) {
    lblWaitStatus_->setText(status);
}

void WaitPanel::setProgress(int done, int total) {
    if (total <= 0) {
        sProgressBar_->setRange(0, 0);
        return;
    }
    sProgressBar_->setRange(0, total);
    sProgressBar_->setValue(done);
}

void WaitPanel::setByteProgress(qint64 done, qint64 total) {
    while (total > std::numeric_limits<int>::max()) {
        total /= 1024;
        done /= 1024;
    }
    setProgress(static_cast<int>(std::min(done, total)), static_cast<int>(total));
}

void WaitPanel::showDetails(bool visible) {
    if (!visible)
        details_->clear();
    details_->setVisible(visible);
}

void WaitPanel::setDetails(const QString& text) {
    details_->setText(text);
}
