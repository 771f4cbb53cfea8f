#include "render/LayoutWarnings.h"

#include "data/TextUtils.h"
#include "layout/MarkerRules.h"
#include "render/RecordingCanvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOverrunMm = 2.0;
constexpr double kOverlapMm = 0.2;
constexpr double kSameMm = 0.01;

struct Placed {
    QString text;
    QRectF ink;     // tight glyph box
    double penLeft; // the advance's left and right ends
    double penRight;
    const RecordedItem* item;
};

// Metrics at the printer's resolution, one per font: measuring dominates the cost.
class Measurer {
public:
    explicit Measurer(const CanvasMapping& mapping) : mapping_(mapping), probe_(1, 1, QImage::Format_RGB32) {
        probe_.setDotsPerMeterX(int(std::lround(mapping.Printer.PrinterDpiX / 0.0254)));
        probe_.setDotsPerMeterY(int(std::lround(mapping.Printer.PrinterDpiY / 0.0254)));
    }

    Placed place(const RecordedItem& item) {
        const QFont device = MmCanvas::DeviceFontFor(item.font, mapping_);
        const QString key = device.key();
        auto it = metrics_.find(key);
        if (it == metrics_.end())
            it = metrics_.insert(key, QFontMetricsF(device, &probe_));
        const QFontMetricsF& fm = *it;
        const double perMmX = mapping_.Printer.PrinterDpiX / 25.4;
        const double perMmY = mapping_.Printer.PrinterDpiY / 25.4;
        const double width = fm.horizontalAdvance(item.text) / perMmX;
        const double left = item.anchor == RecordedItem::Anchor::Centre ? item.Xmm - width / 2 : item.Xmm;
        const double baseline = item.Ymm - fm.descent() / perMmY;
        const QRectF tight = fm.tightBoundingRect(item.text);
        Placed p;
        p.text = item.text;
        p.item = &item;
        p.penLeft = left;
        p.penRight = left + width;
        p.ink = QRectF(left + tight.left() / perMmX, baseline + tight.top() / perMmY, tight.width() / perMmX,
                       tight.height() / perMmY);
        return p;
    }

private:
    CanvasMapping mapping_;
    QImage probe_;
    QHash<QString, QFontMetricsF> metrics_;
};

// The end a text may run to: its layout line's, found from where the drawing put it. A text in a
// subject column may use the mark column too (free DPA text does, and a mark it met is an overlap);
// nullopt for a text on no line (the averages).
std::optional<std::pair<double, double>> LineSpan(const RecordedItem& t, const Layout& layout,
                                                  TClassMode mode, bool back) {
    std::vector<const TImgLine*> lines;
    for (const TImgLine& l : back ? layout.BackLines() : layout.SpreadLines())
        if (MarkerRules::ClassShown(l.ClassNum, mode, back))
            lines.push_back(&l);
    const auto span = [&](const TImgLine& l) -> std::pair<double, double> {
        double end = l.X + l.Length;
        // The award's continuation rule is short, and the blank leaves the rest of its rows free up
        // to the fold.
        if (l.Key == QLatin1String("DopAwardLine") || l.Key == QLatin1String("DopAward11Line"))
            end = std::max(end, layout.PageWidth / 2.0 - kOverrunMm);
        const bool leftTable = l.X == layout.Line("LeftFirstSubjLine").X;
        const bool rightTable = l.X == layout.Line("RightFirstSubjLine").X;
        if (!back && (leftTable || rightTable)) {
            const TImgLine& mark = layout.Line(leftTable ? "LeftFirstMarkLine" : "RightFirstMarkLine");
            end = std::max(end, double(mark.X + mark.Length));
        }
        return {double(l.X), end};
    };
    if (t.anchor == RecordedItem::Anchor::Centre) {
        for (const TImgLine* l : lines)
            if (std::abs(l->Y - t.Ymm) < kSameMm && std::abs(l->X + l->Length / 2.0 - t.Xmm) <= 1.0)
                return span(*l);
        return std::nullopt;
    }
    // Exactly on a line, after the offset the drawing gives it.
    for (int offset : {1, 3, 0})
        for (const TImgLine* l : lines)
            if (l->X == t.Xmm - offset && std::abs(l->Y - t.Ymm) < kSameMm)
                return span(*l);
    // A row below a line: the nearest line above in the same column.
    const TImgLine* best = nullptr;
    for (const TImgLine* l : lines)
        if (l->X == t.Xmm - 1 && l->Y <= t.Ymm + kSameMm && (!best || l->Y > best->Y))
            best = l;
    if (best)
        return span(*best);
    return std::nullopt;
}

bool Overlaps(const QRectF& a, const QRectF& b) {
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > kOverlapMm && h > kOverlapMm;
}

} // namespace

namespace LayoutWarningTexts {

QString KindName(LayoutWarning::Kind kind) {
    switch (kind) {
    case LayoutWarning::Kind::Overrun:
        return QStringLiteral("overrun");
    case LayoutWarning::Kind::Offpage:
        return QStringLiteral("offpage");
    case LayoutWarning::Kind::Overlap:
        return QStringLiteral("overlap");
    case LayoutWarning::Kind::Margin:
        return QStringLiteral("margin");
    }
    return {};
}

QString DescribeWithPupil(const PupilLayoutWarning& w, const GradeSheet& sheet) {
    const QString name = w.pupilIndex >= 0 && size_t(w.pupilIndex) < sheet.Pupils.size()
                             ? sheet.Pupils[size_t(w.pupilIndex)].FIO
                             : QString();
    return QStringLiteral("%1. %2, %3: %4")
        .arg(w.pupilIndex + 1)
        .arg(name, w.side == bsBack ? QStringLiteral("задня частина") : QStringLiteral("розворот"),
             Describe(w.warning));
}

QString Describe(const LayoutWarning& w) {
    const QString text = QStringLiteral("«%1»").arg(w.text.trimmed());
    switch (w.kind) {
    case LayoutWarning::Kind::Overrun:
        return QStringLiteral("%1 виходить за межі свого рядка").arg(text);
    case LayoutWarning::Kind::Offpage:
        return QStringLiteral("%1 виходить за край паперу").arg(text);
    case LayoutWarning::Kind::Overlap:
        return QStringLiteral("%1 накладається на «%2»").arg(text, w.other.trimmed());
    case LayoutWarning::Kind::Margin:
        return QStringLiteral("%1 потрапляє на поле, де принтер не друкує").arg(text);
    }
    return text;
}

QString HelpParagraph(const std::vector<LayoutWarning>& warnings) {
    if (warnings.empty())
        return {};
    QStringList lines{QStringLiteral("<b>Не все вміститься на бланку</b> (у червоних рамках):")};
    for (const LayoutWarning& w : warnings)
        lines << QStringLiteral("– ") + Describe(w).toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

QString FaceQuestion(const std::vector<LayoutWarning>& warnings) {
    QStringList lines;
    for (const LayoutWarning& w : warnings)
        lines << QStringLiteral("– ") + Describe(w);
    return QStringLiteral("Не все вміститься на бланку:\r\r%1\r\rВсе одно роздрукувати?")
        .arg(lines.join(QStringLiteral("\r")));
}

QString BatchQuestion(const QStringList& numberedNames) {
    constexpr qsizetype kShown = 5;
    const QStringList lines = TextUtils::FirstItemsAndRest(numberedNames, kShown);
    return QStringLiteral("Не все вміститься на бланках випускників (%1):\r\r%2\r\rВсе одно роздрукувати?")
        .arg(numberedNames.size())
        .arg(lines.join(QStringLiteral("\r")));
}

} // namespace LayoutWarningTexts

void FrameWarnings(QPainter& painter, const PreviewScale& scale, const std::vector<LayoutWarning>& warnings) {
    if (warnings.empty())
        return;
    painter.save();
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.setBrush(Qt::NoBrush);
    for (const LayoutWarning& w : warnings) {
        const QRectF& r = w.inkMm;
        painter.drawRect(
            QRectF(QPointF((r.left() - 0.5) * scale.PxPerMmX, (r.top() - 0.5) * scale.PxPerMmY),
                   QPointF((r.right() + 0.5) * scale.PxPerMmX, (r.bottom() + 0.5) * scale.PxPerMmY)));
    }
    painter.restore();
}

std::vector<LayoutWarning> FindLayoutWarnings(const SupplementInput& in,
                                              const std::optional<QRectF>& printableMm) {
    std::vector<LayoutWarning> warnings;
    if (!in.pupil)
        return warnings;
    const CanvasMapping mapping = CanvasMapping::ForPrinter(PrinterMapping{});
    const bool back = in.options.Side == bsBack;
    RecordingCanvas data(mapping);
    data.setCenterXmm(in.layout.CenterXmm);
    DrawEffects effects;
    DrawFaceData(data, in, effects);
    RecordingCanvas blank(mapping);
    blank.setCenterXmm(in.layout.CenterXmm);
    DrawEffects blankEffects;
    DrawFaceBlank(blank, in, blankEffects);

    Measurer measure(mapping);
    std::vector<Placed> printed, captions;
    for (const RecordedItem& item : data.items())
        if (item.kind == RecordedItem::Kind::Text && !item.text.trimmed().isEmpty())
            printed.push_back(measure.place(item));
    for (const RecordedItem& item : blank.items())
        if (item.kind == RecordedItem::Kind::Text && !item.text.trimmed().isEmpty())
            captions.push_back(measure.place(item));

    const Layout& layout = in.layout;
    const double fold = layout.PageWidth / 2.0;
    const QRectF paper(0, 0, layout.PageWidth, layout.PageHeight);
    const auto add = [&](LayoutWarning::Kind kind, const Placed& p, const QString& other = {}) {
        for (const LayoutWarning& w : warnings)
            if (w.kind == kind && w.text == p.text && w.inkMm == p.ink)
                return;
        warnings.push_back({kind, p.text, p.ink, other});
    };
    for (size_t i = 0; i < printed.size(); ++i) {
        const Placed& p = printed[i];
        const RecordedItem& t = *p.item;
        const double anchorX = t.anchor == RecordedItem::Anchor::Centre ? t.Xmm : p.penLeft;
        bool overrun = anchorX < fold && p.ink.right() > fold;
        if (const auto span = LineSpan(t, layout, in.options.ClassMode, back))
            overrun = overrun || p.ink.right() > span->second + kOverrunMm ||
                      (t.anchor == RecordedItem::Anchor::Centre && p.ink.left() < span->first - kOverrunMm);
        if (overrun)
            add(LayoutWarning::Kind::Overrun, p);
        if (!paper.contains(p.ink))
            add(LayoutWarning::Kind::Offpage, p);
        for (size_t j = 0; j < printed.size(); ++j)
            if (j != i && Overlaps(p.ink, printed[j].ink))
                add(LayoutWarning::Kind::Overlap, p, printed[j].text);
        for (const Placed& c : captions)
            if (Overlaps(p.ink, c.ink))
                add(LayoutWarning::Kind::Overlap, p, c.text);
        if (printableMm && !printableMm->contains(p.ink))
            add(LayoutWarning::Kind::Margin, p);
    }
    return warnings;
}

std::vector<PupilLayoutWarning> FindClassLayoutWarnings(const Layout& layout, const GradeSheet& sheet,
                                                        const SharedSchoolData& shared,
                                                        const FieldFonts& fonts, const RenderOptions& options,
                                                        const std::vector<FacePage>& pages) {
    std::vector<FacePage> faces = pages;
    if (faces.empty())
        for (TBlankSide side : {bsSpread, bsBack})
            for (size_t i = 0; i < sheet.Pupils.size(); ++i)
                faces.push_back({int(i), side});
    std::vector<PupilLayoutWarning> found;
    for (const FacePage& face : faces) {
        if (face.pupilIndex < 0 || size_t(face.pupilIndex) >= sheet.Pupils.size())
            continue;
        RenderOptions faceOptions = options;
        faceOptions.Side = face.side;
        const SupplementInput in{layout, sheet,      &sheet.Pupils[size_t(face.pupilIndex)], true, shared,
                                 fonts,  faceOptions};
        for (LayoutWarning& w : FindLayoutWarnings(in))
            found.push_back({face.pupilIndex, face.side, std::move(w)});
    }
    return found;
}
