#include "data/workbook/LaneCursor.h"

#include "data/workbook/XmlUtils.h"

#include <array>
#include <initializer_list>

namespace workbook {

namespace {

// A lane's names and values are a few bytes: compared by hand, they cost no call each.
bool Same(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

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
    if (after >= bytes_.size() || bytes_[i_] != '<' || !Same(bytes_.sliced(i_ + 1, name.size()), name))
        return false;
    const char next = bytes_[after];
    if (next != '>' && next != '/' && !IsSpace(next))
        return false;
    i_ = after;
    return true;
}

bool LaneCursor::attributes(Attributes& out, bool& empty) {
    const qsizetype n = bytes_.size();
    out.clear();
    while (true) {
        const qsizetype before = i_;
        while (blank())
            ++i_;
        if (i_ >= n)
            return false;
        if (bytes_[i_] == '>') {
            ++i_;
            empty = false;
            return true;
        }
        if (bytes_[i_] == '/') {
            if (i_ + 1 >= n || bytes_[i_ + 1] != '>')
                return false;
            i_ += 2;
            empty = true;
            return true;
        }
        if (i_ == before || out.size() == Attributes::kMax || !IsNameStart(bytes_[i_]))
            return false;
        const qsizetype from = i_;
        qsizetype colon = -1;
        for (; i_ < n && IsNameChar(bytes_[i_]); ++i_) {
            if (bytes_[i_] == ':') {
                if (colon >= 0)
                    return false;
                colon = i_;
            }
        }
        const QByteArrayView name = bytes_.sliced(from, i_ - from);
        // Only the one prefix that needs no declaration; the name "xmlns" declares one.
        if (name.size() > 64 || Same(name, "xmlns") ||
            (colon >= 0 &&
             (!Same(name.first(colon - from), "xml") || colon + 1 >= i_ || !IsNameStart(bytes_[colon + 1]))))
            return false;
        while (blank())
            ++i_;
        if (i_ >= n || bytes_[i_] != '=')
            return false;
        ++i_;
        while (blank())
            ++i_;
        if (i_ >= n || (bytes_[i_] != '"' && bytes_[i_] != '\''))
            return false;
        const qsizetype close = FindByte(bytes_, bytes_[i_], i_ + 1);
        if (close < 0)
            return false;
        const QByteArrayView value = bytes_.sliced(i_ + 1, close - i_ - 1);
        for (const char c : value)
            if (Marked(kNotPlainInValue, c))
                return false;
        for (const Attribute& a : out)
            if (Same(a.name, name))
                return false;
        out.append({name, value});
        i_ = close + 1;
    }
}

bool LaneCursor::endTag(QByteArrayView name) {
    const qsizetype n = bytes_.size();
    if (i_ + 2 + name.size() > n || bytes_[i_] != '<' || bytes_[i_ + 1] != '/' ||
        !Same(bytes_.sliced(i_ + 2, name.size()), name))
        return false;
    qsizetype at = i_ + 2 + name.size();
    while (at < n && IsSpace(bytes_[at]))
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
