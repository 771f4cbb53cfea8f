#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace workbook {

// The streams of an OLE2 compound file (the container of .xls, and of password-protected
// .xlsx), read from memory. Every sector chain is bounded and checked, small streams come from
// the mini stream.
class CompoundFile {
public:
    // Fails as corrupt when the header or the directory is damaged.
    explicit CompoundFile(const QByteArray& bytes);

    static bool LooksLikeCompoundFile(const QByteArray& bytes);

    bool hasStream(const QString& name) const;
    // The named stream of the root storage (names compare without case), or nullopt.
    std::optional<QByteArray> stream(const QString& name) const;

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 left = 0, right = 0, child = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    const char* sector(quint32 index) const;
    std::vector<quint32> chain(quint32 start, const std::vector<quint32>& table, quint64 maxLinks) const;
    QByteArray readRegular(quint32 start, quint64 size) const;
    const Entry* find(const QString& name) const;

    QByteArray bytes_;
    quint32 sectorSize_ = 512;
    quint32 miniCutoff_ = 4096;
    quint32 sectorCount_ = 0;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    std::vector<Entry> entries_;
    std::vector<quint32> rootChildren_;
};

} // namespace workbook
