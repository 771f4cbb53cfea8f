#include "render/LayoutWarnings.h"

#include "data/TextUtils.h"
#include "layout/MarkerRules.h"
#include "render/FaceNames.h"
#include "render/TextPlacement.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace {

constexpr double kOverrunMm = 2.0;
constexpr double kOverlapMm = 0.2;
constexpr double kSameMm = 0.01;

// A text the drawing recorded for measuring: where and how it stands, in the font it was given.
struct MeasuredText {
    QString text;
    bool centred = false; // else left-anchored
    // The anchor (left end or centre) and the bottom, as the primitive was called.
    double Xmm = 0;
    double Ymm = 0;
    int font = 0;                  // into MeasuredCanvas::fonts()
    std::optional<TLineGeom> line; // the layout line of TextInLine
};

struct Placed {
    const MeasuredText* item;
    QRectF ink; // tight glyph box
    // The ink's edges as QRectF gives them, worked out once: every text is held against many.
    double left;
    double top;
    double right;
    double bottom;
    double penLeft; // the advance's left and right ends
    double penRight;
};

// What the warnings know of a text in one font, in device pixels: its advance and its ink box
// from the pen's point on the baseline.
struct TextMeasure {
    double advance = 0;
    QRectF tight;
};

// The text a face drew at one turn of its drawing, and its measure: the next graduate's face
// mostly draws the same text there (a subject, an ending, the date), found by comparing before
// any hashing.
struct Turn {
    int font = -1;
    QString text;
    TextMeasure measure;
};

// Text measures at the printer's resolution, kept for the whole process: shaping a text and
// finding its ink is nearly all a face's cost, and the same subject names, marks, dates and
// captions come back on every graduate's faces. Each text of a font is measured once, for the
// drawing's layout and for its ink alike.
class TextMeasures {
    struct Entry;

public:
    struct FontMeasure {
        double ascent = 0;
        double descent = 0;
    };

    static TextMeasures& Shared() {
        // Never destroyed: fonts must not be let go after the application that loaded them.
        static TextMeasures* measures = new TextMeasures;
        return *measures;
    }

    const CanvasMapping& mapping() const { return mapping_; }

    FontMeasure font(const QFont& font) {
        const QMutexLocker lock(&mutex_);
        const Entry& e = entry(font);
        return {e.ascent, e.descent};
    }

    double advance(const QFont& font, const QString& text) {
        const QMutexLocker lock(&mutex_);
        Entry& e = entry(font);
        if (const Recent& recent = e.recentOf(text);
            recent.text.constData() == text.constData() && recent.text.size() == text.size())
            return recent.measure.advance;
        return e.advanceOf(e.known[text], text);
    }

    // A face's texts measured under one lock, each run of one font finding its entry once.
    class Batch {
    public:
        explicit Batch(TextMeasures& measures) : measures_(measures), lock_(&measures.mutex_) {}

        // The font of the texts measured next.
        FontMeasure setFont(const QFont& font) {
            entry_ = &measures_.entry(font);
            return {entry_->ascent, entry_->descent};
        }
        TextMeasure measure(const QString& text) { return measures_.measureIn(*entry_, text); }

    private:
        TextMeasures& measures_;
        QMutexLocker<QMutex> lock_;
        Entry* entry_ = nullptr;
    };

private:
    // A crafted sheet of ever new texts must not grow the cache without end; real classes reuse
    // a few thousand.
    static constexpr qsizetype kMaxTexts = 100000;
    static constexpr size_t kMaxFonts = 64;

    struct Recent {
        QString text;
        TextMeasure measure;
    };
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
        double ascent;
        double descent;
        // A text's advance and ink under one key: a new text is hashed once, not for each.
        struct Known {
            double advance = 0;
            QRectF tight;
            bool hasAdvance = false;
            bool hasTight = false;
        };
        QHash<QString, Known> known;
        // Enough slots for a face's texts to rarely meet in one.
        std::array<Recent, 256> recent;

        Recent& recentOf(const QString& text) {
            const quintptr at = quintptr(text.constData());
            return recent[((at >> 4) ^ (at >> 12)) % recent.size()];
        }

        double advanceOf(Known& k, const QString& text) {
            if (!k.hasAdvance) {
                k.advance = metrics.horizontalAdvance(text);
                k.hasAdvance = true;
            }
            return k.advance;
        }
    };

    TextMeasure measureIn(Entry& e, const QString& text) {
        // Most texts are the very strings drawn for the graduate before (subjects, marks in words):
        // found by their data before their hash. A slot keeps its string, so its data cannot be
        // freed and reused for another text while the slot names it.
        Recent& recent = e.recentOf(text);
        if (recent.text.constData() == text.constData() && recent.text.size() == text.size())
            return recent.measure;
        Entry::Known& k = e.known[text];
        const TextMeasure measure{e.advanceOf(k, text),
                                  k.hasTight ? k.tight : e.metrics.tightBoundingRect(text)};
        k.tight = measure.tight;
        k.hasTight = true;
        recent = {text, measure};
        return measure;
    }

    TextMeasures()
        : mapping_(CanvasMapping::ForPrinter(PrinterMapping{})), probe_(1, 1, QImage::Format_RGB32) {
        probe_.setDotsPerMeterX(int(std::lround(mapping_.Printer.PrinterDpiX / 0.0254)));
        probe_.setDotsPerMeterY(int(std::lround(mapping_.Printer.PrinterDpiY / 0.0254)));
    }

    Entry& entry(const QFont& font) {
        // The drawing hands on copies of a few fonts: a shared copy is found without comparing,
        // and the last one found is asked first.
        if (last_ && last_->font.isCopyOf(font))
            return fresh(*last_);
        for (const auto& e : entries_)
            if (e->font.isCopyOf(font))
                return fresh(*(last_ = e.get()));
        for (const auto& e : entries_)
            if (e->font == font)
                return fresh(*(last_ = e.get()));
        // A window session may try many fonts and sizes; only the current few matter.
        if (entries_.size() >= kMaxFonts) {
            entries_.clear();
            last_ = nullptr;
        }
        const QFontMetricsF metrics(MmCanvas::DeviceFontFor(font, mapping_), &probe_);
        entries_.push_back(
            std::make_unique<Entry>(Entry{font, metrics, metrics.ascent(), metrics.descent(), {}, {}}));
        return *(last_ = entries_.back().get());
    }

    Entry& fresh(Entry& e) {
        if (e.known.size() > kMaxTexts) {
            e.known.clear();
            e.recent = {};
        }
        return e;
    }

    QMutex mutex_;
    Entry* last_ = nullptr;
    CanvasMapping mapping_;
    QImage probe_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// Takes a face's texts as the printer would draw them, measuring with the shared measures: only
// what the warnings read of each (strokes and erasures are no business of theirs, and a blank
// text shows nothing), the font as an index into the few the face uses. One canvas serves a
// class's faces one after another.
class MeasuredCanvas : public MmCanvas {
public:
    explicit MeasuredCanvas(TextMeasures& measures)
        : MmCanvas(measures.mapping()), measures_(measures), initialFont_(font()) {
        texts_.reserve(128); // a face's texts
    }

    // As a new canvas: no texts, the font a new canvas has. The fonts seen are kept, so that an
    // index names one font for the canvas's life.
    void restart(int centerXmm) {
        texts_.clear();
        setFont(initialFont_);
        setCenterXmm(centerXmm);
    }

    const std::vector<MeasuredText>& texts() const { return texts_; }

    double TextWidth(const QString& text) const override { return measures_.advance(font(), text); }
    double TextHeight(const QString& text) const override {
        Q_UNUSED(text);
        const TextMeasures::FontMeasure f = measures_.font(font());
        return f.ascent + f.descent;
    }

    void TextLeft(int X, const QString& text, double Y) override { add(text, false, X, Y); }
    void TextCentered(int X, const QString& text, double Y) override { add(text, true, X, Y); }
    void TextAtCenter(const QString& text, double Y) override { add(text, true, CenterXmm(), Y); }
    void TextInLine(const TLineGeom& g, const QString& text) override {
        if (MeasuredText* t = add(text, true, g.Xmm + g.Lmm / 2.0, g.Ymm))
            t->line = g;
    }

    void DrawSegment(const TLineGeom&) override {}
    void DrawLineMm(int, int, double, double) override {}
    void MoveToMm(int, double) override {}
    void LineToMm(int, double) override {}
    void EraseBand(int, int, double) override {}
    void EraseTextLeft(int, const QString&, double) override {}
    void EraseTextCentered(int, const QString&, double) override {}

    // The texts, each with its ink and pen placed where the printer puts them (TextPlacement),
    // into `out`. `turns` are those of the last face drawn like this one (the same side), and
    // become this face's.
    void placed(std::vector<Placed>& out, std::vector<Turn>& turns) const {
        out.clear();
        const CanvasMapping& m = mapping();
        const double perMmX = m.Printer.PrinterDpiX / 25.4;
        const double perMmY = m.Printer.PrinterDpiY / 25.4;
        const double leftMm = m.Printer.PrinterOffsetLeft * 25.4 - double(m.Printer.Xcorr);
        const double topMm = m.Printer.PrinterOffsetTop * 25.4 - double(m.Printer.Ycorr);
        TextMeasures::Batch batch(measures_);
        int font = -1;
        TextMeasures::FontMeasure f;
        if (turns.size() < texts_.size())
            turns.resize(texts_.size());
        for (size_t k = 0; k < texts_.size(); ++k) {
            const MeasuredText& item = texts_[k];
            if (item.font != font)
                f = batch.setFont(fonts_[size_t(font = item.font)]);
            Turn& turn = turns[k];
            if (turn.font != item.font || turn.text != item.text)
                turn = {item.font, item.text, batch.measure(item.text)};
            const TextMeasure& t = turn.measure;
            const double height = f.ascent + f.descent;
            std::optional<QPointF> cell;
            if (item.line)
                cell = TextPlacement::TextInLine(m, *item.line, t.advance, height);
            else if (item.centred)
                cell = TextPlacement::TextCentered(m, int(item.Xmm), item.Ymm, t.advance, height);
            else
                cell = TextPlacement::TextLeft(m, int(item.Xmm), item.Ymm, t.advance, height);
            if (!cell)
                continue;
            const double baseline = cell->y() + f.ascent;
            const QRectF ink = t.tight.translated(cell->x(), baseline);
            const QRectF inkMm(ink.left() / perMmX + leftMm, ink.top() / perMmY + topMm, ink.width() / perMmX,
                               ink.height() / perMmY);
            out.push_back({&item, inkMm, inkMm.left(), inkMm.top(), inkMm.right(), inkMm.bottom(),
                           cell->x() / perMmX + leftMm, (cell->x() + t.advance) / perMmX + leftMm});
        }
    }

private:
    MeasuredText* add(const QString& text, bool centred, double x, double y) {
        if (!mapping().IsValid() || TextUtils::IsBlank(text))
            return nullptr;
        return &texts_.emplace_back(MeasuredText{text, centred, x, y, fontIndex(), std::nullopt});
    }

    // The drawing sets a font and draws several texts in it: the last font is asked first.
    int fontIndex() {
        if (!fonts_.empty() && fonts_[size_t(lastFont_)].isCopyOf(font()))
            return lastFont_;
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i].isCopyOf(font()))
                return lastFont_ = int(i);
        fonts_.push_back(font());
        return lastFont_ = int(fonts_.size() - 1);
    }

    TextMeasures& measures_;
    const QFont initialFont_;
    std::vector<MeasuredText> texts_;
    std::vector<QFont> fonts_;
    int lastFont_ = 0;
};

// The layout lines a face's texts may stand on, each with the span a text on it may use: from the
// line's start to its end or further (see below). Worked out once per face and class, not per text.
class LineSpans {
public:
    LineSpans(const Layout& layout, TClassMode mode, bool back) {
        const int leftTable = layout.Line("LeftFirstSubjLine").X;
        const int rightTable = layout.Line("RightFirstSubjLine").X;
        const TImgLine& leftMark = layout.Line("LeftFirstMarkLine");
        const TImgLine& rightMark = layout.Line("RightFirstMarkLine");
        for (const TImgLine& l : back ? layout.BackLines() : layout.SpreadLines()) {
            if (!MarkerRules::ClassShown(l.ClassNum, mode, back))
                continue;
            double end = l.X + l.Length;
            // The award's continuation rule is short, and the blank leaves the rest of its rows
            // free up to the fold.
            if (l.Key == QLatin1String("DopAwardLine") || l.Key == QLatin1String("DopAward11Line"))
                end = std::max(end, layout.PageWidth / 2.0 - kOverrunMm);
            // A text in a subject column may use the mark column too (free DPA text does, and a
            // mark it met is an overlap).
            if (!back && (l.X == leftTable || l.X == rightTable)) {
                const TImgLine& mark = l.X == leftTable ? leftMark : rightMark;
                end = std::max(end, double(mark.X + mark.Length));
            }
            lines_.push_back({&l, {double(l.X), end}});
        }
    }

    using Span = std::optional<std::pair<double, double>>;

    // The span of the line the text stands on, found from where the drawing put it; nullopt for a
    // text on no line (the averages). Every graduate's texts stand at the same few places, so each
    // place is looked up once; and mostly in the same order, so the place the face's text `at` had
    // last time is asked first.
    Span of(const MeasuredText& t, size_t at) const {
        const Place place{t.centred, t.Xmm, t.Ymm};
        if (at < byOrder_.size() && byOrder_[at].first == place)
            return byOrder_[at].second;
        auto found = known_.find(place);
        if (found == known_.end())
            found = known_.emplace(place, find(t)).first;
        if (at >= byOrder_.size())
            byOrder_.resize(at + 1);
        byOrder_[at] = *found;
        return found->second;
    }

private:
    using Place = std::tuple<bool, double, double>;

    Span find(const MeasuredText& t) const {
        if (t.centred) {
            for (const Served& s : lines_)
                if (std::abs(s.line->Y - t.Ymm) < kSameMm &&
                    std::abs(s.line->X + s.line->Length / 2.0 - t.Xmm) <= 1.0)
                    return s.span;
            return std::nullopt;
        }
        // Exactly on a line, after the offset the drawing gives it.
        for (int offset : {1, 3, 0})
            for (const Served& s : lines_)
                if (s.line->X == t.Xmm - offset && std::abs(s.line->Y - t.Ymm) < kSameMm)
                    return s.span;
        // A row below a line: the nearest line above in the same column.
        const Served* best = nullptr;
        for (const Served& s : lines_)
            if (s.line->X == t.Xmm - 1 && s.line->Y <= t.Ymm + kSameMm &&
                (!best || s.line->Y > best->line->Y))
                best = &s;
        if (best)
            return best->span;
        return std::nullopt;
    }

    struct Served {
        const TImgLine* line;
        std::pair<double, double> span;
    };
    std::vector<Served> lines_;
    mutable std::map<Place, Span> known_;
    mutable std::vector<std::pair<Place, Span>> byOrder_;
};

bool Overlaps(const Placed& a, const Placed& b) {
    const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > kOverlapMm && h > kOverlapMm;
}

// The texts of a face by the height of their ink, so that each is held only against those near it
// in height, not against every other: a face has a hundred texts and a class a thousand faces.
class RowIndex {
public:
    RowIndex() = default;
    explicit RowIndex(const std::vector<Placed>& placed) { rebuild(placed); }

    // For another face's texts, keeping the room of the last.
    void rebuild(const std::vector<Placed>& placed) {
        placed_ = &placed;
        byTop_.clear();
        always_.clear();
        tallest_ = 0;
        for (size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            if (std::isfinite(p.top) && std::isfinite(p.bottom)) {
                byTop_.push_back({p.top, i});
                tallest_ = std::max(tallest_, p.bottom - p.top);
            } else {
                always_.push_back(i); // no order holds it; it is held against every box
            }
        }
        std::sort(byTop_.begin(), byTop_.end(), [](const ByTop& a, const ByTop& b) { return a.top < b.top; });
    }

    // Into `hits`: the texts whose ink overlaps `box`'s but the one at `self`, in their order on the
    // face. Only those near it in height are held against it, the few found put in order.
    void overlapping(const Placed& box, size_t self, std::vector<size_t>& hits) const {
        const std::vector<Placed>& placed = *placed_;
        hits.clear();
        const auto hold = [&](size_t j) {
            if (j != self && Overlaps(box, placed[j]))
                hits.push_back(j);
        };
        if (!std::isfinite(box.top) || !std::isfinite(box.bottom) || !std::isfinite(tallest_)) {
            for (size_t j = 0; j < placed.size(); ++j)
                hold(j);
            return;
        }
        // Overlapping needs other.top < box.bottom - kOverlapMm and other.bottom > box.top +
        // kOverlapMm, so other.top > box.top + kOverlapMm - tallest; a millimetre's slack each way
        // keeps rounding from ever leaving one out.
        const double from = box.top + kOverlapMm - tallest_ - 1.0;
        const double to = box.bottom - kOverlapMm + 1.0;
        for (const size_t j : always_)
            hold(j);
        auto it = std::lower_bound(byTop_.begin(), byTop_.end(), from,
                                   [](const ByTop& e, double top) { return e.top < top; });
        for (; it != byTop_.end() && it->top <= to; ++it)
            hold(it->index);
        std::sort(hits.begin(), hits.end());
    }

private:
    struct ByTop {
        double top;
        size_t index;
    };
    const std::vector<Placed>* placed_ = nullptr;
    std::vector<ByTop> byTop_;
    std::vector<size_t> always_;
    double tallest_ = 0;
};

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
        .arg(name, FaceNames::Name(w.side), Describe(w.warning));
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

namespace {

// Judges faces one after another. The blank's captions depend on the face and the class, not on
// the graduate: they are drawn and placed once per face of a class. The graduates' faces are drawn
// on one canvas, into room kept from face to face.
class FaceJudge {
public:
    std::vector<LayoutWarning> judge(const SupplementInput& in, const std::optional<QRectF>& printableMm);

private:
    // What a face's texts are judged against: the same for every graduate of the class.
    struct Face {
        std::unique_ptr<MeasuredCanvas> canvas;
        std::vector<Placed> captions;
        std::unique_ptr<RowIndex> captionRows;
        std::unique_ptr<LineSpans> spans;
        std::vector<Turn> turns; // of the graduates' data drawn on this face
    };
    Face& face(const SupplementInput& in);

    TextMeasures& measures_ = TextMeasures::Shared();
    std::map<std::pair<TBlankSide, TClassMode>, Face> faces_;
    MeasuredCanvas data_{measures_};
    DrawEffects effects_;
    std::vector<Placed> printed_;
    RowIndex rows_;
    std::vector<size_t> hits_;
};

FaceJudge::Face& FaceJudge::face(const SupplementInput& in) {
    Face& c = faces_[{in.options.Side == bsBack ? bsBack : bsSpread, in.options.ClassMode}];
    if (!c.canvas) {
        c.spans = std::make_unique<LineSpans>(in.layout, in.options.ClassMode, in.options.Side == bsBack);
        c.canvas = std::make_unique<MeasuredCanvas>(measures_);
        c.canvas->setCenterXmm(in.layout.CenterXmm);
        DrawEffects effects;
        DrawFaceBlank(*c.canvas, in, effects);
        std::vector<Turn> turns;
        c.canvas->placed(c.captions, turns);
        c.captionRows = std::make_unique<RowIndex>(c.captions);
    }
    return c;
}

std::vector<LayoutWarning> FaceJudge::judge(const SupplementInput& in,
                                            const std::optional<QRectF>& printableMm) {
    std::vector<LayoutWarning> warnings;
    if (!in.pupil)
        return warnings;
    data_.restart(in.layout.CenterXmm);
    // As new effects, but with the markers' table kept: its keys come back on every face, and
    // nothing here reads it.
    QHash<QString, bool> markers = std::move(effects_.MarkerVisible);
    effects_ = DrawEffects{};
    effects_.MarkerVisible = std::move(markers);
    DrawFaceData(data_, in, effects_);
    Face& blank = face(in);
    data_.placed(printed_, blank.turns);
    const std::vector<Placed>& printed = printed_;

    const Layout& layout = in.layout;
    const double fold = layout.PageWidth / 2.0;
    const QRectF paper(0, 0, layout.PageWidth, layout.PageHeight);
    const auto add = [&](LayoutWarning::Kind kind, const Placed& p, const QString& other = {}) {
        for (const LayoutWarning& w : warnings)
            if (w.kind == kind && w.text == p.item->text && w.inkMm == p.ink)
                return;
        warnings.push_back({kind, p.item->text, p.ink, other});
    };
    rows_.rebuild(printed);
    for (size_t i = 0; i < printed.size(); ++i) {
        const Placed& p = printed[i];
        const MeasuredText& t = *p.item;
        const double anchorX = t.centred ? t.Xmm : p.penLeft;
        bool overrun = anchorX < fold && p.right > fold;
        if (const auto span = blank.spans->of(t, i))
            overrun = overrun || p.right > span->second + kOverrunMm ||
                      (t.centred && p.left < span->first - kOverrunMm);
        if (overrun)
            add(LayoutWarning::Kind::Overrun, p);
        if (!paper.contains(p.ink))
            add(LayoutWarning::Kind::Offpage, p);
        rows_.overlapping(p, i, hits_);
        for (const size_t j : hits_)
            add(LayoutWarning::Kind::Overlap, p, printed[j].item->text);
        blank.captionRows->overlapping(p, SIZE_MAX, hits_);
        for (const size_t j : hits_)
            add(LayoutWarning::Kind::Overlap, p, blank.captions[j].item->text);
        if (printableMm && !printableMm->contains(p.ink))
            add(LayoutWarning::Kind::Margin, p);
    }
    return warnings;
}

} // namespace

std::vector<LayoutWarning> FindLayoutWarnings(const SupplementInput& in,
                                              const std::optional<QRectF>& printableMm) {
    return FaceJudge().judge(in, printableMm);
}

std::vector<PupilLayoutWarning> FindClassLayoutWarnings(const Layout& layout, const GradeSheet& sheet,
                                                        const SharedSchoolData& shared,
                                                        const FieldFonts& fonts, const RenderOptions& options,
                                                        const std::vector<FacePage>& pages,
                                                        const std::optional<QRectF>& printableMm) {
    std::vector<FacePage> faces = pages;
    if (faces.empty())
        for (TBlankSide side : {bsSpread, bsBack})
            for (size_t i = 0; i < sheet.Pupils.size(); ++i)
                faces.push_back({int(i), side});
    FaceJudge judge;
    std::vector<PupilLayoutWarning> found;
    for (const FacePage& face : faces) {
        if (face.pupilIndex < 0 || size_t(face.pupilIndex) >= sheet.Pupils.size())
            continue;
        RenderOptions faceOptions = options;
        faceOptions.Side = face.side;
        const SupplementInput in{layout, sheet,      &sheet.Pupils[size_t(face.pupilIndex)], true, shared,
                                 fonts,  faceOptions};
        for (LayoutWarning& w : judge.judge(in, printableMm))
            found.push_back({face.pupilIndex, face.side, std::move(w)});
    }
    return found;
}
