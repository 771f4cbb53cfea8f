/*
 * Checks the shared-data panel's input and copies it into SharedSchoolData only when all of it
 * passes; also joins a school name's lines, picks the name for a class mode and parses dd.mm.yyyy
 * dates. Checks run in a fixed order (date, year, then each name's duplicated lines), and the
 * first failure comes back with the field to focus.
 */
#include "data/SharedSchoolData.h"

#include <QRegularExpression>

QString TSchoolName::FullName() const {
    return (FLineTop.trimmed() + QLatin1Char(' ') + FLine1.trimmed() + QLatin1Char(' ') + FLine2.trimmed() +
            QLatin1Char(' ') + FLineDown.trimmed())
        .trimmed();
}

bool SharedSchoolData::SchoolNameMissing() const {
    // Either grammatical case with all four lines blank counts as missing.
    return FSchoolName_9.FullName().isEmpty() || FSchoolName_11.FullName().isEmpty();
}

const TSchoolName& SharedSchoolData::NameFor(TClassMode mode) const {
    // Any mode other than cm11 gets the accusative name.
    return mode == cm11 ? FSchoolName_11 : FSchoolName_9;
}

std::optional<QDate> ParseDayMonthYear(const QString& text) {
    // Exactly two, two and four digits, so "5.6.2024" is refused.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // QDate rejects impossible days: "31.02.2024" matches the pattern but gives nullopt.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace {

bool IsYearText(const QString& text) {
    // "24" and "2024" pass; "202" and "20a4" do not.
    if (text.size() != 2 && text.size() != 4)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const char* const kDuplicateLines =
    "Два рядки назви навчального закладу НЕ повинні дублюватися!\rВони потрібні для "
    "розділення назви на дві частини";

} // namespace

SharedDataVerdict TakeSharedDataInput(const SharedDataInput& input, SharedSchoolData& data) {
    using Focus = SharedDataVerdict::Focus;
    // The emergency text, when chosen, replaces the picked date; a text that is not dd.mm.yyyy is
    // refused rather than ignored.
    QDate issue = input.pickedDate;
    if (input.emergency) {
        const auto parsed = ParseDayMonthYear(input.emergencyText);
        if (!parsed)
            return {false,
                    QStringLiteral(
                        "Неправильна дата видачі: \"%1\".\rВведіть дату у форматі ДД.ММ.РРРР, наприклад "
                        "05.06.2024")
                        .arg(input.emergencyText.trimmed()),
                    Focus::Date};
        issue = *parsed;
    }
    if (!issue.isValid())
        return {false, QStringLiteral("Неправильна дата видачі документу"), Focus::Date};
    if (!IsYearText(input.yearText))
        return {false, QStringLiteral("Неприпустимий формат року!"), Focus::Year};
    // Compared exactly, untrimmed and with case, and only when the first line is filled.
    if (!input.name9.FLine1.isEmpty() && input.name9.FLine1 == input.name9.FLine2)
        return {false, QString::fromUtf8(kDuplicateLines), Focus::Line1_9};
    if (!input.name11.FLine1.isEmpty() && input.name11.FLine1 == input.name11.FLine2)
        return {false, QString::fromUtf8(kDuplicateLines), Focus::Line1_11};

    data.IssueDate = issue;
    data.IsEmergencyDate = input.emergency;
    // "2024" and "24" both store "24".
    data.God = input.yearText.right(2);
    data.FSchoolName_9 = input.name9;
    data.FSchoolName_11 = input.name11;
    data.Director = input.director;
    return {};
}

QString YearBoxText(const SharedSchoolData& data) {
    // God "24" gives "2024".
    if (!data.God.isEmpty())
        return QStringLiteral("20") + data.God;
    return data.IssueDate.toString(QStringLiteral("yyyy"));
}
