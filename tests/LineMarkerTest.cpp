/*
 * Checks the pure marker rules (pixel geometry, class masks, visibility, tooltip hint, cursor) and
 * the `LineMarker` and `MarkerSet` widgets built on them. A `MarkerSet` makes one child marker for
 * each layout line under a panel. Markers are placed by `ReScale`, follow the model through `Sync`
 * and their setters, and show or hide through the class-mode passes. Each widget test compares the
 * widget with the matching rule function, or with pixels that `Paint` renders.
 */
#include "gui/LineMarker.h"
#include "gui/MarkerSet.h"
#include "layout/Layout.h"
#include "layout/MarkerRules.h"
#include "support/LocaleGuard.h"

#include <QImage>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace MarkerRules;

namespace {

// Every hint ends with this fixed text, so the helper below compares whole hints without repeating
// it.
const QString kHintTail = QStringLiteral(
    " мм <p><p>Для переміщення використовуйте <b>мишу</b> або <b>стрілки</b> клавіатури.<p>Для більш точного "
    "переміщення утримуйте <b>Ctrl</b> разом зі стрілками.");

QString ExpectedHint(const char* x, const char* y) {
    return QStringLiteral("Зліва <b>%1</b> мм;<br>Зверху <b>%2</b>")
               .arg(QLatin1String(x), QString::fromUtf8(y)) +
           kHintTail;
}

// The marker as it paints itself, over a transparent background.
QImage Paint(LineMarker& marker) {
    QImage image(marker.size(), QImage::Format_ARGB32);
    // A transparent fill means any pixel the marker does not paint keeps alpha 0, which
    // `IsTransparent` checks.
    image.fill(Qt::transparent);
    marker.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool IsTransparent(QRgb pixel) {
    return qAlpha(pixel) == 0;
}

} // namespace

// The rectangle is (x·sx, y·sy − 4, length·sx, 9), each product rounded. As every commented case
// shows, halves go to the even neighbour: 17.5 to 18, 10.5 to 10.
TEST(MarkerRules, GeometryAtTwoZooms) {
    struct Case {
        int x;
        double y;
        int length;
        double scale;
        QRect rect;
    } cases[] = {
        {30, 22, 10, 3.5, {105, 73, 35, 9}},
        {30, 22, 10, 4.0, {120, 84, 40, 9}},
        {5, 31, 98, 3.5, {18, 104, 343, 9}}, // 17.5 → 18, 108.5 → 108
        {5, 31, 98, 4.0, {20, 120, 392, 9}},
        {3, 22.1, 7, 3.5, {10, 73, 24, 9}}, // 10.5 → 10, 77.35 → 77, 24.5 → 24
        {3, 22.1, 7, 4.0, {12, 84, 28, 9}}, // 88.4 → 88
        {0, 0.5, 1, 3.0, {0, -2, 3, 9}},    // 1.5 → 2
        {1, 2.5, 5, 3.0, {3, 4, 15, 9}},    // 7.5 → 8
    };
    for (const auto& c : cases) {
        TImgLine line;
        line.X = c.x;
        line.Y = c.y;
        line.Length = c.length;
        // For example, at 3.5 the first case gives 30·3.5 = 105, 22·3.5 − 4 = 73 and 10·3.5 = 35.
        EXPECT_EQ(MarkerGeometry(line, c.scale, c.scale), c.rect) << c.x << " " << c.y << " @" << c.scale;
    }
    // The two axes scale on their own.
    TImgLine line;
    line.X = 10;
    line.Y = 10;
    line.Length = 10;
    // X and length use 2.0 (20 and 20) and Y uses 3.0 (30 − 4 = 26).
    EXPECT_EQ(MarkerGeometry(line, 2.0, 3.0), QRect(20, 26, 20, 9));
}

TEST(MarkerRules, ClassSetsAreBitMasksOverTheOrdinals) {
    // cm9 and cm11 set the same bits on both sides. cm11_Old takes cm9's bit on the front and
    // cm11's on the back.
    EXPECT_EQ(ClassSet(cm9, false), (1u << 1) | (1u << 3));
    EXPECT_EQ(ClassSet(cm9, true), (1u << 1) | (1u << 3));
    EXPECT_EQ(ClassSet(cm11, false), (1u << 2) | (1u << 3));
    EXPECT_EQ(ClassSet(cm11, true), (1u << 2) | (1u << 3));
    EXPECT_EQ(ClassSet(cm11_Old, false), (1u << 1) | (1u << 3));
    EXPECT_EQ(ClassSet(cm11_Old, true), (1u << 2) | (1u << 3));
    for (TClassMode mode : {cm9, cm11, cm11_Old})
        for (bool back : {false, true}) {
            // cnNone and cn11_Old are in no set, whatever the mode or side.
            EXPECT_FALSE(ClassShown(cnNone, mode, back));
            EXPECT_FALSE(ClassShown(cn11_Old, mode, back));
        }
}

TEST(MarkerRules, VisibilityByClassModeSideAndImitation) {
    // The lines of the side in front that stay hidden; every line of the other side is hidden.
    const std::set<QString> spread9 = {"LeftGenderLine11", "GodLine11"};
    const std::set<QString> spread11 = {"LeftGenderLine9", "GodLine9"};
    const std::set<QString> back9 = {"DopAwardLine",          "ZaLine",         "MedalluLine",
                                     "MedalluGenderLine",     "Award11Line",    "DopAward11Line",
                                     "Back11LowerGenderLine", "Director11Line", "RegNum11Line"};
    const std::set<QString> back11 = {
        "Get1Line",      "Get2Line",    "AwardLine",     "DopAwardLine", "Back9LowerGenderLine",
        "Director9Line", "RegNum9Line", "DopAward11Line"};
    struct Case {
        TClassMode mode;
        bool back;
        const std::set<QString>& hidden;
    } cases[] = {
        {cm9, false, spread9}, {cm9, true, back9},         {cm11, false, spread11},
        {cm11, true, back11},  {cm11_Old, false, spread9}, {cm11_Old, true, back11},
    };

    Layout layout;
    QWidget panel;
    MarkerSet markers(layout, &panel);
    for (const auto& c : cases)
        for (bool blank : {true, false}) {
            SCOPED_TRACE(std::string(ClassModes::NameOf(c.mode)) + (c.back ? " back" : " spread") +
                         (blank ? " with blank" : " without blank"));
            // As a rebuild of the imitation runs the passes: all spread hidden, back, then spread.
            markers.ShowSpreadMarkers(false, c.mode);
            markers.ShowBackMarkers(c.mode, c.back, blank);
            markers.ShowSpreadMarkers(blank && !c.back, c.mode);
            for (LineMarker* marker : markers.Markers()) {
                const TImgLine& line = marker->Line();
                // A marker shows only with a blank drawn, on the side in front, and when not
                // listed as hidden. The widget's state must also match the matching rule function.
                const bool expected = blank && line.IsBackSide == c.back && !c.hidden.count(line.Key);
                EXPECT_EQ(!marker->isHidden(), expected) << line.Key.toStdString();
                if (line.IsBackSide)
                    EXPECT_EQ(BackMarkerVisible(line, c.mode, c.back, blank), expected)
                        << line.Key.toStdString();
                else
                    EXPECT_EQ(SpreadMarkerVisible(line, c.mode, blank && !c.back), expected)
                        << line.Key.toStdString();
            }
        }
}

TEST(MarkerRules, DrawingDecidesTheExtraRowsAfterThePasses) {
    Layout layout;
    QWidget panel;
    MarkerSet markers(layout, &panel);
    markers.ShowBackMarkers(cm9, true, true);
    // SetMarkerVisible overrides a pass only until the next pass runs, which hides DopAwardLine
    // again.
    markers.SetMarkerVisible(u"DopAwardLine", true);
    EXPECT_FALSE(markers.Marker(u"DopAwardLine")->isHidden());
    markers.ShowBackMarkers(cm9, true, true);
    EXPECT_TRUE(markers.Marker(u"DopAwardLine")->isHidden());

    markers.ShowSpreadMarkers(true, cm11);
    EXPECT_FALSE(markers.Marker(u"SchoolTopDopLine")->isHidden());
    // The two extra school rows are shown by the spread pass and hidden one by one, while
    // School1Line stays shown.
    markers.SetMarkerVisible(u"SchoolTopDopLine", false);
    markers.SetMarkerVisible(u"SchoolLowDopLine", false);
    EXPECT_TRUE(markers.Marker(u"SchoolTopDopLine")->isHidden());
    EXPECT_TRUE(markers.Marker(u"SchoolLowDopLine")->isHidden());
    EXPECT_FALSE(markers.Marker(u"School1Line")->isHidden());
}

TEST(MarkerRules, HintShowsXAndYWithTheLocaleSeparator) {
    struct Case {
        const char* locale;
        int x;
        double y;
        const char* xText;
        const char* yText;
    } cases[] = {
        {"uk_UA", 30, 22, "30", "22,0"},    {"en_US", 30, 22, "30", "22.0"},
        {"uk_UA", 5, 8, "5", " 8,0"},       {"uk_UA", 120, 21.8, "120", "21,8"},
        {"uk_UA", 14, 22.25, "14", "22,2"}, {"uk_UA", 0, 138, "0", "138,0"},
    };
    for (const auto& c : cases) {
        // The guard sets the locale for the hint call in this iteration only.
        LocaleGuard guard(c.locale);
        EXPECT_EQ(Hint(c.x, c.y), ExpectedHint(c.xText, c.yText)) << c.locale << " " << c.y;
    }
}

TEST(MarkerRules, CursorByKind) {
    EXPECT_EQ(CursorFor(LineKind::Plain), Qt::SizeAllCursor);
    // XLnk lines move only up and down and YLnk lines only sideways, which the cursors show.
    EXPECT_EQ(CursorFor(LineKind::XLnk), Qt::SizeVerCursor);
    EXPECT_EQ(CursorFor(LineKind::YLnk), Qt::SizeHorCursor);

    Layout layout;
    QWidget panel;
    MarkerSet markers(layout, &panel);
    EXPECT_EQ(markers.Marker(u"SeriaLine")->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(markers.Marker(u"Fio2Line")->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(markers.Marker(u"NumberLine")->cursor().shape(), Qt::SizeHorCursor);
}

TEST(LineMarker, SetCreatesTheMarkersAsHiddenChildrenInCatalogueOrder) {
    LocaleGuard guard("uk_UA");
    Layout layout;
    QWidget panel;
    MarkerSet markers(layout, &panel);
    // One marker for each layout line, in the layout's order, each pointing at its own line and
    // named after its key.
    ASSERT_EQ(markers.Markers().size(), 41u);
    for (std::size_t i = 0; i < markers.Markers().size(); ++i) {
        LineMarker* marker = markers.Markers()[i];
        EXPECT_EQ(&marker->Line(), &layout.Lines()[i]);
        EXPECT_EQ(marker->parentWidget(), &panel);
        EXPECT_EQ(marker->objectName(), layout.Lines()[i].Key);
        EXPECT_TRUE(marker->isHidden());
    }
    EXPECT_EQ(panel.findChild<LineMarker*>("DayLine"), markers.Marker(u"DayLine"));
    // An unknown key gives null, not a failure.
    EXPECT_EQ(markers.Marker(u"NoSuchLine"), nullptr);
    EXPECT_EQ(markers.Marker(u"SeriaLine")->toolTip(), ExpectedHint("30", "22,0"));
}

TEST(LineMarker, ReScalePlacesEveryMarkerFromTheModel) {
    Layout layout;
    QWidget panel;
    MarkerSet markers(layout, &panel);
    for (double scale : {3.5, 4.0}) {
        markers.ReScale(scale, scale);
        for (LineMarker* marker : markers.Markers())
            EXPECT_EQ(marker->geometry(), MarkerGeometry(marker->Line(), scale, scale))
                << marker->Line().Key.toStdString() << " @" << scale;
    }
    EXPECT_EQ(markers.Marker(u"Fio1Line")->geometry(), QRect(20, 120, 392, 9));
    // At 4.0, YearLine is at X 63 and Y 132 (528 − 4 = 524) with length 7.
    EXPECT_EQ(markers.Marker(u"YearLine")->geometry(), QRect(252, 524, 28, 9));
}

TEST(LineMarker, SyncFollowsTheLayoutAfterAnApply) {
    LocaleGuard guard("uk_UA");
    Layout layout;
    QWidget panel;
    MarkerSet markers(layout, &panel);
    markers.ReScale(3.5, 3.5);
    // The text boxes are set first, and ApplySettings moves them into the lines. Sync then places
    // the markers again from the lines.
    layout.Fields.SetText("edFio1X", "12");
    layout.Fields.SetText("edFio1Y", "30.4");
    layout.ApplySettings();
    markers.Sync();
    // 12·3.5 = 42 and 30.4·3.5 = 106.4, rounded to 106, minus 4 is 102.
    EXPECT_EQ(markers.Marker(u"Fio1Line")->geometry(), QRect(42, 102, 343, 9)); // 106.4 → 106
    // School2Line is linked to Fio1's X, so it reaches 42 as well.
    EXPECT_EQ(markers.Marker(u"School2Line")->pos(), QPoint(42, 192));
    EXPECT_EQ(markers.Marker(u"Fio1Line")->toolTip(), ExpectedHint("12", "30,4"));
}

TEST(LineMarker, WritesMoveTheMarkerAndRefreshTheHintByTheirRules) {
    Layout layout;
    QWidget panel;
    LineMarker marker(layout.Line(u"SeriaLine"), &panel);
    QString commaHint;
    {
        LocaleGuard guard("uk_UA");
        marker.ReScale(4.0, 4.0);
        // SetX refreshes the hint even when the value does not change, so the hint is set under
        // the uk_UA locale here.
        marker.SetX(30); // unchanged X still refreshes the hint
        commaHint = marker.toolTip();
        EXPECT_EQ(commaHint, ExpectedHint("30", "22,0"));
    }
    LocaleGuard guard("en_US");
    // SetY with an unchanged value keeps the comma hint, even under en_US.
    marker.SetY(22.0); // unchanged Y leaves the hint as it was
    EXPECT_EQ(marker.toolTip(), commaHint);
    marker.SetLength(12);
    // 12·4.0 = 48 px wide. The height stays 9.
    EXPECT_EQ(marker.size(), QSize(48, 9));
    EXPECT_EQ(marker.toolTip(), commaHint); // Length is not in the hint
    marker.SetX(30);
    EXPECT_EQ(marker.toolTip(), ExpectedHint("30", "22.0"));

    marker.SetY(22.5);
    // The setters write through to the layout line the marker was built on.
    EXPECT_DOUBLE_EQ(layout.Line(u"SeriaLine").Y, 22.5);
    // 22.5·4 = 90, minus 4 is 86.
    EXPECT_EQ(marker.geometry(), QRect(120, 86, 48, 9));
    EXPECT_EQ(marker.toolTip(), ExpectedHint("30", "22.5"));
    marker.SetX(31);
    EXPECT_EQ(layout.Line(u"SeriaLine").X, 31);
    EXPECT_EQ(marker.pos(), QPoint(124, 86));
}

TEST(LineMarker, GreyPictureIsTwoRowsAcrossTheWidth) {
    Layout layout;
    QWidget panel;
    LineMarker marker(layout.Line(u"SeriaLine"), &panel);
    marker.ReScale(3.5, 3.5);
    marker.SetGrey();
    const QImage image = Paint(marker);
    ASSERT_EQ(image.size(), QSize(35, 9));
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < image.width(); ++col) {
            const QRgb pixel = image.pixel(col, row);
            // A grey marker is two rows of grey across the whole width at rows 4 and 5, the middle
            // of its 9 px.
            if (row == 4 || row == 5)
                EXPECT_EQ(pixel, qRgb(190, 190, 190)) << row << "," << col;
            else
                EXPECT_TRUE(IsTransparent(pixel)) << row << "," << col;
        }
}

TEST(LineMarker, SelectedPictureHasEndSquaresAndAFocusFrame) {
    Layout layout;
    QWidget panel;
    LineMarker marker(layout.Line(u"SeriaLine"), &panel);
    marker.ReScale(4.0, 4.0);
    marker.SetBlack();
    EXPECT_TRUE(marker.IsBlack());
    const QImage image = Paint(marker);
    const int w = image.width();
    ASSERT_EQ(image.size(), QSize(40, 9));
    // A selected marker has a 5×5 black square at each end, filling rows 2 to 6.
    for (int row = 2; row <= 6; ++row)
        for (int col : {0, 1, 2, 3, 4, w - 5, w - 4, w - 3, w - 2, w - 1})
            EXPECT_EQ(image.pixel(col, row), qRgb(0, 0, 0)) << row << "," << col;
    for (int col = 5; col < w - 5; ++col) {
        // Between the squares only row 4 is painted, in a dark grey line.
        EXPECT_EQ(image.pixel(col, 4), qRgb(51, 51, 51)) << col;
        for (int row : {1, 2, 3, 5, 6, 7})
            EXPECT_TRUE(IsTransparent(image.pixel(col, row))) << row << "," << col;
    }
    // The frame is dotted: black dots and gaps along the top and bottom rows, nothing else.
    for (int row : {0, 8}) {
        int black = 0, gaps = 0;
        for (int col = 0; col < w; ++col) {
            const QRgb pixel = image.pixel(col, row);
            if (pixel == qRgb(0, 0, 0))
                ++black;
            else if (IsTransparent(pixel))
                ++gaps;
            else
                ADD_FAILURE() << "frame pixel " << row << "," << col;
        }
        // Dots and gaps each must cover over a quarter of the width, so a solid or empty edge
        // fails.
        EXPECT_GT(black, w / 4) << row;
        EXPECT_GT(gaps, w / 4) << row;
    }

    marker.SetGrey();
    EXPECT_FALSE(marker.IsBlack());
    // Turning grey again takes away the end squares, so a pixel they covered is transparent.
    EXPECT_EQ(Paint(marker).pixel(0, 2), qRgba(0, 0, 0, 0));
}
