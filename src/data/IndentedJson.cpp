#include "data/IndentedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace {

QByteArray Indent(qsizetype level) {
    return QByteArray(4 * level, ' ');
}

// A scalar as Qt writes it: alone in an array, without the brackets.
QByteArray ScalarText(const QJsonValue& v) {
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

IndentedJsonWriter::IndentedJsonWriter(std::function<void(const QByteArray&)> sink)
    : sink_(std::move(sink)) {}

void IndentedJsonWriter::beforeValue() {
    if (keyWritten_) {
        keyWritten_ = false;
        return;
    }
    if (open_.empty())
        return;
    Open& top = open_.back();
    sink_((top.empty ? QByteArray() : QByteArrayLiteral(",\n")) + Indent(qsizetype(open_.size())));
    top.empty = false;
}

void IndentedJsonWriter::key(QStringView name) {
    beforeValue();
    sink_(ScalarText(QJsonValue(name.toString())) + QByteArrayLiteral(": "));
    keyWritten_ = true;
}

void IndentedJsonWriter::beginObject() {
    beforeValue();
    sink_(QByteArrayLiteral("{\n"));
    open_.push_back({});
}

void IndentedJsonWriter::beginArray() {
    beforeValue();
    sink_(QByteArrayLiteral("[\n"));
    open_.push_back({});
}

void IndentedJsonWriter::close(char bracket) {
    const bool empty = open_.back().empty;
    open_.pop_back();
    QByteArray text = empty ? QByteArray() : QByteArrayLiteral("\n");
    text += Indent(qsizetype(open_.size()));
    text += bracket;
    // The document's outermost value ends its line.
    if (open_.empty())
        text += '\n';
    sink_(text);
}

void IndentedJsonWriter::endObject() {
    close('}');
}

void IndentedJsonWriter::endArray() {
    close(']');
}

void IndentedJsonWriter::value(const QJsonValue& v) {
    beforeValue();
    if (!v.isObject() && !v.isArray()) {
        sink_(ScalarText(v));
        return;
    }
    // Written alone, the value's lines stand one level in; here they stand as deep as it does.
    QByteArray text = v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented)
                                   : QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented);
    text.chop(1);
    if (!open_.empty())
        text.replace("\n", QByteArray("\n") + Indent(qsizetype(open_.size())));
    else
        text += '\n';
    sink_(text);
}
