#include "gui/CalibrationDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

QImage CalibrationOverlay(const QImage& image, const SheetMeasure::Result& measured, const QSize& box) {
    QImage shown = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    const double scale = double(shown.width()) / image.width();
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 170, 0), 2));
    for (const QLineF& edge : measured.edges)
        painter.drawLine(QLineF(edge.p1() * scale, edge.p2() * scale));
    // The sheet's top left corner, where its orientation square is.
    painter.setBrush(QColor(0, 170, 0));
    painter.drawEllipse(measured.corners[0] * scale, 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(220, 0, 0), 2));
    for (const QPointF& c : measured.crossCentres) {
        const QPointF p = c * scale;
        // A ring and diagonal ticks, so the printed arms stay visible to compare with.
        painter.drawEllipse(p, 7, 7);
        for (const QPointF& d : {QPointF(1, 1), QPointF(1, -1), QPointF(-1, 1), QPointF(-1, -1)})
            painter.drawLine(p + d * 8, p + d * 16);
    }
    return shown;
}

CalibrationDialog::CalibrationDialog(const QImage& image, const SheetMeasure::Result& measured,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(QStringLiteral("Виміряне на скані або фото"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("lblCalibrationImage"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap::fromImage(CalibrationOverlay(image, measured, QSize(820, 460))));
    layout->addWidget(picture, 1);
    QStringList lines = SheetMeasure::DistanceLines(measured, locale());
    lines << QStringLiteral("Зелене — знайдені краї аркуша (крапка — його лівий верхній кут), червоне — "
                            "центри міток. Якщо вони не там, скасуйте і скануйте ще раз.");
    auto* values = new QLabel(lines.join(QLatin1Char('\n')), this);
    values->setObjectName(QStringLiteral("lblCalibrationValues"));
    values->setWordWrap(true);
    layout->addWidget(values);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Прийняти"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
