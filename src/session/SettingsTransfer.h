#pragma once

#include "session/StoredSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

// Settings exported to and imported from a file the user names. The window's commands and
// `marvuta settings` read, write and word them through here alike.
namespace SettingsTransfer {

struct Imported {
    // The file's values over the current settings; empty when the file was refused.
    std::optional<StoredSettings> settings;
    // Why the file was refused, with the word that nothing changed.
    QString error;
    // Lines the file has that no setting takes: skipped, not a refusal.
    QStringList skipped;
};

// A file that does not read or holds one bad value is refused whole: no value of it is taken.
Imported Read(const QString& path, const StoredSettings& current);
// Written whole or not at all; the failure as the user reads it, empty on success.
QString Write(const QString& path, const StoredSettings& settings);
// The skipped lines in one message.
QString SkippedMessage(const QStringList& skipped);

} // namespace SettingsTransfer
