#include "app/StoredSettings.h"

#include "data/BoundedNotes.h"
#include "data/IniFile.h"
#include "layout/Layout.h"
#include "layout/LayoutFile.h"
#include "store/SettingsStore.h"

#include <QFileInfo>

namespace {

template <class T>
StoreEntry Member(const char* section, const char* key, StoreKind kind, T StoredSettings::*m) {
    return {QString::fromLatin1(section),
            QString::fromLatin1(key),
            kind,
            false,
            [m](const StoredSettings& s) { return QVariant::fromValue(s.*m); },
            [m](StoredSettings& s, const QVariant& v) { s.*m = v.value<T>(); }};
}

template <class T>
StoreEntry Shared(const char* key, StoreKind kind, T SharedSchoolData::*m, bool schoolData = false) {
    return {QStringLiteral("CommonData"),
            QString::fromLatin1(key),
            kind,
            schoolData,
            [m](const StoredSettings& s) { return QVariant::fromValue(s.Shared.*m); },
            [m](StoredSettings& s, const QVariant& v) { s.Shared.*m = v.value<T>(); }};
}

StoreEntry SchoolLine(const char* key, TSchoolName SharedSchoolData::*name, QString TSchoolName::*line) {
    return {QStringLiteral("SchoolName"),
            QString::fromLatin1(key),
            StoreKind::SchoolLine,
            true,
            [name, line](const StoredSettings& s) { return QVariant((s.Shared.*name).*line); },
            [name, line](StoredSettings& s, const QVariant& v) { (s.Shared.*name).*line = v.toString(); }};
}

StoreEntry Measured(const char* key, double PrinterCorrection::*m) {
    return {QStringLiteral("BlankSettings"),
            QString::fromLatin1(key),
            StoreKind::Decimal,
            false,
            [m](const StoredSettings& s) { return QVariant(s.Correction.*m); },
            [m](StoredSettings& s, const QVariant& v) { s.Correction.*m = v.toDouble(); }};
}

StoreEntry Option(const char* key, bool RenderOptions::*m) {
    return {QStringLiteral("Settings"),
            QString::fromLatin1(key),
            StoreKind::Boolean,
            false,
            [m](const StoredSettings& s) { return QVariant(s.Options.*m); },
            [m](StoredSettings& s, const QVariant& v) { s.Options.*m = v.toBool(); }};
}

// The back side's own correction, after the keys the blank settings always had.
void AddBackCorrectionEntries(std::vector<StoreEntry>& e) {
    const QString section = QStringLiteral("BlankSettings");
    e.push_back({section, QStringLiteral("SeparateBackCorr"), StoreKind::Boolean, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.SeparateBack); },
                 [](StoredSettings& s, const QVariant& v) { s.Correction.SeparateBack = v.toBool(); }});
    e.push_back({section, QStringLiteral("BackXcorr"), StoreKind::Decimal, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.BackFace().Xcorr()); },
                 [](StoredSettings& s, const QVariant& v) {
                     PrinterCorrection& back = s.Correction.BackFace();
                     back.SetCorrection(v.toFloat(), back.Ycorr());
                 }});
    e.push_back({section, QStringLiteral("BackYcorr"), StoreKind::Decimal, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.BackFace().Ycorr()); },
                 [](StoredSettings& s, const QVariant& v) {
                     PrinterCorrection& back = s.Correction.BackFace();
                     back.SetCorrection(back.Xcorr(), v.toFloat());
                 }});
    const auto measured = [&](const char* key, double PrinterCorrection::*m) {
        e.push_back(
            {section, QString::fromLatin1(key), StoreKind::Decimal, false,
             [m](const StoredSettings& s) { return QVariant(s.Correction.BackFace().*m); },
             [m](StoredSettings& s, const QVariant& v) { s.Correction.BackFace().*m = v.toDouble(); }});
    };
    measured("BackXFact1", &PrinterCorrection::XFact1);
    measured("BackXFact2", &PrinterCorrection::XFact2);
    measured("BackYFact1", &PrinterCorrection::YFact1);
    measured("BackYFact2", &PrinterCorrection::YFact2);
}

void AddFontEntries(std::vector<StoreEntry>& entries) {
    for (const FieldFontClass& c : FieldFontClasses()) {
        const QString section = QString::fromLatin1(c.Section);
        const int n = c.Number;
        const auto font = [n](const StoredSettings& s) { return *s.Fonts.byNumber(n); };
        const auto edit = [n](StoredSettings& s) { return s.Fonts.byNumber(n); };
        entries.push_back(
            {section, QString::fromLatin1(FontRecordKeys::Name), StoreKind::FontName, false,
             [font](const StoredSettings& s) { return QVariant(font(s).family()); },
             [edit](StoredSettings& s, const QVariant& v) { edit(s)->setFamily(v.toString()); }});
        entries.push_back(
            {section, QString::fromLatin1(FontRecordKeys::Size), StoreKind::FontSize, false,
             [font](const StoredSettings& s) { return QVariant(font(s).pointSize()); },
             [edit](StoredSettings& s, const QVariant& v) { edit(s)->setPointSize(v.toInt()); }});
        entries.push_back({section, QString::fromLatin1(FontRecordKeys::Bold), StoreKind::Boolean, false,
                           [font](const StoredSettings& s) { return QVariant(font(s).bold()); },
                           [edit](StoredSettings& s, const QVariant& v) { edit(s)->setBold(v.toBool()); }});
        entries.push_back({section, QString::fromLatin1(FontRecordKeys::Italic), StoreKind::Boolean, false,
                           [font](const StoredSettings& s) { return QVariant(font(s).italic()); },
                           [edit](StoredSettings& s, const QVariant& v) { edit(s)->setItalic(v.toBool()); }});
    }
}

std::vector<StoreEntry> BuildEntries() {
    using K = StoreKind;
    using S = SharedSchoolData;
    using N = TSchoolName;
    std::vector<StoreEntry> e;
    e.push_back(Shared("IsEmergencyDate", K::Boolean, &S::IsEmergencyDate, true));
    e.push_back(Shared("IssueDate", K::Date, &S::IssueDate));
    e.push_back(Shared("God", K::Year, &S::God));
    e.push_back(SchoolLine("Line1_9", &S::FSchoolName_9, &N::FLine1));
    e.push_back(SchoolLine("Line2_9", &S::FSchoolName_9, &N::FLine2));
    e.push_back(SchoolLine("LineTop_9", &S::FSchoolName_9, &N::FLineTop));
    e.push_back(SchoolLine("LineDown_9", &S::FSchoolName_9, &N::FLineDown));
    e.push_back(SchoolLine("Line1_11", &S::FSchoolName_11, &N::FLine1));
    e.push_back(SchoolLine("Line2_11", &S::FSchoolName_11, &N::FLine2));
    e.push_back(SchoolLine("LineTop_11", &S::FSchoolName_11, &N::FLineTop));
    e.push_back(SchoolLine("LineDown_11", &S::FSchoolName_11, &N::FLineDown));
    e.push_back(Shared("Director", K::Text, &S::Director));
    e.push_back(Member("BlankSettings", "LastFileName", K::Text, &StoredSettings::LastFileName));
    e.push_back(Member("BlankSettings", "OldBlank", K::Boolean, &StoredSettings::OldBlank));
    // The correction is a single-precision value; it is written as one, so 0.1 stays 0.1.
    e.push_back({QStringLiteral("BlankSettings"), QStringLiteral("Xcorr"), K::Decimal, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.Xcorr()); },
                 [](StoredSettings& s, const QVariant& v) {
                     s.Correction.SetCorrection(v.toFloat(), s.Correction.Ycorr());
                 }});
    e.push_back({QStringLiteral("BlankSettings"), QStringLiteral("Ycorr"), K::Decimal, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.Ycorr()); },
                 [](StoredSettings& s, const QVariant& v) {
                     s.Correction.SetCorrection(s.Correction.Xcorr(), v.toFloat());
                 }});
    e.push_back(Measured("XFact1", &PrinterCorrection::XFact1));
    e.push_back(Measured("XFact2", &PrinterCorrection::XFact2));
    e.push_back(Measured("YFact1", &PrinterCorrection::YFact1));
    e.push_back(Measured("YFact2", &PrinterCorrection::YFact2));
    e.push_back({QStringLiteral("BlankSettings"), QStringLiteral("Cross2Only"), K::Boolean, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.Cross2Only); },
                 [](StoredSettings& s, const QVariant& v) { s.Correction.Cross2Only = v.toBool(); }});
    AddBackCorrectionEntries(e);
    AddFontEntries(e);
    e.push_back(Member("Settings", "AutoCheckUpdate", K::Boolean, &StoredSettings::AutoCheckUpdate));
    e.push_back(Member("Settings", "AutoNext", K::Boolean, &StoredSettings::AutoNext));
    e.push_back(Option("ShowAvg200", &RenderOptions::ShowAvg200));
    e.push_back(Option("ShowAvg12", &RenderOptions::ShowAvg12));
    e.push_back(Option("ShowAvg9", &RenderOptions::ShowAvg9));
    e.push_back(Option("ac2RowsAvg", &RenderOptions::TwoRowsAvg));
    e.push_back(Option("acShowDpaFreeGenderEnding", &RenderOptions::ShowDpaFreeGenderEnding));
    e.push_back(Option("acShowMedalGenderEnding", &RenderOptions::ShowMedalGenderEnding));
    return e;
}

const StoreEntry* FindEntry(const QString& section, const QString& key) {
    for (const StoreEntry& e : StoreEntries())
        if (e.Section.compare(section, Qt::CaseInsensitive) == 0 &&
            e.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void ReadEntries(const IniFile& ini, StoredSettings& into, bool schoolDataOnly) {
    const StoredSettings defaults;
    for (const StoreEntry& e : StoreEntries()) {
        if (schoolDataOnly && !e.SchoolData)
            continue;
        std::optional<QVariant> value;
        if (ini.hasKey(e.Section, e.Key))
            value = ParseStored(e.Kind, ini.value(e.Section, e.Key));
        e.Set(into, value ? *value : e.Get(defaults));
    }
}

} // namespace

const std::vector<StoreEntry>& StoreEntries() {
    static const std::vector<StoreEntry> entries = BuildEntries();
    return entries;
}

QString SettingsText(const StoredSettings& settings) {
    IniFile ini;
    for (const StoreEntry& e : StoreEntries())
        ini.setValue(e.Section, e.Key, FormatStored(e.Kind, e.Get(settings)));
    return ini.toText();
}

StoredSettings SettingsFromText(const QString& text) {
    StoredSettings settings;
    ReadEntries(IniFile::Parse(text), settings, false);
    return settings;
}

void ReadSchoolData(const QString& text, SharedSchoolData& shared) {
    StoredSettings settings;
    settings.Shared = shared;
    ReadEntries(IniFile::Parse(text), settings, true);
    shared = settings.Shared;
}

StoredSettings ReadStoredSettings() {
    return SettingsFromText(ReadStoreText());
}

bool WriteStoredSettings(const StoredSettings& settings, QString* error) {
    return WriteStoreText(SettingsText(settings), error);
}

QString StoreWriteFailedMessage(const QString& reason) {
    return QStringLiteral("Не вдалося зберегти налаштування: ") + reason;
}

bool ApplySettingsFile(const IniFile& file, StoredSettings& into, QString* error, QStringList* warnings) {
    StoredSettings taken = into;
    BoundedNotes unknown;
    for (const QString& section : file.sections())
        for (const QString& key : file.keys(section)) {
            const StoreEntry* e = FindEntry(section, key);
            const int line = file.lineOf(section, key);
            if (!e) {
                unknown.add([&] {
                    return QStringLiteral("невідомий ключ [%1] %2 (рядок %3) пропущено")
                        .arg(BoundedNotes::Cut(section), BoundedNotes::Cut(key))
                        .arg(line);
                });
                continue;
            }
            const QString text = file.value(section, key);
            QString expected;
            const std::optional<QVariant> value = ParseImported(e->Kind, text, &expected);
            if (!value) {
                if (error)
                    *error = QStringLiteral("Неправильне значення ключа [%1] %2 у рядку %3: «%4» — %5.")
                                 .arg(e->Section, e->Key)
                                 .arg(line)
                                 .arg(BoundedNotes::Cut(text.trimmed()), expected);
                return false;
            }
            e->Set(taken, *value);
        }
    if (warnings)
        *warnings += unknown.lines();
    into = taken;
    return true;
}

bool LoadStoredLayout(const QString& lastFileName, Layout& layout) {
    if (!lastFileName.isEmpty() && QFileInfo(lastFileName).isFile() && LoadSettings(lastFileName, layout))
        return true;
    LoadSettings(QString(), layout);
    return false;
}
