#include "data/workbook/XmlUtils.h"

#include "data/workbook/ReadFailure.h"

#include <QXmlStreamReader>

#include <charconv>
#include <cmath>

namespace workbook {

XmlReader::TokenType XmlReader::readNext() {
    constexpr qsizetype kSlice = 256 * 1024;
    if (fed_ == 0 && !bytes_.isEmpty()) {
        addData(bytes_.first(std::min(kSlice, bytes_.size())));
        fed_ = std::min(kSlice, bytes_.size());
    }
    TokenType token = QXmlStreamReader::readNext();
    // A token that spans slices is scanned again from its start with each slice added; doubling the
    // slices keeps one long comment or CDATA section linear instead of quadratic.
    for (qsizetype slice = kSlice;
         token == Invalid && error() == PrematureEndOfDocumentError && fed_ < bytes_.size(); slice *= 2) {
        const qsizetype n = std::min(slice, bytes_.size() - fed_);
        addData(bytes_.sliced(fed_, n));
        fed_ += n;
        token = QXmlStreamReader::readNext();
    }
    if (token == StartElement) {
        if (++depth_ > kMaxXmlDepth)
            FailCorrupt();
    } else if (token == EndElement) {
        --depth_;
    }
    if (--untilStopCheck_ < 0) {
        untilStopCheck_ = 4096;
        CheckStop();
    }
    return token;
}

bool XmlReader::readNextStartElement() {
    while (readNext() != Invalid) {
        if (isEndElement() || isEndDocument())
            return false;
        if (isStartElement())
            return true;
    }
    return false;
}

void XmlReader::skipCurrentElement() {
    const int inside = depth_;
    while (depth_ >= inside && !atEnd())
        readNext();
}

QString XmlReader::readElementText(qsizetype limit) {
    QString text;
    const int inside = depth_;
    while (depth_ >= inside && !atEnd()) {
        const TokenType token = readNext();
        if ((token == Characters || token == EntityReference) && text.size() < limit)
            text += QStringView(this->text()).left(limit - text.size());
    }
    return text;
}

void CheckXml(const QXmlStreamReader& xml) {
    if (xml.hasError())
        FailCorrupt();
}

qint64 ParseNonNegative(QStringView text, qint64 fallback) {
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 12)
        return fallback;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return fallback;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

double ParseXmlDouble(QStringView text) {
    text = text.trimmed();
    char buf[64];
    if (text.isEmpty() || text.size() >= static_cast<qsizetype>(sizeof buf))
        FailCorrupt();
    qsizetype n = 0;
    for (QChar c : text) {
        if (c.unicode() > 127)
            FailCorrupt();
        buf[n++] = static_cast<char>(c.unicode());
    }
    const char* begin = buf[0] == '+' ? buf + 1 : buf;
    double value = 0;
    const auto res = std::from_chars(begin, buf + n, value);
    if (res.ec != std::errc() || res.ptr != buf + n || !std::isfinite(value))
        FailCorrupt();
    return value;
}

QStringView RelationshipId(const QXmlStreamAttributes& attrs) {
    for (const QXmlStreamAttribute& a : attrs)
        if (a.name() == u"id" && a.namespaceUri().endsWith(u"/relationships"))
            return a.value();
    return {};
}

qint64 CountXmlTokens(const QByteArray& bytes) {
    XmlReader xml(bytes);
    qint64 tokens = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        ++tokens;
    }
    return xml.hasError() ? -1 : tokens;
}

} // namespace workbook
