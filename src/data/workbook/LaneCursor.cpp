#include "data/workbook/LaneCursor.h"

#include "data/workbook/XmlUtils.h"

#include <array>
#include <initializer_list>

namespace workbook {

namespace {

constexpr std::array<bool, 256> Marks(std::initializer_list<char> marks) {
    std::array<bool, 256> table{};
    for (const char c : marks)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

// What a plain value may not hold: markup, a reference, a blank the parser turns into a space.
constexpr std::array<bool, 256> kNotPlainInValue = Marks({'<', '&', '\t', '\n', '\r'});
// What makes character data other than its bytes, or may close a CDATA section that never opened.
constexpr std::array<bool, 256> kTextMarks = Marks({'&', '\r', ']'});

bool Marked(const std::array<bool, 256>& table, char c) {
    return table[static_cast<unsigned char>(c)];
}

} // namespace

bool LaneCursor::startTag(QByteArrayView name) {
    const qsizetype after = i_ + 1 + name.size();
    if (after >= bytes_.size() || bytes_[i_] != '<' || !SameBytes(bytes_.sliced(i_ + 1, name.size()), name))
        return false;
    const char next = bytes_[after];
    if (next != '>' && next != '/' && !IsXmlBlank(next))
        return false;
    i_ = after;
    return true;
}

bool LaneCursor::attributes(Attributes& out, bool& empty) {
    struct GiveUp {};
    const qsizetype n = bytes_.size();
    // Names without a prefix, but for the one that needs no declaration; "xmlns" declares one.
    const auto name = [&](qsizetype& i) {
        const qsizetype from = i;
        if (i >= n || !IsNameStart(bytes_[i]))
            throw GiveUp{};
        qsizetype colon = -1;
        for (; i < n && IsNameChar(bytes_[i]); ++i) {
            if (bytes_[i] == ':') {
                if (colon >= 0)
                    throw GiveUp{};
                colon = i;
            }
        }
        const QByteArrayView found = bytes_.sliced(from, i - from);
        if (found.size() > 64 || SameBytes(found, "xmlns") ||
            (colon >= 0 && (!SameBytes(found.first(colon - from), "xml") || colon + 1 >= i ||
                            !IsNameStart(bytes_[colon + 1]))))
            throw GiveUp{};
        return found;
    };
    const auto take = [&](QByteArrayView attribute, QByteArrayView value) {
        if (out.size() == Attributes::kMax)
            throw GiveUp{};
        for (const char c : value)
            if (Marked(kNotPlainInValue, c))
                throw GiveUp{};
        for (const Attribute& a : out)
            if (SameBytes(a.name, attribute))
                throw GiveUp{};
        out.append({attribute, value});
    };
    out.clear();
    try {
        empty = ReadAttributes(bytes_, i_, name, take, [] { throw GiveUp{}; });
    } catch (const GiveUp&) {
        return false;
    }
    return true;
}

bool LaneCursor::endTag(QByteArrayView name) {
    const qsizetype n = bytes_.size();
    if (i_ + 2 + name.size() > n || bytes_[i_] != '<' || bytes_[i_ + 1] != '/' ||
        !SameBytes(bytes_.sliced(i_ + 2, name.size()), name))
        return false;
    qsizetype at = i_ + 2 + name.size();
    while (at < n && IsXmlBlank(bytes_[at]))
        ++at;
    if (at >= n || bytes_[at] != '>')
        return false;
    i_ = at + 1;
    return true;
}

bool LaneCursor::text(QByteArrayView& raw, bool& plain) {
    const qsizetype close = FindByte(bytes_, '<', i_);
    if (close < 0)
        return false;
    raw = bytes_.sliced(i_, close - i_);
    plain = true;
    for (const char c : raw) {
        if (Marked(kTextMarks, c)) {
            plain = !raw.contains('&') && !raw.contains('\r');
            if (raw.contains("]]>"))
                return false;
            break;
        }
    }
    i_ = close;
    return true;
}

bool LaneCursor::blanks() {
    while (blank())
        ++i_;
    return i_ < bytes_.size() && bytes_[i_] == '<';
}

} // namespace workbook
