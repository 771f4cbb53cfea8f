#pragma once

#include <QString>

#include <optional>

// A real descriptor is a few lines; anything far bigger is not one.
inline constexpr qint64 kMaxDescriptorBytes = 64 * 1024;

// The section of the site's "last_versions.ini" that names the newest published version.
struct UpdateDescriptor {
    QString LastVersion;
    QString Importance;    // "Critical" marks an important update
    QString SetupFileName; // already reduced to a plain file name
    QString Sha256;        // the installer's checksum as published, empty when there is none

    bool IsCritical() const;
};

// Reads the descriptor saved from the site. A file that is no text gives nullopt; a text without
// the section gives empty values, which mean "no newer version".
std::optional<UpdateDescriptor> ReadUpdateDescriptor(const QString& path);

// The installer's name from the network as a plain file name: only what follows the last "/" or
// "\", without control characters and characters no file name may hold on Windows; nothing but
// dots gives an empty name.
QString PlainSetupFileName(const QString& name);

// Whether `sha256` is a checksum at all: 64 hexadecimal digits.
bool IsSha256Text(const QString& sha256);
