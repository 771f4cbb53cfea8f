#pragma once

#include "render/MmCanvas.h"

#include <QImage>

#include <vector>

// What a RecordingCanvas keeps of one primitive call: the call's own millimetres (without the
// printer correction, which is the mapping's business) and the font as the caller set it.
struct RecordedItem {
    enum class Kind { Text, Stroke, Erase };
    enum class Anchor { Left, Centre, None };

    Kind kind = Kind::Text;
    QLatin1String primitive; // "TextLeft", "DrawSegment", "EraseTextCentered" ...
    QString text;            // texts and text erasures
    Anchor anchor = Anchor::None;
    // Texts: the anchor (left end or centre) and the bottom. Strokes and bands: the first point.
    double Xmm = 0;
    double Ymm = 0;
    // Strokes: the second point; bands: the right end.
    double X2mm = 0;
    double Y2mm = 0;
    QFont font;
    QColor textColor;

    // «десять» left-anchored at X 76 mm, Y 78 mm, font Times New Roman 12 pt bold
    QString describe() const;
};

// A canvas that draws nothing and remembers every call, for tests of the drawing routines. It
// follows its target like the painter canvas (no erasing on the printer, nothing at all for an
// unknown target) and measures texts as that target would.
class RecordingCanvas : public MmCanvas {
public:
    explicit RecordingCanvas(const CanvasMapping& mapping = CanvasMapping());

    const std::vector<RecordedItem>& items() const { return items_; }
    std::vector<RecordedItem> texts() const;
    // The first text item with exactly this text, or null.
    const RecordedItem* findText(const QString& text) const;
    void clear() { items_.clear(); }

    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;

    void TextLeft(int X, const QString& text, double Y) override;
    void TextCentered(int X, const QString& text, double Y) override;
    void TextAtCenter(const QString& text, double Y) override;
    void TextInLine(const TLineGeom& g, const QString& text) override;

    void DrawSegment(const TLineGeom& g) override;
    void DrawLineMm(int X1, int X2, double Y1, double Y2) override;
    void MoveToMm(int X, double Y) override;
    void LineToMm(int X, double Y) override;

    void EraseBand(int X1, int X2, double Y) override;
    void EraseTextLeft(int X, const QString& text, double Y) override;
    void EraseTextCentered(int X, const QString& text, double Y) override;

private:
    void addText(const char* primitive, RecordedItem::Anchor anchor, double x, double y, const QString& text);
    void addStroke(const char* primitive, double x1, double y1, double x2, double y2);
    void addErase(const char* primitive, const QString& text, double x1, double x2, double y,
                  RecordedItem::Anchor anchor);

    std::vector<RecordedItem> items_;
    // Stands in for the target device so metrics use its resolution.
    QImage probe_;
    double penX_ = 0;
    double penY_ = 0;
};
