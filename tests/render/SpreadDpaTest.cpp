/*
 * Checks the DPA block: subject and mark rows from the sheet's DPA subjects, marks written as
 * words, and free lines split at an asterisk. It also checks the heading ending at (121, 86) mm,
 * and the DpaState and DataHint that the drawing reports back through the effects. Rows start at
 * 110 mm and step 5.6 mm, in the columns at 108 and 176 mm.
 */
#include "SpreadScene.h"

#include <gtest/gtest.h>

using namespace spread_scene;

// In these cases DpaState follows the last entry drawn: 1 for an exemption, 0 for a mark or
// not-attested word, 2 for free text. The ending is expected whenever the option is on; with the
// option off, it appears only when the last entry is a mark. It is "ла" for a female pupil and
// "ов" otherwise.
TEST(SpreadData, DpaRowsWordsStateAndHeadingEnding) {
    struct Case {
        const char* what;
        QStringList dpaSubjects;
        QStringList dpa;
        bool female;
        bool freeEnding;
        int yearSubjects;
        std::vector<Item> rows;
        int state;
        const char* ending; // null: left out
    };
    const QStringList two = {U("Українська мова"), U("Математика")};
    const Case cases[] = {
        {"a mark and an exemption",
         two,
         {QStringLiteral("10"), U("зв")},
         true,
         true,
         3,
         {DS(0, two[0]), DM(0, U("десять")), DS(1, two[1]), DM(1, U("звільнена"))},
         1,
         "ла"},
        {"the exemption last, ending option off",
         two,
         {QStringLiteral("10"), U("зв")},
         true,
         false,
         3,
         {DS(0, two[0]), DM(0, U("десять")), DS(1, two[1]), DM(1, U("звільнена"))},
         1,
         nullptr},
        {"a mark last, ending option off",
         two,
         {U("зв"), QStringLiteral("10")},
         true,
         false,
         3,
         {DS(0, two[0]), DM(0, U("звільнена")), DS(1, two[1]), DM(1, U("десять"))},
         0,
         "ла"},
        {"not attested counts as a mark word",
         two,
         {QStringLiteral("12"), U("На")},
         false,
         false,
         3,
         {DS(0, two[0]), DM(0, U("дванадцять")), DS(1, two[1]), DM(1, U("не атестований"))},
         0,
         "ов"},
        {"free text across both columns, split at the asterisk",
         two,
         {QStringLiteral("10"), U("Іспит складено*10 (десять) ")},
         false,
         false,
         3,
         {DS(0, two[0]), DM(0, U("десять")), DS(1, U("Іспит складено")), DS(2, U("10 (десять) "))},
         2,
         nullptr},
        {"an entry without subject uses no row",
         {U("Українська мова"), QString(), U("Історія України")},
         {QStringLiteral("10"), QStringLiteral("11"), U("зв")},
         true,
         true,
         3,
         {DS(0, U("Українська мова")), DM(0, U("десять")), DS(1, U("Історія України")),
          DM(1, U("звільнена"))},
         1,
         "ла"},
        {"more DPA entries than marks of the year",
         {U("Українська мова"), U("Математика"), U("Історія України"), U("Англійська мова")},
         {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("9")},
         false,
         true,
         2,
         {DS(0, U("Українська мова")), DM(0, U("десять")), DS(1, U("Математика")), DM(1, U("одинадцять")),
          DS(2, U("Історія України")), DM(2, U("дванадцять")), DS(3, U("Англійська мова")),
          DM(3, U("дев'ять"))},
         0,
         "ов"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpreadScene s;
        s.setYearMarks(c.yearSubjects);
        s.sheet.DpaSubjects = c.dpaSubjects;
        s.pupil.DPA = c.dpa;
        s.pupil.IsFemale = c.female;
        s.options.ShowDpaFreeGenderEnding = c.freeEnding;
        // Reset first, so the expected state can only come from this draw.
        s.effects.DpaState = DpaStates::Nothing;
        s.onlyGroups(false, true);
        s.draw();

        std::vector<Item> expected = c.rows;
        // The ending goes last, because Show compares the texts in the order they were drawn.
        if (c.ending)
            expected.push_back({121, 86, U(c.ending)});
        EXPECT_EQ(Show(s.texts()), Show(expected));
        EXPECT_EQ(s.effects.DpaState, c.state);
        EXPECT_EQ(s.effects.DataHint, QString());
        // Every DPA text, words and split lines alike, uses the subject-mark font.
        for (const RecordedItem& i : s.canvas.texts())
            EXPECT_EQ(i.font, s.fonts.FontSubjMark) << i.describe().toStdString();
    }
}

// When the pupil's DPA was empty, the entries are typed lines: the state is 3 with lines and 4
// with none. The hint appears only in the cases where the DPA was empty and the sheet has DPA
// subjects. Without DPA subjects, the stored entries are drawn as plain lines and no hint is set.
TEST(SpreadData, TypedDpaLinesAndTheHint) {
    const QString hint = U("<b>Клацніть по додатку</b>,<br>аби показати/сховати <b>поля введення</b>");
    struct Case {
        const char* what;
        QStringList dpa;
        bool wasEmpty;
        bool hasDpaSubjects;
        bool freeEnding;
        std::vector<Item> rows;
        int state;
        bool ending;
        bool hinted;
    };
    const Case cases[] = {
        {"typed lines, one split",
         {U("Українська мова – 10 (десять)"), QString(), QStringLiteral(" "), U("Математика*– дев'ять")},
         true,
         true,
         true,
         // An empty line takes no row; a line of blanks is a gap row the user typed.
         {DS(0, U("Українська мова – 10 (десять)")), DS(1, QStringLiteral(" ")), DS(2, U("Математика")),
          DS(3, U("– дев'ять"))},
         3,
         true,
         true},
        {"typed lines, ending option off",
         {U("Українська мова – 10 (десять)")},
         true,
         true,
         false,
         {DS(0, U("Українська мова – 10 (десять)"))},
         3,
         false,
         true},
        {"nothing typed", {}, true, true, true, {}, 4, true, true},
        {"nothing typed, ending option off", {}, true, true, false, {}, 4, false, true},
        {"sheet entries without DPA subjects are lines",
         {U("Українська мова – 10")},
         false,
         false,
         true,
         {DS(0, U("Українська мова – 10"))},
         3,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpreadScene s;
        // No marks of the year: the typed lines stand all the same.
        s.setYearMarks(QStringList{Subject(0), Subject(1)}, QStringList{QString(), QString()});
        s.pupil.DPA = c.dpa;
        s.pupil.bDpaWasEmpty = c.wasEmpty;
        s.sheet.HasDpaSubjects = c.hasDpaSubjects;
        s.options.ShowDpaFreeGenderEnding = c.freeEnding;
        s.onlyGroups(true, true);
        s.draw();

        std::vector<Item> expected = c.rows;
        if (c.ending)
            expected.push_back({121, 86, U("ов")});
        // When no hint is expected, DataHint is compared as an empty string, not as unset.
        EXPECT_EQ(Show(s.texts()), Show(expected));
        EXPECT_EQ(s.effects.DpaState, c.state);
        EXPECT_EQ(s.effects.DataHint, c.hinted ? hint : QString());
    }
}

// With the DPA group off nothing is drawn and neither effect is touched: the state keeps its
// earlier value and the hint stays unset.
TEST(SpreadData, DpaGroupOffKeepsThePreviousState) {
    SpreadScene s;
    s.pupil.DPA = {QStringLiteral("10"), U("зв")};
    s.effects.DpaState = DpaStates::Nothing;
    s.options.Groups.DPAMarks = false;
    s.draw();
    EXPECT_EQ(s.effects.DpaState, DpaStates::Nothing);
    EXPECT_FALSE(s.effects.DataHint.has_value());
    EXPECT_TRUE(s.at(108, D(0)).empty());
}
