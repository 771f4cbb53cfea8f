#pragma once

#include "data/workbook/XmlScanner.h"
#include "data/workbook/XmlUtils.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <initializer_list>

namespace workbook {

// The scanner's and the lane's names, compared by hand (SameBytes).
inline bool SameName(QLatin1StringView a, QLatin1StringView b) {
    return SameBytes(QByteArrayView(a.data(), a.size()), QByteArrayView(b.data(), b.size()));
}

inline bool SameName(QLatin1StringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// The parser's names, as QStringViews.
inline bool SameName(QStringView a, QLatin1StringView b) {
    return a == b;
}
inline bool SameName(QStringView a, QStringView b) {
    return a == b;
}

// Reads one whole element from where an XmlScanner stands, with the calls of the scanner a
// reader's element code makes (readNext, depth, name, attributes, text, skipCurrentElement), so the
// reader's own code reads the element either way. It checks what it reads as the scanner would and
// takes only plain markup: elements, attributes and character data. At anything else (a comment,
// CDATA, a namespace declaration, a tab or line end in an attribute value, an element nested near
// the depth bound, far too many elements or attributes) it throws Unsure, and the reader leaves
// the element to the scanner, having kept nothing of what the lane read; at what the scanner
// would surely not follow (a reference it cannot resolve, an undeclared prefix) it throws
// NotPlainXml as the scanner would. Once the element's end is read, pass() moves the scanner on.
class XmlLane {
public:
    struct Unsure {};
    using TokenType = QXmlStreamReader::TokenType;

    // The attributes of the element the lane stands on, looked up by namespace and local name.
    class Attributes {
    public:
        QStringView value(QLatin1StringView namespaceUri, QLatin1StringView name) const;

    private:
        friend class XmlLane;
        struct Attribute {
            QByteArrayView namespaceUri;
            QByteArrayView name;
            qsizetype from;
            qsizetype size;
        };
        QVarLengthArray<Attribute, 8> attributes_;
        QString values_;
    };

    // `namespaces` are the ones the reader compares names with: where the part declares one, the
    // lane gives the reader's own view of it, which SameName tells equal at a look.
    explicit XmlLane(std::initializer_list<QLatin1StringView> namespaces);

    // Starts a lane at the scanner's next token: false unless it is a start tag a lane may read.
    bool start(XmlScanner& xml);

    TokenType readNext();
    void skipCurrentElement();
    bool atEnd() const { return false; } // the lane gives up rather than meet the part's end
    int depth() const { return base_ + int(open_.size()); }
    QLatin1StringView name() const {
        settle();
        return QLatin1StringView(name_);
    }
    QLatin1StringView namespaceUri() const {
        settle();
        return QLatin1StringView(namespaceUri_);
    }
    const Attributes& attributes();
    QStringView text() const;

    // Whether the element the lane began with has ended.
    bool finished() const { return started_ && open_.empty() && !pendingEnd_; }
    // Moves the scanner past the element the lane read whole.
    void pass();

private:
    struct Raw {
        QByteArrayView qualifiedName;
        QByteArrayView value;
        QByteArrayView namespaceUri;
        QByteArrayView name;
    };

    TokenType startTag();
    TokenType endTag();
    QByteArrayView nameAt(qsizetype& i) const;
    void append(QString& out, QByteArrayView raw) const;
    char at(qsizetype i) const { return i < bytes_.size() ? bytes_[i] : '\0'; }
    QByteArrayView resolve(QByteArrayView qualifiedName, bool isAttribute, QByteArrayView* local) const;

    struct Prefix {
        QByteArrayView prefix;
        QByteArrayView uri;
    };
    QByteArrayView namespaceOf(QByteArrayView prefix) const;

    QVarLengthArray<QLatin1StringView, 8> known_;
    // The prefixes met while the scanner's scope stays the same, with their namespaces.
    mutable QVarLengthArray<Prefix, 8> prefixes_;
    mutable quint64 prefixesFor_ = ~quint64(0);
    XmlScanner* xml_ = nullptr;
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    int base_ = 0;
    int elements_ = 0;
    bool started_ = false;
    bool pendingEnd_ = false;
    QVarLengthArray<QByteArrayView, 8> open_;
    QVarLengthArray<Raw, 8> raw_;
    bool attributesDecoded_ = false;
    Attributes attributes_;
    // An end tag's name is resolved only when asked for: its start's was, and was checked then.
    void settle() const {
        if (!unresolved_.isEmpty())
            settleName();
    }
    void settleName() const;
    mutable QByteArrayView unresolved_;
    mutable QByteArrayView name_;
    mutable QByteArrayView namespaceUri_;
    // Character data is decoded only when asked for; references are checked as it is read.
    QByteArrayView rawText_;
    mutable bool textDecoded_ = false;
    mutable QString text_;
};

} // namespace workbook
