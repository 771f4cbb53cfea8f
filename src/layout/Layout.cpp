#include "layout/Layout.h"

#include <algorithm>

#include "data/TextUtils.h"
#include "layout/LayoutNumbers.h"

#include <stdexcept>
#include <type_traits>

namespace {

struct CatalogueRow {
    const char* key;
    TClassNum classNum;
    LineKind kind;
    const char* master; // for a linked line
    int length;
    const char* edX; // null for the linked coordinate, which takes the master's field
    const char* edY;
};

constexpr auto Plain = LineKind::Plain;
constexpr auto XLnk = LineKind::XLnk;
constexpr auto YLnk = LineKind::YLnk;

constexpr CatalogueRow kSpread[] = {
    {"SeriaLine", cnAll, Plain, nullptr, 10, "edSeriaX", "edSeriaY"},
    {"NumberLine", cnAll, YLnk, "SeriaLine", 32, "edNumberX", nullptr},
    {"Fio1Line", cnAll, Plain, nullptr, 98, "edFio1X", "edFio1Y"},
    {"Fio2Line", cnAll, XLnk, "Fio1Line", 98, nullptr, "edFio2Y"},
    {"LeftGenderLine9", cn9, Plain, nullptr, 4, "edLeftGenderX_9", "edLeftGenderY_9"},
    {"GodLine9", cn9, Plain, nullptr, 7, "edGodX_9", "edGodY_9"},
    {"LeftGenderLine11", cn11, Plain, nullptr, 4, "edLeftGenderX_11", "edLeftGenderY_11"},
    {"GodLine11", cn11, Plain, nullptr, 7, "edGodX_11", "edGodY_11"},
    {"RightGenderLine", cnAll, Plain, nullptr, 6, "edRightGenderX", "edRightGenderY"},
    {"School1Line", cnAll, XLnk, "Fio1Line", 98, nullptr, "edSchool1Y"},
    {"School2Line", cnAll, XLnk, "Fio1Line", 98, nullptr, "edSchool2Y"},
    {"SchoolTopDopLine", cnAll, Plain, nullptr, 20, "edSchoolTopDopX", "edSchoolTopDopY"},
    {"SchoolLowDopLine", cnAll, Plain, nullptr, 65, "edSchoolLowDopX", "edSchoolLowDopY"},
    {"LeftFirstSubjLine", cnAll, Plain, nullptr, 63, "edLeftFirstSubjX", "edLeftFirstSubjY"},
    {"LeftFirstMarkLine", cnAll, YLnk, "LeftFirstSubjLine", 30, "edLeftFirstMarkX", nullptr},
    {"RightFirstSubjLine", cnAll, Plain, nullptr, 63, "edRightFirstSubjX", "edRightFirstSubjY"},
    {"RightFirstMarkLine", cnAll, YLnk, "RightFirstSubjLine", 30, "edRightFirstMarkX", nullptr},
    {"LeftLastLine", cnAll, XLnk, "LeftFirstSubjLine", 63, nullptr, "edLeftLastY"},
    {"RightLastLine", cnAll, XLnk, "RightFirstSubjLine", 63, nullptr, "edRightLastY"},
    {"DpaFirstLine", cnAll, XLnk, "RightFirstSubjLine", 63, nullptr, "edDpaFirstY"},
};

constexpr CatalogueRow kBack[] = {
    {"BackTopGenderLine", cnAll, Plain, nullptr, 9, "edBackTopGenderX", "edBackTopGenderY"},
    {"FacultFirstLine", cnAll, Plain, nullptr, 75, "edFacultX", "edFacultFirstY"},
    {"FacultLastYLine", cnAll, XLnk, "FacultFirstLine", 75, nullptr, "edFacultLastY"},
    {"Get1Line", cn9, Plain, nullptr, 6, "edGet1X", "edGet1Y"},
    {"Get2Line", cn9, XLnk, "FacultFirstLine", 75, nullptr, "edGet2Y"},
    {"AwardLine", cn9, XLnk, "FacultFirstLine", 49, nullptr, "edAwardY"},
    {"DopAwardLine", cn9, Plain, nullptr, 49, "edDopAwardX", "edDopAwardY"},
    {"Back9LowerGenderLine", cn9, YLnk, "AwardLine", 6, "edBack9LowerGenderX", nullptr},
    {"Director9Line", cn9, Plain, nullptr, 30, "edDirector9X", "edDirector9Y"},
    {"RegNum9Line", cn9, Plain, nullptr, 28, "edRegNum9X", "edRegNum9Y"},
    {"ZaLine", cn11, Plain, nullptr, 49, "edZaX", "edZaY"},
    {"MedalluLine", cn11, XLnk, "FacultFirstLine", 44, nullptr, "edMedalluY"},
    {"MedalluGenderLine", cn11, Plain, nullptr, 6, "edMedalluGenderX", "edMedalluGenderY"},
    {"Award11Line", cn11, Plain, nullptr, 60, "edAward11X", "edAward11Y"},
    {"DopAward11Line", cn11, Plain, nullptr, 30, "edDopAward11X", "edDopAward11Y"},
    {"Back11LowerGenderLine", cn11, Plain, nullptr, 5, "edBack11LowerGenderX", "edBack11LowerGenderY"},
    {"Director11Line", cn11, Plain, nullptr, 30, "edDirector11X", "edDirector11Y"},
    {"RegNum11Line", cn11, Plain, nullptr, 28, "edRegNum11X", "edRegNum11Y"},
    {"DayLine", cnAll, Plain, nullptr, 10, "edDayX", "edDateY"},
    {"MonthLine", cnAll, YLnk, "DayLine", 28, "edMonthX", nullptr},
    {"YearLine", cnAll, YLnk, "DayLine", 7, "edYearX", nullptr},
};

static_assert(std::size(kSpread) == Layout::SpreadLineCount);
static_assert(std::size(kSpread) + std::size(kBack) == Layout::LineCount);

QString Text(const char* s) {
    return s ? QString::fromLatin1(s) : QString();
}

// Only a key of the same length is compared: most lines are passed by their length alone.
template <typename View> int IndexOfSameLength(const std::vector<TImgLine>& lines, View key) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Key.size() == key.size() && lines[i].Key == key)
            return static_cast<int>(i);
    return -1;
}

// The keys are UTF-16 and most callers give 8-bit literals of plain ASCII, which are compared as
// they are, a character a byte; any other key is decoded once, not against every line.
int IndexOf(const std::vector<TImgLine>& lines, QAnyStringView key) {
    return key.visit([&](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            return IndexOfSameLength(lines, view);
        } else {
            const bool ascii = std::all_of(view.begin(), view.end(), [](auto c) { return uchar(c) < 0x80; });
            if (ascii)
                return IndexOfSameLength(lines, QLatin1StringView(view.data(), view.size()));
            return IndexOfSameLength(lines, QStringView(view.toString()));
        }
    });
}

void Append(std::vector<TImgLine>& lines, const CatalogueRow& row, bool backSide) {
    TImgLine line;
    line.Key = Text(row.key);
    line.IsBackSide = backSide;
    line.ClassNum = row.classNum;
    line.Length = row.length;
    line.Kind = row.kind;
    line.edX = Text(row.edX);
    line.edY = Text(row.edY);
    if (row.kind != LineKind::Plain) {
        // Masters come earlier in the catalogue.
        line.AssocIL = IndexOf(lines, Text(row.master));
        const TImgLine& master = lines.at(line.AssocIL);
        if (row.kind == LineKind::XLnk)
            line.edX = master.edX;
        else
            line.edY = master.edY;
    }
    lines.push_back(std::move(line));
}

// A field's number, or its fallback when the text is no number or one beyond what a sheet of
// paper holds: an X or page-size field as whole millimetres, a Y field as a decimal.
int IntField(const LayoutFields& fields, const QString& name, bool (*inBounds)(double)) {
    const int fallback = static_cast<int>(fields.Describe(name).Fallback);
    const int value = LayoutNumbers::ReadInt(fields.Text(name), fallback);
    return inBounds(value) ? value : fallback;
}

double DecimalField(const LayoutFields& fields, const QString& name) {
    const double fallback = fields.Describe(name).Fallback;
    const double value = TextUtils::StrToFloatAnySep(fields.Text(name), fallback);
    return LayoutNumbers::PositionInBounds(value) ? value : fallback;
}

} // namespace

std::vector<TImgLine> CreateLayoutLines() {
    std::vector<TImgLine> lines;
    lines.reserve(Layout::LineCount);
    for (const CatalogueRow& row : kSpread)
        Append(lines, row, false);
    for (const CatalogueRow& row : kBack)
        Append(lines, row, true);
    return lines;
}

Layout::Layout() : lines_(CreateLayoutLines()) {
    ApplySettings();
}

TImgLine* Layout::Find(QAnyStringView key) {
    const int at = IndexOf(lines_, key);
    return at < 0 ? nullptr : &lines_[at];
}

const TImgLine* Layout::Find(QAnyStringView key) const {
    return const_cast<Layout*>(this)->Find(key);
}

TImgLine& Layout::Line(QAnyStringView key) {
    TImgLine* line = Find(key);
    if (!line)
        throw std::out_of_range("no layout line " + key.toString().toStdString());
    return *line;
}

const TImgLine& Layout::Line(QAnyStringView key) const {
    return const_cast<Layout*>(this)->Line(key);
}

const TImgLine* Layout::Master(const TImgLine& line) const {
    return line.AssocIL < 0 ? nullptr : &lines_.at(line.AssocIL);
}

int Layout::CenterOf(int x, int length) {
    return x + LayoutNumbers::RoundHalfEven(length / 2.0);
}

void Layout::ApplySettings() {
    PageWidth = IntField(Fields, QStringLiteral("edPageWidth"), LayoutNumbers::PageSizeInBounds);
    PageHeight = IntField(Fields, QStringLiteral("edPageHeight"), LayoutNumbers::PageSizeInBounds);
    for (TImgLine& line : SpreadLines())
        SetFromEdits(line, Fields);
    const TImgLine& fio1 = Line(u"Fio1Line");
    CenterXmm = CenterOf(fio1.X, fio1.Length);
    for (TImgLine& line : BackLines())
        SetFromEdits(line, Fields);
}

void Layout::DisplaySettings() {
    Fields.SetText(QStringLiteral("edPageWidth"), QString::number(PageWidth));
    Fields.SetText(QStringLiteral("edPageHeight"), QString::number(PageHeight));
    for (const TImgLine& line : Lines())
        DisplayToEdits(line, Fields);
}

void SetFromEdits(TImgLine& line, const LayoutFields& fields) {
    if (!line.edX.isEmpty())
        line.X = IntField(fields, line.edX, LayoutNumbers::PositionInBounds);
    if (!line.edY.isEmpty())
        line.Y = DecimalField(fields, line.edY);
}

void DisplayToEdits(const TImgLine& line, LayoutFields& fields) {
    if (!line.IsXLnk() && !line.edX.isEmpty())
        fields.SetText(line.edX, QString::number(line.X));
    if (!line.IsYLnk() && !line.edY.isEmpty())
        fields.SetText(line.edY, LayoutNumbers::FormatGeneral(line.Y));
}

void Layout::AssignValues(const Layout& other) {
    std::copy(other.lines_.begin(), other.lines_.end(), lines_.begin());
    PageWidth = other.PageWidth;
    PageHeight = other.PageHeight;
    CenterXmm = other.CenterXmm;
    Fields = other.Fields;
}
