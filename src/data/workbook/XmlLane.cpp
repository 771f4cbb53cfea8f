#include "data/workbook/XmlLane.h"

#include "data/workbook/ReadFailure.h"
#include "data/workbook/XmlUtils.h"

#include <algorithm>
#include <array>

namespace workbook {

namespace {

// Elements one lane reads at most: a cell of thousands is left to the scanner, which hears a
// stop request while it reads.
constexpr int kMaxLaneElements = 256;
// Attributes one element of a lane carries at most.
constexpr qsizetype kMaxLaneAttributes = 16;

[[noreturn]] void GiveUp() {
    throw XmlLane::Unsure{};
}

// Every byte of every name is looked up here: 1 for a name's characters, 2 for its colon.
constexpr std::array<quint8, 256> kNameBytes = [] {
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = c == ':' ? 2 : IsNameChar(char(c)) ? 1 : 0;
    return table;
}();

} // namespace

QStringView XmlLane::Attributes::value(QLatin1StringView namespaceUri, QLatin1StringView name) const {
    for (const Attribute& a : attributes_)
        if (SameName(QLatin1StringView(a.name), name) &&
            SameName(QLatin1StringView(a.namespaceUri), namespaceUri))
            return QStringView(values_).mid(a.from, a.size);
    return {};
}

XmlLane::XmlLane(std::initializer_list<QLatin1StringView> namespaces) : known_(namespaces) {}

bool XmlLane::start(XmlScanner& xml) {
    if (xml_ != &xml)
        prefixesFor_ = ~quint64(0);
    xml_ = &xml;
    bytes_ = xml.rest();
    pos_ = 0;
    while (pos_ < bytes_.size() && IsXmlBlank(bytes_[pos_]))
        ++pos_;
    if (at(pos_) != '<' || !IsNameStart(at(pos_ + 1)))
        return false;
    base_ = xml.depth();
    elements_ = 0;
    started_ = false;
    pendingEnd_ = false;
    open_.clear();
    return true;
}

void XmlLane::pass() {
    xml_->passElements(pos_, elements_);
}

XmlLane::TokenType XmlLane::readNext() {
    if (pendingEnd_) {
        pendingEnd_ = false;
        unresolved_ = open_.back();
        open_.pop_back();
        return TokenType::EndElement;
    }
    if (finished() || pos_ >= bytes_.size())
        GiveUp(); // what follows the element is not the lane's
    if (bytes_[pos_] != '<') {
        const qsizetype close = FindByte(bytes_, '<', pos_);
        if (close < 0 || !started_)
            GiveUp();
        const QByteArrayView raw = bytes_.sliced(pos_, close - pos_);
        if (FindByte(raw, ']') >= 0 && raw.contains("]]>"))
            throw NotPlainXml{};
        pos_ = close;
        rawText_ = raw;
        textDecoded_ = false;
        if (FindByte(raw, '&') >= 0)
            text();
        return TokenType::Characters;
    }
    const char next = at(pos_ + 1);
    if (next == '/' && started_)
        return endTag();
    if (IsNameStart(next))
        return startTag();
    GiveUp(); // comments, CDATA, processing instructions
}

QStringView XmlLane::text() const {
    if (!textDecoded_) {
        textDecoded_ = true;
        text_.resize(0);
        append(text_, rawText_);
    }
    return text_;
}

// Plain ASCII, most of a sheet's values and texts, is widened here; anything else the scanner
// decodes.
void XmlLane::append(QString& out, QByteArrayView raw) const {
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '&' || c == '\r') {
            xml_->appendText(out, raw);
            return;
        }
    }
    const qsizetype from = out.size();
    out.resize(from + raw.size());
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + from;
    for (qsizetype k = 0; k < raw.size(); ++k)
        to[k] = static_cast<unsigned char>(raw[k]);
}

void XmlLane::skipCurrentElement() {
    SkipElement(*this);
}

const XmlLane::Attributes& XmlLane::attributes() {
    if (attributesDecoded_)
        return attributes_;
    attributesDecoded_ = true;
    attributes_.attributes_.clear();
    attributes_.values_.resize(0);
    // Never empty, so even an empty value is a view that is not null.
    attributes_.values_.append(QLatin1Char(' '));
    for (const Raw& a : raw_) {
        const qsizetype from = attributes_.values_.size();
        // Values hold no blanks but spaces (others are not the lane's), so they decode as text.
        append(attributes_.values_, a.value);
        attributes_.attributes_.append({a.namespaceUri, a.name, from, attributes_.values_.size() - from});
    }
    return attributes_;
}

// As the scanner reads a start tag, with less it takes: what it would refuse, and what it reads
// otherwise than plainly, is given up.
XmlLane::TokenType XmlLane::startTag() {
    qsizetype i = pos_ + 1;
    const QByteArrayView qname = nameAt(i);
    raw_.clear();
    const auto name = [&](qsizetype& at) { return nameAt(at); };
    const auto take = [&](QByteArrayView attribute, QByteArrayView value) {
        if (raw_.size() >= kMaxLaneAttributes || IsNamespaceDeclaration(attribute))
            GiveUp(); // a scope of the lane's own
        for (const char v : value)
            if (v == '\t' || v == '\n' || v == '\r')
                GiveUp();
        if (FindByte(value, '&') >= 0) {
            // The references are checked here, whether or not a reader asks for the value.
            QString checked;
            xml_->appendText(checked, value);
        }
        for (const Raw& a : raw_)
            if (SameBytes(a.qualifiedName, attribute))
                GiveUp();
        raw_.append({attribute, value, {}, {}});
    };
    const bool selfClosing = ReadAttributes(bytes_, i, name, take, [] { GiveUp(); });
    if (depth() + 1 >= kMaxXmlDepth || ++elements_ > kMaxLaneElements)
        GiveUp();
    pos_ = i;
    unresolved_ = {};
    namespaceUri_ = resolve(qname, false, &name_);
    for (qsizetype k = 0; k < raw_.size(); ++k) {
        Raw& a = raw_[k];
        a.namespaceUri = resolve(a.qualifiedName, true, &a.name);
        for (qsizetype j = 0; j < k; ++j)
            if (SameBytes(raw_[j].namespaceUri, a.namespaceUri) && SameBytes(raw_[j].name, a.name))
                GiveUp();
    }
    open_.append(qname);
    started_ = true;
    attributesDecoded_ = false;
    pendingEnd_ = selfClosing;
    return TokenType::StartElement;
}

// The end of the open element: its name as the start tag had it, whole, needs no second look.
XmlLane::TokenType XmlLane::endTag() {
    if (open_.isEmpty())
        GiveUp();
    const QByteArrayView qname = open_.back();
    qsizetype i = pos_ + 2;
    if (!SameBytes(bytes_.sliced(i, std::min(qname.size(), bytes_.size() - i)), qname))
        GiveUp();
    i += qname.size();
    while (IsXmlBlank(at(i)))
        ++i;
    if (at(i) != '>')
        GiveUp(); // a longer name, or no end
    pos_ = i + 1;
    unresolved_ = qname;
    open_.pop_back();
    return TokenType::EndElement;
}

// A name as the scanner takes one: ASCII, at most one colon and that inside, followed by a
// name's first character.
QByteArrayView XmlLane::nameAt(qsizetype& i) const {
    if (!IsNameStart(at(i)))
        GiveUp();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    const auto* end = data + bytes_.size();
    const auto* from = data + i;
    const auto* p = from + 1;
    while (p != end && kNameBytes[*p] == 1)
        ++p;
    if (p != end && *p == ':') {
        ++p;
        if (p == end || !IsNameStart(char(*p)))
            GiveUp();
        while (p != end && kNameBytes[*p] == 1)
            ++p;
        if (p != end && *p == ':')
            GiveUp();
    }
    if (p - from > 256)
        GiveUp();
    i = p - data;
    return bytes_.sliced(from - data, p - from);
}

void XmlLane::settleName() const {
    namespaceUri_ = resolve(unresolved_, false, &name_);
    unresolved_ = {};
}

QByteArrayView XmlLane::resolve(QByteArrayView qualifiedName, bool isAttribute, QByteArrayView* local) const {
    const qsizetype colon = FindByte(qualifiedName, ':');
    if (colon < 0) {
        *local = qualifiedName;
        return isAttribute ? QByteArrayView() : namespaceOf({});
    }
    *local = qualifiedName.sliced(colon + 1);
    return namespaceOf(qualifiedName.first(colon));
}

// The scanner's answer, remembered: a cell asks for the same few prefixes some ten times.
QByteArrayView XmlLane::namespaceOf(QByteArrayView prefix) const {
    if (prefixesFor_ != xml_->scopeChanges()) {
        prefixesFor_ = xml_->scopeChanges();
        prefixes_.clear();
    }
    for (const Prefix& p : prefixes_)
        if (SameBytes(p.prefix, prefix))
            return p.uri;
    QByteArrayView uri = xml_->namespaceOf(prefix);
    for (const QLatin1StringView known : known_)
        if (QLatin1StringView(uri) == known)
            uri = QByteArrayView(known.data(), known.size());
    if (prefixes_.size() < 16)
        prefixes_.append({prefix, uri});
    return uri;
}

} // namespace workbook
