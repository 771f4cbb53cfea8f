#include "session/SettingsTransfer.h"

#include "data/AtomicFile.h"
#include "data/IniFile.h"

namespace SettingsTransfer {

Imported Read(const QString& path, const StoredSettings& current) {
    Imported imported;
    QString error;
    StoredSettings settings = current;
    const std::optional<IniFile> file = IniFile::Load(path, &error);
    if (file && ApplySettingsFile(*file, settings, &error, &imported.skipped))
        imported.settings = settings;
    else
        imported.error = error + QStringLiteral(" Налаштування не змінено.");
    return imported;
}

QString Write(const QString& path, const StoredSettings& settings) {
    QString reason;
    if (WriteFileAtomically(path, SettingsText(settings).toUtf8(), &reason))
        return {};
    return QStringLiteral("Не вдалося зберегти файл \"%1\": %2").arg(path, reason);
}

QString SkippedMessage(const QStringList& skipped) {
    return QStringLiteral("Деякі рядки файлу пропущено:\r") + skipped.join(QLatin1Char('\r'));
}

} // namespace SettingsTransfer
