/*
 * Checks where the average captions and values land on the spread, and how their text is built
 * from the pupil's averages and the display switches. Each case builds a fresh SpreadScene, sets
 * the DPA rows, year marks and options, draws, and then finds the texts by their anchor in
 * millimetres. A LocaleGuard fixes the locale for the case, because values are printed with that
 * locale's decimal separator.
 */
#include "SpreadScene.h"
#include "support/LocaleGuard.h"

#include <gtest/gtest.h>

using namespace spread_scene;

// The left page's last line is 78 + 60 = 138 mm, which is also D(5). The averages stay there until
// a DPA row takes that line: with six DPA rows the last one is D(5) = 138, so the averages drop to
// D(6) = 143.6.
TEST(SpreadData, AveragesStandOnTheLastRowOrBelowTheDpaRows) {
    LocaleGuard locale("uk_UA");
    struct Case {
        const char* what;
        bool marks;
        bool dpa;
        int dpaRows;
        int yearSubjects;
        double y;
    };
    const Case cases[] = {
        {"five DPA rows", true, true, 5, 3, 138},
        {"six DPA rows", true, true, 6, 3, D(6)},
        {"no DPA row", true, true, 0, 3, 138},
        {"marks only", true, false, 5, 20, 138},
        {"neither marks nor DPA", false, false, 5, 3, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpreadScene s;
        s.setYearMarks(c.yearSubjects);
        s.setDpaRows(c.dpaRows);
        s.options.ShowAvg9 = true;
        s.pupil.Average12 = QStringLiteral("10.5");
        s.onlyGroups(c.marks, c.dpa);
        s.draw();

        const auto caption = s.at(107, c.y);
        const auto value = s.at(176, c.y);
        ASSERT_EQ(caption.size(), 1u);
        ASSERT_EQ(value.size(), 1u);
        EXPECT_EQ(caption[0].text, U("Середній бал свідоцтва"));
        // The stored "10.5" is printed with the uk_UA decimal comma.
        EXPECT_EQ(value[0].text, U("10,5"));
        EXPECT_EQ(value[0].font, s.fonts.FontSubjMark);
    }
}

// Two rows of averages never overprint a DPA row while there is room: with up to four DPA rows
// they take the rows above and on the left page's last line; with five they move below the last
// DPA row. With six the lower row would leave the paper: see the next test.
TEST(SpreadData, TwoRowAveragesKeepClearOfTheDpaRows) {
    // With three or four DPA rows the upper row is expected at D(4) = 132.4 mm, which puts the
    // lower row on the left page's last line at 138. With five rows the upper row is expected at
    // D(5) = 138, below the last DPA row at D(4) = 132.4.
    LocaleGuard locale("uk_UA");
    struct Case {
        int dpaRows;
        double upperY;
    } cases[] = {{3, D(4)}, {4, D(4)}, {5, D(5)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpaRows);
        SpreadScene s;
        s.setYearMarks(3);
        s.setDpaRows(c.dpaRows);
        s.options.ClassMode = cm11;
        // Two rows need the 200-scale switch as well. The upper row carries the caption with a
        // trailing space, and the lower row carries the 200-scale line.
        s.options.ShowAvg12 = s.options.ShowAvg200 = s.options.TwoRowsAvg = true;
        s.pupil.Average12 = QStringLiteral("10.5");
        s.pupil.Average200 = QStringLiteral("185.5");
        s.onlyGroups(true, true);
        s.draw();
        const auto upper = s.at(107, c.upperY);
        ASSERT_EQ(upper.size(), 1u);
        EXPECT_EQ(upper[0].text, U("Середній бал свідоцтва "));
        // The 0.01 mm margin makes the check fail for a DPA row that shares the upper row's Y.
        for (int row = 0; row < c.dpaRows; ++row)
            EXPECT_LT(D(row) + 0.01, c.upperY) << "DPA row " << row;
    }
}

// Averages that find no room below the DPA rows take the places above (Y − RowStep and Y) and
// overprint; never a text below the paper's edge, however many rows there are.
TEST(SpreadData, AveragesWithoutRoomStayOnThePaper) {
    // Every case expects the last average line at D(6) = 143.6 mm, whether there are six or nine
    // DPA rows. The extra DPA rows are overprinted instead of pushing the averages off the page.
    LocaleGuard locale("uk_UA");
    struct Case {
        int dpaRows;
        bool twoRows;
        double lastY;
    } cases[] = {{6, true, D(6)}, {7, true, D(6)}, {9, true, D(6)}, {7, false, D(6)}, {8, false, D(6)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 DPA rows, %2")
                         .arg(c.dpaRows)
                         .arg(c.twoRows ? "two rows" : "one row")
                         .toStdString());
        SpreadScene s;
        s.setYearMarks(3);
        s.setDpaRows(c.dpaRows);
        s.options.ClassMode = cm11;
        s.options.ShowAvg12 = s.options.ShowAvg200 = true;
        s.options.TwoRowsAvg = c.twoRows;
        s.pupil.Average12 = QStringLiteral("10.5");
        s.pupil.Average200 = QStringLiteral("185.5");
        s.onlyGroups(true, true);
        s.draw();
        const QString lastCaption =
            c.twoRows ? U("Середній бал за 200-бальною шкалою – 185,5") : U("Середній бал свідоцтва");
        const auto last = s.at(107, c.lastY);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].text, lastCaption);
        if (c.twoRows) {
            // D(1) − D(0) is the 5.6 mm row step, so the upper row is looked for at D(5) = 138.
            const auto upper = s.at(107, c.lastY - (D(1) - D(0)));
            ASSERT_EQ(upper.size(), 1u);
            EXPECT_EQ(upper[0].text, U("Середній бал свідоцтва "));
        }
        for (const auto& item : s.canvas.texts()) {
            // This catches every average text: the captions contain the word, and the two-row
            // value starts with a dash. Each one must stand at or above the page height.
            if (item.text.contains(U("Середній")) || item.text.startsWith(U("– "))) {
                EXPECT_LE(item.Ymm, s.layout.PageHeight) << item.describe().toStdString();
            }
        }
    }
}

// Cases with an empty expected list show the averages dropped entirely: when the class mode's own
// switch is off, or when the average is zero or empty. A missing or non-numeric 200-scale value,
// or two rows without the 200 switch, falls back to the single caption and value at 138 mm.
TEST(SpreadData, AverageTextsFollowTheSwitches) {
    struct Case {
        const char* what;
        TClassMode mode;
        bool avg9;
        bool avg12;
        bool avg200;
        bool twoRows;
        const char* avg12Text;
        const char* avg200Text;
        const char* locale;
        std::vector<Item> expected;
    };
    const QString caption = U("Середній бал свідоцтва");
    // One 5.6 mm row step above the left page's last line: 132.4 mm.
    const double above = 138 - 5.6;
    const Case cases[] = {
        {"11th class",
         cm11,
         false,
         true,
         false,
         false,
         "10.5",
         "185.5",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("10,5")}}},
        {"with the 200 scale",
         cm11,
         false,
         true,
         true,
         false,
         "10.5",
         "185.5",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("10,5 – 185,5 б.")}}},
        {"in two rows",
         cm11_Old,
         false,
         true,
         true,
         true,
         "10.5",
         "185.5",
         "uk_UA",
         {{107, above, caption + U(" ")},
          {176, above, U("– 10,5")},
          {107, 138, U("Середній бал за 200-бальною шкалою – 185,5")}}},
        {"no 200 value",
         cm11,
         false,
         true,
         true,
         true,
         "10.5",
         "",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("10,5")}}},
        {"200 value not a number",
         cm11,
         false,
         true,
         true,
         false,
         "10.5",
         "н/д",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("10,5")}}},
        {"two rows without the 200 scale",
         cm11,
         false,
         true,
         false,
         true,
         "10.5",
         "185.5",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("10,5")}}},
        {"11th class reads its own switch", cm11, true, false, true, false, "10.5", "185.5", "uk_UA", {}},
        {"9th class reads its own switch", cm9, false, true, true, false, "10.5", "185.5", "uk_UA", {}},
        {"9th class never shows the 200 scale",
         cm9,
         true,
         false,
         true,
         true,
         "10.5",
         "185.5",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("10,5")}}},
        {"a zero average", cm11, false, true, true, false, "0", "185.5", "uk_UA", {}},
        {"no average", cm11, false, true, true, false, "", "185.5", "uk_UA", {}},
        {"comma typed on a point locale",
         cm11,
         false,
         true,
         true,
         false,
         "10,5",
         "185,5",
         "en_US",
         {{107, 138, caption}, {176, 138, U("10.5 – 185.5 б.")}}},
        {"rounded to one decimal, halves up",
         cm11,
         false,
         true,
         true,
         false,
         "9.75",
         "185.25",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("9,8 – 185,3 б.")}}},
        {"whole numbers keep one decimal",
         cm11,
         false,
         true,
         true,
         false,
         "12",
         "200",
         "uk_UA",
         {{107, 138, caption}, {176, 138, U("12,0 – 200,0 б.")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The locale is set before the scene is built and drawn, so parsing the typed value and
        // printing it both use it. On en_US, "10,5" still reads as 10.5 and prints as "10.5".
        LocaleGuard locale(c.locale);
        SpreadScene s;
        s.options.ClassMode = c.mode;
        s.options.ShowAvg9 = c.avg9;
        s.options.ShowAvg12 = c.avg12;
        s.options.ShowAvg200 = c.avg200;
        s.options.TwoRowsAvg = c.twoRows;
        s.pupil.Average12 = U(c.avg12Text);
        s.pupil.Average200 = U(c.avg200Text);
        // With no mark or DPA group, the averages are the only texts drawn.
        s.onlyGroups(false, false);
        s.draw();
        EXPECT_EQ(Show(s.texts()), Show(c.expected));
    }
}
