/*
 * Checks the spread drawing as a whole. It covers turning every print group off, which leaves only
 * the averages, the half-up one-decimal number format, and a real paint through PainterCanvas onto
 * an image.
 */
#include "SpreadScene.h"
#include "render/PainterCanvas.h"
#include "support/LocaleGuard.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace spread_scene;

// The averages are not one of the nine groups, so they still draw when ShowAvg9 is on. No other
// item of any kind is recorded, and the state, hint and marker effects keep their earlier values.
TEST(SpreadData, EveryGroupOffDrawsNothingButTheAverages) {
    for (const bool averages : {false, true}) {
        SCOPED_TRACE(averages ? "averages on" : "averages off");
        LocaleGuard locale("uk_UA");
        SpreadScene s;
        s.options.Groups = PrintGroups{false, false, false, false, false, false, false, false, false};
        s.options.ShowAvg9 = averages;
        s.pupil.Average12 = QStringLiteral("10.5");
        s.effects.DpaState = DpaStates::FreeText;
        s.draw();
        const std::vector<Item> expected =
            averages ? std::vector<Item>{{107, 138, U("Середній бал свідоцтва")}, {176, 138, U("10,5")}}
                     : std::vector<Item>{};
        EXPECT_EQ(Show(s.texts()), Show(expected));
        EXPECT_EQ(s.canvas.items().size(), expected.size());
        EXPECT_EQ(s.effects.DpaState, DpaStates::FreeText);
        EXPECT_FALSE(s.effects.DataHint.has_value());
        EXPECT_TRUE(s.effects.MarkerVisible.isEmpty());
    }
}

// The expected texts match cutting to `precision` significant digits and then rounding half away
// from zero: 123.45 at 3 gives 123.0, 10.35 gives 10.4 and −10.25 gives −10.3.
TEST(SpreadNumbers, FixedOneDecimalRoundsTheTypedNumberHalfUp) {
    LocaleGuard locale("en_US");
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {10.5, 3, "10.5"},    {10.35, 3, "10.4"},   {10.25, 3, "10.3"}, {10.45, 3, "10.5"},
        {10.46, 3, "10.5"},   {9.95, 3, "10.0"},    {0.05, 3, "0.1"},   {0.06, 3, "0.1"},
        {185.55, 5, "185.6"}, {199.95, 5, "200.0"}, {12, 3, "12.0"},    {123.45, 3, "123.0"},
        {-10.25, 3, "-10.3"}, {8.45, 3, "8.5"},     {10.65, 3, "10.7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadNumbers::FixedOneDecimal(c.value, c.precision), QString::fromLatin1(c.text))
            << c.value << " precision " << c.precision;
}

TEST(SpreadData, DrawsOntoThePreviewImage) {
    // 4 px per mm: the series "ВК" has its left end at 31 mm = 124 px and its cell's bottom on
    // 22 mm = 88 px.
    SpreadScene s;
    s.options.Groups = PrintGroups{};
    s.options.Groups.FIO = s.options.Groups.SchoolName = s.options.Groups.Marks = s.options.Groups.DPAMarks =
        false;
    // 840 × 592 px at 4 px per mm is the 210 × 148 mm page; 3780 dots per metre is about 96 dpi.
    QImage img(840, 592, QImage::Format_ARGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    {
        QPainter painter(&img);
        PainterCanvas canvas(painter, CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(4.0f, 96)));
        const SupplementInput in{s.layout, s.sheet, &s.pupil, true, s.shared, s.fonts, s.options};
        DrawSpreadData(canvas, in, s.effects);
    }
    // Bounding box of every non-white pixel.
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    // Series and number only: ink from the series' left end to the number's, on one text line.
    ASSERT_FALSE(ink.isEmpty());
    // Within 3 px of 31 mm × 4.
    EXPECT_NEAR(ink.left(), 124, 3);
    EXPECT_LE(ink.bottom(), 88);
    EXPECT_GE(ink.bottom(), 80);
    // The ink must reach past 48 mm × 4 = 192 px, so the number drawn after the series is inked
    // too.
    EXPECT_GT(ink.right(), 48 * 4);
}
