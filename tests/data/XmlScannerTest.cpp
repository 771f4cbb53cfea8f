#include "data/workbook/XmlScanner.h"
#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "data/workbook/ReadFailure.h"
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

// A zip of the parts, given as names and contents one after the other.
QString ZipOf(const QList<QByteArray>& pieces, const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return {};
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        zip_source_t* source =
            zip_source_buffer(archive, pieces[i + 1].constData(), zip_uint64_t(pieces[i + 1].size()), 0);
        zip_file_add(archive, pieces[i].constData(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return path;
}

// A zip of the NUL-separated names and contents a fuzz seed holds.
QString ZipOfParts(const QString& seed, const QTemporaryDir& dir) {
    QFile in(seed);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return ZipOf(in.readAll().split('\0'),
                 dir.filePath(QFileInfo(seed).completeBaseName() + QStringLiteral(".zip")));
}

// The same sheet, or the same refusal, from the scanner and from the parser alone.
void ExpectReadAsByTheParser(const QString& file, int lastRow = std::numeric_limits<int>::max()) {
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
        return;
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
        ExpectReadAsByTheParser(file,
                                gradeSheet ? GradeSheetImport::LastRowRead : std::numeric_limits<int>::max());
    }
}

// Cells as sheets write them, and each way a cell may step off the plain markup the cells' lane
// reads in place: the lane's cells and those it leaves to the scanner read as the parser reads them.
TEST(XmlScanner, ReadsEveryKindOfCellAsTheParserDoes) {
    std::vector<QByteArray> rows = {
        R"(<row r="1"><c r="A1"><v>12</v></c><c r="B1" t="n"><v>0.5</v></c><c r="C1" s="1"><v>45443</v></c></row>)",
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Іваненко Ольга</t></is></c><c r="B1" t="inlineStr"><is><t xml:space="preserve"> a_x0009_b </t></is></c></row>)",
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#1055;&amp;&lt;x&gt;</t></is></c><c t="inlineStr"><is><t/></is></c><c t="inlineStr"><v>raw</v></c></row>)",
        R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>Да</t></r><r><t>та</t></r></is></c><c t="inlineStr"><is>x<t>y</t></is></c></row>)",
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="str"><f>A1&amp;"!"</f><v>a!</v></c><c r="C1"><f t="shared" si="0"/><v>3</v></c><c r="D1"><f>NA()</f></c></row>)",
        R"(<row r="1"><c r="A1" t="e"><v> #N/A </v></c><c r="B1" t="b"><v>1</v></c><c r="C1" t="b"><v>false</v></c><c r="D1" t="d"><v>2024-05-31T12:30:00</v></c></row>)",
        R"(<row r="1"><c r="A1" s="3"/><c r="B1"/><c r="C1" t="str"><v></v></c><c r="D1"><v/></c><c r="E1" t="n"><v>1</v><v>2</v></c></row>)",
        "<row r=\"1\">\n  <c r=\"A1\"\n\tt=\"n\" ><v>7</v ></c >\r\n  <c r = 'B1' "
        "><v>&#56;</v></c><c><v>1\r\n2</v></c></row>",
        R"(<row r="1"><c r="A1" cm="1" vm="2" ph="1"><v>1</v></c><c r="B1" xml:space="preserve"><v>2</v></c><c r="C1"><extLst/><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1"><!-- note --><v>1</v></c><c r="B1"><v><![CDATA[2]]></v></c><c r="C1"><?pi x?><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1" x:y="1" xmlns:x="urn:x"><v>1</v></c><c r="B1" xmlns="urn:other"><v>2</v></c><x:c xmlns:x="urn:x" r="C1"><x:v>3</x:v></x:c></row>)",
        R"(<row r="1"><c r="A1" r="B1"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c><c r="a1"><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>&bogus;</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1]]>2</v></c></row>)",
        R"(<row r="1"><c r="A1" t="x"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1" t="s"><v>9</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>abc</v></c></row>)",
        R"(<row r="1"><c r="A1" t="b"><v>2</v></c></row>)",
        R"(<row r="1"><c r="A0"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c>text<c r="B1"><v>2</v></c> <c r="C1" s="x"><v>3</v></c></row><row r="3"><c><v>4</v></c></row>)",
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t><t>b</t></is></c><c r="B1" t="inlineStr"><is><t>a</t></is><is><t>b</t></is></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v><f>x</f><is><t>t</t></is></c><c r="XFE1"><v>1</v></c></row>)",
    };
    // Too many attributes in one element refuse the sheet before anything else does, wherever the
    // read ends: after the last row wanted, at a bad reference, at markup only the parser reads.
    QByteArray crowded = "<row r=\"5\"><c r=\"A5\"";
    for (int i = 0; i <= kMaxAttributes; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"\"";
    crowded += "/></row>";
    for (const char* before :
         {R"(<row r="1"><c r="A1"><v>1</v></c></row>)", R"(<row r="1"><c r="A0"><v>1</v></c></row>)",
          R"(<row r="1"><c r="A1"><v>&bogus;</v></c></row>)"})
        rows.push_back(before + crowded);
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    const QByteArray strings =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Математика</t></si></sst>)";
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray& row : rows) {
        const QByteArray sheet =
            QByteArray(
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)") +
            row + "</sheetData></worksheet>";
        const QString file = ZipOf(
            {"_rels/.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)",
             "xl/workbook.xml",
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" sheetId="1" r:id="s"/></sheets></workbook>)",
             "xl/_rels/workbook.xml.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheet.xml"/><Relationship Id="t" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="u" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)",
             "xl/sheet.xml", sheet, "xl/styles.xml", styles, "xl/strings.xml", strings},
            dir.filePath(QStringLiteral("cells%1.xlsx").arg(n++)));
        SCOPED_TRACE(row.left(200).toStdString());
        ExpectReadAsByTheParser(file);
        ExpectReadAsByTheParser(file, 2);
    }
}
