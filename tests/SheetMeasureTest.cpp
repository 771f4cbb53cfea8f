#include "calibrate/SheetMeasure.h"
#include "support/ScannedSheet.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct ScanCase {
    const char* name;
    int dpi; // 0: a photo
    double angle;
    int quarterTurns;
    bool mirrored;
    double shiftX, shiftY;
    bool cross2Only;
    TestSheetFace face;
    int background;
    double blur, noise;
    int jpeg;
    double tolerance; // mm
};

ScannedSheet::Shot ShotOf(const ScanCase& c) {
    ScannedSheet::Shot shot =
        c.dpi > 0 ? ScannedSheet::Scan(c.dpi, c.angle, c.quarterTurns)
                  : ScannedSheet::Photo(c.quarterTurns ? 4000 : 3000, c.quarterTurns ? 3000 : 2250, c.angle);
    shot.mirrored = c.mirrored;
    if (c.dpi > 0) {
        shot.background = c.background;
        shot.blurPx = c.blur;
        shot.noise = c.noise;
        shot.jpegQuality = c.jpeg;
        shot.unevenLight = 0.1;
    }
    return shot;
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

// Every distance within a tenth of a millimetre on scans of 300 dpi and more, two tenths at 150 dpi,
// three on slanted photos; turned, mirrored and upside-down images read the right way round.
TEST(SheetMeasure, DistancesOfGeneratedScansAndPhotos) {
    const auto S = TestSheetFace::Spread, B = TestSheetFace::Back;
    const ScanCase cases[] = {
        {"300 dpi upright on the bed", 300, 0.0, 1, false, 0.0, 0.0, false, S, 40, 0.8, 3, 0, 0.1},
        {"300 dpi turned, light lid, JPEG", 300, 2.5, 1, false, 3.2, -1.7, false, S, 190, 1.0, 4, 90, 0.1},
        {"300 dpi turned the other way, mark 2 only", 300, -3.0, 3, false, 6.0, 6.0, true, S, 40, 0.8, 3, 0,
         0.1},
        {"300 dpi mirrored", 300, 1.0, 1, true, -2.4, 4.1, false, S, 60, 0.8, 3, 95, 0.1},
        {"300 dpi upside down", 300, 0.5, 2, false, 0.7, -5.9, false, S, 40, 1.2, 5, 75, 0.1},
        {"600 dpi, the back's sheet", 600, 1.5, 1, false, 1.1, 0.6, false, B, 40, 1.5, 3, 0, 0.1},
        {"150 dpi, JPEG 60", 150, 2.0, 1, false, 4.5, -3.3, false, S, 40, 0.7, 4, 60, 0.2},
        {"150 dpi, light lid", 150, -1.0, 1, false, -5.5, 2.0, false, S, 190, 0.6, 3, 0, 0.2},
        // The instructions come near mark 1's place, which this sheet leaves empty.
        {"150 dpi, mark 2 only, shifted far up and left", 150, 0.8, 3, false, -5.4, -6.0, true, S, 40, 0.7, 3,
         80, 0.2},
        {"photo, 12 megapixels, slanted 15 degrees", 0, 15.0, 1, false, 2.0, -1.0, false, S, 0, 0, 0, 0, 0.3},
        {"photo, slanted 8 degrees, mark 2 only", 0, 8.0, 0, false, -3.0, 5.0, true, B, 0, 0, 0, 0, 0.3},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScannedSheet::Printed printed = ScannedSheet::Print(c.shiftX, c.shiftY, c.cross2Only, c.face);
        const QImage image = ScannedSheet::Take(printed, ShotOf(c));
        const SheetMeasure::Result r = SheetMeasure::Measure(image);
        ASSERT_TRUE(r.measured()) << r.refusal.toStdString();
        EXPECT_NEAR(r.mark2.x(), printed.mark2.x(), c.tolerance);
        EXPECT_NEAR(r.mark2.y(), printed.mark2.y(), c.tolerance);
        ASSERT_EQ(r.mark1.has_value(), printed.mark1.has_value());
        if (r.mark1) {
            EXPECT_NEAR(r.mark1->x(), printed.mark1->x(), c.tolerance);
            EXPECT_NEAR(r.mark1->y(), printed.mark1->y(), c.tolerance);
        }
        EXPECT_EQ(r.face, c.face);
        std::printf("[ %s ] mark 2 off by %.3f, %.3f mm", c.name, r.mark2.x() - printed.mark2.x(),
                    r.mark2.y() - printed.mark2.y());
        if (r.mark1)
            std::printf("; mark 1 by %.3f, %.3f mm", r.mark1->x() - printed.mark1->x(),
                        r.mark1->y() - printed.mark1->y());
        std::printf("\n");
    }
}

// What cannot be measured with confidence is refused with what to do, never guessed.
TEST(SheetMeasure, RefusesWhatItCannotMeasure) {
    ScannedSheet::Printed cut = ScannedSheet::Print(1, 1);
    ScannedSheet::CutMark2(cut, 4);
    ScannedSheet::Shot onWhite = ScannedSheet::Scan(150, 1.0, 1);
    onWhite.background = 235;
    onWhite.noise = 3;
    ScannedSheet::Shot atTheGlassEdge = ScannedSheet::Scan(150, 0.0, 1);
    atTheGlassEdge.paper.translate(-atTheGlassEdge.paper.boundingRect().topLeft());
    ScannedSheet::Shot curled = ScannedSheet::Scan(150, 0.0, 1);
    curled.bendPx = 12;
    const struct {
        const char* name;
        ScannedSheet::Printed printed;
        ScannedSheet::Shot shot;
        const char* reason;
    } cases[] = {
        {"no paper edge against a white lid", ScannedSheet::Print(0, 0), onWhite, "Краї аркуша не знайдено"},
        {"a sheet against the glass's edge", ScannedSheet::Print(0, 0), atTheGlassEdge,
         "Краї аркуша не знайдено"},
        {"a cross cut off", cut, ScannedSheet::Scan(150, 1.0, 1), "Мітку 2 видно не повністю"},
        {"a blank page", ScannedSheet::Blank(), ScannedSheet::Scan(150, 1.0, 1),
         "На аркуші не знайдено тестової розмітки"},
        {"a curled sheet", ScannedSheet::Print(0, 0), curled, "Краї аркуша не прямі"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetMeasure::Result r = SheetMeasure::Measure(ScannedSheet::Take(c.printed, c.shot));
        EXPECT_FALSE(r.measured());
        EXPECT_TRUE(r.refusal.startsWith(QString::fromUtf8(c.reason))) << r.refusal.toStdString();
    }
    EXPECT_FALSE(SheetMeasure::MeasureFile(QStringLiteral("/nonexistent/scan.png")).measured());
}

// A 300-dpi A4 scan within a second of CPU, a 12-megapixel photo within two.
TEST(SheetMeasure, ScansAndPhotosMeasuredQuickly) {
    const ScannedSheet::Printed printed = ScannedSheet::Print(2, 2);
    const struct {
        QImage image;
        double limit;
    } cases[] = {{ScannedSheet::Take(printed, ScannedSheet::Scan(300, 1.0, 1)), 1.0},
                 {ScannedSheet::Take(printed, ScannedSheet::Photo(4000, 3000, 10)), 2.0}};
    for (const auto& c : cases) {
        const std::clock_t start = std::clock();
        const SheetMeasure::Result r = SheetMeasure::Measure(c.image);
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        std::printf("%dx%d measured in %.3f s of CPU\n", c.image.width(), c.image.height(), seconds);
        EXPECT_TRUE(r.measured());
        if (!Sanitized()) {
            EXPECT_LT(seconds, c.limit);
        }
    }
}
