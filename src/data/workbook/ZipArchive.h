#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct zip;

namespace workbook {

// A zip file held in memory, read through libzip. Part names are matched without regard to case,
// as the Open Packaging Conventions want; every read is bounded and CRC-checked.
class ZipArchive {
public:
    // Fails as corrupt when the bytes are not a readable zip archive.
    explicit ZipArchive(const QByteArray& bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    static bool LooksLikeZip(const QByteArray& bytes);

    bool contains(const QString& name) const;
    // The whole part, or nullopt when there is none. A part that is too big, damaged or encrypted
    // fails the read.
    std::optional<QByteArray> read(const QString& name) const;

private:
    QByteArray bytes_; // libzip reads from this buffer, so it lives as long as the archive
    zip* archive_ = nullptr;
};

} // namespace workbook
