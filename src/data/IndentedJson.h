#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>

#include <functional>
#include <vector>

class QTextStream;

// A string as QJsonDocument writes it, quotes included, added to `out`.
void AppendJsonString(QByteArray& out, QStringView s);

// Writes JSON exactly as QJsonDocument::toJson(QJsonDocument::Indented) writes the same document,
// a member or an element at a time, so a long array goes out as it is made instead of being held
// whole as a value, then as its text, then converted once more. Members are written in the order
// given: a caller that wants QJsonObject's order gives them sorted by key, as that sorts them.
// A sink that hands the writer's UTF-8 to `out`'s device as it is (after what `out` holds), or
// through `out` when it writes into a string.
std::function<void(const QByteArray&)> TextStreamSink(QTextStream& out);

class IndentedJsonWriter {
public:
    // The text goes to `sink` as UTF-8 in pieces of about kPiece bytes, the last when the
    // outermost value is closed.
    explicit IndentedJsonWriter(std::function<void(const QByteArray&)> sink);

    // The next member of the open object; its value follows.
    void key(QStringView name);
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // A whole value as Qt writes it, objects and arrays included.
    void value(const QJsonValue& v);
    // A string value, written without making a QJsonValue of it.
    void stringValue(QStringView s);

    static constexpr qsizetype kPiece = 16 * 1024;

private:
    void beforeValue();
    void close(char bracket);
    void indent(qsizetype level);
    void passOn();

    struct Open {
        bool empty = true;
    };
    std::function<void(const QByteArray&)> sink_;
    QByteArray text_;
    std::vector<Open> open_;
    bool keyWritten_ = false;
};
