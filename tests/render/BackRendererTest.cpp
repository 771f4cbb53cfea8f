/*
 * Draws the back side of a supplement onto a RecordingCanvas and checks each recorded text item:
 * its text, its anchor in millimetres, its font, its colour and its primitive. BackScene gathers
 * every input of DrawBackSide with known defaults. Its three field fonts get distinct point sizes,
 * so comparing fonts tells which one an item used. draw() clears the canvas before each drawing,
 * so a test can change the scene and draw again. Tests change layout lines, pupil data, the class
 * mode or print groups, then find items by anchor through textsAt and textsAfterX, or by text.
 * Continuation-marker visibility is read from effects by line key.
 */
#include "render/RecordingCanvas.h"
#include "render/SupplementDrawing.h"

#include <QDate>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// One drawing of the back side with everything it reads; each field font has a size of its own so
// that a test can tell which one an item was drawn with.
struct BackScene {
    // Line positions read through line(); a test may move a line before draw() so that its
    // expected coordinates are unambiguous.
    Layout layout;
    GradeSheet sheet;
    TPupil pupil;
    // When false, draw() passes both a null pupil and a false has-pupils flag.
    bool withPupil = true;
    SharedSchoolData shared;
    FieldFonts fonts;
    RenderOptions options;
    // Not reset by draw(), so a later drawing must overwrite each marker entry for a redraw test
    // to pass.
    DrawEffects effects;
    // The canvas records items in millimetres through a preview mapping of 4 px per mm at 96 dpi.
    RecordingCanvas canvas{CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(4.0f, 96))};

    // The fixed date and director make expected texts known; for example, 2024-03-05 appears as
    // "05", the month name and "24". Point sizes 14, 10 and 11 keep the three fonts unequal.
    BackScene() {
        options.Side = bsBack;
        shared.IssueDate = QDate(2024, 3, 5);
        shared.Director = QStringLiteral("О. П. Коваленко");
        fonts.FontBackSide.setPointSize(14);
        fonts.FontFacults.setPointSize(10);
        fonts.FontAwardSubj.setPointSize(11);
    }

    void draw() {
        // Without clearing, items from the previous drawing would stay recorded and double every
        // count.
        canvas.clear();
        const SupplementInput in{layout, sheet,  withPupil ? &pupil : nullptr, withPupil, shared,
                                 fonts,  options};
        DrawBackSide(canvas, in, effects);
    }

    const TImgLine& line(const char* key) const { return layout.Line(key); }

    // Every text item standing at exactly this anchor.
    std::vector<RecordedItem> textsAt(double x, double y) const {
        std::vector<RecordedItem> out;
        for (const RecordedItem& i : canvas.texts())
            if (i.Xmm == x && qAbs(i.Ymm - y) < 1e-9)
                out.push_back(i);
        return out;
    }
    // The texts left-anchored one millimetre right of a line's X, on its Y.
    std::vector<RecordedItem> textsAfterX(const char* key) const {
        return textsAt(line(key).X + 1, line(key).Y);
    }
    // What a reader of the page sees, in drawing order; empty rows leave no trace.
    QStringList visibleTexts() const {
        QStringList out;
        for (const RecordedItem& i : canvas.texts())
            if (!i.text.isEmpty())
                out << i.text;
        return out;
    }
};

// Slots 2 and 3 of the courses are left empty so tests see how empty slots are drawn. IsFemale
// picks the female endings.
void fillPupil(TPupil& p) {
    p.IsFemale = true;
    p.RegNum = QStringLiteral("117");
    p.Facults = {QStringLiteral("Основи економіки"), QStringLiteral("Етика"), QString(), QString(),
                 QStringLiteral("Астрономія")};
    p.Get = QStringLiteral("свідоцтво з відзнакою");
    p.Medal = QStringLiteral("золотою");
    p.Award = QStringLiteral("історії");
}

} // namespace

// Day and month are centred on their lines (line X plus half its length). The year is anchored
// left 1 mm after YearLine's X in the back-side font; for example, 2009-12-31 gives "31" and "09",
// keeping the leading zero.
TEST(BackSide, IssueDateAsDayMonthNameAndTwoDigitYear) {
    struct Case {
        QDate date;
        const char* day;
        const char* month;
        const char* year;
    };
    const Case cases[] = {
        {QDate(2024, 3, 5), "05", "березня", "24"},
        {QDate(2009, 12, 31), "31", "грудня", "09"},
        {QDate(2030, 1, 10), "10", "січня", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        BackScene s;
        s.shared.IssueDate = c.date;
        s.draw();

        const TImgLine& day = s.line("DayLine");
        const TImgLine& month = s.line("MonthLine");
        const RecordedItem* d = s.canvas.findText(QString::fromUtf8(c.day));
        const RecordedItem* m = s.canvas.findText(QString::fromUtf8(c.month));
        // Both items must be found before they are dereferenced below.
        ASSERT_TRUE(d && m);
        EXPECT_EQ(d->primitive, "TextInLine");
        EXPECT_DOUBLE_EQ(d->Xmm, day.X + day.Length / 2.0);
        EXPECT_DOUBLE_EQ(d->Ymm, day.Y);
        EXPECT_EQ(m->primitive, "TextInLine");
        EXPECT_DOUBLE_EQ(m->Xmm, month.X + month.Length / 2.0);
        EXPECT_DOUBLE_EQ(m->Ymm, month.Y);
        const auto year = s.textsAfterX("YearLine");
        ASSERT_EQ(year.size(), 1u);
        EXPECT_EQ(year[0].text, QString::fromUtf8(c.year));
        EXPECT_EQ(year[0].anchor, RecordedItem::Anchor::Left);
        EXPECT_EQ(year[0].font, s.fonts.FontBackSide);
    }
}

// For each mode, the director, the received distinction, the award subject and the registration
// number each appear exactly once, in black, 1 mm right of that mode's line. Only the award
// subject uses FontAwardSubj.
TEST(BackSide, ClassModeChoosesTheLinesOfItsBlank) {
    struct Case {
        TClassMode mode;
        const char* director;
        const char* get;
        const char* award;
        const char* regNum;
    };
    // The pre-2013 blank's back side is the 11th class's.
    const Case cases[] = {
        {cm9, "Director9Line", "Get2Line", "AwardLine", "RegNum9Line"},
        {cm11, "Director11Line", "ZaLine", "Award11Line", "RegNum11Line"},
        {cm11_Old, "Director11Line", "ZaLine", "Award11Line", "RegNum11Line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ClassModes::NameOf(c.mode));
        BackScene s;
        fillPupil(s.pupil);
        s.options.ClassMode = c.mode;
        s.draw();

        struct Expect {
            const char* key;
            QString text;
            // Refers into s.fonts, which outlives the loop body that uses it.
            const QFont& font;
        };
        const Expect expects[] = {
            {c.director, s.shared.Director, s.fonts.FontBackSide},
            {c.get, s.pupil.Get, s.fonts.FontBackSide},
            {c.award, s.pupil.Award, s.fonts.FontAwardSubj},
            {c.regNum, s.pupil.RegNum, s.fonts.FontBackSide},
        };
        for (const Expect& e : expects) {
            SCOPED_TRACE(e.key);
            const auto at = s.textsAfterX(e.key);
            ASSERT_EQ(at.size(), 1u);
            EXPECT_EQ(at[0].text, e.text);
            EXPECT_EQ(at[0].font, e.font);
            EXPECT_EQ(at[0].textColor, QColor(Qt::black));
        }
        const RecordedItem* medal = s.canvas.findText(s.pupil.Medal);
        // For cm9 the medal text must appear nowhere, even though the pupil has one.
        if (c.mode == cm9) {
            EXPECT_EQ(medal, nullptr);
        } else {
            const TImgLine& medallu = s.line("MedalluLine");
            ASSERT_NE(medal, nullptr);
            EXPECT_EQ(medal->primitive, "TextInLine");
            EXPECT_DOUBLE_EQ(medal->Xmm, medallu.X + medallu.Length / 2.0);
            EXPECT_DOUBLE_EQ(medal->Ymm, medallu.Y);
        }
    }
}

// Award text is split at '*' into rows. The first row sits 1 mm after the first line's X and later
// rows 1 mm after the continuation's X. The pitch is 86.5 - 80.0 = 6.5, so "A*B*C" lands at Y 80,
// 86.5 and 93. Empty pieces still count as rows, spaces are kept, and the marker shows only when a
// '*' splits the text.
TEST(BackSide, AwardSubjectsSplitIntoRowsAtAsterisks) {
    struct Row {
        bool onContinuation; // X of the continuation line, else of the first
        int pitches;         // rows below the first
        const char* text;
    };
    struct Case {
        TClassMode mode;
        const char* award;
        std::vector<Row> rows;
        bool markerShown;
    };
    const Case cases[] = {
        {cm9, "A*B*C", {{false, 0, "A"}, {true, 1, "B"}, {true, 2, "C"}}, true},
        {cm9, "A*", {{false, 0, "A"}, {true, 1, ""}}, true},
        {cm9, "*A", {{false, 0, ""}, {true, 1, "A"}}, true},
        {cm9, "історії та географії", {{false, 0, "історії та географії"}}, false},
        {cm9, " A * B ", {{false, 0, " A "}, {true, 1, " B "}}, true},
        {cm11, "A*B*C*D", {{false, 0, "A"}, {true, 1, "B"}, {true, 2, "C"}, {true, 3, "D"}}, true},
        {cm11_Old, "A", {{false, 0, "A"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ClassModes::NameOf(c.mode)) + " " + c.award);
        BackScene s;
        s.options.ClassMode = c.mode;
        s.pupil.Award = QString::fromUtf8(c.award);
        const bool is9 = c.mode == cm9;
        const char* firstKey = is9 ? "AwardLine" : "Award11Line";
        const char* contKey = is9 ? "DopAwardLine" : "DopAward11Line";
        // A continuation with an X and a pitch of its own, so neither can be taken for the other.
        s.layout.Line(firstKey).Y = 80.0;
        s.layout.Line(contKey).X = 31;
        s.layout.Line(contKey).Y = 86.5;
        s.draw();

        const TImgLine& first = s.line(firstKey);
        std::vector<RecordedItem> drawn;
        // The award font also draws the two lower gender endings, so those texts are excluded to
        // leave only award rows.
        for (const RecordedItem& i : s.canvas.texts())
            if (i.font == s.fonts.FontAwardSubj && i.text != QStringLiteral("а") &&
                i.text != QStringLiteral("ий"))
                drawn.push_back(i);
        // Comparing counts catches missing or extra rows, including empty ones.
        ASSERT_EQ(drawn.size(), c.rows.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(drawn[r].text, QString::fromUtf8(c.rows[r].text));
            EXPECT_EQ(drawn[r].anchor, RecordedItem::Anchor::Left);
            EXPECT_EQ(drawn[r].Xmm, (c.rows[r].onContinuation ? 31 : first.X) + 1);
            EXPECT_DOUBLE_EQ(drawn[r].Ymm, 80.0 + c.rows[r].pitches * 6.5);
        }
        // The key must be present in every case: a hidden marker is recorded as false, not left
        // out.
        ASSERT_TRUE(s.effects.MarkerVisible.contains(QString::fromLatin1(contKey)));
        EXPECT_EQ(s.effects.MarkerVisible.value(QString::fromLatin1(contKey)), c.markerShown);
    }
}

// Each change leaves nothing to draw in the award block. After the redraw, the marker that the
// first drawing set must now be false, and its key must still be present.
TEST(BackSide, ContinuationMarkerHiddenWhenNoAwardIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(BackScene&)> set;
    };
    const Case cases[] = {
        {"award empty", [](BackScene& s) { s.pupil.Award.clear(); }},
        {"award group off", [](BackScene& s) { s.options.Groups.Awards = false; }},
        {"no graduates", [](BackScene& s) { s.withPupil = false; }},
    };
    for (const TClassMode mode : {cm9, cm11}) {
        const QString key = QString::fromLatin1(mode == cm9 ? "DopAwardLine" : "DopAward11Line");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ClassModes::NameOf(mode)) + " " + c.what);
            BackScene s;
            s.options.ClassMode = mode;
            s.pupil.Award = QStringLiteral("A*B");
            s.draw();
            // Checking that the marker starts visible shows that the later false comes from the
            // change itself.
            ASSERT_TRUE(s.effects.MarkerVisible.value(key));
            c.set(s);
            s.draw();
            ASSERT_TRUE(s.effects.MarkerVisible.contains(key));
            EXPECT_FALSE(s.effects.MarkerVisible.value(key));
        }
    }
}

// Each ending appears once, 1 mm after its line's X, and is chosen by IsFemale. The lower gender
// lines use the award font, the others the back-side font, and cm11_Old shares cm11's lines.
TEST(BackSide, GenderEndingsCompleteTheBlanksStems) {
    struct Case {
        TClassMode mode;
        bool female;
        const char* key;
        const char* ending;
        bool awardFont;
    };
    const Case cases[] = {
        {cm9, true, "BackTopGenderLine", "ла", false},
        {cm9, false, "BackTopGenderLine", "в", false},
        {cm11, true, "BackTopGenderLine", "ла", false},
        {cm9, true, "Get1Line", "ла", false},
        {cm9, false, "Get1Line", "в", false},
        {cm9, true, "Back9LowerGenderLine", "а", true},
        {cm9, false, "Back9LowerGenderLine", "ий", true},
        {cm11, true, "MedalluGenderLine", "а", false},
        {cm11_Old, false, "MedalluGenderLine", "ий", false},
        {cm11, true, "Back11LowerGenderLine", "а", true},
        {cm11_Old, false, "Back11LowerGenderLine", "ий", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ClassModes::NameOf(c.mode)) + " " + c.key +
                     (c.female ? " female" : " male"));
        BackScene s;
        fillPupil(s.pupil);
        s.pupil.IsFemale = c.female;
        s.options.ClassMode = c.mode;
        s.draw();

        const auto at = s.textsAfterX(c.key);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0].text, QString::fromUtf8(c.ending));
        EXPECT_EQ(at[0].font, c.awardFont ? QFont(s.fonts.FontAwardSubj) : QFont(s.fonts.FontBackSide));
    }
}

// With first Y 30 and last Y 51, the pitch is (51 - 30) / 4 = 5.25. Empty slots 2 and 3 are still
// drawn, as empty texts at their own Y, so each Y holds exactly one item.
TEST(BackSide, FiveCourseRowsSpacedEvenlyFromFirstToLast) {
    BackScene s;
    fillPupil(s.pupil);
    s.layout.Line("FacultFirstLine").Y = 30.0;
    s.layout.Line("FacultLastYLine").Y = 51.0;
    s.draw();

    const int x = s.line("FacultFirstLine").X + 1;
    const double ys[] = {30.0, 35.25, 40.5, 45.75, 51.0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto at = s.textsAt(x, ys[i]);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0].text, s.pupil.Facults[i]);
        EXPECT_EQ(at[0].font, s.fonts.FontFacults);
    }
}

// The course ending appears when any of the five slots holds text, whatever its position, and not
// when all are empty.
TEST(BackSide, CourseEndingWhenAnySlotHoldsACourse) {
    struct Case {
        std::array<const char*, 5> courses;
        bool ending;
    };
    const Case cases[] = {
        {{"", "", "", "", ""}, false},
        {{"Етика", "", "", "", ""}, true},
        {{"", "", "Етика", "", ""}, true},
        {{"", "", "", "", "Етика"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.courses));
        BackScene s;
        s.pupil.IsFemale = true;
        for (int i = 0; i < 5; ++i)
            s.pupil.Facults[i] = QString::fromUtf8(c.courses[i]);
        s.draw();
        const auto at = s.textsAfterX("BackTopGenderLine");
        EXPECT_EQ(at.size(), c.ending ? 1u : 0u);
    }
}

// The ending needs both a non-empty medal and ShowMedalGenderEnding on. The medal row is drawn
// centred in every case, even as one empty item when the medal is empty.
TEST(BackSide, MedalEndingOnlyWithAMedalAndTheOptionOn) {
    struct Case {
        TClassMode mode;
        const char* medal;
        bool option;
        bool ending;
    };
    const Case cases[] = {
        {cm11, "золотою", true, true},       {cm11, "", true, false},      {cm11, "срібною", false, false},
        {cm11_Old, "золотою", false, false}, {cm11_Old, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ClassModes::NameOf(c.mode)) + " " + c.medal + (c.option ? " on" : " off"));
        BackScene s;
        s.options.ClassMode = c.mode;
        s.options.ShowMedalGenderEnding = c.option;
        s.pupil.Medal = QString::fromUtf8(c.medal);
        s.draw();
        EXPECT_EQ(s.textsAfterX("MedalluGenderLine").size(), c.ending ? 1u : 0u);
        // The medal row itself is drawn either way.
        const TImgLine& medallu = s.line("MedalluLine");
        const auto row = s.textsAt(medallu.X + medallu.Length / 2.0, medallu.Y);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].text, s.pupil.Medal);
    }
}

// With Get empty, no ending sits on Get1Line, and any items on Get2Line carry empty text.
TEST(BackSide, NinthClassWithoutReceivedDistinctionShowsNoneOfIt) {
    BackScene s;
    fillPupil(s.pupil);
    s.pupil.Get.clear();
    s.draw();
    EXPECT_TRUE(s.textsAfterX("Get1Line").empty());
    for (const RecordedItem& i : s.textsAfterX("Get2Line"))
        EXPECT_TRUE(i.text.isEmpty()) << i.describe().toStdString();
}

// Builds the input directly because draw() ties the pupil pointer to the has-pupils flag. A null
// pupil or a false flag each leave only the director and the date pieces, in that order, even
// though DateRegNum covers the registration number.
TEST(BackSide, WithoutGraduatesOnlyHeadOfSchoolAndDate) {
    struct Case {
        bool hasPupils;
        bool pupil;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.hasPupils << c.pupil);
        BackScene s;
        fillPupil(s.pupil);
        const SupplementInput in{s.layout, s.sheet,  c.pupil ? &s.pupil : nullptr, c.hasPupils, s.shared,
                                 s.fonts,  s.options};
        DrawBackSide(s.canvas, in, s.effects);
        EXPECT_EQ(s.visibleTexts(), (QStringList{s.shared.Director, QStringLiteral("05"),
                                                 QStringLiteral("березня"), QStringLiteral("24")}));
    }
}

// Each case draws with every group on and removes the texts its group owns, asserting each one was
// present. It then turns the group off and expects exactly the remaining visible texts, in the
// same order. "ла" is the ending in both the course and the award groups, so it does not matter
// which copy removeOne takes.
TEST(BackSide, PrintGroupsDecideWhatIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(PrintGroups&)> set;
        QStringList gone;
    };
    const Case cases[] = {
        {"chief off", [](PrintGroups& g) { g.Chief = false; }, {QStringLiteral("О. П. Коваленко")}},
        {"date off",
         [](PrintGroups& g) { g.DateRegNum = false; },
         {QStringLiteral("05"), QStringLiteral("березня"), QStringLiteral("24"), QStringLiteral("117")}},
        {"courses off",
         [](PrintGroups& g) { g.Facults = false; },
         {QStringLiteral("Основи економіки"), QStringLiteral("Етика"), QStringLiteral("Астрономія"),
          QStringLiteral("ла")}},
        {"awards off",
         [](PrintGroups& g) { g.Awards = false; },
         {QStringLiteral("ла"), QStringLiteral("свідоцтво з відзнакою"), QStringLiteral("історії"),
          QStringLiteral("а")}},
        // The spread's groups leave the back side alone.
        {"spread groups off",
         [](PrintGroups& g) { g.SeriaNumb = g.FIO = g.SchoolName = g.Marks = g.DPAMarks = false; },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackScene s;
        fillPupil(s.pupil);
        s.draw();
        QStringList expected = s.visibleTexts();
        for (const QString& t : c.gone)
            ASSERT_TRUE(expected.removeOne(t)) << t.toStdString();
        c.set(s.options.Groups);
        s.draw();
        EXPECT_EQ(s.visibleTexts(), expected);
    }
}

TEST(BackSide, EveryGroupOffDrawsNothing) {
    for (const TClassMode mode : {cm9, cm11, cm11_Old}) {
        SCOPED_TRACE(ClassModes::NameOf(mode));
        BackScene s;
        fillPupil(s.pupil);
        s.options.ClassMode = mode;
        s.options.Groups.Chief = s.options.Groups.DateRegNum = false;
        s.options.Groups.Facults = s.options.Groups.Awards = false;
        s.draw();
        // Checked on items() rather than texts(): nothing at all may be recorded, empty texts
        // included.
        EXPECT_TRUE(s.canvas.items().empty());
    }
}
