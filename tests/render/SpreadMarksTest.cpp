/*
 * Checks how year marks fill the rows: the left page takes twelve rows from 78 mm, and the rest
 * continue on the right page from 17 mm. Each mark is printed as a word in its own column. Extra
 * rows below the left table or above the right one change where the overflow lands. Empty entries
 * and subjects split at an asterisk change how many rows an entry uses.
 */
#include "SpreadScene.h"

#include <gtest/gtest.h>

using namespace spread_scene;

TEST(SpreadData, MarkRowsFillTheLeftPageThenTheRightOne) {
    struct Case {
        const char* what;
        int subjects;
        // Changes to the subjects and marks, by index.
        std::vector<std::pair<int, const char*>> subjectEdits;
        std::vector<std::pair<int, const char*>> markEdits;
        bool dopBottom;
        bool dopTop;
        std::vector<Item> expected;
    };
    std::vector<Case> cases;
    {
        Case c{"12 marks: all on the left page", 12, {}, {}, false, false, {}};
        Append(c.expected, 'L', 0, 0, 12);
        cases.push_back(c);
    }
    {
        Case c{"the 13th on the right page's first row", 13, {}, {}, false, false, {}};
        Append(c.expected, 'L', 0, 0, 12);
        Append(c.expected, 'R', 0, 12, 1);
        cases.push_back(c);
    }
    {
        // R(-1) = 17 − 60 / 11 ≈ 11.55 mm: the top row lets the right page start one step higher.
        Case c{"the 13th one step above with the top row", 13, {}, {}, false, true, {}};
        Append(c.expected, 'L', 0, 0, 12);
        Append(c.expected, 'R', -1, 12, 1);
        cases.push_back(c);
    }
    {
        // With the bottom row the left page holds thirteen rows (L(12) ≈ 143.45 mm), so of
        // fourteen entries only the last goes right.
        Case c{"the 13th below the left page with the bottom row", 14, {}, {}, true, false, {}};
        Append(c.expected, 'L', 0, 0, 13);
        Append(c.expected, 'R', 0, 13, 1);
        cases.push_back(c);
    }
    {
        // Entry 2 is skipped and the rest close up: entries 3 to 12 fill rows 2 to 11, which
        // leaves entry 13 for the right page.
        Case c{"an empty mark uses no row", 14, {}, {{2, ""}}, false, false, {}};
        Append(c.expected, 'L', 0, 0, 2);
        Append(c.expected, 'L', 2, 3, 10);
        Append(c.expected, 'R', 0, 13, 1);
        cases.push_back(c);
    }
    {
        Case c{"an empty subject and a blank mark use no row", 14, {{1, ""}}, {{4, "  "}}, false, false, {}};
        Append(c.expected, 'L', 0, 0, 1);
        Append(c.expected, 'L', 1, 2, 2);
        Append(c.expected, 'L', 3, 5, 9);
        cases.push_back(c);
    }
    {
        Case c{"a split subject takes two rows, its mark on the second",
               13,
               {{0, "Українська мова*(рідна)"}},
               {},
               false,
               false,
               {}};
        c.expected = {LS(0, U("Українська мова")), LS(1, U("(рідна)")), LM(1, WordOf(0))};
        Append(c.expected, 'L', 2, 1, 10);
        Append(c.expected, 'R', 0, 11, 2);
        cases.push_back(c);
    }
    {
        // Entry 11 needs rows 11 and 12, but the left page ends at row 11, so both of its lines
        // move to the right page's rows 0 and 1.
        Case c{"a split subject that would run below the left page waits for the right one",
               12,
               {{11, "Фізика*(профільна)"}},
               {},
               false,
               false,
               {}};
        Append(c.expected, 'L', 0, 0, 11);
        c.expected.push_back(RS(0, U("Фізика")));
        c.expected.push_back(RS(1, U("(профільна)")));
        c.expected.push_back(RM(1, WordOf(11)));
        cases.push_back(c);
    }
    {
        Case c{"the bottom row gives a late split subject its room",
               12,
               {{11, "Фізика*(профільна)"}},
               {},
               true,
               false,
               {}};
        Append(c.expected, 'L', 0, 0, 11);
        c.expected.push_back(LS(11, U("Фізика")));
        c.expected.push_back(LS(12, U("(профільна)")));
        c.expected.push_back(LM(12, WordOf(11)));
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpreadScene s;
        s.setYearMarks(c.subjects);
        // The edited copies go back through setYearMarks so that the count of non-blank marks is
        // worked out again.
        QStringList subjects = s.sheet.Subjects;
        QStringList marks = s.pupil.Marks;
        for (const auto& [i, t] : c.subjectEdits)
            subjects[i] = U(t);
        for (const auto& [i, t] : c.markEdits)
            marks[i] = U(t);
        s.setYearMarks(subjects, marks);
        s.options.AllowDopBottomRow = c.dopBottom;
        s.options.AllowDopTopRow = c.dopTop;
        s.onlyGroups(true, false);
        s.draw();
        EXPECT_EQ(Show(s.texts()), Show(c.expected));
        for (const RecordedItem& i : s.canvas.texts()) {
            EXPECT_EQ(i.font, s.fonts.FontSubjMark) << i.describe().toStdString();
            // Every mark-row text is drawn left-anchored with the subject-mark font.
            EXPECT_EQ(i.primitive, "TextLeft");
        }
    }
}

// A known mark or abbreviation becomes its word; trailing points and spaces are ignored, and
// letter case does not matter. The exemption and not-attested words take the pupil's gender. Text
// that matches nothing, such as a mark with its words already written out, is printed as typed.
TEST(SpreadData, MarksInWordsWithTheExemptionEnding) {
    struct Case {
        const char* mark;
        bool female;
        const char* printed;
    };
    const Case cases[] = {
        {"10", false, "десять"},
        {"10.", true, "десять"},
        {"10 ", false, "десять"},
        {"ЗВ", true, "звільнена"},
        {"звільн.", false, "звільнений"},
        {"на", true, "не атестована"},
        {"зар.", true, "зараховано"},
        {"10 (десять)", false, "10 (десять)"},
        {"н/а", false, "н/а"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        SpreadScene s;
        // The scene's default three marks put entry 2 on the left page's third row, L(2), at x 74
        // mm.
        s.pupil.Marks[2] = U(c.mark);
        s.pupil.IsFemale = c.female;
        s.onlyGroups(true, false);
        s.draw();
        // The left page's third row.
        const auto found = s.at(74, L(2));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].text, U(c.printed));
        EXPECT_EQ(found[0].anchor, RecordedItem::Anchor::Left);
    }
}
