#pragma once

#include "data/workbook/XmlUtils.h"

#include <QByteArrayView>

#include <array>

namespace workbook {

// Reads the plain markup of a scanner's lane (XmlScanner::rest()) in place, making the checks the
// scanner makes on the same bytes. Every call that meets anything else returns false: the lane
// then gives the element back to the scanner, which reads it as it always does. The part's UTF-8
// was checked when the scanner took it.
class LaneCursor {
public:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };
    // A start tag's attributes: a lane follows tags of a few.
    class Attributes {
    public:
        static constexpr qsizetype kMax = 8;
        const Attribute* begin() const { return items_.data(); }
        const Attribute* end() const { return items_.data() + size_; }
        qsizetype size() const { return size_; }
        bool isEmpty() const { return size_ == 0; }
        void clear() { size_ = 0; }
        void append(const Attribute& a) { items_[size_t(size_++)] = a; }

    private:
        std::array<Attribute, kMax> items_;
        qsizetype size_ = 0;
    };

    explicit LaneCursor(QByteArrayView bytes) : bytes_(bytes) {}

    qsizetype consumed() const { return i_; }
    // Moves past bytes the caller knows to be what a read of them would pass.
    void advance(qsizetype n) { i_ += n; }
    bool startsWith(QByteArrayView s) const { return bytes_.sliced(i_).startsWith(s); }

    // How a lane's names may be written: without a prefix (but for xml:, which needs no
    // declaration), or with one the lane resolves itself.
    enum class Names { Plain, Prefixed };

    // "<name" and then a blank, '>' or '/'.
    bool startTag(QByteArrayView name);
    // "<" and any name of the kind, then a blank, '>' or '/'.
    bool startTag(Names names, QByteArrayView& name);
    // The rest of a start tag: at most eight attributes, never a namespace declaration, of plain
    // values (no reference, no blank but the space), each name once; `empty` for "/>".
    bool attributes(Attributes& out, bool& empty, Names names = Names::Plain);
    // "</name", blanks, '>'.
    bool endTag(QByteArrayView name);
    // Character data up to the next tag, never "]]>"; `plain` when it holds no reference and no
    // carriage return, so its bytes are its text.
    bool text(QByteArrayView& raw, bool& plain);
    // Character data that is only blanks, or none.
    bool blanks();

private:
    // A name at `i`, at most 64 bytes, of at most one colon between two names; an empty view
    // where the lane does not follow it.
    QByteArrayView nameAt(qsizetype& i, Names names) const;
    // A tag's name ends at `at` (with a blank, '>' or '/'): the cursor moves there.
    bool nameEndsAt(qsizetype at);
    bool blank() const { return i_ < bytes_.size() && IsXmlBlank(bytes_[i_]); }
    QByteArrayView bytes_;
    qsizetype i_ = 0;
};

} // namespace workbook
