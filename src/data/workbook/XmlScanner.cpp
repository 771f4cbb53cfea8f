#include "data/workbook/XmlScanner.h"

#include "data/workbook/ReadFailure.h"
#include "data/workbook/XmlUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace workbook {

namespace {

[[noreturn]] void NotPlain() {
    throw NotPlainXml{};
}

// Whether the bytes are UTF-8 of characters XML allows: no other control characters than tab and
// line ends, no surrogates, no U+FFFE or U+FFFF.
bool IsXmlUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    constexpr quint64 kHigh = 0x8080808080808080ull;
    constexpr quint64 kSpaces = 0x2020202020202020ull;
    // Whether eight bytes are all ASCII at or above the space: nearly all of a part is.
    const auto plain = [&](const unsigned char* at) {
        quint64 word;
        std::memcpy(&word, at, 8);
        return ((word | (word - kSpaces)) & kHigh) == 0;
    };
    while (p != end) {
        while (end - p >= 32 && plain(p) && plain(p + 8) && plain(p + 16) && plain(p + 24))
            p += 32;
        while (end - p >= 8 && plain(p))
            p += 8;
        if (p == end)
            break;
        const unsigned char c = *p;
        // Two bytes stand for U+0080 to U+07FF, all characters XML allows: Cyrillic is made of them.
        if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            p += 2;
            continue;
        }
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++p;
            continue;
        }
        char32_t cp = 0;
        int more = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            cp = c & 0x1F;
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            more = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            more = 3;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        p += more + 1;
    }
    return true;
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

const QByteArrayView kXmlPrefix("xml");
const QByteArrayView kXmlnsPrefix("xmlns");
const QByteArrayView kXmlUri("http://www.w3.org/XML/1998/namespace");
const QByteArrayView kXmlnsUri("http://www.w3.org/2000/xmlns/");

thread_local bool parserOnly = false;

} // namespace

ParserOnlyScope::ParserOnlyScope() : saved_(parserOnly) {
    parserOnly = true;
}

ParserOnlyScope::~ParserOnlyScope() {
    parserOnly = saved_;
}

bool ParserOnlyScope::active() {
    return parserOnly;
}

QStringView ScannedAttributes::value(QLatin1StringView qualifiedName) const {
    for (const Attribute& a : attributes_)
        if (QLatin1StringView(a.qualifiedName) == qualifiedName)
            return at(a);
    return {};
}

QStringView ScannedAttributes::value(QLatin1StringView namespaceUri, QLatin1StringView name) const {
    for (const Attribute& a : attributes_)
        if (QLatin1StringView(a.name) == name && QLatin1StringView(a.namespaceUri) == namespaceUri)
            return at(a);
    return {};
}

XmlScanner::XmlScanner(QByteArrayView bytes) : bytes_(bytes), n_(bytes.size()) {
    if (bytes_.startsWith("\xEF\xBB\xBF"))
        pos_ = 3;
    if (!IsXmlUtf8(bytes_.sliced(pos_))) {
        CheckAttributeCounts(bytes_);
        NotPlain();
    }
}

void XmlScanner::checkUnread() const {
    CheckAttributeCounts(bytes_.sliced(tokenStart_));
}

XmlScanner::TokenType XmlScanner::readNext() {
    if (atEnd_)
        return token_;
    token_ = scan();
    if (token_ == TokenType::StartElement) {
        if (++depth_ > kMaxXmlDepth)
            FailCorrupt();
    } else if (token_ == TokenType::EndElement) {
        --depth_;
    }
    if (--untilStopCheck_ < 0) {
        untilStopCheck_ = 4096;
        CheckStop();
    }
    return token_;
}

bool XmlScanner::readNextStartElement() {
    return NextStartElement(*this);
}

void XmlScanner::skipCurrentElement() {
    SkipElement(*this);
}

QString XmlScanner::readElementText(qsizetype limit) {
    return ElementText(*this, limit);
}

void XmlScanner::finishPart() {
    while (!atEnd_) {
        token_ = scan();
        if (--untilStopCheck_ < 0) {
            untilStopCheck_ = 4096;
            CheckStop();
        }
    }
}

QByteArrayView XmlScanner::rest() const {
    if (pendingEnd_ || atEnd_ || !started_ || open_.empty())
        return {};
    return bytes_.sliced(pos_);
}

void XmlScanner::passElements(qsizetype length, int elements) {
    pos_ += length;
    tokenStart_ = pos_;
    token_ = TokenType::NoToken;
    untilStopCheck_ -= elements;
    if (untilStopCheck_ < 0) {
        untilStopCheck_ = 4096;
        CheckStop();
    }
}

const ScannedAttributes& XmlScanner::attributes() {
    if (attributesDecoded_)
        return attributes_;
    attributesDecoded_ = true;
    attributes_.attributes_.clear();
    attributes_.values_.resize(0); // keeps its room: clear() would free it for every element
    // Never empty, so even an empty value is a view that is not null.
    attributes_.values_.append(QLatin1Char(' '));
    for (const RawAttribute& a : raw_) {
        if (a.uri == kXmlnsUri)
            continue; // declarations are no attributes to QXmlStreamReader either
        const qsizetype from = attributes_.values_.size();
        appendDecoded(attributes_.values_, a.value, true);
        attributes_.attributes_.append(
            {a.qualifiedName, a.uri, a.local, from, attributes_.values_.size() - from});
    }
    return attributes_;
}

XmlScanner::TokenType XmlScanner::scan() {
    if (pendingEnd_) {
        pendingEnd_ = false;
        const Open closed = open_.back();
        open_.pop_back();
        namespaceUri_ = resolve(closed.qualifiedName, false, &name_);
        leaveScope(closed.namespacesBefore);
        return TokenType::EndElement;
    }
    if (!started_) {
        started_ = true;
        return TokenType::StartDocument;
    }
    while (true) {
        tokenStart_ = pos_;
        if (pos_ >= n_) {
            if (!rootSeen_ || !open_.empty())
                NotPlain();
            atEnd_ = true;
            return TokenType::EndDocument;
        }
        if (bytes_[pos_] != '<') {
            if (!open_.empty())
                return characters();
            // Outside the root only blanks.
            while (pos_ < n_ && bytes_[pos_] != '<') {
                if (!IsXmlBlank(bytes_[pos_]))
                    NotPlain();
                ++pos_;
            }
            continue;
        }
        const char next = at(pos_ + 1);
        if (next == '/')
            return endTag();
        if (next == '!' && bytes_.sliced(pos_).startsWith("<![CDATA[")) {
            if (open_.empty())
                NotPlain();
            const qsizetype from = pos_ + 9;
            const qsizetype close = bytes_.indexOf("]]>", from);
            if (close < 0)
                NotPlain();
            pos_ = close + 3;
            text_.clear();
            const QByteArrayView raw = bytes_.sliced(from, close - from);
            if (raw.contains('\r')) {
                // Line ends are normalised in CDATA as everywhere.
                QByteArray normal = raw.toByteArray();
                normal.replace("\r\n", "\n");
                normal.replace('\r', '\n');
                text_ = QString::fromUtf8(normal);
            } else {
                text_ = QString::fromUtf8(raw);
            }
            return TokenType::Characters;
        }
        if (next == '!' || next == '?') {
            skipMarkup();
            continue;
        }
        return startTag();
    }
}

// A comment or a processing instruction; anything else that starts with "<!" is a declaration
// the scanner leaves to the parser.
void XmlScanner::skipMarkup() {
    const QByteArrayView rest = bytes_.sliced(pos_);
    if (rest.startsWith("<!--")) {
        const qsizetype close = bytes_.indexOf("--", pos_ + 4);
        if (close < 0 || at(close + 2) != '>')
            NotPlain();
        pos_ = close + 3;
        return;
    }
    if (rest.startsWith("<?")) {
        qsizetype at = pos_ + 2;
        const QByteArrayView target = nameAt(at);
        const qsizetype close = bytes_.indexOf("?>", at);
        if (target.isEmpty() || close < 0 || (close > at && !IsXmlBlank(bytes_[at])))
            NotPlain();
        const bool isDeclaration = target.compare(kXmlPrefix, Qt::CaseInsensitive) == 0;
        if (isDeclaration) {
            // Only the first thing in the document, and only as "xml".
            const bool first = pos_ == 0 || (pos_ == 3 && bytes_.startsWith("\xEF\xBB\xBF"));
            if (!first || target != kXmlPrefix)
                NotPlain();
            declaration(bytes_.sliced(at, close - at));
        }
        pos_ = close + 2;
        return;
    }
    NotPlain();
}

// The XML declaration: version 1.0, then UTF-8 if it names an encoding, then whether it stands
// alone, each set apart by blanks and nothing else in it.
void XmlScanner::declaration(QByteArrayView body) {
    enum { Version, Encoding, Standalone, Done } next = Version;
    qsizetype i = 0;
    const auto spaces = [&] {
        const qsizetype from = i;
        while (i < body.size() && IsXmlBlank(body[i]))
            ++i;
        return i > from;
    };
    while (true) {
        const bool spaced = spaces();
        if (i == body.size())
            break;
        if (!spaced)
            NotPlain();
        const qsizetype from = i;
        while (i < body.size() && body[i] >= 'a' && body[i] <= 'z')
            ++i;
        const QByteArrayView name = body.sliced(from, i - from);
        spaces();
        if (i == body.size() || body[i] != '=')
            NotPlain();
        ++i;
        spaces();
        if (i == body.size() || (body[i] != '"' && body[i] != '\''))
            NotPlain();
        const qsizetype close = body.indexOf(body[i], i + 1);
        if (close < 0)
            NotPlain();
        const QByteArrayView value = body.sliced(i + 1, close - i - 1);
        i = close + 1;
        if (name == "version" && next == Version && value == "1.0")
            next = Encoding;
        else if (name == "encoding" && next == Encoding && value.compare("UTF-8", Qt::CaseInsensitive) == 0)
            next = Standalone;
        else if (name == "standalone" && (next == Encoding || next == Standalone) &&
                 (value == "yes" || value == "no"))
            next = Done;
        else
            NotPlain();
    }
    if (next == Version)
        NotPlain();
}

QByteArrayView XmlScanner::nameAt(qsizetype& i) const {
    const qsizetype from = i;
    if (!IsNameStart(at(i)))
        return {};
    qsizetype colon = -1;
    int colons = 0;
    for (; i < n_ && IsNameChar(bytes_[i]); ++i) {
        if (bytes_[i] == ':') {
            colon = i - from;
            ++colons;
        }
    }
    const QByteArrayView name = bytes_.sliced(from, i - from);
    // The parser refuses a name of more than 4,096 characters; a name that long is the parser's to
    // judge, whatever its characters count in UTF-16.
    if (name.size() > 4096)
        NotPlain();
    // Names with prefixes have one colon, inside.
    if (colons > 1 ||
        (colon >= 0 && (colon == 0 || colon == name.size() - 1 || !IsNameStart(name[colon + 1]))))
        NotPlain();
    return name;
}

void XmlScanner::leaveScope(size_t namespacesBefore) {
    if (namespaces_.size() != namespacesBefore) {
        namespaces_.resize(namespacesBefore);
        ++scopeChanges_;
    }
}

QByteArrayView XmlScanner::resolve(QByteArrayView qualifiedName, bool isAttribute,
                                   QByteArrayView* local) const {
    const qsizetype colon = FindByte(qualifiedName, ':');
    if (colon < 0) {
        *local = qualifiedName;
        if (isAttribute)
            return qualifiedName == kXmlnsPrefix ? kXmlnsUri : QByteArrayView();
        return namespaceOf({});
    }
    const QByteArrayView prefix = qualifiedName.first(colon);
    *local = qualifiedName.sliced(colon + 1);
    if (isAttribute && prefix == kXmlnsPrefix)
        return kXmlnsUri;
    return namespaceOf(prefix);
}

QByteArrayView XmlScanner::namespaceOf(QByteArrayView prefix) const {
    if (prefix.isEmpty()) {
        for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it)
            if (it->prefix.isEmpty())
                return it->uri;
        return {};
    }
    if (prefix == kXmlPrefix)
        return kXmlUri;
    if (prefix == kXmlnsPrefix)
        NotPlain(); // an element of the declarations' namespace
    // A document declares its prefixes once at the root, some forty of them, and then uses a few
    // over and over: those few are remembered while the declarations in scope stay the same.
    if (recentFor_ != scopeChanges_) {
        recentFor_ = scopeChanges_;
        recent_.fill({});
    }
    for (const Namespace& r : recent_)
        if (!r.prefix.isEmpty() && r.prefix == prefix)
            return r.uri;
    for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) {
        if (it->prefix == prefix) {
            recent_[nextRecent_++ % recent_.size()] = *it;
            return it->uri;
        }
    }
    NotPlain(); // an undeclared prefix
}

XmlScanner::TokenType XmlScanner::startTag() {
    if (open_.empty() && rootSeen_)
        NotPlain(); // a second root
    qsizetype i = pos_ + 1;
    const QByteArrayView qname = nameAt(i);
    if (qname.isEmpty())
        NotPlain();
    const size_t namespacesBefore = namespaces_.size();
    raw_.clear();
    const auto name = [&](qsizetype& at) {
        const QByteArrayView attribute = nameAt(at);
        if (attribute.isEmpty())
            NotPlain();
        return attribute;
    };
    const auto take = [&](QByteArrayView attribute, QByteArrayView value) {
        if (FindByte(value, '&') >= 0) {
            // A reference the parser refuses fails the part whether or not a reader asks for the value.
            QString checked;
            appendDecoded(checked, value, true);
        }
        if (raw_.size() >= kMaxAttributes)
            FailTooManyAttributes();
        for (const RawAttribute& a : raw_)
            if (a.qualifiedName == attribute)
                NotPlain();
        raw_.append({attribute, value, {}, {}});
        if (IsNamespaceDeclaration(attribute)) {
            // A declared namespace is a plain URI here; references in it are left to the parser.
            if (value.contains('&'))
                NotPlain();
            const QByteArrayView prefix = attribute == kXmlnsPrefix ? QByteArrayView() : attribute.sliced(6);
            if ((!prefix.isEmpty() && value.isEmpty()) || prefix == kXmlPrefix || prefix == kXmlnsPrefix)
                NotPlain();
            namespaces_.push_back({prefix, value});
            ++scopeChanges_;
        }
    };
    const bool selfClosing = ReadAttributes(bytes_, i, name, take, [] { NotPlain(); });
    pos_ = i;
    // Every prefix used must be declared, the element's own declarations included; two
    // attributes of one namespace and name are duplicates whatever their prefixes.
    namespaceUri_ = resolve(qname, false, &name_);
    bool prefixed = false;
    for (RawAttribute& a : raw_) {
        a.uri = resolve(a.qualifiedName, true, &a.local);
        prefixed = prefixed || a.local.size() != a.qualifiedName.size();
    }
    if (prefixed)
        for (qsizetype k = 1; k < raw_.size(); ++k)
            for (qsizetype j = 0; j < k; ++j)
                if (raw_[j].uri == raw_[k].uri && raw_[j].local == raw_[k].local)
                    NotPlain();
    open_.push_back({qname, namespacesBefore});
    rootSeen_ = true;
    attributesDecoded_ = false;
    pendingEnd_ = selfClosing;
    return TokenType::StartElement;
}

XmlScanner::TokenType XmlScanner::endTag() {
    qsizetype i = pos_ + 2;
    const QByteArrayView qname = nameAt(i);
    while (IsXmlBlank(at(i)))
        ++i;
    if (open_.empty() || at(i) != '>' || qname != open_.back().qualifiedName)
        NotPlain();
    pos_ = i + 1;
    const Open closed = open_.back();
    namespaceUri_ = resolve(closed.qualifiedName, false, &name_);
    open_.pop_back();
    leaveScope(closed.namespacesBefore);
    return TokenType::EndElement;
}

XmlScanner::TokenType XmlScanner::characters() {
    qsizetype close = FindByte(bytes_, '<', pos_);
    if (close < 0)
        close = n_;
    const QByteArrayView raw = bytes_.sliced(pos_, close - pos_);
    pos_ = close;
    if (FindByte(raw, ']') >= 0 && raw.contains("]]>"))
        NotPlain();
    text_.resize(0);
    appendDecoded(text_, raw, false);
    return TokenType::Characters;
}

// Character data or an attribute value with its references resolved and its line ends
// normalised; in a value, blanks other than the space become spaces, as the parser makes them.
void XmlScanner::appendDecoded(QString& out, QByteArrayView raw, bool attribute) const {
    // Most texts and values hold nothing to resolve or normalise: one look at each byte decides.
    if (std::none_of(raw.begin(), raw.end(), [attribute](char c) {
            return c == '&' || c == '\r' || (attribute && (c == '\t' || c == '\n'));
        })) {
        AppendUtf8(out, raw);
        return;
    }
    const auto plain = [&](QByteArrayView piece) {
        if (piece.isEmpty())
            return;
        if (!piece.contains('\r') && !(attribute && (piece.contains('\t') || piece.contains('\n')))) {
            AppendUtf8(out, piece);
            return;
        }
        QByteArray normal = piece.toByteArray();
        normal.replace("\r\n", "\n");
        normal.replace('\r', '\n');
        if (attribute) {
            normal.replace('\t', ' ');
            normal.replace('\n', ' ');
        }
        AppendUtf8(out, normal);
    };
    qsizetype from = 0;
    while (true) {
        const qsizetype amp = FindByte(raw, '&', from);
        if (amp < 0) {
            plain(raw.sliced(from));
            return;
        }
        plain(raw.sliced(from, amp - from));
        const qsizetype semi = FindByte(raw, ';', amp + 1);
        if (semi < 0 || semi - amp > 12)
            NotPlain();
        const QByteArrayView ref = raw.sliced(amp + 1, semi - amp - 1);
        if (ref == "lt")
            out += QLatin1Char('<');
        else if (ref == "gt")
            out += QLatin1Char('>');
        else if (ref == "amp")
            out += QLatin1Char('&');
        else if (ref == "quot")
            out += QLatin1Char('"');
        else if (ref == "apos")
            out += QLatin1Char('\'');
        else if (ref.startsWith('#')) {
            const bool hex = ref.size() > 1 && ref[1] == 'x';
            const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
            if (digits.isEmpty())
                NotPlain();
            char32_t c = 0;
            for (const char d : digits) {
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                if (v < 0)
                    NotPlain();
                c = c * (hex ? 16 : 10) + char32_t(v);
                if (c > 0x10FFFF)
                    NotPlain();
            }
            if (!IsXmlChar(c))
                NotPlain();
            // Some writers give every letter that is not ASCII as a reference: a string made for each
            // was a tenth of reading such a sheet.
            if (QChar::requiresSurrogates(c)) {
                out += QChar(QChar::highSurrogate(c));
                out += QChar(QChar::lowSurrogate(c));
            } else {
                out += QChar(char16_t(c));
            }
        } else {
            NotPlain(); // an entity of a document type declaration
        }
        from = semi + 1;
    }
}

} // namespace workbook
