#include "data/workbook/XmlUtils.h"

#include "data/workbook/ReadFailure.h"

#include <QXmlStreamReader>

#include <array>
#include <charconv>
#include <cmath>

namespace workbook {

XmlReader::XmlReader(const QByteArray& bytes) : bytes_(bytes) {
    CheckAttributeCounts(bytes_);
}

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
        CheckStop(); // inside one long token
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
    return NextStartElement(*this);
}

void XmlReader::skipCurrentElement() {
    SkipElement(*this);
}

QString XmlReader::readElementText(qsizetype limit) {
    return ElementText(*this, limit);
}

namespace {

// The bytes that end a run of a start tag's names and blanks.
constexpr std::array<bool, 256> kTagStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : {'"', '\'', '=', '<', '>'})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

} // namespace

void CheckAttributeCounts(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    constexpr qsizetype kStopEvery = 1 << 20;
    qsizetype nextStopCheck = kStopEvery;
    // Past `from`, the end of the first `what`, or n when there is none.
    const auto past = [&](qsizetype from, QByteArrayView what) {
        const qsizetype at = bytes.indexOf(what, from);
        return at < 0 ? n : at + what.size();
    };
    qsizetype i = 0;
    while (i < n) {
        if (i >= nextStopCheck) {
            CheckStop();
            nextStopCheck = i + kStopEvery;
        }
        const qsizetype open = FindByte(bytes, '<', i);
        if (open < 0 || open + 1 >= n)
            return;
        i = open + 1;
        const char next = bytes[i];
        if (next == '/') {
            const qsizetype close = FindByte(bytes, '>', i);
            i = close < 0 ? n : close + 1;
        } else if (next == '!' && bytes.sliced(i).startsWith("!--")) {
            i = past(i + 3, "-->");
        } else if (next == '!' && bytes.sliced(i).startsWith("![CDATA[")) {
            i = past(i + 8, "]]>");
        } else if (next == '?') {
            i = past(i + 1, "?>");
        } else if (next == '!') {
            // A declaration's internal subset holds its own markup; its attributes are none of these.
            int depth = 0;
            while (i < n && !(bytes[i] == '>' && depth == 0)) {
                if (bytes[i] == '[')
                    ++depth;
                else if (bytes[i] == ']')
                    --depth;
                ++i;
            }
        } else {
            // A start tag: every '=' outside the quoted values is one attribute. Names and blanks,
            // most of a tag, are passed with one look at each byte.
            int attributes = 0;
            while (true) {
                while (i < n && !kTagStops[static_cast<unsigned char>(bytes[i])])
                    ++i;
                if (i >= n || bytes[i] == '>')
                    break;
                const char c = bytes[i];
                if (c == '"' || c == '\'') {
                    const qsizetype close = FindByte(bytes, c, i + 1);
                    if (close < 0)
                        return;
                    i = close + 1;
                    continue;
                }
                if (c == '=' && ++attributes > kMaxAttributes)
                    FailTooManyAttributes();
                if (c == '<')
                    break; // no tag after all; the parser says so
                ++i;
            }
        }
    }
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

qint64 CountTags(QByteArrayView bytes) {
    qint64 tags = 0;
    for (qsizetype at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at + 1))
        ++tags;
    return tags;
}

} // namespace workbook
