#include "gui/AboutBox.h"

#include "update/UpdateSite.h"
#include "update/Versions.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TWebLabel::TWebLabel(const QString& caption, const QUrl& url, const QString& hint, QWidget* parent)
    : QLabel(parent) {
    setLink(caption, url, hint);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(palette);
    QFont font = this->font();
    font.setUnderline(true);
    setFont(font);
}

void TWebLabel::setLink(const QString& caption, const QUrl& url, const QString& hint) {
    setText(caption);
    url_ = url;
    setToolTip(QStringLiteral("<qt>") + hint + QStringLiteral("</qt>"));
}

void TWebLabel::setBold(bool bold) {
    QFont font = this->font();
    font.setBold(bold);
    setFont(font);
}

void TWebLabel::enterEvent(QEnterEvent* event) {
    setBold(true);
    QLabel::enterEvent(event);
}

void TWebLabel::leaveEvent(QEvent* event) {
    setBold(false);
    QLabel::leaveEvent(event);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(url_);
}

QPixmap ProgramIconPixmap(int size) {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(size, size);
    // No desktop icon installed: the folded blank with the program's letter.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal m = size / 8.0;
    painter.setPen(QPen(QColor(0, 70, 140), size / 24.0));
    painter.setBrush(QColor(225, 236, 250));
    painter.drawRoundedRect(QRectF(m, m / 2, size - 2 * m, size - m), m / 2, m / 2);
    painter.drawLine(QPointF(size / 2.0, m / 2), QPointF(size / 2.0, size - m / 2));
    QFont font;
    font.setBold(true);
    font.setPixelSize(size / 2);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("М"));
    return pixmap;
}

TAboutBox::TAboutBox(const QString& site, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Про програму"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize); // a fixed border

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(ProgramIconPixmap(64));
    icon->setAlignment(Qt::AlignCenter);
    icon->setAttribute(Qt::WA_TranslucentBackground);

    auto* product = new QLabel(QStringLiteral("Марвута 2023"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont productFont(QStringLiteral("MS Sans Serif"));
    productFont.setPixelSize(24);
    productFont.setBold(true);
    product->setFont(productFont);
    product->setAlignment(Qt::AlignCenter);

    auto* version = new QLabel(QStringLiteral("Версія ") + ShownVersion(OwnVersion()), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    QFont versionFont = version->font();
    versionFont.setBold(true);
    version->setFont(versionFont);
    version->setAlignment(Qt::AlignCenter);

    auto* comments = new QLabel(
        QStringLiteral("Швидке заповнення українських додатків до свідоцтв за 9-й та 11-й класи"), this);
    comments->setObjectName(QStringLiteral("Comments"));
    QFont commentsFont = comments->font();
    commentsFont.setPixelSize(13);
    comments->setFont(commentsFont);
    comments->setAlignment(Qt::AlignCenter);
    comments->setWordWrap(true);
    comments->setFixedWidth(300);

    web_ = new TWebLabel(QString(), QUrl(), QString(), this);
    web_->setObjectName(QStringLiteral("sWebLabel1"));
    setSite(site);
    auto* mail = new TWebLabel(SupportMailbox(), SupportMailUrl(),
                               QStringLiteral("Технічна підтримка<br>mailto:") + SupportMailbox(), this);
    mail->setObjectName(QStringLiteral("sWebLabel2"));
    for (TWebLabel* link : {web_, mail})
        connect(link, &TWebLabel::clicked, this, &TAboutBox::openRequested);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    column->addWidget(icon);
    column->addWidget(product);
    column->addWidget(version);
    column->addWidget(comments);
    column->addSpacing(8);
    column->addWidget(web_);
    column->addWidget(mail);
    column->addSpacing(8);
    column->addWidget(ok, 0, Qt::AlignCenter);
}

void TAboutBox::setSite(const QString& site) {
    web_->setLink(site, QUrl(site), QStringLiteral("Сайт програми<br>") + site);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
