/*
 * Tests the layout's catalogue of 41 lines and the fields bound to them: default positions, lookup
 * by key, master and linked coordinates, conversion of field texts both ways, and the numeric
 * helpers. ApplySettings reads field texts into the lines, the page size and CenterXmm, while
 * DisplaySettings and DisplayToEdits write lines back into texts. A linked coordinate shares its
 * master's field, so a change made directly to a line spreads only after a display and then an
 * apply. A text that holds no number, or a number beyond ±1000, gives the field's fallback, which
 * can differ from the catalogue value.
 */
#include "layout/Layout.h"
#include "layout/LayoutNumbers.h"
#include "support/LocaleGuard.h"

#include <QLocale>

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Short aliases keep each catalogue row on one line.
constexpr auto P = LineKind::Plain;
constexpr auto XL = LineKind::XLnk;
constexpr auto YL = LineKind::YLnk;

// One catalogue row: master is empty for a Plain line, and edX or edY names the master's field for
// a linked coordinate.
struct CatalogueCase {
    const char* key;
    TClassNum classNum;
    LineKind kind;
    const char* master;
    int x;
    double y;
    int length;
    const char* edX;
    const char* edY;
};

// The catalogue at its defaults; a linked coordinate shows the master's value and field.
const CatalogueCase kSpread[] = {
    {"SeriaLine", cnAll, P, "", 30, 22, 10, "edSeriaX", "edSeriaY"},
    {"NumberLine", cnAll, YL, "SeriaLine", 45, 22, 32, "edNumberX", "edSeriaY"},
    {"Fio1Line", cnAll, P, "", 5, 31, 98, "edFio1X", "edFio1Y"},
    {"Fio2Line", cnAll, XL, "Fio1Line", 5, 37, 98, "edFio1X", "edFio2Y"},
    {"LeftGenderLine9", cn9, P, "", 18, 42, 4, "edLeftGenderX_9", "edLeftGenderY_9"},
    {"GodLine9", cn9, P, "", 31, 42, 7, "edGodX_9", "edGodY_9"},
    {"LeftGenderLine11", cn11, P, "", 15, 44, 4, "edLeftGenderX_11", "edLeftGenderY_11"},
    {"GodLine11", cn11, P, "", 83, 44, 7, "edGodX_11", "edGodY_11"},
    {"RightGenderLine", cnAll, P, "", 120, 86, 6, "edRightGenderX", "edRightGenderY"},
    {"School1Line", cnAll, XL, "Fio1Line", 5, 49, 98, "edFio1X", "edSchool1Y"},
    {"School2Line", cnAll, XL, "Fio1Line", 5, 56, 98, "edFio1X", "edSchool2Y"},
    {"SchoolTopDopLine", cnAll, P, "", 48, 42, 20, "edSchoolTopDopX", "edSchoolTopDopY"},
    {"SchoolLowDopLine", cnAll, P, "", 38, 63, 65, "edSchoolLowDopX", "edSchoolLowDopY"},
    {"LeftFirstSubjLine", cnAll, P, "", 5, 78, 63, "edLeftFirstSubjX", "edLeftFirstSubjY"},
    {"LeftFirstMarkLine", cnAll, YL, "LeftFirstSubjLine", 73, 78, 30, "edLeftFirstMarkX", "edLeftFirstSubjY"},
    {"RightFirstSubjLine", cnAll, P, "", 107, 17, 63, "edRightFirstSubjX", "edRightFirstSubjY"},
    {"RightFirstMarkLine", cnAll, YL, "RightFirstSubjLine", 175, 17, 30, "edRightFirstMarkX",
     "edRightFirstSubjY"},
    {"LeftLastLine", cnAll, XL, "LeftFirstSubjLine", 5, 138, 63, "edLeftFirstSubjX", "edLeftLastY"},
    {"RightLastLine", cnAll, XL, "RightFirstSubjLine", 107, 77, 63, "edRightFirstSubjX", "edRightLastY"},
    {"DpaFirstLine", cnAll, XL, "RightFirstSubjLine", 107, 110, 63, "edRightFirstSubjX", "edDpaFirstY"},
};

// 21 back-side lines, which with the spread make the 41.
const CatalogueCase kBack[] = {
    {"BackTopGenderLine", cnAll, P, "", 38, 18, 9, "edBackTopGenderX", "edBackTopGenderY"},
    {"FacultFirstLine", cnAll, P, "", 14, 29, 75, "edFacultX", "edFacultFirstY"},
    {"FacultLastYLine", cnAll, XL, "FacultFirstLine", 14, 50, 75, "edFacultX", "edFacultLastY"},
    {"Get1Line", cn9, P, "", 78, 59, 6, "edGet1X", "edGet1Y"},
    {"Get2Line", cn9, XL, "FacultFirstLine", 14, 64, 75, "edFacultX", "edGet2Y"},
    {"AwardLine", cn9, XL, "FacultFirstLine", 14, 77, 49, "edFacultX", "edAwardY"},
    {"DopAwardLine", cn9, P, "", 14, 82, 49, "edDopAwardX", "edDopAwardY"},
    {"Back9LowerGenderLine", cn9, YL, "AwardLine", 84, 77, 6, "edBack9LowerGenderX", "edAwardY"},
    {"Director9Line", cn9, P, "", 55, 107, 30, "edDirector9X", "edDirector9Y"},
    {"RegNum9Line", cn9, P, "", 56, 122, 28, "edRegNum9X", "edRegNum9Y"},
    {"ZaLine", cn11, P, "", 19, 58, 49, "edZaX", "edZaY"},
    {"MedalluLine", cn11, XL, "FacultFirstLine", 14, 70, 44, "edFacultX", "edMedalluY"},
    {"MedalluGenderLine", cn11, P, "", 47, 64, 6, "edMedalluGenderX", "edMedalluGenderY"},
    {"Award11Line", cn11, P, "", 28, 83, 60, "edAward11X", "edAward11Y"},
    {"DopAward11Line", cn11, P, "", 54, 88, 30, "edDopAward11X", "edDopAward11Y"},
    {"Back11LowerGenderLine", cn11, P, "", 32, 89, 5, "edBack11LowerGenderX", "edBack11LowerGenderY"},
    {"Director11Line", cn11, P, "", 55, 107, 30, "edDirector11X", "edDirector11Y"},
    {"RegNum11Line", cn11, P, "", 56, 122, 28, "edRegNum11X", "edRegNum11Y"},
    {"DayLine", cnAll, P, "", 17, 132, 10, "edDayX", "edDateY"},
    {"MonthLine", cnAll, YL, "DayLine", 30, 132, 28, "edMonthX", "edDateY"},
    {"YearLine", cnAll, YL, "DayLine", 63, 132, 7, "edYearX", "edDateY"},
};

// Checks side, class, kind, master, values and field names row by row. It also checks that Find
// returns this very line object, not an equal one.
void ExpectCatalogue(const Layout& layout, std::span<const TImgLine> lines,
                     std::span<const CatalogueCase> cases, bool backSide) {
    // ASSERT stops before indexing past the shorter list.
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CatalogueCase& c = cases[i];
        const TImgLine& line = lines[i];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(line.Key, QString::fromLatin1(c.key));
        EXPECT_EQ(line.IsBackSide, backSide);
        EXPECT_EQ(line.ClassNum, c.classNum);
        EXPECT_EQ(line.Kind, c.kind);
        const TImgLine* master = layout.Master(line);
        EXPECT_EQ(master ? master->Key : QString(), QString::fromLatin1(c.master));
        EXPECT_EQ(line.X, c.x);
        EXPECT_DOUBLE_EQ(line.Y, c.y);
        EXPECT_EQ(line.Length, c.length);
        EXPECT_EQ(line.edX, QString::fromLatin1(c.edX));
        EXPECT_EQ(line.edY, QString::fromLatin1(c.edY));
        EXPECT_EQ(layout.Find(line.Key), &line);
    }
}

// Every field's fallback, the page size included.
const std::pair<const char*, double> kFallbacks[] = {
    {"edPageHeight", 148},
    {"edPageWidth", 210},
    {"edSeriaY", 22},
    {"edSeriaX", 30},
    {"edNumberX", 45},
    {"edLeftGenderY_9", 42},
    {"edLeftGenderX_9", 18},
    {"edGodY_9", 42},
    {"edGodX_9", 31},
    {"edLeftGenderY_11", 44},
    {"edLeftGenderX_11", 15},
    {"edGodY_11", 44},
    {"edGodX_11", 83},
    {"edLeftFirstSubjY", 78},
    {"edLeftLastY", 138},
    {"edLeftFirstSubjX", 5},
    {"edLeftFirstMarkX", 73},
    {"edFio1Y", 31},
    {"edFio2Y", 37},
    {"edFio1X", 5},
    {"edSchoolTopDopY", 63},
    {"edSchoolTopDopX", 38},
    {"edSchool1Y", 49},
    {"edSchool2Y", 56},
    {"edSchoolLowDopY", 63},
    {"edSchoolLowDopX", 38},
    {"edRightGenderY", 86},
    {"edRightGenderX", 120},
    {"edRightFirstSubjY", 17},
    {"edRightLastY", 77},
    {"edDpaFirstY", 110},
    {"edRightFirstSubjX", 107},
    {"edRightFirstMarkX", 175},
    {"edBackTopGenderY", 18},
    {"edBackTopGenderX", 38},
    {"edFacultFirstY", 29},
    {"edFacultLastY", 37},
    {"edFacultX", 14},
    {"edDateY", 118},
    {"edDayX", 17},
    {"edMonthX", 30},
    {"edYearX", 63},
    {"edGet1Y", 59},
    {"edGet1X", 78},
    {"edGet2Y", 64},
    {"edAwardY", 77},
    {"edBack9LowerGenderX", 84},
    {"edDirector9Y", 99},
    {"edDirector9X", 38},
    {"edRegNum9Y", 131},
    {"edRegNum9X", 56},
    {"edZaY", 58},
    {"edZaX", 19},
    {"edMedalluGenderY", 64},
    {"edMedalluGenderX", 47},
    {"edMedalluY", 70},
    {"edAward11Y", 83},
    {"edAward11X", 28},
    {"edBack11LowerGenderY", 89},
    {"edBack11LowerGenderX", 32},
    {"edDirector11Y", 103},
    {"edDirector11X", 37},
    {"edRegNum11Y", 131},
    {"edRegNum11X", 54},
    {"edDopAwardY", 77},
    {"edDopAwardX", 84},
    {"edDopAward11Y", 77},
    {"edDopAward11X", 84},
};

// A linear search of kFallbacks; an unknown name records a failure and returns -1, so the test
// carries on.
double FallbackOf(const QString& field) {
    for (const auto& [name, value] : kFallbacks)
        if (field == QLatin1String(name))
            return value;
    ADD_FAILURE() << "no fallback for " << field.toStdString();
    return -1;
}

} // namespace

TEST(LayoutLines, StartsAtTheCatalogueDefaultsOnAnyLocale) {
    for (const char* locale : {"uk_UA", "en_US"}) {
        SCOPED_TRACE(locale);
        LocaleGuard guard(locale);
        const Layout layout;
        // The spread lines are checked first, then the back lines, each against its table.
        ASSERT_EQ(layout.Lines().size(), 41u);
        ExpectCatalogue(layout, layout.SpreadLines(), kSpread, false);
        ExpectCatalogue(layout, layout.BackLines(), kBack, true);
        EXPECT_EQ(layout.PageWidth, 210);
        EXPECT_EQ(layout.PageHeight, 148);
        EXPECT_EQ(layout.CenterXmm, 54);
    }
}

TEST(LayoutLines, UnknownKeyIsNotFound) {
    Layout layout;
    EXPECT_EQ(layout.Find(u"NoSuchLine"), nullptr);
    // Lookup is case-sensitive, unlike the file reader's section names.
    EXPECT_EQ(layout.Find(u"seriaLine"), nullptr); // keys are exact
    // Line throws for an unknown key, where Find returns null.
    EXPECT_THROW(layout.Line(u"NoSuchLine"), std::out_of_range);
}

// A key is found alike however the caller spells it: UTF-16, Latin-1 or UTF-8 (an 8-bit literal).
TEST(LayoutLines, AKeyIsFoundInEveryEncoding) {
    Layout layout;
    for (const TImgLine& line : layout.SpreadLines()) {
        const QByteArray key = line.Key.toLatin1();
        EXPECT_EQ(layout.Find(QStringView(line.Key)), &line);
        EXPECT_EQ(layout.Find(QLatin1StringView(key)), &line);
        EXPECT_EQ(layout.Find(QUtf8StringView(key)), &line);
        EXPECT_EQ(layout.Find(key.constData()), &line);
        // Dropping the last character finds nothing, so a prefix never matches.
        EXPECT_EQ(layout.Find(key.chopped(1).constData()), nullptr) << "only the whole key";
    }
    EXPECT_EQ(layout.Find("SeriaLine"), &layout.Line(u"SeriaLine"));
    // A non-ASCII suffix and a non-ASCII Latin-1 byte both make the key unknown; an empty key
    // finds nothing.
    EXPECT_EQ(layout.Find("SeriaLineЖ"), nullptr); // not ASCII
    EXPECT_EQ(layout.Find(QLatin1StringView("Seria\xe9")), nullptr);
    EXPECT_EQ(layout.Find(""), nullptr);
}

TEST(LayoutLines, FieldsAreThoseTheLinesAreBoundTo) {
    const Layout layout;
    QStringList expected;
    for (const auto& [name, value] : kFallbacks)
        expected.append(QLatin1String(name));
    // Names() lists the fields in kFallbacks' order.
    EXPECT_EQ(layout.Fields.Names(), expected);
    // Every field but the page size moves some line.
    for (const QString& name : layout.Fields.Names()) {
        // The page-size fields move no line.
        if (name.startsWith(QLatin1String("edPage")))
            continue;
        const bool bound = std::any_of(layout.Lines().begin(), layout.Lines().end(),
                                       [&](const TImgLine& l) { return l.edX == name || l.edY == name; });
        EXPECT_TRUE(bound) << name.toStdString();
    }
}

TEST(LayoutLines, InitialTextsWriteYWithAComma) {
    const LayoutFields fields;
    // Without a LocaleGuard the initial Y texts carry a comma and one decimal, while X and page
    // texts are whole numbers.
    EXPECT_EQ(fields.Text("edSeriaY"), "22,0");
    EXPECT_EQ(fields.Text("edLeftLastY"), "138,0");
    EXPECT_EQ(fields.Text("edSeriaX"), "30");
    EXPECT_EQ(fields.Text("edPageWidth"), "210");
    EXPECT_EQ(fields.Text("edSchoolTopDopY"), "42,0"); // the fallback is 63, not the initial value
}

TEST(LayoutLines, CenterIsXPlusHalfTheLengthRoundedToEven) {
    struct Case {
        int x, length, center;
    } cases[] = {
        {5, 98, 54}, {12, 98, 61}, {5, 97, 53}, {5, 99, 55}, {0, 1, 0}, {0, 3, 2}, {0, 5, 2}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Layout::CenterOf(c.x, c.length), c.center) << c.x << "+" << c.length << "/2";

    // Through the layout: Length 97 gives a half of 48, 99 a half of 50.
    for (const auto& [length, center] : {std::pair{97, 5 + 48}, std::pair{99, 5 + 50}}) {
        Layout layout;
        // Length has no field, so it is set on the line and still counts at the apply.
        layout.Line(u"Fio1Line").Length = length;
        layout.ApplySettings();
        EXPECT_EQ(layout.CenterXmm, center) << length;
    }
}

TEST(LayoutLines, LinkedLinesFollowTheirMasterAtTheNextApply) {
    // The comma locale makes the display write texts like "23,4", which the apply must read back.
    LocaleGuard guard("uk_UA");
    struct Case {
        const char* master;
        bool isX;
        double value;
        std::vector<const char*> followers;
    } cases[] = {
        {"Fio1Line", true, 12, {"Fio2Line", "School1Line", "School2Line"}},
        {"FacultFirstLine", true, 20, {"FacultLastYLine", "Get2Line", "AwardLine", "MedalluLine"}},
        {"RightFirstSubjLine", true, 110, {"RightLastLine", "DpaFirstLine"}},
        {"LeftFirstSubjLine", true, 7, {"LeftLastLine"}},
        {"SeriaLine", false, 23.4, {"NumberLine"}},
        {"DayLine", false, 120.6, {"MonthLine", "YearLine"}},
        {"AwardLine", false, 75, {"Back9LowerGenderLine"}},
        {"LeftFirstSubjLine", false, 80.2, {"LeftFirstMarkLine"}},
        {"RightFirstSubjLine", false, 18.8, {"RightFirstMarkLine"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master);
        Layout layout;
        // A copy of the untouched layout for the later comparisons.
        const Layout before = layout;
        TImgLine& master = layout.Line(QLatin1String(c.master));
        auto coordinate = [&](const char* key) {
            const TImgLine& l = layout.Line(QLatin1String(key));
            return c.isX ? double(l.X) : l.Y;
        };
        if (c.isX)
            master.X = int(c.value);
        else
            master.Y = c.value;
        // Setting the master directly moves no follower yet.
        for (const char* f : c.followers)
            EXPECT_EQ(coordinate(f),
                      c.isX ? before.Line(QLatin1String(f)).X : before.Line(QLatin1String(f)).Y)
                << f << " moved before the apply";
        // The display writes the master's value into the shared field; the apply copies it to each
        // follower.
        layout.DisplaySettings();
        layout.ApplySettings();
        EXPECT_DOUBLE_EQ(coordinate(c.master), c.value);
        for (const char* f : c.followers)
            EXPECT_DOUBLE_EQ(coordinate(f), c.value) << f;
        // Nothing else moved.
        for (std::size_t i = 0; i < layout.Lines().size(); ++i) {
            const TImgLine& l = layout.Lines()[i];
            const bool moved = l.Key == QLatin1String(c.master) ||
                               std::any_of(c.followers.begin(), c.followers.end(),
                                           [&](const char* f) { return l.Key == QLatin1String(f); });
            if (!moved) {
                EXPECT_EQ(l.X, before.Lines()[i].X) << l.Key.toStdString();
                EXPECT_DOUBLE_EQ(l.Y, before.Lines()[i].Y) << l.Key.toStdString();
            }
        }
    }

    Layout layout;
    layout.Line(u"Fio1Line").X = 12;
    layout.DisplaySettings();
    layout.ApplySettings();
    // A Fio1Line X of 12 gives a centre of 12 + 98/2 = 61.
    EXPECT_EQ(layout.CenterXmm, 61);
}

TEST(LayoutLines, OnlyTheMasterWritesASharedField) {
    Layout layout;
    // These values are set on the followers; the display writes only each master's value into the
    // shared fields, so the apply resets them.
    layout.Line(u"Fio2Line").X = 40;     // its X is Fio1Line's
    layout.Line(u"NumberLine").Y = 90.0; // its Y is SeriaLine's
    layout.Line(u"NumberLine").X = 50;   // its own
    layout.DisplaySettings();
    EXPECT_EQ(layout.Fields.Text("edFio1X"), "5");
    // "22" rather than the initial "22,0" shows the display rewrote the field from SeriaLine.
    EXPECT_EQ(layout.Fields.Text("edSeriaY"), "22");
    EXPECT_EQ(layout.Fields.Text("edNumberX"), "50");
    layout.ApplySettings();
    EXPECT_EQ(layout.Line(u"Fio2Line").X, 5);
    EXPECT_DOUBLE_EQ(layout.Line(u"NumberLine").Y, 22.0);
    EXPECT_EQ(layout.Line(u"NumberLine").X, 50);
}

TEST(LayoutLines, FieldsThatHoldNoNumberGiveTheFallbacks) {
    // Numbers off any sheet of paper count as no number.
    for (const char* junk : {"abc", "", "  ", "1,2,3", "2147483647", "-1001", "1000,5", "1e300"}) {
        SCOPED_TRACE(junk);
        LocaleGuard guard("uk_UA");
        Layout layout;
        for (const QString& name : layout.Fields.Names())
            layout.Fields.SetText(name, QString::fromLatin1(junk));
        layout.ApplySettings();
        EXPECT_EQ(layout.PageWidth, 210);
        EXPECT_EQ(layout.PageHeight, 148);
        for (const TImgLine& line : layout.Lines()) {
            SCOPED_TRACE(line.Key.toStdString());
            // A linked coordinate takes its master's fallback, e.g. FacultLastYLine's Y becomes
            // edFacultLastY's 37, not 50.
            EXPECT_EQ(line.X, FallbackOf(line.edX));
            EXPECT_DOUBLE_EQ(line.Y, FallbackOf(line.edY));
        }
        // The centring axis follows the fallback of edFio1X.
        EXPECT_EQ(layout.CenterXmm, 5 + 49);
        // The texts stay until they are rewritten.
        EXPECT_EQ(layout.Fields.Text("edDateY"), QString::fromLatin1(junk));
    }
}

TEST(LayoutLines, FieldTextsAreReadWithEitherSeparator) {
    struct Case {
        const char* locale;
        const char* field;
        const char* text;
        const char* key;
        char coordinate;
        double expected;
    } cases[] = {
        {"uk_UA", "edSeriaY", "42.5", "NumberLine", 'Y', 42.5},
        {"uk_UA", "edSeriaY", "42,5", "SeriaLine", 'Y', 42.5},
        {"en_US", "edSeriaY", "42,5", "NumberLine", 'Y', 42.5},
        {"en_US", "edSeriaY", "42.5", "SeriaLine", 'Y', 42.5},
        {"uk_UA", "edDateY", "xyz", "YearLine", 'Y', 118},
        {"uk_UA", "edSeriaX", " 12 ", "SeriaLine", 'X', 12},
        {"uk_UA", "edSeriaX", "12,0", "SeriaLine", 'X', 30}, // an X is a whole number or nothing
        {"uk_UA", "edSeriaX", "", "SeriaLine", 'X', 30},
        {"uk_UA", "edDirector11X", "", "Director11Line", 'X', 37},
        {"uk_UA", "edDirector11X", "4x", "Director11Line", 'X', 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.field + "=" + c.text);
        LocaleGuard guard(c.locale);
        Layout layout;
        layout.Fields.SetText(QLatin1String(c.field), QString::fromLatin1(c.text));
        layout.ApplySettings();
        // Some cases check a follower, which shows the field reached the linked line too.
        const TImgLine& line = layout.Line(QLatin1String(c.key));
        EXPECT_DOUBLE_EQ(c.coordinate == 'X' ? double(line.X) : line.Y, c.expected);
    }
}

TEST(LayoutLines, PageSizeFieldsAreWholeNumbers) {
    struct Case {
        const char* width;
        const char* height;
        int pageWidth, pageHeight;
    } cases[] = {
        {"297", "210", 297, 210},    {"", "", 210, 148},
        {"2l0", "14.8", 210, 148},   {"0", "1", 210, 1}, // no paper is 0 mm wide: the fallback
        {"1000", "1001", 1000, 148},
    };
    for (const auto& c : cases) {
        Layout layout;
        layout.Fields.SetText("edPageWidth", QString::fromLatin1(c.width));
        layout.Fields.SetText("edPageHeight", QString::fromLatin1(c.height));
        layout.ApplySettings();
        EXPECT_EQ(layout.PageWidth, c.pageWidth) << c.width;
        EXPECT_EQ(layout.PageHeight, c.pageHeight) << c.height;
        // The display writes the page width back as a plain integer.
        layout.DisplaySettings();
        EXPECT_EQ(layout.Fields.Text("edPageWidth"), QString::number(c.pageWidth));
    }
}

TEST(LayoutLines, DisplayWritesYInTheShortestGeneralForm) {
    struct Case {
        const char* locale;
        double y;
        const char* text;
    } cases[] = {
        {"uk_UA", 22, "22"},
        {"uk_UA", 21.8, "21,8"},
        {"en_US", 21.8, "21.8"},
        {"uk_UA", 22.25, "22,25"},
        {"uk_UA", 0.2, "0,2"},
        {"uk_UA", 1234.5, "1234,5"},
        {"uk_UA", -3.5, "-3,5"},
        {"en_US", 138, "138"},
        // Five keyboard steps of 0.2 from 22 leave a binary remainder that the text does not show.
        {"uk_UA", 22 + 0.2 + 0.2 + 0.2 + 0.2 + 0.2, "23"},
        {"uk_UA", 22.2 + 0.2, "22,4"},
    };
    for (const auto& c : cases) {
        LocaleGuard guard(c.locale);
        Layout layout;
        TImgLine& line = layout.Line(u"SeriaLine");
        line.Y = c.y;
        line.X = 7;
        // DisplayToEdits writes only this line's own fields, in the current locale.
        DisplayToEdits(line, layout.Fields);
        EXPECT_EQ(layout.Fields.Text("edSeriaY"), QString::fromUtf8(c.text)) << c.locale << " " << c.y;
        EXPECT_EQ(layout.Fields.Text("edSeriaX"), "7");
    }
}

TEST(LayoutLines, DisplayToEditsSkipsTheLinkedCoordinate) {
    Layout layout;
    // NumberLine's Y is linked, so edSeriaY keeps its initial text "22,0".
    TImgLine& number = layout.Line(u"NumberLine");
    number.X = 51;
    number.Y = 99;
    DisplayToEdits(number, layout.Fields);
    EXPECT_EQ(layout.Fields.Text("edNumberX"), "51");
    EXPECT_EQ(layout.Fields.Text("edSeriaY"), "22,0");

    TImgLine& fio2 = layout.Line(u"Fio2Line");
    fio2.X = 70;
    fio2.Y = 38.5;
    {
        LocaleGuard guard("uk_UA");
        DisplayToEdits(fio2, layout.Fields);
    }
    // Fio2Line's X is Fio1Line's, so edFio1X stays "5".
    EXPECT_EQ(layout.Fields.Text("edFio1X"), "5");
    EXPECT_EQ(layout.Fields.Text("edFio2Y"), "38,5");
}

TEST(LayoutLines, DisplayThenApplyKeepsEveryValue) {
    for (const char* locale : {"uk_UA", "en_US"}) {
        LocaleGuard guard(locale);
        Layout layout;
        int step = 0;
        // step grows on every change, so each owned value moves by a different amount: X by whole
        // numbers, Y by steps like 0.2 and 0.4.
        for (TImgLine& line : layout.Lines()) {
            // Move only what the line owns; the linked coordinate is the master's.
            if (!line.IsXLnk())
                line.X += ++step;
            if (!line.IsYLnk())
                line.Y += 0.1 * ++step;
        }
        layout.PageWidth = 200;
        layout.DisplaySettings();
        // Taken after the display, so it holds exactly the values the texts were written from.
        const Layout shown = layout;
        layout.ApplySettings();
        EXPECT_EQ(layout.PageWidth, 200);
        for (std::size_t i = 0; i < layout.Lines().size(); ++i) {
            const TImgLine& l = layout.Lines()[i];
            const TImgLine* master = layout.Master(l);
            // A linked coordinate must equal the master's; an owned one must survive the round
            // trip through text.
            EXPECT_EQ(l.X, l.IsXLnk() ? master->X : shown.Lines()[i].X) << locale << l.Key.toStdString();
            EXPECT_DOUBLE_EQ(l.Y, l.IsYLnk() ? master->Y : shown.Lines()[i].Y)
                << locale << l.Key.toStdString();
        }
    }
}

TEST(LayoutNumbers, RoundHalfEvenAndFixedText) {
    EXPECT_EQ(LayoutNumbers::RoundHalfEven(0.5), 0);
    EXPECT_EQ(LayoutNumbers::RoundHalfEven(1.5), 2);
    // Halves go to the even neighbour, negatives too; 2.51 is above the half and rounds up.
    EXPECT_EQ(LayoutNumbers::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(LayoutNumbers::RoundHalfEven(2.51), 3);

    LocaleGuard guard("uk_UA");
    struct Case {
        double y;
        const char* text;
    } cases[] = {
        {22, "22,0"},    {8, " 8,0"},
        {0.04, " 0,0"},  {21.8, "21,8"},
        {22.25, "22,2"}, {22.75, "22,8"},
        {22.35, "22,4"}, // 22.35 is a little above in binary
        {138, "138,0"},  {22 + 0.2 + 0.2 + 0.2 + 0.2 + 0.2, "23,0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutNumbers::FormatFixed41(c.y), QString::fromUtf8(c.text)) << c.y;
}

// A layout file may hold any number; rounding one beyond int gives int's nearest end.
TEST(LayoutNumbers, RoundHalfEvenSaturates) {
    // Values beyond int clamp to INT_MAX or INT_MIN and NaN gives 0; 2147483646.5 still rounds to
    // the even 2147483646.
    const std::pair<double, int> cases[] = {
        {1e300, INT_MAX},         {-1e300, INT_MIN},          {2147483647.4, INT_MAX},
        {-2147483648.4, INT_MIN}, {2147483646.5, 2147483646}, {std::nan(""), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(LayoutNumbers::RoundHalfEven(value), expected) << value;
}

// One stepping rule for the dialog's buttons and the preview's keys: the step added, the sum kept
// within a metre either way, a typed X never below 0.
TEST(LayoutNumbers, AStepStaysWithinTheSheetsBounds) {
    const struct {
        // The sum is clamped into [lowest, MaxMm]: -1000 minus a step stays at -1000, 1000 plus a
        // step stays at 1000, and -5 plus a step is raised to the lowest, 0, rather than to -5
        // plus the step.
        double value, step, lowest, expected;
    } cases[] = {
        {22.0, LayoutNumbers::StepYDialog, -LayoutNumbers::MaxMm, 22.1},
        {22.0, -LayoutNumbers::StepYKeyFine, -LayoutNumbers::MaxMm, 21.8},
        {999.5, LayoutNumbers::StepYKey, -LayoutNumbers::MaxMm, 1000.0},
        {-1000.0, -LayoutNumbers::StepX, -LayoutNumbers::MaxMm, -1000.0},
        {0.0, -LayoutNumbers::StepX, 0.0, 0.0},
        {-5.0, LayoutNumbers::StepX, 0.0, 0.0},
        {1000.0, LayoutNumbers::StepX, 0.0, 1000.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LayoutNumbers::Stepped(c.value, c.step, c.lowest), c.expected)
            << c.value << " + " << c.step;
}
