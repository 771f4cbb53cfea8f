/*
 * Reads start tags, attributes, end tags and character data directly from a byte view, one
 * position i_ moving forward. Each reader either matches what it expects and moves i_ past it, or
 * returns false leaving the caller to give up on the lane; none decodes references, only
 * classifies text as plain or not. nameAt is the shared name check for start tags and attributes,
 * and two byte tables decide what a value or character data may hold.
 */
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

QByteArrayView LaneCursor::nameAt(qsizetype& i, Names names) const {
    const qsizetype n = bytes_.size();
    const qsizetype from = i;
    if (i >= n || !IsNameStart(bytes_[i]))
        return {};
    qsizetype colon = -1;
    // The scan moves i on even when the name is then refused; startTag(Names) scans with its own
    // position so i_ stays put.
    for (; i < n && IsNameChar(bytes_[i]); ++i) {
        if (bytes_[i] == ':') {
            if (colon >= 0)
                return {};
            colon = i;
        }
    }
    const QByteArrayView found = bytes_.sliced(from, i - from);
    // Names over 64 bytes, and namespace declarations, are left to the scanner.
    if (found.size() > 64 || IsNamespaceDeclaration(found))
        return {};
    // A colon must be followed by a name start; with Names::Plain the only prefix allowed is xml.
    if (colon >= 0 && (colon + 1 >= i || !IsNameStart(bytes_[colon + 1]) ||
                       (names == Names::Plain && !SameBytes(found.first(colon - from), "xml"))))
        return {};
    return found;
}

bool LaneCursor::startTag(QByteArrayView name) {
    const qsizetype after = i_ + 1 + name.size();
    // The check against after keeps a byte after the name to read for nameEndsAt.
    if (after >= bytes_.size() || bytes_[i_] != '<' || !SameBytes(bytes_.sliced(i_ + 1, name.size()), name))
        return false;
    return nameEndsAt(after);
}

bool LaneCursor::nameEndsAt(qsizetype at) {
    const char next = bytes_[at];
    if (next != '>' && next != '/' && !IsXmlBlank(next))
        return false;
    i_ = at;
    return true;
}

bool LaneCursor::startTag(Names names, QByteArrayView& name) {
    qsizetype at = i_ + 1;
    if (i_ >= bytes_.size() || bytes_[i_] != '<')
        return false;
    name = nameAt(at, names);
    return !name.isEmpty() && at < bytes_.size() && nameEndsAt(at);
}

bool LaneCursor::attributes(Attributes& out, bool& empty, Names names) {
    // Every callback given to ReadAttributes ends the read by throwing GiveUp, turned into false
    // here; on false, out may hold a part of the attributes and is not to be used.
    struct GiveUp {};
    const auto name = [&](qsizetype& i) {
        const QByteArrayView found = nameAt(i, names);
        if (found.isEmpty())
            throw GiveUp{};
        return found;
    };
    const auto take = [&](QByteArrayView attribute, QByteArrayView value) {
        if (out.size() == Attributes::kMax)
            throw GiveUp{};
        for (const char c : value)
            if (Marked(kNotPlainInValue, c))
                throw GiveUp{};
        // Duplicates are found by their written names only.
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
    // Blanks are allowed between the name and '>'; the cursor then moves past '>'.
    while (at < n && IsXmlBlank(bytes_[at]))
        ++at;
    if (at >= n || bytes_[at] != '>')
        return false;
    i_ = at + 1;
    return true;
}

bool LaneCursor::text(QByteArrayView& raw, bool& plain) {
    // Text with no '<' after it does not end inside the lane and is refused.
    const qsizetype close = FindByte(bytes_, '<', i_);
    if (close < 0)
        return false;
    raw = bytes_.sliced(i_, close - i_);
    plain = true;
    for (const char c : raw) {
        // The whole text is searched only once a mark is met: "a]b" stays plain and passes, while
        // any text holding "]]>" is refused without moving.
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
    // True only where a tag follows the blanks.
    return i_ < bytes_.size() && bytes_[i_] == '<';
}

} // namespace workbook
