#include "data/SharedSchoolData.h"

#include "data/IniFile.h"

#include <QRegularExpression>

QString TSchoolName::FullName() const {
    return (FLineTop.trimmed() + QLatin1Char(' ') + FLine1.trimmed() + QLatin1Char(' ') + FLine2.trimmed() +
            QLatin1Char(' ') + FLineDown.trimmed())
        .trimmed();
}

bool SharedSchoolData::SchoolNameMissing() const {
    return FSchoolName_9.FullName().isEmpty() || FSchoolName_11.FullName().isEmpty();
}

const TSchoolName& SharedSchoolData::NameFor(TClassMode mode) const {
    return mode == cm11 ? FSchoolName_11 : FSchoolName_9;
}

std::optional<QDate> ParseDayMonthYear(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace {

bool IsYearText(const QString& text) {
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
    if (!input.name9.FLine1.isEmpty() && input.name9.FLine1 == input.name9.FLine2)
        return {false, QString::fromUtf8(kDuplicateLines), Focus::Line1_9};
    if (!input.name11.FLine1.isEmpty() && input.name11.FLine1 == input.name11.FLine2)
        return {false, QString::fromUtf8(kDuplicateLines), Focus::Line1_11};

    data.IssueDate = issue;
    data.IsEmergencyDate = input.emergency;
    data.God = input.yearText.right(2);
    data.FSchoolName_9 = input.name9;
    data.FSchoolName_11 = input.name11;
    data.Director = input.director;
    return {};
}

QString YearBoxText(const SharedSchoolData& data) {
    if (!data.God.isEmpty())
        return QStringLiteral("20") + data.God;
    return data.IssueDate.toString(QStringLiteral("yyyy"));
}

QString EncodeStoredLine(const QString& line) {
    QString stored = line;
    return stored.replace(QLatin1Char('"'), QLatin1Char('^'));
}

QString DecodeStoredLine(const QString& stored) {
    QString line = stored;
    return line.replace(QLatin1Char('^'), QLatin1Char('"'));
}

namespace {

struct LineKey {
    const char* key;
    QString TSchoolName::*line;
    bool eleventh;
};

const LineKey kLineKeys[] = {
    {"Line1_9", &TSchoolName::FLine1, false},     {"Line2_9", &TSchoolName::FLine2, false},
    {"LineTop_9", &TSchoolName::FLineTop, false}, {"LineDown_9", &TSchoolName::FLineDown, false},
    {"Line1_11", &TSchoolName::FLine1, true},     {"Line2_11", &TSchoolName::FLine2, true},
    {"LineTop_11", &TSchoolName::FLineTop, true}, {"LineDown_11", &TSchoolName::FLineDown, true},
};

const QString kCommon = QStringLiteral("CommonData");
const QString kSchool = QStringLiteral("SchoolName");

} // namespace

bool ReadSharedData(const IniFile& ini, SharedSchoolData& data, QString* error) {
    SharedSchoolData read = data;
    if (ini.hasKey(kCommon, QStringLiteral("IssueDate"))) {
        const QString text = ini.value(kCommon, QStringLiteral("IssueDate"));
        const auto date = ParseDayMonthYear(text);
        if (!date) {
            if (error)
                *error = QStringLiteral("Неправильна дата видачі \"%1\": очікується ДД.ММ.РРРР").arg(text);
            return false;
        }
        read.IssueDate = *date;
    }
    if (ini.hasKey(kCommon, QStringLiteral("God"))) {
        const QString god = ini.value(kCommon, QStringLiteral("God")).trimmed();
        if (!god.isEmpty() && !IsYearText(god)) {
            if (error)
                *error = QStringLiteral("Неприпустимий формат року: \"%1\"").arg(god);
            return false;
        }
        read.God = god.right(2);
    }
    read.Director = ini.value(kCommon, QStringLiteral("Director"), read.Director);
    const QString emergency = ini.value(kCommon, QStringLiteral("IsEmergencyDate")).trimmed().toLower();
    if (!emergency.isEmpty())
        read.IsEmergencyDate = emergency == QLatin1String("1") || emergency == QLatin1String("true");
    for (const auto& k : kLineKeys) {
        const QString key = QString::fromLatin1(k.key);
        if (ini.hasKey(kSchool, key))
            (k.eleventh ? read.FSchoolName_11 : read.FSchoolName_9).*k.line =
                DecodeStoredLine(ini.value(kSchool, key));
    }
    data = read;
    return true;
}

void WriteSharedData(const SharedSchoolData& data, IniFile& ini) {
    ini.setValue(kCommon, QStringLiteral("IssueDate"), data.IssueDate.toString(QStringLiteral("dd.MM.yyyy")));
    ini.setValue(kCommon, QStringLiteral("God"), data.God);
    ini.setValue(kCommon, QStringLiteral("Director"), data.Director);
    ini.setValue(kCommon, QStringLiteral("IsEmergencyDate"),
                 data.IsEmergencyDate ? QStringLiteral("1") : QStringLiteral("0"));
    for (const auto& k : kLineKeys)
        ini.setValue(kSchool, QString::fromLatin1(k.key),
                     EncodeStoredLine((k.eleventh ? data.FSchoolName_11 : data.FSchoolName_9).*k.line));
}
