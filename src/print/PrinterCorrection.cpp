#include "print/PrinterCorrection.h"

#include "render/FaceNames.h"

#include "render/MmCanvas.h"

#include <QFont>
#include <QLocale>
#include <QPen>

#include <cmath>
#include <cstdio>

PrinterCorrection::BackHolder::BackHolder() = default;
PrinterCorrection::BackHolder::~BackHolder() = default;

PrinterCorrection::BackHolder::BackHolder(const BackHolder& other)
    : face(other.face ? std::make_unique<PrinterCorrection>(*other.face) : nullptr) {}

PrinterCorrection::BackHolder& PrinterCorrection::BackHolder::operator=(const BackHolder& other) {
    if (this != &other)
        face = other.face ? std::make_unique<PrinterCorrection>(*other.face) : nullptr;
    return *this;
}

PrinterCorrection::PrinterCorrection(const PrinterCorrection& other) {
    *this = other;
}

PrinterCorrection& PrinterCorrection::operator=(const PrinterCorrection& other) {
    if (this == &other)
        return *this;
    XFact1 = other.XFact1;
    YFact1 = other.YFact1;
    XFact2 = other.XFact2;
    YFact2 = other.YFact2;
    SeparateBack = other.SeparateBack;
    xcorr_ = other.xcorr_;
    ycorr_ = other.ycorr_;
    cross2Only_ = other.Cross2Only();
    base_ = other.base_;
    back_ = other.back_;
    if (back_.face)
        back_.face->owner_ = this;
    // A face assigned into another keeps the owner it has; a new value stands alone.
    return *this;
}

PrinterCorrection& PrinterCorrection::BackFace() {
    if (!back_.face) {
        back_.face = std::make_unique<PrinterCorrection>(*this);
        back_.face->SeparateBack = false;
        back_.face->back_.face.reset();
        back_.face->owner_ = this;
    }
    return *back_.face;
}

const PrinterCorrection& PrinterCorrection::BackFace() const {
    // Not made yet: the back stands where this one does.
    return back_.face ? *back_.face : *this;
}

void PrinterCorrection::SetCorrection(float xcorr, float ycorr) {
    xcorr_ = xcorr;
    ycorr_ = ycorr;
}

void PrinterCorrection::NoteTestSheetPrinted() {
    base_ = std::pair(xcorr_, ycorr_);
}

bool PrinterCorrection::Calculate() {
    const std::pair<float, float> base = base_.value_or(std::pair(xcorr_, ycorr_));
    const double dx2 = Mark2 - XFact2;
    const double dy2 = Mark2 - YFact2;
    const double dx1 = Mark1 - XFact1;
    const double dy1 = Mark1 - YFact1;
    const double dx = Cross2Only() ? dx2 : (dx1 + dx2) / 2;
    const double dy = Cross2Only() ? dy2 : (dy1 + dy2) / 2;
    const double x = double(base.first) + dx;
    const double y = double(base.second) + dy;
    if (!CorrectionBounds::CorrectionOk(x) || !CorrectionBounds::CorrectionOk(y))
        return false;
    base_ = base;
    xcorr_ = static_cast<float>(x);
    ycorr_ = static_cast<float>(y);
    return true;
}

namespace CorrectionBounds {

bool CorrectionOk(double mm) {
    return std::isfinite(mm) && std::abs(mm) <= MaxCorrectionMm;
}

bool MeasuredOk(double mm) {
    return std::isfinite(mm) && mm >= MinMeasuredMm && mm <= MaxMeasuredMm;
}

} // namespace CorrectionBounds

void PrinterCorrection::Zero() {
    XFact1 = Mark1;
    XFact2 = Mark2;
    YFact1 = Mark1;
    YFact2 = Mark2;
    xcorr_ = 0.0f;
    ycorr_ = 0.0f;
}

namespace CorrectionTexts {

QString FormatMm(float value, const QLocale& locale) {
    // The C library rounds a tie to even; Qt's own formatting would round it away from zero.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4.1f", double(value));
    QString text = QString::fromLatin1(buffer);
    if (text.trimmed() == QLatin1String("-0.0"))
        text = QStringLiteral(" 0.0");
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

QString HorizontalLabel(float xcorr, const QLocale& locale) {
    return QStringLiteral("Корекція по горизонталі: %1 мм").arg(FormatMm(xcorr, locale));
}

QString VerticalLabel(float ycorr, const QLocale& locale) {
    return QStringLiteral("Корекція по вертикалі: %1 мм").arg(FormatMm(ycorr, locale));
}

QString PanelTitle() {
    return QStringLiteral("Підлаштування до принтера");
}

QString OutOfBounds() {
    return QStringLiteral("виміряне дає корекцію понад %1 мм, її не змінено: перевірте виміри")
        .arg(CorrectionBounds::MaxCorrectionMm);
}

QString Instructions() {
    return QStringLiteral(
        "На роздрукованій тестовій розмітці\r\nвиміряйте в міліметрах відстані\r\nвід лівого та від "
        "верхнього країв паперу\r\nдо центрів міток");
}

} // namespace CorrectionTexts

QString TestSheetFaceLabel(TestSheetFace face) {
    return FaceNames::Name(face == TestSheetFace::Back ? bsBack : bsSpread);
}

namespace {

// A filled band as one stroke of its own height with flat ends, so it is the rectangle exactly.
void FillBand(MmCanvas& canvas, int X1, int X2, double Y1, double Y2) {
    const QPen thin = canvas.pen();
    QPen band = thin;
    band.setCapStyle(Qt::FlatCap);
    const double pxPerMm = canvas.target() == rtPrinter ? canvas.mapping().Printer.PrinterDpiY / 25.4
                                                        : double(canvas.mapping().Preview.PxPerMmY);
    band.setWidth(RenderMath::Round((Y2 - Y1) * pxPerMm));
    canvas.setPen(band);
    canvas.DrawLineMm(X1, X2, (Y1 + Y2) / 2, (Y1 + Y2) / 2);
    canvas.setPen(thin);
}

} // namespace

void DrawTestSheet(MmCanvas& canvas, const QFont& subjMarkFont, bool cross2Only, TestSheetFace face) {
    namespace G = TestSheetGeometry;
    canvas.setFont(subjMarkFont);
    const double step = subjMarkFont.pointSizeF() * 0.409;
    if (canvas.target() == rtPrinter) {
        QPen pen(Qt::black);
        pen.setWidth(RenderMath::Round(0.2 / 25.4 * canvas.mapping().Printer.PrinterDpiX));
        canvas.setPen(pen);
    }
    FillBand(canvas, G::CornerLeft, G::CornerRight, G::CornerTop, G::CornerBottom);
    if (face == TestSheetFace::Back)
        FillBand(canvas, G::CornerLeft, G::CornerRight, G::BackBarTop, G::BackBarBottom);
    canvas.TextLeft(G::LabelLeft, TestSheetFaceLabel(face), G::LabelBottom);
    if (!cross2Only) {
        canvas.DrawLineMm(40, 60, 50, 50);
        canvas.DrawLineMm(50, 50, 40, 60);
        canvas.TextLeft(45, QStringLiteral("1"), 45);
    }
    canvas.DrawLineMm(110, 130, 120, 120);
    canvas.DrawLineMm(120, 120, 110, 130);
    canvas.TextLeft(115, QStringLiteral("2"), 115);
    canvas.TextLeft(60, QStringLiteral("Виміряйте в міліметрах"), 60);
    canvas.TextLeft(60, QStringLiteral("відстані до центрів міток"), 60 + step);
    canvas.TextLeft(60, QStringLiteral("від лівого та від верхнього країв паперу"), 60 + 2 * step);
}
