#include "render/SpreadRenderer.h"
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"
#include "render/SupplementDrawing.h"
#include "support/LocaleGuard.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Row Y of the default layout: the left table 78 to 138 mm, the right one 17 to 77 mm, both in
// eleven steps; the DPA rows from 110 mm, 5.6 mm apart.
double L(int row) {
    return 78 + row * 60.0 / 11;
}
double R(int row) {
    return 17 + row * 60.0 / 11;
}
double D(int row) {
    return 110 + row * 5.6;
}

// A text as a reader of the page finds it: where its left end (or centre) stands.
struct Item {
    double x;
    double y;
    QString text;
};

std::vector<std::string> Show(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const Item& i : items)
        out.push_back(
            QStringLiteral("«%1» at %2, %3").arg(i.text).arg(i.x).arg(i.y, 0, 'f', 3).toStdString());
    return out;
}

// Subject and mark columns: the left page at 5 / 73 mm, the right page and DPA at 107 / 175 mm,
// each text 1 mm right of its line.
Item LS(int row, const QString& t) {
    return {6, L(row), t};
}
Item LM(int row, const QString& t) {
    return {74, L(row), t};
}
Item RS(int row, const QString& t) {
    return {108, R(row), t};
}
Item RM(int row, const QString& t) {
    return {176, R(row), t};
}
Item DS(int row, const QString& t) {
    return {108, D(row), t};
}
Item DM(int row, const QString& t) {
    return {176, D(row), t};
}

QString Subject(int i) {
    return QStringLiteral("Предмет %1").arg(i + 1);
}
// Entry i's mark is (i mod 12) + 1.
QString MarkOf(int i) {
    return QString::number(i % 12 + 1);
}
QString WordOf(int i) {
    static const char* const words[] = {"один", "два",   "три",     "чотири", "п'ять",      "шість",
                                        "сім",  "вісім", "дев'ять", "десять", "одинадцять", "дванадцять"};
    return U(words[i % 12]);
}

// Entries `first` .. `first + n - 1`, one row each from `row` on.
void Append(std::vector<Item>& out, char page, int row, int first, int n) {
    for (int k = 0; k < n; ++k) {
        const int i = first + k;
        out.push_back(page == 'L' ? LS(row + k, Subject(i)) : RS(row + k, Subject(i)));
        out.push_back(page == 'L' ? LM(row + k, WordOf(i)) : RM(row + k, WordOf(i)));
    }
}

struct SpreadScene {
    Layout layout;
    GradeSheet sheet;
    TPupil pupil;
    bool hasPupils = true;
    bool withPupil = true;
    SharedSchoolData shared;
    FieldFonts fonts;
    RenderOptions options;
    DrawEffects effects;
    RecordingCanvas canvas{CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(4.0f, 96))};

    // Each field font gets a size of its own so that a test can tell which one drew an item.
    SpreadScene() {
        fonts.FontSeriaNumb.setPointSize(13);
        fonts.FontFIO.setPointSize(16);
        fonts.FontSchool.setPointSize(12);
        fonts.FontSubjMark.setPointSize(11);
        shared.God = QStringLiteral("24");
        shared.FSchoolName_9.FLine1 = U("Ліцей № 5");
        shared.FSchoolName_9.FLine2 = U("міста Києва");
        shared.FSchoolName_11.FLine1 = U("Ліцеї № 5");
        shared.FSchoolName_11.FLine2 = U("міста Києва (11)");
        pupil.FIO = U("Шевченко Тарас Григорович");
        pupil.Seria = U("ВК");
        pupil.Number = U("123456");
        setYearMarks(3);
        sheet.DpaSubjects = {U("Українська мова"), U("Математика")};
        sheet.HasDpaSubjects = true;
        pupil.DPA = {QStringLiteral("10"), QStringLiteral("11")};
        pupil.bDpaWasEmpty = false;
    }

    // `n` DPA subjects with the marks MarkOf(i).
    void setDpaRows(int n) {
        sheet.DpaSubjects.clear();
        pupil.DPA.clear();
        for (int i = 0; i < n; ++i) {
            sheet.DpaSubjects << Subject(i);
            pupil.DPA << MarkOf(i);
        }
    }

    // `n` subjects with the marks MarkOf(i).
    void setYearMarks(int n) {
        QStringList subjects, marks;
        for (int i = 0; i < n; ++i) {
            subjects << Subject(i);
            marks << MarkOf(i);
        }
        setYearMarks(subjects, marks);
    }
    void setYearMarks(const QStringList& subjects, const QStringList& marks) {
        sheet.Subjects = subjects;
        pupil.Marks = marks;
        pupil.SubjCount = 0;
        for (const QString& m : marks)
            if (!m.trimmed().isEmpty())
                ++pupil.SubjCount;
    }

    void onlyGroups(bool marks, bool dpa) {
        options.Groups = PrintGroups{};
        options.Groups.SeriaNumb = options.Groups.FIO = options.Groups.SchoolName = false;
        options.Groups.Marks = marks;
        options.Groups.DPAMarks = dpa;
    }

    void draw() {
        canvas.clear();
        const SupplementInput in{layout, sheet,  withPupil ? &pupil : nullptr, hasPupils, shared,
                                 fonts,  options};
        DrawSpreadData(canvas, in, effects);
    }

    std::vector<Item> texts() const {
        std::vector<Item> out;
        for (const RecordedItem& i : canvas.texts())
            out.push_back({i.Xmm, i.Ymm, i.text});
        return out;
    }

    // The texts anchored (left end or centre) at X, Y.
    std::vector<RecordedItem> at(double x, double y) const {
        std::vector<RecordedItem> out;
        for (const RecordedItem& i : canvas.texts())
            if (i.Xmm == x && qAbs(i.Ymm - y) < 1e-4)
                out.push_back(i);
        return out;
    }
};

} // namespace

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

        const TImgLine& year = s.layout.Line(c.yearKey);
        const TImgLine& gender = s.layout.Line(c.genderKey);
        const TImgLine& top = s.layout.Line("SchoolTopDopLine");
        const TImgLine& low = s.layout.Line("SchoolLowDopLine");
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
        Case c{"the 13th one step above with the top row", 13, {}, {}, false, true, {}};
        Append(c.expected, 'L', 0, 0, 12);
        Append(c.expected, 'R', -1, 12, 1);
        cases.push_back(c);
    }
    {
        Case c{"the 13th below the left page with the bottom row", 14, {}, {}, true, false, {}};
        Append(c.expected, 'L', 0, 0, 13);
        Append(c.expected, 'R', 0, 13, 1);
        cases.push_back(c);
    }
    {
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
            EXPECT_EQ(i.primitive, "TextLeft");
        }
    }
}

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
        s.effects.DpaState = DpaStates::Nothing;
        s.onlyGroups(false, true);
        s.draw();

        std::vector<Item> expected = c.rows;
        if (c.ending)
            expected.push_back({121, 86, U(c.ending)});
        EXPECT_EQ(Show(s.texts()), Show(expected));
        EXPECT_EQ(s.effects.DpaState, c.state);
        EXPECT_EQ(s.effects.DataHint, QString());
        for (const RecordedItem& i : s.canvas.texts())
            EXPECT_EQ(i.font, s.fonts.FontSubjMark) << i.describe().toStdString();
    }
}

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
        EXPECT_EQ(Show(s.texts()), Show(expected));
        EXPECT_EQ(s.effects.DpaState, c.state);
        EXPECT_EQ(s.effects.DataHint, c.hinted ? hint : QString());
    }
}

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
        EXPECT_EQ(value[0].text, U("10,5"));
        EXPECT_EQ(value[0].font, s.fonts.FontSubjMark);
    }
}

// Two rows of averages never overprint a DPA row while there is room: with up to four DPA rows
// they take the rows above and on the left page's last line; with five they move below the last
// DPA row. With six the lower row would leave the paper: see the next test.
TEST(SpreadData, TwoRowAveragesKeepClearOfTheDpaRows) {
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
        s.options.ShowAvg12 = s.options.ShowAvg200 = s.options.TwoRowsAvg = true;
        s.pupil.Average12 = QStringLiteral("10.5");
        s.pupil.Average200 = QStringLiteral("185.5");
        s.onlyGroups(true, true);
        s.draw();
        const auto upper = s.at(107, c.upperY);
        ASSERT_EQ(upper.size(), 1u);
        EXPECT_EQ(upper[0].text, U("Середній бал свідоцтва "));
        for (int row = 0; row < c.dpaRows; ++row)
            EXPECT_LT(D(row) + 0.01, c.upperY) << "DPA row " << row;
    }
}

// Averages that find no room below the DPA rows take the places above (Y − RowStep and Y) and
// overprint; never a text below the paper's edge, however many rows there are.
TEST(SpreadData, AveragesWithoutRoomStayOnThePaper) {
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
            const auto upper = s.at(107, c.lastY - (D(1) - D(0)));
            ASSERT_EQ(upper.size(), 1u);
            EXPECT_EQ(upper[0].text, U("Середній бал свідоцтва "));
        }
        for (const auto& item : s.canvas.texts()) {
            if (item.text.contains(U("Середній")) || item.text.startsWith(U("– "))) {
                EXPECT_LE(item.Ymm, s.layout.PageHeight) << item.describe().toStdString();
            }
        }
    }
}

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
        LocaleGuard locale(c.locale);
        SpreadScene s;
        s.options.ClassMode = c.mode;
        s.options.ShowAvg9 = c.avg9;
        s.options.ShowAvg12 = c.avg12;
        s.options.ShowAvg200 = c.avg200;
        s.options.TwoRowsAvg = c.twoRows;
        s.pupil.Average12 = U(c.avg12Text);
        s.pupil.Average200 = U(c.avg200Text);
        s.onlyGroups(false, false);
        s.draw();
        EXPECT_EQ(Show(s.texts()), Show(c.expected));
    }
}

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
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    // Series and number only: ink from the series' left end to the number's, on one text line.
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.left(), 124, 3);
    EXPECT_LE(ink.bottom(), 88);
    EXPECT_GE(ink.bottom(), 80);
    EXPECT_GT(ink.right(), 48 * 4);
}
