#include "data/IndentedJson.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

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
    // Room for the longest form, six bytes a code unit, written in place and cut to what it took.
    const qsizetype start = text.size();
    text.resize(start + 6 * s.size() + 2);
    char* out = text.data() + start;
    const auto hex4 = [&out](char16_t u) {
        *out++ = '\\';
        *out++ = 'u';
        *out++ = HexDigit((u >> 12) & 0xf);
        *out++ = HexDigit((u >> 8) & 0xf);
        *out++ = HexDigit((u >> 4) & 0xf);
        *out++ = HexDigit(u & 0xf);
    };
    *out++ = '"';
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\') {
            *out++ = char(u);
        } else if (u < 0x80) {
            *out++ = '\\';
            switch (u) {
            case u'"':
                *out++ = '"';
                break;
            case u'\\':
                *out++ = '\\';
                break;
            case u'\b':
                *out++ = 'b';
                break;
            case u'\f':
                *out++ = 'f';
                break;
            case u'\n':
                *out++ = 'n';
                break;
            case u'\r':
                *out++ = 'r';
                break;
            case u'\t':
                *out++ = 't';
                break;
            default:
                --out;
                hex4(u);
            }
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isSurrogate(u)) {
            hex4(u); // a lone half of a pair has no UTF-8 form: Qt writes its escape
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        }
    }
    *out++ = '"';
    text.truncate(out - text.constData());
}

std::function<void(const QByteArray&)> TextStreamSink(QTextStream& out) {
    return [&out](const QByteArray& text) {
        // The stream writes UTF-8 too: decoding the text only for it to be encoded again cost a
        // tenth of a long report.
        if (QIODevice* device = out.device()) {
            out.flush();
            device->write(text);
        } else {
            out << QString::fromUtf8(text);
        }
    };
}

IndentedJsonWriter::IndentedJsonWriter(std::function<void(const QByteArray&)> sink)
    : sink_(std::move(sink)) {}

void IndentedJsonWriter::indent(qsizetype level) {
    text_.append(4 * level, ' ');
}

void IndentedJsonWriter::passOn() {
    if (text_.size() >= kPiece || (open_.empty() && !text_.isEmpty())) {
        sink_(text_);
        text_.resize(0); // keeps its room for the next piece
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
