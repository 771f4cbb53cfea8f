#include "data/workbook/XmlScanner.h"
#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "data/workbook/XmlUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace workbook;

namespace {

// The tokens a reader gives, one line each, consecutive character data joined; the attributes
// as the parser lists them, looked up in the scanner both ways.
template <typename Xml> std::vector<std::string> Tokens(Xml& xml) {
    std::vector<std::string> out;
    QString pending;
    const auto flush = [&] {
        if (!pending.isEmpty())
            out.push_back("text " + pending.toStdString());
        pending.clear();
    };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            pending += xml.text();
            continue;
        }
        if (token == QXmlStreamReader::StartElement) {
            flush();
            std::string line = "start " + xml.namespaceUri().toString().toStdString() + " " +
                               xml.name().toString().toStdString() + " " + std::to_string(xml.depth());
            out.push_back(line);
        } else if (token == QXmlStreamReader::EndElement) {
            flush();
            out.push_back("end " + xml.name().toString().toStdString() + " " + std::to_string(xml.depth()));
        }
    }
    flush();
    return out;
}

// Every attribute the parser gives, as the scanner gives it by qualified name and by namespace.
void ExpectSameAttributes(const QByteArray& xml) {
    XmlReader parser(xml);
    XmlScanner scanner(xml);
    while (!parser.atEnd()) {
        if (parser.readNext() != QXmlStreamReader::StartElement)
            continue;
        while (!scanner.atEnd() && scanner.readNext() != QXmlStreamReader::StartElement) {
        }
        const ScannedAttributes& got = scanner.attributes();
        for (const QXmlStreamAttribute& a : parser.attributes()) {
            const QByteArray qualified = a.qualifiedName().toLatin1();
            const QByteArray ns = a.namespaceUri().toLatin1();
            const QByteArray name = a.name().toLatin1();
            EXPECT_EQ(got.value(QLatin1StringView(qualified)).toString().toStdString(),
                      a.value().toString().toStdString())
                << xml.toStdString() << " " << qualified.toStdString();
            EXPECT_EQ(got.value(QLatin1StringView(ns), QLatin1StringView(name)).toString().toStdString(),
                      a.value().toString().toStdString())
                << xml.toStdString() << " " << qualified.toStdString();
        }
        EXPECT_TRUE(got.value(QLatin1StringView("absent")).isNull());
    }
}

} // namespace

// Markup as workbooks write it: the scanner gives the parser's tokens, names, namespaces, depths,
// texts and attribute values.
TEST(XmlScanner, GivesTheParsersTokens) {
    const char* documents[] = {
        "<a/>",
        ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a "
         "x=\"1\"><b>t</b></a>"),
        "<?xml version='1.0'?><a xmlns=\"urn:a\" xmlns:p=\"urn:p\"><p:b p:c='2' d=\"3\"/><c>x</c></a>",
        "<a><v>1 &lt; 2 &amp;&amp; 3 &gt; 2 &quot;&apos;&#65;&#x416;&#x1F600;</v></a>",
        "<a>line\r\nnext\rlast</a>",
        "<a><![CDATA[<not> &amp; markup\r\n]]>after</a>",
        "<a><!-- a comment <b> --><?pi data?>x<!---->y</a>",
        "<a t=\"tab\there\" n=\"line\nend\" r=\"cr\r\nlf\" e=\"&#10;&#9;&amp;\" empty=\"\"/>",
        "<x:a xmlns:x=\"urn:x\"><x:b xmlns:x=\"urn:y\"><x:c/></x:b><x:d/></x:a>",
        "<a>Іваненко <b>Ольга</b> — «12»</a>",
        "<a xml:space=\"preserve\">  </a>",
        "<a  b = '1'\n c=\"2\"\t>z</a >",
    };
    for (const char* d : documents) {
        const QByteArray xml(d);
        XmlReader parser(xml);
        const auto expected = Tokens(parser);
        ASSERT_FALSE(parser.hasError()) << d;
        try {
            XmlScanner scanner(xml);
            EXPECT_EQ(Tokens(scanner), expected) << d;
            ExpectSameAttributes(xml);
        } catch (const NotPlainXml&) {
            ADD_FAILURE() << "not followed: " << d;
        }
    }
}

// What the parser refuses, the scanner does not follow, so the parser reads it and says so; what
// it merely leaves to the parser (a document type) is read by the parser alike.
TEST(XmlScanner, LeavesToTheParserWhatItRefuses) {
    const char* documents[] = {
        "<a><b></a></b>",
        "<a>",
        "<a/><b/>",
        "text<a/>",
        "<a b=\"1\" b=\"2\"/>",
        "<a xmlns:p=\"urn:p\" xmlns:q=\"urn:p\" p:b=\"1\" q:b=\"2\"/>",
        "<p:a/>",
        "<a xmlns:xml=\"urn:other\"/>",
        "<a b=1/>",
        "<a b=\"<\"/>",
        "<a>&unknown;</a>",
        "<a><b c=\"&unknown;\"/></a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>]]></a>",
        "<a><!-- a -- b --></a>",
        "<a>\x01</a>",
        "<a>\xC3\x28</a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
        "<?xml version=\"1.0\" (encoding=\"UTF-8\"?><a/>",
        "<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a/><?xml version=\"1.0\"?>",
        "<a><1b/></a>",
        "",
    };
    for (const char* d : documents) {
        const QByteArray xml(d);
        bool followed = true;
        try {
            XmlScanner scanner(xml);
            while (!scanner.atEnd())
                scanner.readNext();
        } catch (const NotPlainXml&) {
            followed = false;
        }
        EXPECT_FALSE(followed) << d;
    }
    // The parser refuses names of more than 4,096 characters, elements' and attributes' alike.
    const QByteArray longName(4097, 'a');
    for (const QByteArray& d : {"<r><" + longName + "/></r>", "<r><e " + longName + "=\"1\"/></r>",
                                "<r xmlns:p=\"u\"><p:" + longName.left(4095) + "/></r>"}) {
        XmlReader parser(d);
        while (!parser.atEnd())
            parser.readNext();
        EXPECT_TRUE(parser.hasError()) << "a name of " << d.size() << " bytes";
        bool followed = true;
        try {
            XmlScanner scanner(d);
            while (!scanner.atEnd())
                scanner.readNext();
        } catch (const NotPlainXml&) {
            followed = false;
        }
        EXPECT_FALSE(followed) << "a name of " << d.size() << " bytes";
    }
}

namespace {

// A zip of the NUL-separated names and contents a fuzz seed holds.
QString ZipOfParts(const QString& seed, const QTemporaryDir& dir) {
    QFile in(seed);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> pieces = in.readAll().split('\0');
    const QString path = dir.filePath(QFileInfo(seed).completeBaseName() + QStringLiteral(".zip"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return {};
    std::vector<QByteArray> held;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        held.push_back(pieces[i + 1]);
        zip_source_t* source =
            zip_source_buffer(archive, held.back().constData(), zip_uint64_t(held.back().size()), 0);
        zip_file_add(archive, pieces[i].constData(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return path;
}

std::vector<QString> Corpus(const QTemporaryDir& dir) {
    std::vector<QString> files;
    for (const char* root : {MARVUTA_FIXTURES "/reader", MARVUTA_FIXTURES "/bench",
                             MARVUTA_SOURCE_DIR "/examples", MARVUTA_SOURCE_DIR "/fuzz/corpus/xlsx",
                             MARVUTA_SOURCE_DIR "/fuzz/corpus/ods", MARVUTA_SOURCE_DIR "/fuzz/corpus/xls"}) {
        QDirIterator it(QString::fromUtf8(root), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QStringLiteral(".parts")))
                files.push_back(ZipOfParts(file, dir));
            else if (!file.endsWith(QStringLiteral(".ini")))
                files.push_back(file);
        }
    }
    return files;
}

} // namespace

// The scanner and the parser alone give the same sheet, or the same refusal, for every workbook
// the project holds: the fixtures, the examples, the bench sheets and the fuzz seeds.
TEST(XmlScanner, ReadsEveryWorkbookAsTheParserDoes) {
    QTemporaryDir dir;
    const std::vector<QString> files = Corpus(dir);
    ASSERT_GT(files.size(), 60u);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const bool gradeSheet =
            file.contains(QStringLiteral("/sheets/")) || file.contains(QStringLiteral("gradesheet"));
        for (const int lastRow :
             {gradeSheet ? GradeSheetImport::LastRowRead : std::numeric_limits<int>::max()}) {
            QString scannedError, parsedError;
            const auto scanned = ReadActiveSheet(file, &scannedError, nullptr, nullptr, lastRow);
            std::optional<SheetGrid> parsed;
            {
                const ParserOnlyScope parserOnly;
                parsed = ReadActiveSheet(file, &parsedError, nullptr, nullptr, lastRow);
            }
            EXPECT_EQ(scannedError.toStdString(), parsedError.toStdString());
            ASSERT_EQ(scanned.has_value(), parsed.has_value());
            if (!scanned)
                continue;
            ASSERT_EQ(scanned->rowCount(), parsed->rowCount());
            ASSERT_EQ(scanned->columnCount(), parsed->columnCount());
            EXPECT_EQ(scanned->storedEntries(), parsed->storedEntries());
            for (int r = 1; r <= std::min(scanned->rowCount(), 6000); ++r) {
                for (int c = 1; c <= std::min(scanned->columnCount(), 120); ++c) {
                    const SheetCell* a = scanned->at(r, c);
                    const SheetCell* b = parsed->at(r, c);
                    ASSERT_EQ(a == nullptr, b == nullptr) << CellName(r, c).toStdString();
                    if (a != nullptr) {
                        ASSERT_EQ(a->text, b->text) << CellName(r, c).toStdString();
                        ASSERT_EQ(a->kind, b->kind) << CellName(r, c).toStdString();
                    }
                }
            }
        }
    }
}
