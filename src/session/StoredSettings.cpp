#include "session/StoredSettings.h"

#include <cmath>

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

const auto kMeasuredRange = std::pair(CorrectionBounds::MinMeasuredMm, CorrectionBounds::MaxMeasuredMm);
const auto kCorrectionRange =
    std::pair(-CorrectionBounds::MaxCorrectionMm, CorrectionBounds::MaxCorrectionMm);

// The measurements and the correction of one face: the spread's (which serves both faces while the
// back has none of its own) or the back's, whose keys carry a prefix and exist only while it has one.
void AddFaceEntries(std::vector<StoreEntry>& e, const char* prefix, bool back) {
    const QString section = QStringLiteral("BlankSettings");
    const auto face = [back](StoredSettings& s) -> PrinterCorrection& {
        return back ? s.Correction.BackFace() : s.Correction;
    };
    const auto shown = [back](const StoredSettings& s) -> const PrinterCorrection& {
        return back ? s.Correction.BackFace() : s.Correction;
    };
    std::function<bool(const StoredSettings&)> whileOn = nullptr;
    if (back)
        whileOn = [](const StoredSettings& s) { return s.Correction.SeparateBack; };
    const auto key = [prefix](const char* name) {
        return QString::fromLatin1(prefix) + QString::fromLatin1(name);
    };
    // The correction is a single-precision value; it is written as one, so 0.1 stays 0.1.
    e.push_back({section, key("Xcorr"), StoreKind::Decimal, false,
                 [shown](const StoredSettings& s) { return QVariant(shown(s).Xcorr()); },
                 [face](StoredSettings& s, const QVariant& v) {
                     PrinterCorrection& f = face(s);
                     f.SetCorrection(v.toFloat(), f.Ycorr());
                 },
                 kCorrectionRange, whileOn});
    e.push_back({section, key("Ycorr"), StoreKind::Decimal, false,
                 [shown](const StoredSettings& s) { return QVariant(shown(s).Ycorr()); },
                 [face](StoredSettings& s, const QVariant& v) {
                     PrinterCorrection& f = face(s);
                     f.SetCorrection(f.Xcorr(), v.toFloat());
                 },
                 kCorrectionRange, whileOn});
    const auto measured = [&](const char* name, double PrinterCorrection::*m) {
        e.push_back({section, key(name), StoreKind::Decimal, false,
                     [shown, m](const StoredSettings& s) { return QVariant(shown(s).*m); },
                     [face, m](StoredSettings& s, const QVariant& v) { face(s).*m = v.toDouble(); },
                     kMeasuredRange, whileOn});
    };
    measured("XFact1", &PrinterCorrection::XFact1);
    measured("XFact2", &PrinterCorrection::XFact2);
    measured("YFact1", &PrinterCorrection::YFact1);
    measured("YFact2", &PrinterCorrection::YFact2);
}

StoreEntry Option(const char* key, bool RenderOptions::*m) {
    return {QStringLiteral("Settings"),
            QString::fromLatin1(key),
            StoreKind::Boolean,
            false,
            [m](const StoredSettings& s) { return QVariant(s.Options.*m); },
            [m](StoredSettings& s, const QVariant& v) { s.Options.*m = v.toBool(); }};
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
    AddFaceEntries(e, "", false);
    e.push_back({QStringLiteral("BlankSettings"), QStringLiteral("Cross2Only"), K::Boolean, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.Cross2Only()); },
                 [](StoredSettings& s, const QVariant& v) { s.Correction.SetCross2Only(v.toBool()); }});
    // The back side's own correction, after the keys the blank settings always had.
    e.push_back({QStringLiteral("BlankSettings"), QStringLiteral("SeparateBackCorr"), K::Boolean, false,
                 [](const StoredSettings& s) { return QVariant(s.Correction.SeparateBack); },
                 [](StoredSettings& s, const QVariant& v) { s.Correction.SeparateBack = v.toBool(); }});
    AddFaceEntries(e, "Back", true);
    AddFontEntries(e);
    e.push_back(Member("Settings", "AutoCheckUpdate", K::Boolean, &StoredSettings::AutoCheckUpdate));
    e.push_back(Member("Settings", "AutoNext", K::Boolean, &StoredSettings::AutoNext));
    e.push_back(Option("ShowAvg200", &RenderOptions::ShowAvg200));
    e.push_back(Option("ShowAvg12", &RenderOptions::ShowAvg12));
    e.push_back(Option("ShowAvg9", &RenderOptions::ShowAvg9));
    e.push_back(Option("ac2RowsAvg", &RenderOptions::TwoRowsAvg));
    e.push_back(Option("acShowDpaFreeGenderEnding", &RenderOptions::ShowDpaFreeGenderEnding));
    e.push_back(Option("acShowMedalGenderEnding", &RenderOptions::ShowMedalGenderEnding));
    for (const auto& [key, member] :
         {std::pair("Chair", &ActCommission::Chair), std::pair("Members", &ActCommission::Members),
          std::pair("Destruction", &ActCommission::Destruction),
          std::pair("LastNumber", &ActCommission::LastNumber)})
        e.push_back({QStringLiteral("SpoiledAct"), QString::fromLatin1(key), K::Text, false,
                     [m = member](const StoredSettings& s) { return QVariant(s.Commission.*m); },
                     [m = member](StoredSettings& s, const QVariant& v) { s.Commission.*m = v.toString(); }});
    e.push_back(
        {QStringLiteral("Window"), QStringLiteral("PupilListWidth"), K::Decimal, false,
         [](const StoredSettings& s) { return QVariant(s.PupilListWidth); },
         [](StoredSettings& s, const QVariant& v) { s.PupilListWidth = int(std::lround(v.toDouble())); },
         std::pair(double(PupilListWidths::Min), double(PupilListWidths::Max))});
    return e;
}

const StoreEntry* FindEntry(const QString& section, const QString& key) {
    for (const StoreEntry& e : StoreEntries())
        if (e.Section.compare(section, Qt::CaseInsensitive) == 0 &&
            e.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool InRange(const StoreEntry& e, const QVariant& value) {
    return !e.Range || (value.toDouble() >= e.Range->first && value.toDouble() <= e.Range->second);
}

bool Present(const StoreEntry& e, const StoredSettings& s) {
    return !e.While || e.While(s);
}

void ReadEntries(const IniFile& ini, StoredSettings& into, bool schoolDataOnly) {
    const StoredSettings defaults;
    for (const StoreEntry& e : StoreEntries()) {
        if ((schoolDataOnly && !e.SchoolData) || !Present(e, into))
            continue;
        std::optional<QVariant> value;
        if (ini.hasKey(e.Section, e.Key))
            value = ParseStored(e.Kind, ini.value(e.Section, e.Key));
        if (value && !InRange(e, *value))
            value.reset();
        // A key that exists only at times leaves a missing value where it stands: the back face
        // without a key of its own is where both faces were.
        if (value)
            e.Set(into, *value);
        else if (!e.While)
            e.Set(into, e.Get(defaults));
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
        if (Present(e, settings))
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

StoredSettings ReadStoredSettings(QString* notice) {
    const StoreReading reading = ReadStore();
    if (notice)
        *notice = reading.notice();
    return SettingsFromText(reading.text);
}

bool WriteStoredSettings(const StoredSettings& settings, QString* error) {
    return WriteStoreText(SettingsText(settings), error);
}

QString StoreWriteFailedMessage(const QString& reason) {
    return QStringLiteral("Не вдалося зберегти налаштування: ") + reason;
}

bool ApplySettingsFile(const IniFile& file, StoredSettings& into, QString* error, QStringList* warnings) {
    BoundedNotes unknown;
    // Every value is checked before any is taken, and the taken ones are applied in the table's
    // order, so a key that exists only at times sees the switch it depends on whatever the file's order.
    std::vector<std::pair<const StoreEntry*, QVariant>> found;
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
            std::optional<QVariant> value = ParseImported(e->Kind, text, &expected);
            if (value && !InRange(*e, *value)) {
                value.reset();
                expected = QStringLiteral("очікується число від %1 до %2 мм")
                               .arg(e->Range->first)
                               .arg(e->Range->second);
            }
            if (!value) {
                if (error)
                    *error = QStringLiteral("Неправильне значення ключа [%1] %2 у рядку %3: «%4» — %5.")
                                 .arg(e->Section, e->Key)
                                 .arg(line)
                                 .arg(BoundedNotes::Cut(text.trimmed()), expected);
                return false;
            }
            found.emplace_back(e, *value);
        }
    if (warnings)
        *warnings += unknown.lines();
    StoredSettings taken = into;
    for (const StoreEntry& e : StoreEntries())
        for (const auto& [entry, value] : found)
            if (entry == &e && Present(e, taken))
                e.Set(taken, value);
    into = taken;
    return true;
}

bool LoadStoredLayout(const QString& lastFileName, Layout& layout) {
    if (!lastFileName.isEmpty() && QFileInfo(lastFileName).isFile() && LoadSettings(lastFileName, layout))
        return true;
    LoadSettings(QString(), layout);
    return false;
}
