/*
 * Reads an OLE2 compound file held in memory and hands out the streams directly under its root
 * storage. The constructor checks the header, gathers the allocation table (from the header and
 * then the DIFAT chain), reads the directory, walks the root's child tree and loads the mini
 * allocation table; after that the object is only read. stream() looks a name up among the root's
 * children and reads it either from regular sectors through fat_ or, below the size cutoff, from
 * 64-byte pieces of the root entry's mini stream through miniFat_. Any damaged header, directory
 * or chain ends in FailCorrupt.
 */
#include "data/workbook/CompoundFile.h"

#include "data/workbook/ReadFailure.h"

#include <QtEndian>

namespace workbook {

namespace {
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr quint32 kMiniSectorSize = 64;

quint16 U16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 U32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint64 U64(const char* p) {
    return qFromLittleEndian<quint64>(p);
}
} // namespace

// Compares the eight-byte compound file signature at the very start.
bool CompoundFile::LooksLikeCompoundFile(const QByteArray& bytes) {
    return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

CompoundFile::CompoundFile(const QByteArray& bytes) : bytes_(bytes) {
    if (bytes_.size() < 512 || !LooksLikeCompoundFile(bytes_))
        FailCorrupt();
    const char* h = bytes_.constData();
    // The sector size is a power of two given by its exponent: 9 gives 512-byte sectors, 12 gives
    // 4096.
    const quint16 shift = U16(h + 0x1E);
    if ((shift != 9 && shift != 12) || U16(h + 0x20) != 6 || U16(h + 0x1C) != 0xFFFE)
        FailCorrupt();
    sectorSize_ = 1u << shift;
    miniCutoff_ = U32(h + 0x38);
    // A last sector cut short is read as far as it goes; chains into missing sectors fail.
    sectorCount_ = static_cast<quint32>((static_cast<quint64>(bytes_.size()) - 1) / sectorSize_);

    // The allocation table: its sectors are listed by the header, then by the DIFAT chain.
    const quint32 fatSectors = U32(h + 0x2C);
    if (fatSectors > sectorCount_)
        FailCorrupt();
    std::vector<quint32> fatIndexes;
    // The header lists at most 109 allocation table sectors itself.
    for (quint32 i = 0; i < std::min<quint32>(fatSectors, 109); ++i)
        fatIndexes.push_back(U32(h + 0x4C + 4 * i));
    quint32 difat = U32(h + 0x44);
    // Each DIFAT sector holds sectorSize/4 - 1 indexes and links to the next DIFAT sector in its
    // last slot: 127 indexes with 512-byte sectors.
    const quint32 perDifat = sectorSize_ / 4 - 1;
    for (quint32 hops = 0; fatIndexes.size() < fatSectors; ++hops) {
        // More hops than there are sectors means the chain loops.
        if (hops > sectorCount_)
            FailCorrupt();
        const char* s = sector(difat);
        for (quint32 i = 0; i < perDifat && fatIndexes.size() < fatSectors; ++i)
            fatIndexes.push_back(U32(s + 4 * i));
        difat = U32(s + 4 * perDifat);
    }
    fat_.reserve(static_cast<size_t>(fatSectors) * (sectorSize_ / 4));
    for (quint32 index : fatIndexes) {
        const char* s = sector(index);
        for (quint32 i = 0; i < sectorSize_ / 4; ++i)
            fat_.push_back(U32(s + 4 * i));
    }

    // The directory: 128-byte entries; the root entry first.
    const QByteArray dir = readRegular(U32(h + 0x30), kMaxPartBytes + 1);
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        const char* e = dir.constData() + at;
        Entry entry;
        const quint16 nameBytes = U16(e + 0x40);
        // nameBytes counts the terminating zero, which is left out: 12 bytes give 6 UTF-16 units
        // of which 5 are read. A length over 64 bytes leaves the name empty.
        for (int i = 0; nameBytes <= 64 && i + 1 < nameBytes / 2; ++i)
            entry.name += QChar(U16(e + 2 * i));
        entry.type = static_cast<quint8>(e[0x42]);
        entry.left = U32(e + 0x44);
        entry.right = U32(e + 0x48);
        entry.child = U32(e + 0x4C);
        entry.start = U32(e + 0x74);
        // Files with 512-byte sectors keep only the low 32 bits of the size meaningful.
        entry.size = sectorSize_ == 512 ? U32(e + 0x78) : U64(e + 0x78);
        entries_.push_back(entry);
    }
    if (entries_.empty() || entries_[0].type != 5)
        FailCorrupt();

    // The root storage's children form a tree through their left and right links.
    std::vector<quint32> pending{entries_[0].child};
    std::vector<bool> seen(entries_.size(), false);
    while (!pending.empty()) {
        const quint32 id = pending.back();
        pending.pop_back();
        if (id == kNoStream)
            continue;
        // An id seen twice means the tree loops or shares a node.
        if (id >= entries_.size() || seen[id])
            FailCorrupt();
        seen[id] = true;
        rootChildren_.push_back(id);
        pending.push_back(entries_[id].left);
        pending.push_back(entries_[id].right);
    }

    const quint32 miniFatSectors = U32(h + 0x40);
    if (miniFatSectors > sectorCount_)
        FailCorrupt();
    const QByteArray miniFat = readRegular(U32(h + 0x3C), static_cast<quint64>(miniFatSectors) * sectorSize_);
    for (qsizetype at = 0; at + 4 <= miniFat.size(); at += 4)
        miniFat_.push_back(U32(miniFat.constData() + at));
}

const char* CompoundFile::sector(quint32 index) const {
    // Sector n starts after the header block: sector 0 is at byte 512 with 512-byte sectors.
    const quint64 offset = (static_cast<quint64>(index) + 1) * sectorSize_;
    if (offset + sectorSize_ > static_cast<quint64>(bytes_.size()))
        FailCorrupt();
    return bytes_.constData() + offset;
}

std::vector<quint32> CompoundFile::chain(quint32 start, const std::vector<quint32>& table,
                                         quint64 maxLinks) const {
    std::vector<quint32> links;
    for (quint32 at = start; at != kEndOfChain;) {
        // A chain longer than the table must revisit an entry, so the table's size also bounds
        // loops; maxLinks bounds it by the expected length.
        if (at >= table.size() || links.size() >= maxLinks || links.size() >= table.size())
            FailCorrupt();
        links.push_back(at);
        at = table[at];
    }
    return links;
}

// A stream in regular sectors; `size` past the chain's end reads the whole chain.
QByteArray CompoundFile::readRegular(quint32 start, quint64 size) const {
    QByteArray out;
    if (start == kEndOfChain || size == 0)
        return out;
    // Links needed for the size, rounded up, plus one: 1000 bytes in 512-byte sectors allow 3
    // links.
    const quint64 maxLinks = (std::min<quint64>(size, kMaxPartBytes) + sectorSize_ - 1) / sectorSize_ + 1;
    for (quint32 index : chain(start, fat_, maxLinks)) {
        const qint64 offset = (static_cast<qint64>(index) + 1) * sectorSize_;
        // The last sector may be cut short by the end of the file; only its present bytes are
        // taken.
        const qint64 available = std::min<qint64>(sectorSize_, bytes_.size() - offset);
        if (available <= 0)
            FailCorrupt();
        out.append(bytes_.constData() + offset, available);
        if (static_cast<quint64>(out.size()) >= size)
            break;
    }
    // Only a real size is held to: the stream must be at least that long and is cut to it.
    if (size <= static_cast<quint64>(kMaxPartBytes)) {
        if (static_cast<quint64>(out.size()) < size)
            FailCorrupt();
        out.truncate(static_cast<qsizetype>(size));
    }
    return out;
}

const CompoundFile::Entry* CompoundFile::find(const QString& name) const {
    // A linear search of the root's children for a stream entry (type 2); the first match wins.
    for (quint32 id : rootChildren_)
        if (entries_[id].type == 2 && entries_[id].name.compare(name, Qt::CaseInsensitive) == 0)
            return &entries_[id];
    return nullptr;
}

bool CompoundFile::hasStream(const QString& name) const {
    return find(name) != nullptr;
}

std::optional<QByteArray> CompoundFile::stream(const QString& name) const {
    const Entry* entry = find(name);
    if (entry == nullptr)
        return std::nullopt;
    if (entry->size > static_cast<quint64>(kMaxPartBytes))
        FailPartTooBig(name);
    // Streams at or above the cutoff live in regular sectors.
    if (entry->size >= miniCutoff_)
        return readRegular(entry->start, entry->size);

    // Small streams live in 64-byte pieces of the mini stream, which the root entry holds.
    const Entry& root = entries_[0];
    if (root.size > static_cast<quint64>(kMaxPartBytes))
        FailCorrupt();
    const QByteArray mini = readRegular(root.start, root.size);
    QByteArray out;
    if (entry->size == 0)
        return out;
    // A 100-byte stream may use 2 mini sectors, 128 bytes, later cut back to 100.
    const quint64 maxLinks = (entry->size + kMiniSectorSize - 1) / kMiniSectorSize;
    for (quint32 index : chain(entry->start, miniFat_, maxLinks)) {
        const quint64 offset = static_cast<quint64>(index) * kMiniSectorSize;
        if (offset + kMiniSectorSize > static_cast<quint64>(mini.size()))
            FailCorrupt();
        out.append(mini.constData() + offset, kMiniSectorSize);
    }
    if (static_cast<quint64>(out.size()) < entry->size)
        FailCorrupt();
    out.truncate(static_cast<qsizetype>(entry->size));
    return out;
}

} // namespace workbook
