#include "data/IndentedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

char HexDigit(char16_t u) {
    return char(u < 10 ? '0' + u : 'a' + u - 10);
}

// A scalar as Qt writes it: alone in an array, without the brackets. Strings, nearly all of what
// is written, are escaped here as Qt escapes them, without a document made for each.
QByteArray ScalarText(const QJsonValue& v) {
    if (v.isString()) {
        QByteArray text;
        AppendJsonString(text, v.toString());
        return text;
    }
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

void AppendJsonString(QByteArray& text, QStringView s) {
    text.reserve(text.size() + s.size() + 2);
    text += '"';
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    while (p != end) {
        const char16_t* plain = p;
        while (p != end && *p >= 0x20 && *p < 0x80 && *p != u'"' && *p != u'\\')
            ++p;
        for (const char16_t* c = plain; c != p; ++c)
            text += char(*c);
        if (p == end)
            break;
        const char16_t u = *p++;
        if (u < 0x80) {
            text += '\\';
            switch (u) {
            case u'"':
                text += '"';
                break;
            case u'\\':
                text += '\\';
                break;
            case u'\b':
                text += 'b';
                break;
            case u'\f':
                text += 'f';
                break;
            case u'\n':
                text += 'n';
                break;
            case u'\r':
                text += 'r';
                break;
            case u'\t':
                text += 't';
                break;
            default:
                text += "u00";
                text += HexDigit(u >> 4);
                text += HexDigit(u & 0xf);
            }
            continue;
        }
        if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            text += char(0xf0 | (c >> 18));
            text += char(0x80 | ((c >> 12) & 0x3f));
            text += char(0x80 | ((c >> 6) & 0x3f));
            text += char(0x80 | (c & 0x3f));
        } else if (QChar::isSurrogate(u)) {
            // A lone half of a pair has no UTF-8 form: Qt writes its escape.
            text += "\\u";
            text += HexDigit((u >> 12) & 0xf);
            text += HexDigit((u >> 8) & 0xf);
            text += HexDigit((u >> 4) & 0xf);
            text += HexDigit(u & 0xf);
        } else if (u < 0x800) {
            text += char(0xc0 | (u >> 6));
            text += char(0x80 | (u & 0x3f));
        } else {
            text += char(0xe0 | (u >> 12));
            text += char(0x80 | ((u >> 6) & 0x3f));
            text += char(0x80 | (u & 0x3f));
        }
    }
    text += '"';
}

IndentedJsonWriter::IndentedJsonWriter(std::function<void(const QByteArray&)> sink)
    : sink_(std::move(sink)) {}

void IndentedJsonWriter::indent(qsizetype level) {
    text_.append(4 * level, ' ');
}

void IndentedJsonWriter::passOn() {
    if (text_.size() >= kPiece || (open_.empty() && !text_.isEmpty())) {
        sink_(text_);
        text_.clear();
    }
}

void IndentedJsonWriter::beforeValue() {
    if (keyWritten_) {
        keyWritten_ = false;
        return;
    }
    if (open_.empty())
        return;
    Open& top = open_.back();
    if (!top.empty)
        text_ += ",\n";
    indent(qsizetype(open_.size()));
    top.empty = false;
}

void IndentedJsonWriter::key(QStringView name) {
    beforeValue();
    AppendJsonString(text_, name);
    text_ += ": ";
    keyWritten_ = true;
}

void IndentedJsonWriter::beginObject() {
    beforeValue();
    text_ += "{\n";
    open_.push_back({});
}

void IndentedJsonWriter::beginArray() {
    beforeValue();
    text_ += "[\n";
    open_.push_back({});
}

void IndentedJsonWriter::close(char bracket) {
    const bool empty = open_.back().empty;
    open_.pop_back();
    if (!empty)
        text_ += '\n';
    indent(qsizetype(open_.size()));
    text_ += bracket;
    // The document's outermost value ends its line.
    if (open_.empty())
        text_ += '\n';
    passOn();
}

void IndentedJsonWriter::endObject() {
    close('}');
}

void IndentedJsonWriter::endArray() {
    close(']');
}

void IndentedJsonWriter::stringValue(QStringView s) {
    beforeValue();
    AppendJsonString(text_, s);
    passOn();
}

void IndentedJsonWriter::value(const QJsonValue& v) {
    beforeValue();
    if (!v.isObject() && !v.isArray()) {
        text_ += ScalarText(v);
        passOn();
        return;
    }
    // Written alone, the value's lines stand one level in; here they stand as deep as it does.
    QByteArray text = v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented)
                                   : QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented);
    text.chop(1);
    if (!open_.empty())
        text.replace("\n", QByteArray("\n") + QByteArray(4 * qsizetype(open_.size()), ' '));
    else
        text += '\n';
    text_ += text;
    passOn();
}
