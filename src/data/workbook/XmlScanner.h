#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <array>
#include <vector>

namespace workbook {

// Thrown by the scanner at markup it does not follow exactly as the stream parser does: the
// caller reads the part again with XmlReader, which gives the part's true result or its error.
struct NotPlainXml {};

// The attributes of the element the scanner stands on, decoded. Looked up as QXmlStreamAttributes
// are: by qualified name, or by namespace and local name. An attribute the element lacks gives a
// null view, one given empty an empty but not null one.
class ScannedAttributes {
public:
    QStringView value(QLatin1StringView qualifiedName) const;
    QStringView value(QLatin1StringView namespaceUri, QLatin1StringView name) const;

private:
    friend class XmlScanner;
    struct Attribute {
        QByteArrayView qualifiedName;
        QByteArrayView namespaceUri;
        QByteArrayView name;
        qsizetype from;
        qsizetype size;
    };
    QStringView at(const Attribute& a) const { return QStringView(values_).mid(a.from, a.size); }
    QVarLengthArray<Attribute, 8> attributes_;
    QString values_;
};

// A pull scanner over a UTF-8 XML part for the markup workbooks are written in: elements with
// ASCII names, attributes, character data with the predefined entities and character references,
// CDATA sections, comments and processing instructions. It reads the bytes in place and makes a
// string only of the texts and attribute values a reader asks for, about ten times the pace of
// QXmlStreamReader. It offers the calls of XmlReader the readers use, with the same tokens, depth,
// stop checks and bounds, so one reader's code runs on either.
//
// Whatever it does not follow, or what the stream parser would refuse (a document type
// declaration, another encoding, bytes that are not UTF-8 or not XML characters, tags that do not
// match, undeclared prefixes, duplicate attributes), throws NotPlainXml.
class XmlScanner {
public:
    using TokenType = QXmlStreamReader::TokenType;

    explicit XmlScanner(QByteArrayView bytes);

    TokenType readNext();
    bool readNextStartElement();
    void skipCurrentElement();
    QString readElementText(qsizetype limit = kTextLimit);
    // Reads the rest of the part only to know that it is whole. A reader that stops before the end
    // calls this, so that a part the scanner takes is one the parser cannot refuse wherever it
    // stops; anything short of a whole part throws NotPlainXml for the parser to decide. The
    // bounds of the reads do not apply to what no reader takes.
    void finishPart();
    // The bound on attributes for what the scanner has not read. The scanner counts the attributes
    // of each element it reads; a read that ends anywhere else than at the part's end, by an error
    // or by choice, calls this (ScanPart does), so that the scanner refuses for too many attributes
    // every part the parser refuses so, and before any other refusal, as the parser does.
    void checkUnread() const;

    bool atEnd() const { return atEnd_; }
    bool hasError() const { return false; } // errors are thrown
    int depth() const { return depth_; }
    bool isStartElement() const { return token_ == TokenType::StartElement; }
    bool isEndElement() const { return token_ == TokenType::EndElement; }
    bool isEndDocument() const { return token_ == TokenType::EndDocument; }

    // The current element's local name and namespace.
    QLatin1StringView name() const { return QLatin1StringView(name_); }
    QLatin1StringView namespaceUri() const { return QLatin1StringView(namespaceUri_); }
    // The current start element's attributes; valid until the next token.
    const ScannedAttributes& attributes();
    // The current character data.
    QStringView text() const { return text_; }

    static constexpr qsizetype kTextLimit = 1 << 20;

    // A reader's own lane, for the few elements that make up nearly all of a part (a sheet's
    // cells): it reads one whole element from where the scanner stands, checks it as the scanner
    // would, and then moves the scanner past it. Where it meets anything it does not follow it
    // leaves the element to the scanner untouched, so a lane never changes what is read.
    //
    // The bytes from where the next token starts, or an empty view while a token is pending
    // (the end of an empty element) or before the root: no lane may run then.
    QByteArrayView rest() const;
    // The namespace a prefix of the current scope stands for; an undeclared one throws NotPlainXml.
    QByteArrayView namespaceOf(QByteArrayView prefix) const;
    // Changes whenever the namespaces in scope do: until it does, what namespaceOf told holds.
    quint64 scopeChanges() const { return scopeChanges_; }
    // Character data with its references resolved and its line ends normalised, as text() gives it.
    void appendText(QString& out, QByteArrayView raw) const { appendDecoded(out, raw, false); }
    // Moves past `length` bytes of rest() that held whole elements at the current depth, each
    // checked by the lane, `elements` of them in all (for the stop checks). No token is current
    // after it.
    void passElements(qsizetype length, int elements);

private:
    struct Open {
        QByteArrayView qualifiedName;
        size_t namespacesBefore;
    };
    struct Namespace {
        QByteArrayView prefix;
        QByteArrayView uri;
    };
    struct RawAttribute {
        QByteArrayView qualifiedName;
        QByteArrayView value;
        QByteArrayView uri; // resolved once the tag is read
        QByteArrayView local;
    };

    TokenType scan();
    TokenType startTag();
    TokenType endTag();
    TokenType characters();
    void skipMarkup();
    void declaration(QByteArrayView body);
    QByteArrayView nameAt(qsizetype& at) const;
    void leaveScope(size_t namespacesBefore);
    QByteArrayView resolve(QByteArrayView qualifiedName, bool isAttribute, QByteArrayView* local) const;
    void appendDecoded(QString& out, QByteArrayView raw, bool attribute) const;
    char at(qsizetype i) const { return i < n_ ? bytes_[i] : '\0'; }

    QByteArrayView bytes_;
    qsizetype n_ = 0;
    qsizetype pos_ = 0;
    qsizetype tokenStart_ = 0; // where the token being read began: what is past it is unread
    TokenType token_ = TokenType::NoToken;
    bool atEnd_ = false;
    bool started_ = false;
    bool rootSeen_ = false;
    bool pendingEnd_ = false;
    int depth_ = 0;
    int untilStopCheck_ = 0;
    std::vector<Open> open_;
    std::vector<Namespace> namespaces_;
    quint64 scopeChanges_ = 0;
    mutable std::array<Namespace, 4> recent_{};
    mutable quint64 recentFor_ = ~quint64(0);
    mutable size_t nextRecent_ = 0;
    QVarLengthArray<RawAttribute, 8> raw_;
    bool attributesDecoded_ = false;
    ScannedAttributes attributes_;
    QByteArrayView name_;
    QByteArrayView namespaceUri_;
    QString text_;
};

// A read of a part through the scanner, ended however it ends: the bound on attributes then
// applied to all the scanner did not read.
template <typename Read> void ScanPart(XmlScanner& xml, Read&& read) {
    try {
        read();
    } catch (...) {
        xml.checkUnread();
        throw;
    }
    xml.checkUnread();
}

// The scanner throws at what it does not follow; nothing is left to check after it.
inline void CheckXml(const XmlScanner&) {}

// While one lives, reads on this thread use the parser alone, as before the scanner, so the two
// can be compared on every file.
class ParserOnlyScope {
public:
    ParserOnlyScope();
    ~ParserOnlyScope();
    ParserOnlyScope(const ParserOnlyScope&) = delete;
    ParserOnlyScope& operator=(const ParserOnlyScope&) = delete;
    static bool active();

private:
    bool saved_;
};

} // namespace workbook
