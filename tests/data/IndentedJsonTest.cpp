/*
 * Compares the streaming JSON writer with QJsonDocument's own output, byte for byte. A recursive
 * helper drives the writer's begin, key and end calls down to a chosen depth and hands everything
 * deeper over as whole values. Every mix of streamed and whole parts is then compared with the
 * same expected text. A second test compares string escaping and encoding for every UTF-16 code
 * unit against the compact document form.
 */
#include "data/IndentedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Streams `v`, opening objects and arrays member by member down to `depth` levels and handing
// deeper values over whole.
void Stream(IndentedJsonWriter& w, const QJsonValue& v, int depth) {
    // At the depth limit, or at a scalar, the value is written in one call. Strings at odd depths
    // go through stringValue instead of value, so the depth loop compares both ways of writing a
    // string.
    if (depth == 0 || (!v.isObject() && !v.isArray())) {
        if (v.isString() && depth % 2 == 1)
            w.stringValue(v.toString());
        else
            w.value(v);
        return;
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        w.beginObject();
        // QJsonObject::keys() is sorted, which is the order QJsonDocument writes an object's
        // members, so the streamed text can match it.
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
    // The name holds guillemets, a tab, quotes, a backslash and a control character, so every kind
    // of escape appears. Empty arrays, an empty object and a null check how those values are
    // written.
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
        // Depth 0 hands the whole document to one value call. Each further depth opens one more
        // level before the rest goes over whole.
        for (int depth = 0; depth <= 5; ++depth) {
            QByteArray written;
            // The writer hands its text to the callback in pieces, and appending them rebuilds the
            // whole output for the comparison.
            IndentedJsonWriter w([&written](const QByteArray& text) { written += text; });
            Stream(w, doc, depth);
            EXPECT_EQ(written.toStdString(), expected.toStdString())
                << "streamed " << depth << " levels deep";
        }
    }
}

// Every UTF-16 code unit alone and between letters, whole pairs beyond the first plane, pairs cut in
// half and reversed: escaped and encoded as the document escapes and encodes them.
TEST(IndentedJson, WritesEveryStringAsTheDocumentDoes) {
    const auto written = [](const QString& s) {
        QByteArray text;
        AppendJsonString(text, s);
        return text;
    };
    // The document writes the string inside a one-element compact array. Dropping the first and
    // last byte, the brackets, leaves only the quoted, escaped string.
    const auto documentText = [](const QString& s) {
        const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    };
    std::vector<QString> strings{QString(), QStringLiteral("\U0001F600"),
                                 QStringLiteral("a\U00010000\U0010FFFFb")};
    // A char32_t counter lets the loop reach 0xFFFF inclusive without wrapping. Lone surrogates
    // are among the code units tried, both alone and between letters, a quote and a backslash.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c(char16_t(u & 0xFFFF));
        strings.push_back(QString(c));
        strings.push_back(QStringLiteral("a") + c + QStringLiteral("\"b\\"));
    }
    // The emoji is a surrogate pair. A half alone at either end, the halves reversed, and a high
    // half doubled before the pair all test unpaired surrogates.
    const QString pair = QStringLiteral("\U0001F600");
    strings.push_back(QStringLiteral("x") + pair.at(0));
    strings.push_back(pair.at(1) + QStringLiteral("x"));
    strings.push_back(QString(pair.at(1)) + pair.at(0));
    strings.push_back(QString(pair.at(0)) + pair.at(0) + pair.at(1));
    // Only the first five mismatches are reported in detail, to keep the log short, while the
    // count still covers every string. The unit printed is at index 1 in longer strings, which is
    // the unit under test in the "a…" cases.
    int differing = 0;
    for (const QString& s : strings)
        if (written(s) != documentText(s) && ++differing <= 5)
            ADD_FAILURE() << "U+" << std::hex << (s.isEmpty() ? 0 : int(s.at(s.size() > 1 ? 1 : 0).unicode()))
                          << ": " << written(s).toStdString() << " != " << documentText(s).toStdString();
    EXPECT_EQ(differing, 0);
}
