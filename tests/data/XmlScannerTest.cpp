/*
 * Checks that XmlScanner gives the same tokens, names, namespaces, depths, texts and attribute
 * values as the XmlReader parser, and that it throws NotPlainXml on every input the parser
 * rejects, so that the parser reads such input and reports it. Beyond single documents, whole
 * workbooks are read twice through ReadActiveSheet, once as usual and once inside a
 * ParserOnlyScope. The two grids, errors and cell kinds must match. The corpus covers every
 * workbook the project keeps, and xlsx and ods files written with libzip into temporary folders
 * probe each form of cell markup, refused ones included.
 */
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
#include <utility>
#include <vector>

using namespace workbook;

namespace {

// The tokens a reader gives, one line each, consecutive character data joined; the attributes
// as the parser lists them, looked up in the scanner both ways.
template <typename Xml> std::vector<std::string> Tokens(Xml& xml) {
    std::vector<std::string> out;
    // Character data is collected until the next start or end tag and then written as one line, so
    // two readers that split the same text differently at entities, CDATA or line ends still
    // compare equal. Comments, processing instructions and other tokens are dropped.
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
            // A start line holds the namespace URI, the local name and the depth. An end line
            // holds only the name and the depth, because the start line already fixed the
            // namespace.
            std::string line = "start " + xml.namespaceUri().toString().toStdString() + " " +
                               xml.name().toString().toStdString() + " " + std::to_string(xml.depth());
            out.push_back(line);
        } else if (token == QXmlStreamReader::EndElement) {
            flush();
            out.push_back("end " + xml.name().toString().toStdString() + " " + std::to_string(xml.depth()));
        }
    }
    // This last flush catches character data that follows the final end tag before the reader
    // reaches its end.
    flush();
    return out;
}

// Every attribute the parser gives, as the scanner gives it by qualified name and by namespace.
void ExpectSameAttributes(const QByteArray& xml) {
    // Each time the parser reaches a start element, the scanner is moved on to its own next start
    // element, so both stand on the same element. This relies on both giving the same start
    // elements in order, which the token comparison checks separately.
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
            // Each value is looked up twice, by qualified name and by namespace plus local name,
            // so prefixed attributes must resolve through the namespaces in scope.
            EXPECT_EQ(got.value(QLatin1StringView(qualified)).toString().toStdString(),
                      a.value().toString().toStdString())
                << xml.toStdString() << " " << qualified.toStdString();
            EXPECT_EQ(got.value(QLatin1StringView(ns), QLatin1StringView(name)).toString().toStdString(),
                      a.value().toString().toStdString())
                << xml.toStdString() << " " << qualified.toStdString();
        }
        // No document here has an attribute named absent, so the lookup must give a null view
        // rather than an empty one.
        EXPECT_TRUE(got.value(QLatin1StringView("absent")).isNull());
    }
}

} // namespace

// Markup as workbooks write it: the scanner gives the parser's tokens, names, namespaces, depths,
// texts and attribute values.
TEST(XmlScanner, GivesTheParsersTokens) {
    // The documents cover a BOM and XML declaration with CRLF, default and prefixed namespaces
    // with a prefix rebound in a child, entity and character references up to a code point outside
    // the BMP, bare CR line ends, CDATA, comments and processing instructions, and spaces inside
    // tags.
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
        // The parser must accept each document, so every one of these is well-formed input that
        // the scanner has to follow.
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
    // Each document must make the scanner throw before it reaches the end: tags that are crossed
    // or left open, two roots or text before the root, duplicate attributes (including through two
    // prefixes bound to one namespace), an undeclared or reserved prefix, unquoted values or a
    // bare '<', unknown or invalid references, a control character, malformed or overlong UTF-8
    // and surrogates, any declaration other than plain UTF-8 in order, a document type, a late
    // declaration, a name starting with a digit, and empty input.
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
        "<a>\xC0\x80</a>",
        "<a>\xC1\xBF</a>",
        "<a>\xD0\x9F\xD0</a>",
        "<a>\xD0\x9F\xD0</a>\xD0",
        "<a>\xED\xA0\x80</a>",
        "<a>\xEF\xBF\xBE</a>",
        "<a>0123456789012345678901234567890123456789\x01</a>",
        "<a>0123456789012345678901234567890123456789\x80</a>",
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
        // followed stays true only when the whole input is scanned without a throw.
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
    // The third document uses a prefix: "p:" and 4,095 letters make a qualified name of 4,097
    // characters, so the limit applies to the whole qualified name and not to its local part.
    for (const QByteArray& d : {"<r><" + longName + "/></r>", "<r><e " + longName + "=\"1\"/></r>",
                                "<r xmlns:p=\"u\"><p:" + longName.left(4095) + "/></r>"}) {
        XmlReader parser(d);
        while (!parser.atEnd())
            parser.readNext();
        // The parser must reject each one as well, so the scanner's refusal matches a parser error
        // rather than a limit of its own.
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

// A zip at `path` of the parts, each a name and its bytes.
bool WriteZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& parts) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return false;
    for (const auto& [name, bytes] : parts) {
        // A free flag of 0 leaves the buffer with the caller, and libzip reads it only at
        // zip_close, so the parts vector must outlive the close, which it does as a caller's
        // reference. Only the close's result decides the return value.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE);
    }
    return zip_close(archive) == 0;
}

// A zip of the NUL-separated names and contents a fuzz seed holds.
QString ZipOfParts(const QString& seed, const QTemporaryDir& dir) {
    QFile in(seed);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // A seed holds a name, its contents, the next name and so on, separated by NUL bytes. The i +
    // 1 bound drops an odd last piece, e.g. 5 pieces make 2 parts.
    const QList<QByteArray> pieces = in.readAll().split('\0');
    // completeBaseName drops only the last suffix, so "a.b.parts" becomes a.b.zip in the temporary
    // folder.
    const QString path = dir.filePath(QFileInfo(seed).completeBaseName() + QStringLiteral(".zip"));
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
        parts.emplace_back(pieces[i], pieces[i + 1]);
    WriteZip(path, parts);
    return path;
}

// The scanner and the parser alone read the same sheet from the file, or fail alike.
void ExpectReadAsByTheParser(const QString& file, int lastRow) {
    QString scannedError, parsedError;
    // This first read runs outside any ParserOnlyScope, in the reader's usual mode.
    const auto scanned = ReadActiveSheet(file, &scannedError, nullptr, nullptr, lastRow);
    std::optional<SheetGrid> parsed;
    {
        const ParserOnlyScope parserOnly;
        parsed = ReadActiveSheet(file, &parsedError, nullptr, nullptr, lastRow);
    }
    // The errors must match word for word, not merely both be present or both absent.
    EXPECT_EQ(scannedError.toStdString(), parsedError.toStdString());
    ASSERT_EQ(scanned.has_value(), parsed.has_value());
    if (!scanned)
        return;
    ASSERT_EQ(scanned->rowCount(), parsed->rowCount());
    ASSERT_EQ(scanned->columnCount(), parsed->columnCount());
    // The stored entries must match as a whole, which also covers grids larger than the cell walk
    // below.
    EXPECT_EQ(scanned->storedEntries(), parsed->storedEntries());
    // The walk stops at 6000 rows and 120 columns, which bounds the time on the bench's large
    // sheets.
    for (int r = 1; r <= std::min(scanned->rowCount(), 6000); ++r) {
        for (int c = 1; c <= std::min(scanned->columnCount(), 120); ++c) {
            const SheetCell* a = scanned->at(r, c);
            const SheetCell* b = parsed->at(r, c);
            // A cell present in one grid and absent from the other fails, even where both would
            // print empty. The kind is compared as well as the text.
            ASSERT_EQ(a == nullptr, b == nullptr) << CellName(r, c).toStdString();
            if (a != nullptr) {
                ASSERT_EQ(a->text, b->text) << CellName(r, c).toStdString();
                ASSERT_EQ(a->kind, b->kind) << CellName(r, c).toStdString();
            }
        }
    }
}

// A .parts seed becomes a zip in the temporary folder, .ini files are skipped, and every other
// file is read as it stands. The broken fixtures are included, because the two reads must refuse
// them alike.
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
    // More than 60 files shows that the roots were found; a wrong root would leave a short corpus
    // that passes trivially.
    ASSERT_GT(files.size(), 60u);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Grade sheets are read with the row limit that the grade import uses, and every other
        // file with no limit at all, one limit for each file.
        const bool gradeSheet =
            file.contains(QStringLiteral("/sheets/")) || file.contains(QStringLiteral("gradesheet"));
        for (const int lastRow :
             {gradeSheet ? GradeSheetImport::LastRowRead : std::numeric_limits<int>::max()}) {
            ExpectReadAsByTheParser(file, lastRow);
        }
    }
}

// Cells as sheets write them, and each way a cell may step off the plain markup the cells' lane
// reads in place: the lane's cells and those it leaves to the scanner read as the parser reads them.
TEST(XmlScanner, ReadsEveryKindOfCellAsTheParserDoes) {
    // Each entry is the body of sheetData. The entries cover plain, inline and shared strings,
    // formulas with and without results, errors, booleans, ISO dates, empty and styled cells, odd
    // spacing and quoting, comments, CDATA, foreign namespaces and extra attributes. They also
    // hold markup the reader may refuse: repeated or lower-case references, unknown entities or
    // types, shared index 9 of one string, text where a number or boolean belongs, row A0, a
    // missing end tag, and a column past the widest.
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
        // cells that repeat what follows their reference: each in its own place, with its own value
        R"(<row r="1"><c r="A1" t="n"><v>8</v></c><c r="B1" t="n"><v>8</v></c><c r="C1" t="n"><v>9</v></c><c r="D1" t="n"><v>8</v></c></row><row r="2"><c r="A2" t="n"><v>8</v></c><c r="$C$2" t="n"><v>8</v></c><c r="" t="n"><v>8</v></c><c r="E2" t="n"><v>8</v></c><c t="n"><v>8</v></c></row>)",
        R"(<row r="1"><c r="A1" s="1"><v>45443</v></c><c r="B1"><v>45443</v></c><c r="C1" s="1"><v>45443</v></c><c r="D1" t="s"><v>0</v></c><c r="E1" t="s"><v>0</v></c><c r="F1" s="3"/><c r="G1" s="3"/></row>)",
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Іван</t></is></c><c r="B1" t="inlineStr"><is><t>Іван</t></is></c><c r="C1"><f>NA()</f></c><c r="D1"><f>NA()</f></c><c r="E1" t="e"><v>#N/A</v></c><c r="F1" t="e"><v>#N/A</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c ><c><v>2</v></c><c r="C1"><v>1</v></c ><c><v>2</v></c><c r="E1" s="1>"><v>1</v></c><c r="F1" s="1>"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1.234567890123456789012345</v></c><c r="B1"><v>1.234567890123456789012345</v></c><c r="C1"><v>3</v></c><c r="C1"><v>3</v></c><c r="A1"><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>5</v></c></row><row r="2"><c r="A2"><v>5</v></c></row><row r="3"><c r="A3"><v>5</v></c><c r="B3"><v>&bogus;</v></c></row>)",
    };
    // Too many attributes in one element refuse the sheet before anything else does, wherever the
    // read ends: after the last row wanted, at a bad reference, at markup only the parser reads.
    QByteArray crowded = "<row r=\"5\"><c r=\"A5\"";
    // i runs from 0 to kMaxAttributes inclusive, so the cell carries kMaxAttributes + 1 generated
    // attributes besides r.
    for (int i = 0; i <= kMaxAttributes; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"\"";
    crowded += "/></row>";
    for (const char* before :
         {R"(<row r="1"><c r="A1"><v>1</v></c></row>)", R"(<row r="1"><c r="A0"><v>1</v></c></row>)",
          R"(<row r="1"><c r="A1"><v>&bogus;</v></c></row>)"})
        rows.push_back(before + crowded);
    // xf 1 uses built-in format 14, which IsDateFormatId counts as a date, so cells with s="1" and
    // 45443 read as dates. s="3" and s="x" name no entry in the list of two.
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    // The list has exactly one shared string, so index 0 is valid and index 9 is not.
    const QByteArray strings =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Математика</t></si></sst>)";
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray& row : rows) {
        const QByteArray sheet =
            QByteArray(
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)") +
            row + "</sheetData></worksheet>";
        const QString file = dir.filePath(QStringLiteral("cells%1.xlsx").arg(n++));
        // The package is the smallest that reads: the root relationships lead to the workbook,
        // whose own relationships name the sheet, the styles and the shared strings by relative
        // target.
        ASSERT_TRUE(WriteZip(
            file,
            {{"_rels/.rels",
              R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
             {"xl/workbook.xml",
              R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" sheetId="1" r:id="s"/></sheets></workbook>)"},
             {"xl/_rels/workbook.xml.rels",
              R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheet.xml"/><Relationship Id="t" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="u" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)"},
             {"xl/sheet.xml", sheet},
             {"xl/styles.xml", styles},
             {"xl/strings.xml", strings}}));
        SCOPED_TRACE(row.left(200).toStdString());
        // Each sheet is read whole and again with a last row of 2. Rows past the limit, such as
        // row 3 with its bad entity or row 5 with the crowded cell, must then be handled alike in
        // both modes.
        ExpectReadAsByTheParser(file, std::numeric_limits<int>::max());
        ExpectReadAsByTheParser(file, 2);
    }
}

// The cells of an .ods table the scanner's lane reads whole, and those it leaves to the scanner
// (or, where the markup is bad, to the parser): each read as the parser alone reads it.
TEST(XmlScanner, ReadsOdsCellsAsTheParserDoes) {
    // A space run with a count of 40000 stands both outside and inside a paragraph, so large
    // repeat counts are compared in both places.
    const QByteArray spans40000 = "<text:s text:c=\"40000\"/>";
    QByteArray manyElements;
    // Three hundred empty space elements in one paragraph belong to the cases left to the scanner
    // below.
    for (int i = 0; i < 300; ++i)
        manyElements += "<text:s/>";
    // The cell stands at depth 6, its paragraph at 7: spans nested to the deepest level allowed,
    // and past it.
    const auto spansTo = [](int depth) {
        // The innermost span stands at the depth given, e.g. spansTo(kMaxXmlDepth) nests
        // kMaxXmlDepth - 7 spans below the paragraph at depth 7. One level more is in the refused
        // list.
        const int spans = depth - 7;
        return "<table:table-cell><text:p>" + QByteArray("<text:span>").repeated(spans) + "deep" +
               QByteArray("</text:span>").repeated(spans) + "</text:p></table:table-cell>";
    };
    QByteArray manyAttributes = "<table:table-cell";
    // The cell carries 17 attributes, a case listed among those left to the scanner.
    for (int i = 0; i < 17; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"1\"";
    manyAttributes += "><text:p>many</text:p></table:table-cell>";
    const QByteArray rows[] = {
        // read in the lane
        "<table:table-cell office:value-type=\"float\" office:value=\"2.5\" calcext:value-type=\"float\">"
        "<text:p>2,5</text:p></table:table-cell>",
        "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>Ім&apos;я "
        "&#x416;&#1046;&amp;&lt;&gt;&quot;</text:p></table:table-cell>",
        "<table:table-cell><text:p>a<text:s text:c=\"3\"/>b<text:s/>c<text:tab/>d<text:line-break/>e</text:p>"
        "<text:h>f<text:span text:style-name=\"T1\">g<text:a "
        "xlink:href=\"x&amp;y\">h</text:a></text:span></text:h>"
        "</table:table-cell>",
        "<table:table-cell><office:annotation><text:p>note</text:p></office:annotation><text:p>x<text:note>"
        "<text:p>n</text:p></text:note>y<text:ruby-text>r</text:ruby-text></text:p><draw:frame/></"
        "table:table-cell>",
        "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"boolean\" "
        "office:boolean-value=\"true\"/><table:covered-table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell table:style-name=\"ce1\"/><table:table-cell table:style-name=\"Default\"/>"
        "<table:table-cell/><table:table-cell></table:table-cell>",
        "<table:table-cell office:value-type=\"float\" calcext:value-type=\"error\" office:value=\"0\">"
        "<text:p> #DIV/0! </text:p></table:table-cell><table:table-cell table:formula=\"of:=1/0\"/>",
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-06-30T10:15:00\"/>"
        "<table:table-cell office:value-type=\"time\" office:time-value=\"PT13H45M00S\"/>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"/>"
        "<table:table-cell office:value-type=\"currency\" office:value=\"1E-007\"/>"
        "<table:table-cell office:value-type=\"string\" office:string-value=\"kept &amp; "
        "whole\"><text:p>shown"
        "</text:p></table:table-cell>",
        "\n  <table:table-cell  office:value-type = 'float'\toffice:value='7' >\n   <text:p >7</text:p >\n"
        "  </table:table-cell >\n  <table:table-cell xml:id=\"c1\" foo=\"1\" xmlnsx=\"2\"><text:p>q</text:p>"
        "</table:table-cell>\n",
        "<table:table-cell>" + spans40000 + "<text:p>" + spans40000 + "</text:p></table:table-cell>",
        "<table:table-cell><text:p>a</text:p\n></table:table-cell ><table:covered-table-cell><text:p>hidden"
        "</text:p></table:covered-table-cell><table:table-cell><p>x</p><text:p>y<b>z</b></text:p>"
        "</table:table-cell>",
        "<table:table-cell office:value-type=\"string\" office:string-value=\"a&#9;b&#10;c\"/>",
        "<table:table-cell><text:p>a</text:p><foo:bar><text:p>b</text:p></foo:bar></table:table-cell>",
        "<table:table-cell><text:p>a&#x1F600;</text:p><text:p>" + QByteArray(40000, 'z') +
            "</text:p></table:table-cell>",
        // a cell read before taken again only where it is the same: the same tag with another
        // text, a '>' in a value, the same bytes where a prefix stands for another namespace
        "<table:table-cell office:value-type=\"string\"><text:p>a</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>b</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>a</text:p></table:table-cell>",
        "<table:table-cell table:formula=\"of:=[.A1]>0\" office:value-type=\"float\" office:value=\"1\"/>"
        "<table:table-cell table:formula=\"of:=[.A1]>0\" office:value-type=\"float\" office:value=\"2\"/>",
        "<table:table-cell office:value-type=\"float\" "
        "office:value=\"3\"><text:p>three</text:p></table:table-cell>"
        "</table:table-row><table:table-row xmlns:office=\"urn:x\"><table:table-cell "
        "office:value-type=\"float\" "
        "office:value=\"3\"><text:p>three</text:p></table:table-cell></table:table-row><table:table-row "
        "xmlns:text=\"urn:x\"><table:table-cell office:value-type=\"float\" "
        "office:value=\"3\"><text:p>three</text:p></table:table-cell><table:table-cell><text:p>shown</text:p>"
        "</table:table-cell>",
        // left to the scanner
        "<table:table-cell><text:p>x" + manyElements + "y</text:p></table:table-cell>",
        manyAttributes,
        "<table:table-cell><!-- c --><text:p>a</text:p></table:table-cell>",
        "<table:table-cell><text:p><![CDATA[a<b]]></text:p></table:table-cell>",
        "<table:table-cell><text:p>a<?pi x?>b</text:p></table:table-cell>",
        "<table:table-cell xmlns:t2=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><t2:p>a</t2:p>"
        "</table:table-cell>",
        "<table:table-cell><text:p xmlns=\"urn:x\">a<b/></text:p></table:table-cell>",
        "<table:table-cell office:value-type=\"string\" office:string-value=\"a\tb\nc\rd\"/>",
        spansTo(kMaxXmlDepth),
    };
    // Refused, by the scanner and the parser alike.
    const QByteArray refused[] = {
        "<table:table-cell><!-- c --><text:p text:style-name=\"&bogus;\">a</text:p></table:table-cell>",
        spansTo(kMaxXmlDepth + 1),
        "<table:table-cell table:number-columns-repeated=\"0\"/>",
        "<table:table-cell office:value-type=\"float\" office:value=\"abc\"/>",
        "<table:table-cell office:value-type=\"float\" office:value=\"1\" office:value=\"2\"/>",
        "<table:table-cell office:value-type=\"float\" office:value=\"1\" of2:value=\"2\"/>",
        "<table:table-cell><undeclared:p>a</undeclared:p></table:table-cell>",
        "<table:table-cell><text:p>&bogus;</text:p></table:table-cell>",
        "<table:table-cell><text:p text:style-name=\"&bogus;\">a</text:p></table:table-cell>",
        "<table:table-cell><text:p>a]]>b</text:p></table:table-cell>",
        "<table:table-cell><text:p>a</text:h></table:table-cell>",
        "<table:table-cell><text:p>a</text:pq></table:table-cell>",
        "<table:table-cell><text:p a=\"<\">a</text:p></table:table-cell>",
        "<table:table-cell><text:p:q>a</text:p:q></table:table-cell>",
        "<table:table-cell><text:p>a</text:p>",
        "<table:table-cell a=\"1\"b=\"2\"/>",
    };
    // Each case pairs the markup with whether the read must succeed: true for rows, false for
    // refused.
    std::vector<std::pair<QByteArray, bool>> cases;
    for (const QByteArray& row : rows)
        cases.emplace_back(row, true);
    for (const QByteArray& row : refused)
        cases.emplace_back(row, false);
    QTemporaryDir dir;
    int n = 0;
    for (const auto& [row, reads] : cases) {
        // Each case goes into the file twice: once in a row after a fixed first cell, and once in
        // a row repeated twice, so a cell that was already read and the repeats are exercised. of2
        // binds the same namespace as office, so office:value and of2:value on one cell are a
        // duplicate attribute.
        const QByteArray content =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
            "xmlns:of2=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" xmlns:foo=\"urn:foo\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><office:body><office:spreadsheet>"
            "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"4\"/>"
            "<table:table-row><table:table-cell><text:p>first</text:p></table:table-cell>" +
            row + "</table:table-row><table:table-row table:number-rows-repeated=\"2\">" + row +
            "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
        const QString path = dir.filePath(QStringLiteral("cells%1.ods").arg(++n));
        // The package holds only the mimetype part and content.xml, with no settings, so the
        // single table is the one read.
        ASSERT_TRUE(WriteZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                    {"content.xml", content}}));
        SCOPED_TRACE(row.left(300).toStdString());
        QString error;
        // The read must succeed exactly for the rows and fail for the refused markup. Both modes
        // must then agree, down to the error text.
        EXPECT_EQ(ReadActiveSheet(path, &error).has_value(), reads) << error.toStdString();
        ExpectReadAsByTheParser(path, std::numeric_limits<int>::max());
    }
}
