#include "data/IndentedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Streams `v`, opening objects and arrays member by member down to `depth` levels and handing
// deeper values over whole.
void Stream(IndentedJsonWriter& w, const QJsonValue& v, int depth) {
    if (depth == 0 || (!v.isObject() && !v.isArray())) {
        w.value(v);
        return;
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        w.beginObject();
        for (const QString& key : o.keys()) {
            w.key(key);
            Stream(w, o.value(key), depth - 1);
        }
        w.endObject();
        return;
    }
    w.beginArray();
    for (const QJsonValue& e : v.toArray())
        Stream(w, e, depth - 1);
    w.endArray();
}

} // namespace

// Whatever is streamed and whatever handed over whole, the text is QJsonDocument's, byte for byte.
TEST(IndentedJson, WritesWhatTheDocumentWrites) {
    const QJsonObject pupil{{"FIO", QString::fromUtf8("Іваненко «Іван»\t\"1\"\\ \x01")},
                            {"Marks", QJsonArray{"10", "", "зв"}},
                            {"Facults", QJsonArray{}},
                            {"IsFemale", false},
                            {"SubjCount", 3},
                            {"Average", 10.25},
                            {"Nothing", QJsonValue()},
                            {"Empty", QJsonObject{}},
                            {"Deep", QJsonObject{{"a", QJsonArray{QJsonObject{{"b", true}}, QJsonArray{}}}}}};
    const QJsonObject documents[] = {
        QJsonObject{},
        QJsonObject{{"problems", QJsonArray{}}, {"layoutWarnings", QJsonArray{}}},
        QJsonObject{{"class", 9}, {"pupils", QJsonArray{pupil, pupil}}, {"subjects", QJsonArray{"a", "b"}}},
    };
    for (const QJsonObject& doc : documents) {
        const QByteArray expected = QJsonDocument(doc).toJson(QJsonDocument::Indented);
        for (int depth = 0; depth <= 5; ++depth) {
            QByteArray written;
            IndentedJsonWriter w([&written](const QByteArray& text) { written += text; });
            Stream(w, doc, depth);
            EXPECT_EQ(written.toStdString(), expected.toStdString())
                << "streamed " << depth << " levels deep";
        }
    }
}
