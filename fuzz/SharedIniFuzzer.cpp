// A hand-written shared-data or settings INI file, as `--shared` and `settings import` read it.
#include "FuzzSupport.h"

#include "data/BoundedNotes.h"
#include "data/IniFile.h"
#include "session/StoredSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteInput(QStringLiteral("shared.ini"), data, size);
    QString error;
    const std::optional<IniFile> ini = IniFile::Load(path, &error);
    if (!ini) {
        if (error.isEmpty())
            fuzz::Fail("an unreadable INI file without a message");
        return 0;
    }
    // Whatever the program does not know survives a load and a save.
    const QString text = ini->toText();
    if (IniFile::Parse(text).toText() != text)
        fuzz::Fail("an INI text changes when parsed and written again");

    StoredSettings settings;
    const QString before = SettingsText(settings);
    QStringList warnings;
    if (!ApplySettingsFile(*ini, settings, &error, &warnings)) {
        if (error.isEmpty())
            fuzz::Fail("a refused file without a message");
        if (SettingsText(settings) != before)
            fuzz::Fail("a refused file changed the settings");
    }
    // However many odd keys, the notes stay a screenful.
    if (warnings.size() > BoundedNotes::kShown + 1 || warnings.join(QString()).size() > 20000 ||
        error.size() > 2000)
        fuzz::Fail("the notes on a file grow with the file");
    return 0;
}
