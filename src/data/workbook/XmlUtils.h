#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstring>

// Small pieces both XML formats need.
namespace workbook {

// The stream reader every workbook part goes through. It counts how deep the elements nest and
// fails as corrupt past kMaxXmlDepth, and its own skipping and text reading are plain loops, so no
// input can drive a recursion or grow the parser's stack without bound. It also notices a stop
// request of the running read.
class XmlReader : public QXmlStreamReader {
public:
    // The parser is fed a slice at a time: given the whole part at once it would hold all of it
    // decoded as well, twice the part's size again. The part's elements are first checked against
    // kMaxAttributes (CheckAttributeCounts).
    explicit XmlReader(const QByteArray& bytes);

    TokenType readNext();
    bool readNextStartElement();
    void skipCurrentElement();
    // The characters inside the current element and any elements within it, at most `limit` of
    // them; the rest is read past.
    QString readElementText(qsizetype limit = kTextLimit);

    // Depth of the element the reader stands in; 0 outside the root.
    int depth() const { return depth_; }

    static constexpr qsizetype kTextLimit = 1 << 20;

private:
    QByteArray bytes_;
    qsizetype fed_ = 0;
    int depth_ = 0;
    int untilStopCheck_ = 0;
};

// The moves both the parser (XmlReader) and the scanner (XmlScanner) make the same way, as plain
// loops over their tokens: no input drives a recursion.
template <typename Xml> bool NextStartElement(Xml& xml) {
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement() || xml.isEndDocument())
            return false;
        if (xml.isStartElement())
            return true;
    }
    return false;
}

template <typename Xml> void SkipElement(Xml& xml) {
    const int inside = xml.depth();
    while (xml.depth() >= inside && !xml.atEnd())
        xml.readNext();
}

template <typename Xml> QString ElementText(Xml& xml, qsizetype limit) {
    QString text;
    const int inside = xml.depth();
    while (xml.depth() >= inside && !xml.atEnd()) {
        const auto token = xml.readNext();
        if ((token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) &&
            text.size() < limit)
            text += xml.text().left(limit - text.size());
    }
    return text;
}

// The first `c` at or after `from`, or -1. Names, values and cell texts are a few bytes: looked at
// by hand, with memchr only past the first sixteen, they cost no call each (QByteArrayView's
// indexOf did, a tenth of a sheet's read).
inline qsizetype FindByte(QByteArrayView bytes, char c, qsizetype from = 0) {
    const qsizetype n = bytes.size();
    const char* data = bytes.data();
    const qsizetype shortEnd = std::min(n, from + 16);
    for (qsizetype i = from; i < shortEnd; ++i)
        if (data[i] == c)
            return i;
    if (shortEnd >= n)
        return -1;
    const void* hit = std::memchr(data + shortEnd, c, size_t(n - shortEnd));
    return hit ? static_cast<const char*>(hit) - data : -1;
}

// Names and values of a tag are a few bytes: compared by hand, they cost no call each, and a view
// of the same bytes is the same at a look.
inline bool SameBytes(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    if (a.data() == b.data())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Most texts of a workbook are ASCII (numbers, references, styles): those need no decoding.
inline void AppendUtf8(QString& out, QByteArrayView piece) {
    if (QtPrivate::isAscii(QLatin1StringView(piece)))
        out.append(QLatin1StringView(piece));
    else
        out.append(QString::fromUtf8(piece));
}

inline bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The ASCII names workbooks use: a letter or '_' first, then letters, digits, '-', '.' and ':'.
constexpr bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Looked up rather than worked out: every byte of every name goes through it.
inline constexpr std::array<bool, 256> kNameChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = IsNameStart(char(c)) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    return table;
}();

constexpr bool IsNameChar(char c) {
    return kNameChars[static_cast<unsigned char>(c)];
}

// An attribute that declares a namespace: xmlns, or xmlns and a prefix.
inline bool IsNamespaceDeclaration(QByteArrayView attribute) {
    return attribute.size() >= 5 && attribute[0] == 'x' && attribute[1] == 'm' && attribute[2] == 'l' &&
           attribute[3] == 'n' && attribute[4] == 's' && (attribute.size() == 5 || attribute[5] == ':');
}

// Reads a start tag's attributes from `i`, just past the element's name, to the tag's end, as the
// stream parser takes them: each set apart from what precedes it by blanks, a name, '=' with
// blanks allowed around it, and a value in either quote that holds no '<'. `name(i)` reads a
// name, `take(name, value)` takes an attribute, and `fail()`, which throws, ends the read at
// whatever does not follow. Gives whether the tag closes its element itself, `i` past the tag.
template <typename Name, typename Take, typename Fail>
bool ReadAttributes(QByteArrayView bytes, qsizetype& i, Name&& name, Take&& take, Fail&& fail) {
    const auto at = [&](qsizetype k) { return k < bytes.size() ? bytes[k] : '\0'; };
    while (true) {
        const qsizetype before = i;
        while (IsXmlBlank(at(i)))
            ++i;
        const char c = at(i);
        if (c == '>') {
            ++i;
            return false;
        }
        if (c == '/' && at(i + 1) == '>') {
            i += 2;
            return true;
        }
        if (i == before)
            fail(); // attributes are set apart by blanks
        const QByteArrayView attribute = name(i);
        while (IsXmlBlank(at(i)))
            ++i;
        if (at(i) != '=')
            fail();
        ++i;
        while (IsXmlBlank(at(i)))
            ++i;
        const char quote = at(i);
        if (quote != '"' && quote != '\'')
            fail();
        const qsizetype close = FindByte(bytes, quote, i + 1);
        if (close < 0)
            fail();
        const QByteArrayView value = bytes.sliced(i + 1, close - i - 1);
        if (FindByte(value, '<') >= 0)
            fail();
        i = close + 1;
        take(attribute, value);
    }
}

// Fails when an element of the document carries more than kMaxAttributes attributes, duplicates
// included. The stream parser checks each attribute's name against all before it, one token
// long, so many of them cost it quadratic time and no stop request is heard meanwhile; this pass
// over the bytes is linear and hears one. Markup it cannot follow is left to the parser.
void CheckAttributeCounts(QByteArrayView bytes);

// Fails as corrupt when the reader stopped on an error or before the document's end.
void CheckXml(const QXmlStreamReader& xml);

// Decimal digits only (surrounding blanks allowed); `fallback` when empty, not a number or
// longer than 12 digits.
qint64 ParseNonNegative(QStringView text, qint64 fallback);

// An xsd:double ("10.5", "1E-007", "-0.25"), read without regard to the C locale; a text that is
// not a finite number fails as corrupt.
double ParseXmlDouble(QStringView text);

// xsd:boolean: "1" or "true".
inline bool IsXmlTrue(QStringView text) {
    return text == u"1" || text == u"true";
}

// The r:id attribute (of any relationships namespace, transitional or strict).
QStringView RelationshipId(const QXmlStreamAttributes& attrs);

// How many tags the bytes hold, found as a scanner finds them ('<' by '<'), without any parsing:
// the least a read of the part must do once it is unpacked.
qint64 CountTags(QByteArrayView bytes);

} // namespace workbook
