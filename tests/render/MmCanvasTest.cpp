/*
 * Checks two MmCanvas implementations. PainterCanvas draws millimetre coordinates onto a QPainter
 * through a CanvasMapping, either a preview scale or a printer mapping. RecordingCanvas stores
 * each primitive as a RecordedItem in millimetres. Helpers make white images at a chosen dpi and
 * find the bounding box of ink or of one colour. The cases use them to check text baselines,
 * centring, erase rectangles and stroke ends in pixels. Erases reach only the preview, and a
 * target that is neither preview nor printer draws and records nothing.
 */
#include "render/FieldFonts.h"
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"
#include "render/TextPlacement.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Dots per metre is dpi divided by 0.0254 m per inch, rounded; 96 dpi gives 3780. Point-size fonts
// and QFontMetricsF on the image go by this resolution.
QImage whiteImage(int w, int h, int dpi = 96) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(static_cast<int>(std::nearbyint(dpi / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::nearbyint(dpi / 0.0254)));
    return img;
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBox(const QImage& img) {
    // Starts as a null QRect and unites each non-white pixel, so an all-white image gives a null
    // box, read by the cases as nothing drawn.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect pixelsOf(const QImage& img, QRgb colour) {
    // The same union as inkBox but for one exact opaque colour, so anti-aliased edges in other
    // shades are not counted.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

QFont serif(int points) {
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSize(points);
    return f;
}

// 4 px per mm on a 96 dpi screen: X 60 mm lands at 240 px.
CanvasMapping preview4() {
    return CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(4.0f, 96));
}

} // namespace

TEST(PainterCanvas, PreviewTextStandsOnItsLineWithDescent) {
    // At zoom 1 a font keeps its screen size: 30 pt is 40 px.
    const PreviewScale scale = PreviewScale::FromPxPerMm(static_cast<float>(96 / 25.4), 96);
    ASSERT_FLOAT_EQ(scale.Zoom, 1.0f);
    QImage img = whiteImage(700, 300);
    QPainter painter(&img);
    PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale));
    canvas.setFont(serif(30)); // 40 px
    ASSERT_EQ(canvas.deviceFont().pixelSize(), 40);
    canvas.TextLeft(20, QStringLiteral("НН"), 50);
    painter.end();

    // Measured with the image as device, so the metrics use its 96 dpi.
    const QFontMetricsF fm(canvas.deviceFont(), &img);
    const double bottom = scale.PxY(50);
    const QRect ink = inkBox(img);
    // "Н" has no descender: its ink ends on the baseline, a descent above the cell's bottom.
    EXPECT_NEAR(ink.bottom() + 1, bottom - fm.descent(), 1.0);
    EXPECT_NEAR(ink.left(), scale.PxX(20), 2.0);
    // The ink top is the baseline less the cap height.
    EXPECT_NEAR(ink.top(), bottom - fm.descent() - fm.capHeight(), 1.5);
}

// Each case sets the centre to 77 mm at 4 px/mm. TextCentered centres on its own X (60 mm, 240 px)
// and TextAtCenter on the canvas centre (77 mm, 308 px). TextInLine centres on X 20 plus half of
// length 50, which is 45 mm or 180 px.
TEST(PainterCanvas, CentredTextsCentreOnTheirPoint) {
    struct Case {
        const char* what;
        void (*draw)(MmCanvas&);
        double centrePx;
    } cases[] = {
        {"TextCentered", [](MmCanvas& c) { c.TextCentered(60, QStringLiteral("НОН"), 30); }, 240},
        {"TextAtCenter", [](MmCanvas& c) { c.TextAtCenter(QStringLiteral("НОН"), 30); }, 4 * 77},
        {"TextInLine",
         [](MmCanvas& c) {
             c.TextInLine(TLineGeom{20, 50, 30}, QStringLiteral("НОН"));
         },
         180},
    };
    for (const auto& c : cases) {
        QImage img = whiteImage(600, 200);
        QPainter painter(&img);
        PainterCanvas canvas(painter, preview4());
        canvas.setCenterXmm(77);
        canvas.setFont(serif(20));
        c.draw(canvas);
        painter.end();
        const QRect ink = inkBox(img);
        // ink.right() is inclusive, hence the +1 before halving.
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, c.centrePx, 2.0) << c.what;
    }
}

TEST(PainterCanvas, ErasesFillTheTextBoxWithTwoSpacesOnThePreviewOnly) {
    for (const TRenderTarget target : {rtPreview, rtPrinter}) {
        for (const QString& text : {QStringLiteral("Ліцей № 5"), QString()}) {
            QImage img = whiteImage(600, 200);
            QPainter painter(&img);
            CanvasMapping m = preview4();
            m.Target = target;
            PainterCanvas canvas(painter, m);
            canvas.setFont(serif(12));
            canvas.setBrush(QBrush(Qt::red));
            // The erase box is measured on the string from TextPlacement::EraseText, which has
            // width even for empty text.
            const QString t = TextPlacement::EraseText(text);
            const int wt = static_cast<int>(std::ceil(canvas.TextWidth(t)));
            const int ht = static_cast<int>(std::ceil(canvas.TextHeight(t)));
            canvas.EraseTextCentered(70, text, 40);
            painter.end();
            const QRect red = pixelsOf(img, qRgb(255, 0, 0));
            if (target == rtPrinter) {
                EXPECT_TRUE(red.isNull()) << "the printer page stays untouched";
                continue;
            }
            ASSERT_GT(wt, 0) << "two spaces still have a width";
            // The box is centred on X 70 mm (280 px), with its bottom on Y 40 mm (160 px).
            const int left = static_cast<int>(std::nearbyint(280 - wt / 2));
            EXPECT_EQ(red, QRect(left, 160 - ht, wt, ht)) << text.toStdString();
        }
    }
}

TEST(PainterCanvas, EraseLeftAndBandReplacePixelsWithTheBrush) {
    QImage img = whiteImage(400, 200);
    img.fill(Qt::blue);
    QPainter painter(&img);
    PainterCanvas canvas(painter, preview4());
    canvas.setFont(serif(12));
    // A transparent brush shows only if the erase replaces pixels; blended over blue it would
    // leave them blue.
    canvas.setBrush(QBrush(Qt::transparent));
    const int lh = static_cast<int>(std::ceil(canvas.TextHeight(QStringLiteral("l"))));
    // EraseBand covers X 10 to 60 mm (40 to 240 px), one text line high above Y 20 mm (80 px).
    // EraseTextLeft starts at 40 px, is as wide as "abc" plus two spaces, and has its bottom at
    // 160 px.
    canvas.EraseBand(10, 60, 20);
    canvas.EraseTextLeft(10, QStringLiteral("abc"), 40);
    const int wt = static_cast<int>(std::ceil(canvas.TextWidth(QStringLiteral("abc  "))));
    painter.end();
    EXPECT_EQ(pixelsOf(img, qRgba(0, 0, 0, 0)), QRect(40, 80 - lh, 200, lh) | QRect(40, 160 - lh, wt, lh));
}

TEST(PainterCanvas, StrokesOnBothTargets) {
    {
        QImage img = whiteImage(300, 200);
        QPainter painter(&img);
        PainterCanvas canvas(painter, preview4());
        // The segment runs from X 10 to 30 mm at Y 30, so 40 to 120 px on row 120. DrawLineMm
        // takes x1, x2, y1, y2, so (50, 50, 5, 15) is a vertical stroke at 200 px from 20 to 60
        // px. Both ends are inked, as the two pixel checks show.
        canvas.DrawSegment(TLineGeom{10, 20, 30});
        canvas.DrawLineMm(50, 50, 5, 15);
        painter.end();
        EXPECT_EQ(inkBox(img), QRect(QPoint(40, 20), QPoint(200, 120)));
        EXPECT_EQ(img.pixel(80, 120), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(200, 60), qRgb(0, 0, 0));
    }
    {
        // 300 dpi, offset 0.1 in (30 dots), correction 2 mm right: X 10 -> Round(118.11 + 23.62 - 30).
        QImage img = whiteImage(400, 400, 300);
        QPainter painter(&img);
        // The fields are dpi X and Y, offsets in inches and corrections in mm. Y has no
        // correction, so Y 10 mm maps to Round(118.11 - 30) = 88, and X 20 mm maps to Round(236.22
        // + 23.62 - 30) = 230.
        PainterCanvas canvas(painter, CanvasMapping::ForPrinter(PrinterMapping{300, 300, 0.1, 0.1, 2, 0}));
        canvas.MoveToMm(10, 10);
        canvas.LineToMm(20, 10);
        painter.end();
        EXPECT_EQ(inkBox(img), QRect(QPoint(112, 88), QPoint(230, 88)));
    }
}

TEST(PainterCanvas, PrinterTextKeepsItsPointsAtTheDevicesResolution) {
    QImage img = whiteImage(600, 300, 300);
    QPainter painter(&img);
    PainterCanvas canvas(painter, CanvasMapping::ForPrinter(PrinterMapping{300, 300, 0, 0, 0, 0}));
    canvas.setFont(serif(12));
    // 12 pt at 300 dpi is a 50-pixel em; Liberation Serif's cell is 1.107 em.
    EXPECT_NEAR(canvas.TextHeight(QStringLiteral("x")), 50 * 1.107, 0.6);
    canvas.TextLeft(10, QStringLiteral("Н"), 20);
    painter.end();
    // The cell bottom is Y 20 mm in dots, 236. The ink of a letter without a descender ends a
    // descent above it: 0.216 em, or 10.8 px.
    const double bottom = std::nearbyint(20 / 25.4 * 300);
    EXPECT_NEAR(inkBox(img).bottom() + 1, bottom - 50 * 0.216, 1.0);
}

TEST(PainterCanvas, AnUnknownTargetDrawsNothing) {
    QImage img = whiteImage(300, 200);
    QPainter painter(&img);
    CanvasMapping m = preview4();
    // 5 is neither rtPreview nor rtPrinter; every primitive, strokes included, must then leave the
    // image white.
    m.Target = static_cast<TRenderTarget>(5);
    PainterCanvas canvas(painter, m);
    canvas.setBrush(QBrush(Qt::red));
    canvas.TextLeft(10, QStringLiteral("Н"), 20);
    canvas.TextCentered(10, QStringLiteral("Н"), 20);
    canvas.TextAtCenter(QStringLiteral("Н"), 20);
    canvas.TextInLine(TLineGeom{10, 20, 20}, QStringLiteral("Н"));
    canvas.DrawSegment(TLineGeom{10, 20, 20});
    canvas.DrawLineMm(1, 20, 1, 20);
    canvas.MoveToMm(1, 1);
    canvas.LineToMm(20, 20);
    canvas.EraseBand(1, 20, 20);
    canvas.EraseTextLeft(1, QStringLiteral("Н"), 20);
    canvas.EraseTextCentered(10, QStringLiteral("Н"), 20);
    painter.end();
    EXPECT_TRUE(inkBox(img).isNull());
}

TEST(RecordingCanvas, RecordsTextsInMillimetresWithAnchorFontAndPrimitive) {
    RecordingCanvas canvas;
    // Records keep millimetres as passed. TextAtCenter takes X from setCenterXmm (105), and
    // TextInLine centres at 5 plus half of 99, which is 54.5.
    canvas.setCenterXmm(105);
    canvas.setFont(TFontSubjMark());
    canvas.TextLeft(76, QStringLiteral("десять"), 78);
    canvas.TextCentered(40, QStringLiteral("Іваненко"), 30.5);
    canvas.TextAtCenter(QStringLiteral("Ліцей"), 25);
    canvas.setFont(TFontSchool());
    canvas.TextInLine(TLineGeom{5, 99, 60.2}, QStringLiteral("2023"));

    struct Expected {
        const char* text;
        const char* primitive;
        RecordedItem::Anchor anchor;
        double x, y;
        bool italic;
    } expected[] = {
        {"десять", "TextLeft", RecordedItem::Anchor::Left, 76, 78, true},
        {"Іваненко", "TextCentered", RecordedItem::Anchor::Centre, 40, 30.5, true},
        {"Ліцей", "TextAtCenter", RecordedItem::Anchor::Centre, 105, 25, true},
        {"2023", "TextInLine", RecordedItem::Anchor::Centre, 54.5, 60.2, false},
    };
    const auto texts = canvas.texts();
    ASSERT_EQ(texts.size(), std::size(expected));
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& e = expected[i];
        // findText looks an item up by its text. Each found item is checked to be the i-th of
        // items(), so recording keeps drawing order.
        const RecordedItem* item = canvas.findText(QString::fromUtf8(e.text));
        ASSERT_NE(item, nullptr) << e.text;
        EXPECT_EQ(item, &canvas.items()[i]) << "kept in drawing order";
        EXPECT_EQ(item->primitive, QLatin1String(e.primitive));
        EXPECT_EQ(item->anchor, e.anchor) << e.text;
        EXPECT_DOUBLE_EQ(item->Xmm, e.x) << e.text;
        EXPECT_DOUBLE_EQ(item->Ymm, e.y) << e.text;
        EXPECT_EQ(item->font.family(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(item->font.pointSize(), 12) << "the font as set, not zoomed";
        EXPECT_EQ(item->font.italic(), e.italic) << e.text;
    }
    // describe() spells the record out in words, font style included; TFontSubjMark is bold italic
    // here, TFontSchool not italic.
    EXPECT_EQ(
        texts[0].describe(),
        QStringLiteral("«десять» left-anchored at X 76 mm, Y 78 mm, font Times New Roman 12 pt bold italic "
                       "(TextLeft)"));
    EXPECT_EQ(canvas.findText(QStringLiteral("нема")), nullptr);
}

TEST(RecordingCanvas, RecordsStrokesAndErasesAsTheTargetWouldDrawThem) {
    // The third value is outside both rtPreview and rtPrinter, and records nothing.
    for (const TRenderTarget target : {rtPreview, rtPrinter, static_cast<TRenderTarget>(3)}) {
        CanvasMapping m;
        m.Target = target;
        RecordingCanvas canvas(m);
        canvas.DrawSegment(TLineGeom{10, 20, 30.5});
        canvas.DrawLineMm(1, 2, 3, 4);
        // MoveToMm makes no record of its own; the following LineToMm is recorded from the
        // moved-to point.
        canvas.MoveToMm(40, 50);
        canvas.LineToMm(60, 50);
        canvas.EraseBand(10, 60, 20);
        canvas.EraseTextLeft(10, QString(), 20);
        canvas.EraseTextCentered(10, QStringLiteral("x"), 20);
        if (target != rtPreview && target != rtPrinter) {
            EXPECT_TRUE(canvas.items().empty()) << "unknown target";
            continue;
        }
        // Strokes are recorded for both targets, but the three erases only for the preview,
        // matching the printer page that PainterCanvas leaves untouched.
        const size_t strokes = 3;
        ASSERT_EQ(canvas.items().size(), target == rtPreview ? strokes + 3 : strokes) << target;
        const auto& seg = canvas.items()[0];
        // TLineGeom{10, 20, 30.5} ends at 10 + 20 = 30 mm, the second value being a length, at Y
        // 30.5.
        EXPECT_EQ(seg.describe(),
                  QStringLiteral("DrawSegment from X 10 mm, Y 30.5 mm to X 30 mm, Y 30.5 mm"));
        EXPECT_EQ(canvas.items()[1].describe(),
                  QStringLiteral("DrawLineMm from X 1 mm, Y 3 mm to X 2 mm, Y 4 mm"));
        EXPECT_EQ(canvas.items()[2].describe(),
                  QStringLiteral("LineToMm from X 40 mm, Y 50 mm to X 60 mm, Y 50 mm"));
        if (target == rtPreview) {
            EXPECT_EQ(canvas.items()[3].describe(),
                      QStringLiteral("EraseBand from X 10 mm to X 60 mm at Y 20 mm"));
            EXPECT_EQ(canvas.items()[4].primitive, QStringLiteral("EraseTextLeft"));
            EXPECT_EQ(canvas.items()[4].text, QString());
            EXPECT_EQ(canvas.items()[5].anchor, RecordedItem::Anchor::Centre);
        }
    }
}

TEST(RecordingCanvas, MeasuresLikeItsTarget) {
    QFont f = serif(12);
    RecordingCanvas onPreview(
        CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(static_cast<float>(96 / 25.4), 96)));
    RecordingCanvas onPrinter(CanvasMapping::ForPrinter(PrinterMapping{1200, 1200, 0, 0, 0, 0}));
    onPreview.setFont(f);
    onPrinter.setFont(f);
    // The same text covers the same millimetres on both, give or take the screen's hinting.
    const QString text = QStringLiteral("Українська література");
    // Dividing by pixels per millimetre (96/25.4 and 1200/25.4) turns each width back into
    // millimetres.
    const double previewMm = onPreview.TextWidth(text) / (96 / 25.4);
    const double printerMm = onPrinter.TextWidth(text) / (1200 / 25.4);
    EXPECT_NEAR(previewMm, printerMm, 0.03 * printerMm);
    // 12 pt at 1200 dpi is a 200-pixel em, times the 1.107 em cell.
    EXPECT_NEAR(onPrinter.TextHeight(text), 200 * 1.107, 1.0);
}
