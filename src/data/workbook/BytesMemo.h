#pragma once

#include <QByteArrayView>

#include <cstring>
#include <vector>

namespace workbook {

// A run of bytes hashed a word at a time.
inline quint64 HashBytes(QByteArrayView bytes) {
    quint64 h = quint64(bytes.size());
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ quint8(bytes[i])) * 0x100000001B3ull;
    return h * 0x9E3779B97F4A7C15ull;
}

// What a reader worked out from a run of a part's bytes, kept to be taken again where the same
// bytes come again: a sheet repeats a few cells thousands of times (a number of the same value in
// the same style), and the same bytes read in the same scope read the same. The bytes are views of
// the part, which outlives the memo.
//
// Two entries to a set, the less used giving way: a run met once (a row's own number) takes the
// place of another such, and the runs most cells share stay.
template <typename Entry> class BytesMemo {
public:
    explicit BytesMemo(int setBits) : shift_(64 - setBits), slots_(size_t(2) << setBits) {}

    // The entry kept for exactly these bytes in this scope, or null.
    Entry* find(QByteArrayView bytes, quint64 scope) {
        Slot* const set = setOf(bytes);
        for (Slot* slot : {set, set + 1}) {
            if (slot->kept && slot->scope == scope && slot->bytes.size() == bytes.size() &&
                std::memcmp(slot->bytes.data(), bytes.data(), size_t(bytes.size())) == 0) {
                ++slot->uses;
                return &slot->entry;
            }
        }
        return nullptr;
    }

    // An entry to work out for these bytes, in the place of the less used of their set. It is no
    // longer found for what it stood for; keep() makes it found for these bytes.
    Entry& claim(QByteArrayView bytes) {
        Slot* const set = setOf(bytes);
        const int way = set[0].uses <= set[1].uses ? 0 : 1;
        set[1 - way].uses /= 2; // what is no longer met makes way in time
        claimed_ = &set[way];
        claimed_->uses = 0;
        claimed_->kept = false;
        return claimed_->entry;
    }

    // The entry last claimed stands for these bytes (those it was claimed for) in this scope.
    void keep(QByteArrayView bytes, quint64 scope) {
        claimed_->bytes = bytes;
        claimed_->scope = scope;
        claimed_->kept = true;
    }

private:
    struct Slot {
        QByteArrayView bytes;
        quint64 scope = 0;
        quint32 uses = 0;
        bool kept = false;
        Entry entry;
    };
    Slot* setOf(QByteArrayView bytes) { return &slots_[size_t(HashBytes(bytes) >> shift_) * 2]; }

    int shift_;
    std::vector<Slot> slots_;
    Slot* claimed_ = nullptr;
};

} // namespace workbook
