#pragma once

#include "data/SharedSchoolData.h"
#include "print/PrinterCorrection.h"
#include "render/FieldFonts.h"
#include "render/SupplementDrawing.h"
#include "store/StoreValues.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class IniFile;
class Layout;

// The commission that writes off spoiled blanks, typed once and offered again in every act.
struct ActCommission {
    QString Chair;
    QString Members; // names separated by commas
    QString Destruction;
    QString LastNumber; // of the last act made, so the next one is offered the number after it
    bool operator==(const ActCommission&) const = default;
};
// The graduate list's width the window keeps, in pixels.
namespace PupilListWidths {
constexpr int Min = 120;
constexpr int Max = 2000;
} // namespace PupilListWidths

// Everything the settings store remembers, as the model objects the window and the command line
// work with. A default-constructed value holds every key's default.
struct StoredSettings {
    SharedSchoolData Shared;
    QString LastFileName; // empty: the default layout
    bool OldBlank = false;
    PrinterCorrection Correction;
    FieldFonts Fonts;
    bool AutoCheckUpdate = true;
    bool AutoNext = true;
    // ShowAvg200, ShowAvg12, ShowAvg9, TwoRowsAvg and both gender-ending switches are stored.
    RenderOptions Options;
    ActCommission Commission;
    int PupilListWidth = 201; // the graduate list's width in the window, in pixels
};

// One key of the store: where it stands, its kind, and where its value lives. The one table that
// reading, writing, `settings show/export/import` and the window use; its order is the written
// order. A key's default is its value in a default-constructed StoredSettings.
struct StoreEntry {
    QString Section;
    QString Key;
    StoreKind Kind;
    bool SchoolData; // also read back when the shared-data panel is closed without OK
    std::function<QVariant(const StoredSettings&)> Get;
    std::function<void(StoredSettings&, const QVariant&)> Set;
    // A number's bounds in millimetres, where it has any: a value past them is no value (the
    // store reads the default, an import refuses the file).
    std::optional<std::pair<double, double>> Range = std::nullopt;
    // A key that exists only while this holds (the back face's keys, while the back has its own
    // correction): written and read only then; missing, it leaves the value as it stands.
    std::function<bool(const StoredSettings&)> While = nullptr;
};
const std::vector<StoreEntry>& StoreEntries();

// The INI text of the values, every key in the table's order.
QString SettingsText(const StoredSettings& settings);
// The values of a store's text: each key that is missing or cannot be converted takes its own
// default, whatever the others hold.
StoredSettings SettingsFromText(const QString& text);
// Only the school-name lines and IsEmergencyDate, each from the text or its default.
void ReadSchoolData(const QString& text, SharedSchoolData& shared);

// The store as it is on disk now; every default when there is none or it cannot be read. A damaged
// store is kept aside, and `notice` (when given) says so in the user's words; else it is emptied.
StoredSettings ReadStoredSettings(QString* notice = nullptr);
// False with the reason when the store could not be written; the previous store then stays.
bool WriteStoredSettings(const StoredSettings& settings, QString* error);
// The message a failed write shows.
QString StoreWriteFailedMessage(const QString& reason);

// A hand-written settings file (or a shared-data file of `--shared`) over `into`: every known key
// present is checked first; one bad value refuses the whole file, `error` naming the key and its
// line, and `into` stays as it was. Otherwise exactly the keys present are taken. Unknown keys are
// named in `warnings` and ignored.
bool ApplySettingsFile(const IniFile& file, StoredSettings& into, QString* error, QStringList* warnings);

// The layout the store names: the file when it exists and reads, else the default layout. True
// when the file was loaded.
bool LoadStoredLayout(const QString& lastFileName, Layout& layout);
