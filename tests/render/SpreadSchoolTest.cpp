/*
 * Each test builds a fresh SpreadScene, sets its options, shared school data and pupil, calls
 * draw() and then checks what it left behind. That means the texts recorded on the canvas with
 * their font, position and primitive, the layout lines those positions come from, or the marker
 * and hint state in effects. Cases loop under SCOPED_TRACE so that a failure names the class mode
 * or texts that broke.
 */
#include "SpreadScene.h"

#include <gtest/gtest.h>

using namespace spread_scene;

TEST(SpreadData, SchoolGroupTakesTheNameAndLinesOfTheClassMode) {
    struct Case {
        TClassMode mode;
        const char* line1;
        const char* line2;
        const char* top;
        const char* down;
        const char* yearKey;
        const char* genderKey;
    };
    // cm11_Old expects the 9th-class keys and lines exactly as cm9 does; only cm11 takes the
    // 11th-class layout keys and the FSchoolName_11 texts.
    const Case cases[] = {
        {cm9, "Ліцей № 5", "міста Києва", "Верх 9", "Низ 9", "GodLine9", "LeftGenderLine9"},
        {cm11, "Ліцеї № 5", "міста Києва (11)", "Верх 11", "Низ 11", "GodLine11", "LeftGenderLine11"},
        {cm11_Old, "Ліцей № 5", "міста Києва", "Верх 9", "Низ 9", "GodLine9", "LeftGenderLine9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ClassModes::NameOf(c.mode));
        SpreadScene s;
        s.options.ClassMode = c.mode;
        s.shared.FSchoolName_9.FLineTop = U("Верх 9");
        s.shared.FSchoolName_9.FLineDown = U("Низ 9");
        s.shared.FSchoolName_11.FLineTop = U("Верх 11");
        s.shared.FSchoolName_11.FLineDown = U("Низ 11");
        s.pupil.IsFemale = true;
        s.draw();

        // Expected positions are read back from the layout rather than fixed, so the test follows
        // whichever year and gender lines the class mode selects.
        const TImgLine& year = s.layout.Line(c.yearKey);
        const TImgLine& gender = s.layout.Line(c.genderKey);
        const TImgLine& top = s.layout.Line("SchoolTopDopLine");
        const TImgLine& low = s.layout.Line("SchoolLowDopLine");
        // Order matters: the year goes one past its line's X, the two name lines are centred at X
        // 54, then the top and bottom extra lines start at their own line's X.
        const std::vector<Item> expected = {
            {double(year.X + 1), year.Y, QStringLiteral("24")},
            {54, s.layout.Line("School1Line").Y, U(c.line1)},
            {54, s.layout.Line("School2Line").Y, U(c.line2)},
            {double(top.X), top.Y, U(c.top)},
            {double(low.X), low.Y, U(c.down)},
        };
        std::vector<Item> school;
        for (const RecordedItem& i : s.canvas.texts())
            if (i.font == s.fonts.FontSchool)
                school.push_back({i.Xmm, i.Ymm, i.text});
        // The school font carries one text beyond these five, the gender ending, which is drawn
        // last and checked apart.
        ASSERT_EQ(school.size(), expected.size() + 1);
        EXPECT_EQ(Show(std::vector<Item>(school.begin(), school.begin() + 5)), Show(expected));
        // The ending after "закінчи"/"здобу" in the school font.
        EXPECT_EQ(Show({school.back()}), Show({{double(gender.X + 1), gender.Y, U("ла")}}));

        EXPECT_EQ(s.canvas.findText(U(c.line1))->primitive, "TextAtCenter");
        EXPECT_EQ(s.canvas.findText(U(c.top))->primitive, "TextLeft");
    }
}

TEST(SpreadData, ExtraSchoolLineMarkersShowWithTheirTextOnTheBlank) {
    struct Case {
        const char* top;
        const char* down;
        bool blankShown;
        bool topVisible;
        bool downVisible;
    };
    // The cases show that a marker is visible only when the blank is shown and its own 11th-class
    // text is not empty; with the blank hidden both are off even with text.
    const Case cases[] = {
        {"Верх", "", true, true, false},
        {"", "Низ", true, false, true},
        {"Верх", "Низ", false, false, false},
        {"", "", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.top) + "/" + c.down + (c.blankShown ? " shown" : " hidden"));
        SpreadScene s;
        s.options.ClassMode = cm11;
        s.shared.FSchoolName_11.FLineTop = U(c.top);
        s.shared.FSchoolName_11.FLineDown = U(c.down);
        // The 9th-class name must not decide in the 11th class.
        s.shared.FSchoolName_9.FLineTop = U("Верх 9");
        s.shared.FSchoolName_9.FLineDown = U("Низ 9");
        s.options.BlankShown = c.blankShown;
        // Each marker starts at the opposite of its expected value, so the check passes only if
        // draw() sets it rather than leaving it.
        s.effects.MarkerVisible[QStringLiteral("SchoolTopDopLine")] = !c.topVisible;
        s.effects.MarkerVisible[QStringLiteral("SchoolLowDopLine")] = !c.downVisible;
        s.draw();
        EXPECT_EQ(s.effects.MarkerVisible.value(QStringLiteral("SchoolTopDopLine")), c.topVisible);
        EXPECT_EQ(s.effects.MarkerVisible.value(QStringLiteral("SchoolLowDopLine")), c.downVisible);
    }
}

TEST(SpreadData, WithoutAGraduateOnlyTheSchoolGroup) {
    struct Case {
        const char* what;
        bool hasPupils;
        bool withPupil;
    };
    const Case cases[] = {
        {"empty list", false, true},
        {"none selected", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpreadScene s;
        s.hasPupils = c.hasPupils;
        s.withPupil = c.withPupil;
        // The average, its option and a FreeText DPA state are set so that, were the pupil's data
        // drawn, the texts, DpaState or DataHint would change; only the school group at fixed
        // positions is expected.
        s.options.ShowAvg9 = true;
        s.pupil.Average12 = QStringLiteral("10.5");
        s.effects.DpaState = DpaStates::FreeText;
        s.draw();
        EXPECT_EQ(
            Show(s.texts()),
            Show({{32, 42, QStringLiteral("24")}, {54, 49, U("Ліцей № 5")}, {54, 56, U("міста Києва")}}));
        EXPECT_EQ(s.effects.DpaState, DpaStates::FreeText);
        EXPECT_FALSE(s.effects.DataHint.has_value());
    }
}

TEST(SpreadData, SeriesNumberAndFullName) {
    struct Case {
        const char* fio;
        const char* row1;
        const char* row2;
    };
    // The first word becomes the first row with underscores turned into spaces; the rest goes to
    // the second row unchanged, underscores kept, and a single word leaves no second row.
    const Case cases[] = {
        {"Іваненко_Петренко Марія Олегівна", "Іваненко Петренко", "Марія Олегівна"},
        {"Шевченко Тарас Григорович", "Шевченко", "Тарас Григорович"},
        {"Коваль_Ко Анна_Марія", "Коваль Ко", "Анна_Марія"},
        {"Мономах", "Мономах", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fio);
        SpreadScene s;
        s.pupil.FIO = U(c.fio);
        // Turning these groups off leaves only the series, the number, the name rows and the "в"
        // in the school font.
        s.options.Groups.SchoolName = s.options.Groups.Marks = s.options.Groups.DPAMarks = false;
        s.draw();

        std::vector<Item> expected = {{31, 22, U("ВК")}, {48, 22, U("123456")}, {54, 31, U(c.row1)}};
        if (*c.row2)
            expected.push_back({54, 37, U(c.row2)});
        expected.push_back({19, 42, U("в")});
        EXPECT_EQ(Show(s.texts()), Show(expected));
        EXPECT_EQ(s.canvas.findText(U("ВК"))->font, s.fonts.FontSeriaNumb);
        EXPECT_EQ(s.canvas.findText(U("123456"))->font, s.fonts.FontSeriaNumb);
        const RecordedItem* row1 = s.canvas.findText(U(c.row1));
        EXPECT_EQ(row1->font, s.fonts.FontFIO);
        EXPECT_EQ(row1->primitive, "TextAtCenter");
        EXPECT_EQ(s.canvas.findText(U("в"))->font, s.fonts.FontSchool);
    }
}
