#pragma once

#include "data/ClassMode.h"

#include <QDate>
#include <QString>

#include <optional>

// A school name in one grammatical case: two standard lines and two optional extra ones.
class TSchoolName {
public:
    QString FLine2;
    QString FLine1;
    QString FLineDown;
    QString FLineTop;

    // The four lines trimmed and joined with one blank, top to bottom, then trimmed again.
    QString FullName() const;
    bool operator==(const TSchoolName&) const = default;
};

// What every graduate of the school shares.
struct SharedSchoolData {
    TSchoolName FSchoolName_9;  // accusative: 9th class and the pre-2013 11th-class blank
    TSchoolName FSchoolName_11; // locative: 11th class
    QDate IssueDate = QDate::currentDate();
    QString God;      // last two digits of the year of graduation
    QString Director; // head of school
    bool IsEmergencyDate = false;

    bool SchoolNameMissing() const;
    // The name the spread shows in a class mode.
    const TSchoolName& NameFor(TClassMode mode) const;
};

// What the shared-data panel holds when the user presses OK.
struct SharedDataInput {
    QDate pickedDate;
    bool emergency = false;
    QString emergencyText; // dd.mm.yyyy
    QString yearText;
    TSchoolName name9;
    TSchoolName name11;
    QString director;
};

struct SharedDataVerdict {
    enum class Focus { None, Date, Year, Line1_9, Line1_11 };
    bool ok = true;
    QString message;
    Focus focus = Focus::None;
};

// Checks everything first and only then takes the values: a refused input leaves `data` as it was.
SharedDataVerdict TakeSharedDataInput(const SharedDataInput& input, SharedSchoolData& data);

// The year box's text for stored data: "20" + God, or the issue date's year when God is empty.
QString YearBoxText(const SharedSchoolData& data);

// Strictly dd.mm.yyyy, whatever the locale.
std::optional<QDate> ParseDayMonthYear(const QString& text);
