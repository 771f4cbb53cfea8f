/*
 * Checks how millimetre positions become device coordinates and how text and erase boxes are
 * placed on them. PrinterMapping maps millimetres to dots from the printable corner, adding
 * per-axis corrections, and PreviewScale maps them to pixels, rounding halves to even.
 * CanvasMapping chooses between them by its target. The TextPlacement tests trace where a half
 * length is rounded and where it is not, and that the printer or an unknown target gives no result
 * where none applies.
 */
#include "render/TextPlacement.h"
#include "render/CanvasMapping.h"

#include <gtest/gtest.h>

namespace {

CanvasMapping preview(float pxPerMm) {
    return CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(pxPerMm, 96));
}

CanvasMapping printer(int dpi, double offLeft, double offTop, float xcorr, float ycorr) {
    return CanvasMapping::ForPrinter(PrinterMapping{dpi, dpi, offLeft, offTop, xcorr, ycorr});
}

// Casting 2 to TRenderTarget gives a mapping that IsValid rejects; every placement and point
// mapping through it returns nothing.
CanvasMapping unknownTarget() {
    CanvasMapping m = preview(4);
    m.Target = static_cast<TRenderTarget>(2);
    return m;
}

} // namespace

TEST(PrinterMapping, MapsMillimetresToDotsFromThePrintableCorner) {
    struct Case {
        int dpi;
        double offLeft, offTop;
        float xcorr, ycorr;
        double x, y;
        int devX, devY;
    } cases[] = {
        {600, 0.25, 0.2, 0, 0, 10, 10, 86, 116},         // Round((10/25.4 - 0.25) * 600) = 86
        {600, 0.25, 0.2, 1.5f, -0.5f, 10, 10, 122, 104}, // corrections move right and up
        {600, 0.25, 0.2, -4, -4, 2, 1, -197, -191},      // left of the printable area: negative
        {1200, 0, 0, 0, 0, 25.4, 12.7, 1200, 600},
    };
    // Case two: (11.5/25.4 - 0.25) * 600 = 121.65 gives 122, and (9.5/25.4 - 0.2) * 600 = 104.4
    // gives 104, so each correction is added to the millimetres before the offset is taken off.
    for (const auto& c : cases) {
        const PrinterMapping m{c.dpi, c.dpi, c.offLeft, c.offTop, c.xcorr, c.ycorr};
        EXPECT_EQ(m.PX(c.x), c.devX) << c.x << " mm, Xcorr " << c.xcorr;
        EXPECT_EQ(m.PY(c.y), c.devY) << c.y << " mm, Ycorr " << c.ycorr;
        EXPECT_EQ(m.MmToPrinterX(c.x + double(c.xcorr)), c.devX);
    }
}

TEST(PrinterMapping, OffsetFromDeviceRectangles) {
    // 600 × 300 dpi; the printable area starts 100 dots right and 41.5 dots down.
    const PrinterMapping m =
        PrinterMapping::FromDevice(600, 300, QRectF(0, 0, 4960, 1748), QRectF(100, 41.5, 4760, 1660), 1, 2);
    EXPECT_DOUBLE_EQ(m.PrinterOffsetLeft, 100.0 / 600);
    EXPECT_DOUBLE_EQ(m.PrinterOffsetTop, 41.5 / 300);
    EXPECT_EQ(m.PrinterDpiY, 300);
    EXPECT_EQ(m.Xcorr, 1.0f);
    EXPECT_EQ(m.Ycorr, 2.0f);
    // PX adds the Xcorr of 1 mm before mapping, so PX(0) lands where 1 mm does uncorrected.
    EXPECT_EQ(m.PX(0), m.MmToPrinterX(1));
}

TEST(PreviewMapping, RoundsHalvesToEven) {
    const PreviewScale s = PreviewScale::FromPxPerMm(3.5f, 96);
    EXPECT_EQ(s.PxX(1), 4);   // 3.5
    EXPECT_EQ(s.PxX(3), 10);  // 10.5
    EXPECT_EQ(s.PxY(0.5), 2); // 1.75
    EXPECT_EQ(s.PxY(5), 18);  // 17.5
}

TEST(TextPlacement, TextOnThePreview) {
    struct Case {
        const char* what;
        float pxPerMm;
        int X;
        double Y, W, H;
        double left, top;
    } leftCases[] = {
        {"left at px(X)", 4, 10, 20, 50, 18.5, 40, 61.5},
        {"px(3) at 3.5 px/mm is 10", 3.5f, 3, 20, 50, 18, 10, 52},
    };
    for (const auto& c : leftCases) {
        // TextLeft puts the left edge at the rounded px(X) and the top at px(Y) - H without
        // rounding: 20 * 4 = 80, minus 18.5, is 61.5.
        const auto p = TextPlacement::TextLeft(preview(c.pxPerMm), c.X, c.Y, c.W, c.H);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(*p, QPointF(c.left, c.top)) << c.what;
    }
    Case centred[] = {
        {"W 100 at X 105, 4 px/mm", 4, 105, 20, 100, 18, 370, 62},
        {"real halving 369.5 goes to 370", 4, 105, 20, 101, 18, 370, 62},
        {"real halving 368.5 goes to 368", 4, 105, 20, 103, 18, 368, 62},
    };
    for (const auto& c : centred) {
        // TextCentered takes W / 2 from px(X) = 420 before its single rounding; the top is px(20)
        // - 18 = 62.
        const auto p = TextPlacement::TextCentered(preview(c.pxPerMm), c.X, c.Y, c.W, c.H);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(*p, QPointF(c.left, c.top)) << c.what;
    }
    // 5 * 4 + 98 * 4 / 2 - 60 / 2 = 186; the half length in pixels is not rounded on its own.
    const auto inLine = TextPlacement::TextInLine(preview(4), TLineGeom{5, 98, 30.25}, 60, 20);
    ASSERT_TRUE(inLine);
    EXPECT_EQ(*inLine, QPointF(186, 101));
    const auto odd = TextPlacement::TextInLine(preview(3.5f), TLineGeom{5, 7, 10}, 0, 0);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->x(), 30); // 17.5 + 12.25 = 29.75
}

TEST(TextPlacement, TextOnThePrinter) {
    const CanvasMapping m = printer(600, 0.25, 0.2, 0, 0);
    struct Case {
        const char* what;
        int X;
        double W;
        double left;
    } centred[] = {
        {"W 0", 10, 0, 86},
        {"half of 101 rounds to 50", 10, 101, 36},
        {"half of 103 rounds to 52", 10, 103, 34},
    };
    for (const auto& c : centred) {
        // On the printer the half width is rounded to even before it is taken from PX(10) = 86, so
        // 101 gives 86 - 50 = 36; the top, PY(10) - H, stays unrounded.
        const auto p = TextPlacement::TextCentered(m, c.X, 10, c.W, 20.25);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(*p, QPointF(c.left, 116 - 20.25)) << c.what;
    }
    const auto left = TextPlacement::TextLeft(printer(600, 0.25, 0.2, 1.5f, -0.5f), 10, 10, 77, 30);
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, QPointF(122, 104 - 30));
}

TEST(TextPlacement, TextInLineOnThePrinterCentresOnTheLineWithoutTheOffsetInTheHalfLength) {
    // A line at X 5, length 98: the centre is 54 mm plus the correction. The two roundings may
    // split it one dot from a direct mapping of 54 mm, never by the printable offset (150 dots).
    struct Case {
        float xcorr;
        int expected;
    } cases[] = {{0, 1125}, {0.5f, 1137}, {-1.25f, 1096}, {3, 1196}};
    for (const auto& c : cases) {
        const CanvasMapping m = printer(600, 0.25, 0.2, c.xcorr, 0);
        // The start and the half length are rounded apart: PX(5) is Round(-31.9) = -32 and 49 mm
        // is 1157.48 dots, giving 1157, so 1125, where mapping 54 mm directly gives 1125.6 and so
        // 1126.
        const auto p = TextPlacement::TextInLine(m, TLineGeom{5, 98, 40}, 0, 0);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->x(), c.expected) << "Xcorr " << c.xcorr;
        EXPECT_NEAR(p->x(), m.Printer.MmToPrinterX(54 + double(c.xcorr)), 1) << "Xcorr " << c.xcorr;
        const auto wide = TextPlacement::TextInLine(m, TLineGeom{5, 98, 40}, 301, 0);
        // With W 301, 1157.48 - 150.5 = 1006.98 rounds to 1007, and -32 + 1007 = 975, exactly 150
        // dots left of 1125.
        EXPECT_EQ(wide->x(), c.expected - 150) << "W 301 takes Round(half length - 150.5)";
    }
}

TEST(TextPlacement, EraseBoxesOnThePreview) {
    using TextPlacement::DeviceBox;
    const CanvasMapping m = preview(4);
    // An erase box is left, top, right, bottom in pixels: px(10) = 40, px(20) - 19 = 61, 40 + 57 =
    // 97 and px(20) = 80.
    EXPECT_EQ(TextPlacement::EraseTextLeft(m, 10, 20, 57, 19), (DeviceBox{40, 61, 97, 80}));
    // Integer halving: 420 - 103 / 2 = 369 where the text primitives would take 368.5 -> 368.
    EXPECT_EQ(TextPlacement::EraseTextCentered(m, 105, 20, 103, 19), (DeviceBox{369, 61, 472, 80}));
    // px(3) is 10 and the integer half of 57 is 28, so the box starts at -18, left of the canvas,
    // and ends at -18 + 57 = 39.
    EXPECT_EQ(TextPlacement::EraseTextCentered(preview(3.5f), 3, 20, 57, 19), (DeviceBox{-18, 51, 39, 70}));
    // EraseBand spans from px(10) = 40 to px(60) = 240; its second argument is an X, not a width.
    EXPECT_EQ(TextPlacement::EraseBand(m, 10, 60, 20, 19), (DeviceBox{40, 61, 240, 80}));
    // EraseText appends two spaces, so even an empty text gives a two-space string.
    EXPECT_EQ(TextPlacement::EraseText(QString()), QStringLiteral("  "));
    EXPECT_EQ(TextPlacement::EraseText(QStringLiteral("Ліцей")), QStringLiteral("Ліцей  "));
}

TEST(TextPlacement, NothingOnThePrinterForErasesAndNothingAnywhereForAnUnknownTarget) {
    const CanvasMapping p = printer(600, 0.25, 0.2, 0, 0);
    EXPECT_FALSE(TextPlacement::EraseTextLeft(p, 10, 20, 57, 19));
    EXPECT_FALSE(TextPlacement::EraseTextCentered(p, 10, 20, 57, 19));
    EXPECT_FALSE(TextPlacement::EraseBand(p, 10, 60, 20, 19));

    const CanvasMapping u = unknownTarget();
    EXPECT_FALSE(u.IsValid());
    EXPECT_FALSE(TextPlacement::TextLeft(u, 10, 20, 5, 5));
    EXPECT_FALSE(TextPlacement::TextCentered(u, 10, 20, 5, 5));
    EXPECT_FALSE(TextPlacement::TextInLine(u, TLineGeom{1, 2, 3}, 5, 5));
    EXPECT_FALSE(TextPlacement::EraseTextLeft(u, 10, 20, 57, 19));
    EXPECT_FALSE(u.PointToDevice(1, 1));
}

TEST(CanvasMapping, StrokePointsUseTheTargetsMapping) {
    // PointToDevice rounds as the text does: 3 * 3.5 = 10.5 goes to 10 and 0.5 * 3.5 = 1.75 to 2,
    // while on the printer it matches PX(10) and PY(10) with their corrections.
    EXPECT_EQ(preview(3.5f).PointToDevice(3, 0.5), QPoint(10, 2));
    EXPECT_EQ(printer(600, 0.25, 0.2, 1.5f, -0.5f).PointToDevice(10, 10), QPoint(122, 104));
}
