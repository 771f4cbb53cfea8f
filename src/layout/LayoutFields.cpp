#include "layout/LayoutFields.h"

#include <QtGlobal>

namespace {

struct FieldRow {
    const char* name;
    LayoutFields::Kind kind;
    const char* initial;
    double fallback;
};

constexpr auto P = LayoutFields::Kind::Page;
constexpr auto X = LayoutFields::Kind::X;
constexpr auto Y = LayoutFields::Kind::Y;

// Initial Y texts carry a comma; the separator rule reads them on any locale.
constexpr FieldRow kFields[] = {
    {"edPageHeight", P, "148", 148},
    {"edPageWidth", P, "210", 210},
    // The spread.
    {"edSeriaY", Y, "22,0", 22},
    {"edSeriaX", X, "30", 30},
    {"edNumberX", X, "45", 45},
    {"edLeftGenderY_9", Y, "42,0", 42},
    {"edLeftGenderX_9", X, "18", 18},
    {"edGodY_9", Y, "42,0", 42},
    {"edGodX_9", X, "31", 31},
    {"edLeftGenderY_11", Y, "44,0", 44},
    {"edLeftGenderX_11", X, "15", 15},
    {"edGodY_11", Y, "44,0", 44},
    {"edGodX_11", X, "83", 83},
    {"edLeftFirstSubjY", Y, "78,0", 78},
    {"edLeftLastY", Y, "138,0", 138},
    {"edLeftFirstSubjX", X, "5", 5},
    {"edLeftFirstMarkX", X, "73", 73},
    {"edFio1Y", Y, "31,0", 31},
    {"edFio2Y", Y, "37,0", 37},
    {"edFio1X", X, "5", 5},
    {"edSchoolTopDopY", Y, "42,0", 63},
    {"edSchoolTopDopX", X, "48", 38},
    {"edSchool1Y", Y, "49,0", 49},
    {"edSchool2Y", Y, "56,0", 56},
    {"edSchoolLowDopY", Y, "63,0", 63},
    {"edSchoolLowDopX", X, "38", 38},
    {"edRightGenderY", Y, "86,0", 86},
    {"edRightGenderX", X, "120", 120},
    {"edRightFirstSubjY", Y, "17,0", 17},
    {"edRightLastY", Y, "77,0", 77},
    {"edDpaFirstY", Y, "110,0", 110},
    {"edRightFirstSubjX", X, "107", 107},
    {"edRightFirstMarkX", X, "175", 175},
    // The back side.
    {"edBackTopGenderY", Y, "18,0", 18},
    {"edBackTopGenderX", X, "38", 38},
    {"edFacultFirstY", Y, "29,0", 29},
    {"edFacultLastY", Y, "50,0", 37},
    {"edFacultX", X, "14", 14},
    {"edDateY", Y, "132,0", 118},
    {"edDayX", X, "17", 17},
    {"edMonthX", X, "30", 30},
    {"edYearX", X, "63", 63},
    {"edGet1Y", Y, "59,0", 59},
    {"edGet1X", X, "78", 78},
    {"edGet2Y", Y, "64,0", 64},
    {"edAwardY", Y, "77,0", 77},
    {"edBack9LowerGenderX", X, "84", 84},
    {"edDirector9Y", Y, "107,0", 99},
    {"edDirector9X", X, "55", 38},
    {"edRegNum9Y", Y, "122,0", 131},
    {"edRegNum9X", X, "56", 56},
    {"edZaY", Y, "58,0", 58},
    {"edZaX", X, "19", 19},
    {"edMedalluGenderY", Y, "64,0", 64},
    {"edMedalluGenderX", X, "47", 47},
    {"edMedalluY", Y, "70,0", 70},
    {"edAward11Y", Y, "83,0", 83},
    {"edAward11X", X, "28", 28},
    {"edBack11LowerGenderY", Y, "89,0", 89},
    {"edBack11LowerGenderX", X, "32", 32},
    {"edDirector11Y", Y, "107,0", 103},
    {"edDirector11X", X, "55", 37},
    {"edRegNum11Y", Y, "122,0", 131},
    {"edRegNum11X", X, "56", 54},
    // Never shown: the continuation rows of the awards move only by file or by drag.
    {"edDopAwardY", Y, "82,0", 77},
    {"edDopAwardX", X, "14", 84},
    {"edDopAward11Y", Y, "88,0", 77},
    {"edDopAward11X", X, "54", 84},
};

} // namespace

LayoutFields::LayoutFields() {
    fields_.reserve(std::size(kFields));
    for (const FieldRow& row : kFields) {
        index_.insert(QString::fromLatin1(row.name), static_cast<int>(fields_.size()));
        fields_.push_back(
            {QString::fromLatin1(row.name), row.kind, QString::fromUtf8(row.initial), row.fallback});
    }
    ResetToInitial();
}

QStringList LayoutFields::Names() const {
    QStringList names;
    for (const Field& f : fields_)
        names.append(f.Name);
    return names;
}

int LayoutFields::indexOf(const QString& name) const {
    const int at = index_.value(name, -1);
    Q_ASSERT_X(at >= 0, "LayoutFields", qPrintable(name));
    return at;
}

const LayoutFields::Field& LayoutFields::Describe(const QString& name) const {
    return fields_.at(indexOf(name));
}

QString LayoutFields::Text(const QString& name) const {
    return texts_.at(indexOf(name));
}

void LayoutFields::SetText(const QString& name, const QString& text) {
    texts_.at(indexOf(name)) = text;
}

void LayoutFields::ResetToInitial() {
    texts_.clear();
    for (const Field& f : fields_)
        texts_.push_back(f.Initial);
}
