/*
 * Checks how the preview fits a 210 × 148 mm page into a client area, with a 2 px left and top
 * margin at 96 dpi. It also checks the scale and zoom that follow from the fit, the zoom caption,
 * and how point sizes become zoomed screen pixels on the canvas. The last test covers the range
 * that zoom steps move in. The panel keeps the page's aspect, so one pixels-per-millimetre value
 * serves both axes.
 */
#include "render/PreviewFit.h"
#include "render/MmCanvas.h"
#include "render/PreviewZoom.h"
#include "render/RecordingCanvas.h"

#include <gtest/gtest.h>

// The room is the client size minus twice the margin minus 10. For 1000 × 532 that is 986 × 518,
// which is wider than the page, so the height rules: 518 / 148 = 3.5 px per mm, and the width is
// 210 × 3.5 = 735. For 600 × 900 the width rules: 586 px over 210 mm, so 148 mm comes to 413 px.
TEST(PreviewFit, FitsByHeightOrByWidth) {
    struct Case {
        const char* what;
        int cw, ch;
        int outerW, outerH;
    } cases[] = {
        {"wide box: height minus 2 x top minus 10", 1000, 532, 735, 518},
        {"wide box", 1000, 548, 758, 534},
        {"tall box: width minus 2 x left minus 10", 600, 900, 586, 413},
        // 1050/740 is 210/148 exactly, but the aspect held as a float is a hair larger.
        {"exact aspect goes by width", 1050, 740, 1036, 730},
    };
    for (const auto& c : cases) {
        const auto fit = ComputePreviewFit(c.cw, c.ch, 2, 2, 210, 148, 96);
        ASSERT_TRUE(fit) << c.what;
        EXPECT_EQ(fit->PanelOuterWidth, c.outerW) << c.what;
        EXPECT_EQ(fit->PanelOuterHeight, c.outerH) << c.what;
        EXPECT_FLOAT_EQ(fit->Scale.PxPerMmX, static_cast<float>(c.outerH) / 148.0f) << c.what;
        // X and Y must be the very same number, not merely close.
        EXPECT_EQ(fit->Scale.PxPerMmX, fit->Scale.PxPerMmY) << c.what;
    }
}

TEST(PreviewFit, FiveHundredEighteenPixelsIsThreeAndAHalfPerMillimetre) {
    const auto fit = ComputePreviewFit(1000, 532, 2, 2, 210, 148, 96);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->Scale.PxPerMmX, 3.5f);
    EXPECT_EQ(fit->Scale.PxPerMmY, 3.5f);
    // Zoom is the fitted scale over the 96 dpi scale: 3.5 × 25.4 / 96 = 0.92604, shown as 93%.
    EXPECT_FLOAT_EQ(fit->Scale.Zoom, 0.9260416f);

    const ScaleView v = ComputeScaleView(fit->Scale, 210, 148);
    EXPECT_EQ(v.PanelClientWidth, 735);
    EXPECT_EQ(v.PanelClientHeight, 518);
    EXPECT_EQ(v.ZoomText, QStringLiteral("Масштаб 93%"));
    EXPECT_EQ(v.ZoomPosition, 93);
    EXPECT_EQ(v.DpaFontSize, 11); // 11.11
    EXPECT_EQ(v.DpaWidth, 343);   // 342.64
    EXPECT_EQ(v.DpaHeight, 97);   // 97.23
}

// No fit comes back for a page with no width or height, a client with no height, or a client whose
// 12 px are used up by the margins and the 10 px (12 − 14 < 0).
TEST(PreviewFit, EmptyPageOrRoomLeavesTheScale) {
    EXPECT_FALSE(ComputePreviewFit(1000, 532, 2, 2, 0, 148, 96));
    EXPECT_FALSE(ComputePreviewFit(1000, 532, 2, 2, 210, 0, 96));
    EXPECT_FALSE(ComputePreviewFit(1000, 0, 2, 2, 210, 148, 96));
    EXPECT_FALSE(ComputePreviewFit(1000, 12, 2, 2, 210, 148, 96));
}

TEST(PreviewFit, ZoomText) {
    EXPECT_EQ(ZoomText(0.87f), QStringLiteral("Масштаб 87%"));
    EXPECT_EQ(ZoomText(1.5f), QStringLiteral("Масштаб 150%"));
    EXPECT_EQ(ZoomText(0.125f), QStringLiteral("Масштаб 12%")); // 12.5 exactly: to even
}

// The initial zoom is 1.5 times the device scale, 96 × 1.5 / 25.4 ≈ 5.67 px per mm, and a
// default-constructed scale must equal it.
TEST(PreviewScale, StartsAtOneAndAHalf) {
    const PreviewScale s = PreviewScale::Initial(96);
    EXPECT_EQ(s.Zoom, 1.5f);
    EXPECT_FLOAT_EQ(s.PxPerMmX, 96 * 1.5f / 25.4f);
    EXPECT_EQ(s.PxPerMmX, s.PxPerMmY);
    const PreviewScale d;
    EXPECT_EQ(d.PxPerMmX, s.PxPerMmX);
    EXPECT_EQ(d.Zoom, s.Zoom);
}

// Points become pixels at dpi / 72 (12 pt × 96 / 72 = 16 px), then the zoom multiplies them. Both
// steps round half to even, as 8.5 → 8 shows, and the zoomed size is held to at least 1 px.
TEST(PreviewFontScaling, PointsToScreenPixelsThenZoomed) {
    struct Case {
        double points;
        int dpi;
        float zoom;
        int screenPx;
        int zoomedPx;
        const char* note;
    } cases[] = {
        {12, 96, 1, 16, 16, "12 pt is 16 px at 96 dpi"},
        {12, 96, 0.5f, 16, 8, "and 8 px at zoom 0.5"},
        {11, 96, 1, 15, 15, "14.67 px"},
        {13, 96, 0.5f, 17, 8, "8.5 px goes to even"},
        {15, 96, 0.5f, 20, 10, "exact"},
        {12, 120, 1, 20, 20, "120 dpi"},
        {11, 120, 1, 18, 18, "18.33 px"},
        {12, 96, 0.9260416f, 16, 15, "14.82 px at the fitted zoom"},
        {12, 96, 0.01f, 16, 1, "a font never goes below one pixel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenFontPixelSize(c.points, c.dpi), c.screenPx) << c.note;
        EXPECT_EQ(ZoomedPixelSize(c.screenPx, c.zoom), c.zoomedPx) << c.note;
    }
}

// The canvas keeps the font as it was set and derives a device font from it. On the preview the
// pixel size is the screen size times the zoom. On the printer the point size stays and no pixel
// size is set, which Qt reports as -1.
TEST(PreviewFontScaling, TheCanvasZoomsOnThePreviewOnly) {
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSize(12);
    f.setBold(true);

    RecordingCanvas previewCanvas(
        CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(96 / 25.4f * 0.5f, 96)));
    previewCanvas.setFont(f);
    EXPECT_EQ(previewCanvas.deviceFont().pixelSize(), 8);
    EXPECT_TRUE(previewCanvas.deviceFont().bold());
    EXPECT_EQ(previewCanvas.font(), f) << "the canvas keeps the font as given";
    previewCanvas.setFont(previewCanvas.font());
    EXPECT_EQ(previewCanvas.deviceFont().pixelSize(), 8) << "setting the font again must not zoom twice";

    QFont imitation = f;
    imitation.setPixelSize(14);
    RecordingCanvas fitted(CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(3.5f, 96)));
    fitted.setFont(imitation);
    EXPECT_EQ(fitted.deviceFont().pixelSize(), 13); // 14 * 0.926 = 12.96

    RecordingCanvas printerCanvas(CanvasMapping::ForPrinter(PrinterMapping{}));
    printerCanvas.setFont(f);
    EXPECT_EQ(printerCanvas.deviceFont().pointSize(), 12);
    EXPECT_EQ(printerCanvas.deviceFont().pixelSize(), -1);
}

// A step moves by `step` percent and is clamped into the range. The top is 150% unless the fit
// lies above it: at fit 167, stepping up from 167 stays at 167 and 400 clamps to 167, while at fit
// 93, stepping 145 by 10 stops at 150. Steps down stop at 15% in every case shown.
TEST(PreviewZoom, TheFitStaysReachableAndZoomingInNeverShrinks) {
    struct Case {
        int fit;
        int current, step;
        int next;
    } cases[] = {
        {93, 93, 10, 103},   {93, 145, 10, 150},   {93, 20, -10, 15},  {167, 167, 10, 167},
        {167, 160, 10, 167}, {167, 167, -10, 157}, {167, 15, -10, 15}, {10, 15, -10, 15},
    };
    for (const Case& c : cases) {
        const ZoomRange range = ZoomRange::AroundFit(c.fit);
        EXPECT_EQ(range.Stepped(c.current, c.step), c.next) << c.fit << " " << c.current << " " << c.step;
        EXPECT_LE(range.Min, range.Fit);
        EXPECT_GE(range.Max, range.Fit) << "the fit is always within reach";
    }
    EXPECT_EQ(ZoomRange::AroundFit(93).Max, 150);
    EXPECT_EQ(ZoomRange::AroundFit(167).Clamped(400), 167);
}
