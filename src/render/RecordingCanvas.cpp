/*
 * Records each MmCanvas primitive as a RecordedItem instead of drawing it, and lets tests read the
 * items back or print them. Text, stroke and erase calls each pass through one add helper, which
 * applies the target's rules before appending. LineToMm starts from the pen position left by
 * MoveToMm or the last stroke. Text metrics come from a one-pixel image given the target's
 * resolution.
 */
#include "render/RecordingCanvas.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// Ten significant digits with no trailing zeros, so 76 prints as "76" and 10.25 as "10.25".
QString mm(double v) {
    return QString::number(v, 'g', 10);
}

QString describeFont(const QFont& f) {
    QString s = f.family() + QLatin1Char(' ');
    // A font sized in points reports a pixel size of -1, so such a font is shown by its point
    // size.
    s += f.pixelSize() > 0 ? QStringLiteral("%1 px").arg(f.pixelSize())
                           : QStringLiteral("%1 pt").arg(mm(f.pointSizeF()));
    if (f.bold())
        s += QStringLiteral(" bold");
    if (f.italic())
        s += QStringLiteral(" italic");
    return s;
}

} // namespace

QString RecordedItem::describe() const {
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("«%1» %2 at X %3 mm, Y %4 mm, font %5 (%6)")
            .arg(text, anchor == Anchor::Left ? QStringLiteral("left-anchored") : QStringLiteral("centred"),
                 mm(Xmm), mm(Ymm), describeFont(font), primitive);
    case Kind::Stroke:
        return QStringLiteral("%1 from X %2 mm, Y %3 mm to X %4 mm, Y %5 mm")
            .arg(primitive, mm(Xmm), mm(Ymm), mm(X2mm), mm(Y2mm));
    case Kind::Erase:
        if (primitive == QLatin1String("EraseBand"))
            return QStringLiteral("EraseBand from X %1 mm to X %2 mm at Y %3 mm")
                .arg(mm(Xmm), mm(X2mm), mm(Ymm));
        return QStringLiteral("%1 «%2» at X %3 mm, Y %4 mm, font %5")
            .arg(primitive, text, mm(Xmm), mm(Ymm), describeFont(font));
    }
    // Reached only for a Kind value outside the enum.
    return {};
}

RecordingCanvas::RecordingCanvas(const CanvasMapping& mapping)
    : MmCanvas(mapping), probe_(1, 1, QImage::Format_RGB32) {
    items_.reserve(128); // a face's texts and strokes
    // The printer may have a different resolution on each axis; the screen uses one resolution for
    // both.
    const int dpiX = mapping.Target == rtPrinter ? mapping.Printer.PrinterDpiX : mapping.Preview.ScreenDpi;
    const int dpiY = mapping.Target == rtPrinter ? mapping.Printer.PrinterDpiY : mapping.Preview.ScreenDpi;
    // QImage stores resolution as dots per metre: 96 dpi / 0.0254 = 3779.5, which is stored as
    // 3780.
    probe_.setDotsPerMeterX(static_cast<int>(std::nearbyint(dpiX / 0.0254)));
    probe_.setDotsPerMeterY(static_cast<int>(std::nearbyint(dpiY / 0.0254)));
}

std::vector<RecordedItem> RecordingCanvas::texts() const {
    std::vector<RecordedItem> out;
    for (const auto& i : items_)
        if (i.kind == RecordedItem::Kind::Text)
            out.push_back(i);
    return out;
}

const RecordedItem* RecordingCanvas::findText(const QString& text) const {
    // Returns the first match in call order; the pointer is invalid after clear or after any later
    // call that appends an item.
    for (const auto& i : items_)
        if (i.kind == RecordedItem::Kind::Text && i.text == text)
            return &i;
    return nullptr;
}

double RecordingCanvas::TextWidth(const QString& text) const {
    return QFontMetricsF(deviceFont(), &probe_).horizontalAdvance(text);
}

double RecordingCanvas::TextHeight(const QString& text) const {
    // The height is the font's ascent plus descent, the same for every string, including an empty
    // one.
    Q_UNUSED(text);
    const QFontMetricsF fm(deviceFont(), &probe_);
    return fm.ascent() + fm.descent();
}

void RecordingCanvas::addText(const char* primitive, RecordedItem::Anchor anchor, double x, double y,
                              const QString& text) {
    // An invalid mapping records nothing, as the painter canvas then draws nothing.
    if (!mapping().IsValid())
        return;
    // Built in place: a default QFont asks the application for its font, on every text of a class.
    items_.push_back(RecordedItem{.kind = RecordedItem::Kind::Text,
                                  .primitive = QLatin1String(primitive),
                                  .text = text,
                                  .anchor = anchor,
                                  .Xmm = x,
                                  .Ymm = y,
                                  .font = font(),
                                  .textColor = textColor()});
}

void RecordingCanvas::addStroke(const char* primitive, double x1, double y1, double x2, double y2) {
    if (!mapping().IsValid())
        return;
    RecordedItem i;
    i.kind = RecordedItem::Kind::Stroke;
    i.primitive = QLatin1String(primitive);
    i.Xmm = x1;
    i.Ymm = y1;
    i.X2mm = x2;
    i.Y2mm = y2;
    items_.push_back(i);
    // The pen moves to the stroke's end, so a following LineToMm continues from here.
    penX_ = x2;
    penY_ = y2;
}

void RecordingCanvas::addErase(const char* primitive, const QString& text, double x1, double x2, double y,
                               RecordedItem::Anchor anchor) {
    // Erasing is recorded only for the preview; printer and unknown targets record nothing.
    if (target() != rtPreview)
        return;
    RecordedItem i;
    i.kind = RecordedItem::Kind::Erase;
    i.primitive = QLatin1String(primitive);
    i.text = text;
    i.anchor = anchor;
    i.Xmm = x1;
    i.X2mm = x2;
    i.Ymm = i.Y2mm = y;
    i.font = font();
    items_.push_back(i);
}

void RecordingCanvas::TextLeft(int X, const QString& text, double Y) {
    addText("TextLeft", RecordedItem::Anchor::Left, X, Y, text);
}

void RecordingCanvas::TextCentered(int X, const QString& text, double Y) {
    addText("TextCentered", RecordedItem::Anchor::Centre, X, Y, text);
}

void RecordingCanvas::TextAtCenter(const QString& text, double Y) {
    addText("TextAtCenter", RecordedItem::Anchor::Centre, CenterXmm(), Y, text);
}

void RecordingCanvas::TextInLine(const TLineGeom& g, const QString& text) {
    // The anchor is the line's midpoint and keeps its fraction: X 20 with L 35 gives 37.5 mm.
    addText("TextInLine", RecordedItem::Anchor::Centre, g.Xmm + g.Lmm / 2.0, g.Ymm, text);
}

void RecordingCanvas::DrawSegment(const TLineGeom& g) {
    addStroke("DrawSegment", g.Xmm, g.Ymm, g.Xmm + g.Lmm, g.Ymm);
}

void RecordingCanvas::DrawLineMm(int X1, int X2, double Y1, double Y2) {
    addStroke("DrawLineMm", X1, Y1, X2, Y2);
}

void RecordingCanvas::MoveToMm(int X, double Y) {
    if (!mapping().IsValid())
        return;
    penX_ = X;
    penY_ = Y;
}

void RecordingCanvas::LineToMm(int X, double Y) {
    // Before any MoveToMm or stroke, the pen stands at (0, 0).
    addStroke("LineToMm", penX_, penY_, X, Y);
}

void RecordingCanvas::EraseBand(int X1, int X2, double Y) {
    addErase("EraseBand", QString(), X1, X2, Y, RecordedItem::Anchor::None);
}

void RecordingCanvas::EraseTextLeft(int X, const QString& text, double Y) {
    addErase("EraseTextLeft", text, X, X, Y, RecordedItem::Anchor::Left);
}

void RecordingCanvas::EraseTextCentered(int X, const QString& text, double Y) {
    addErase("EraseTextCentered", text, X, X, Y, RecordedItem::Anchor::Centre);
}
