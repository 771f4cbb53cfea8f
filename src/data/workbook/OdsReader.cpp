#include "data/workbook/OdsReader.h"

#include "data/workbook/CellText.h"
#include "data/workbook/ReadFailure.h"
#include "data/workbook/SheetBuilder.h"
#include "data/workbook/XmlLane.h"
#include "data/workbook/XmlScanner.h"
#include "data/workbook/XmlUtils.h"
#include "data/workbook/ZipArchive.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <type_traits>

namespace workbook {

namespace {

constexpr QLatin1StringView kOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView kTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1StringView kText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr QLatin1StringView kCalcExt("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");
constexpr QLatin1StringView kConfig("urn:oasis:names:tc:opendocument:xmlns:config:1.0");

// Repeats past this are not a sheet but a damaged or hostile file; it keeps the running row and
// column counters far from overflow.
constexpr qint64 kMaxRepeat = 1LL << 30;

template <typename Xml> bool IsIn(const Xml& xml, QLatin1StringView ns, QStringView name) {
    return SameName(xml.namespaceUri(), ns) && SameName(xml.name(), name);
}

template <typename Attributes> qint64 Repeat(const Attributes& attrs, QLatin1StringView name) {
    const QStringView text = attrs.value(kTable, name);
    if (text.isEmpty())
        return 1;
    const qint64 n = ParseNonNegative(text, -1);
    if (n < 1 || n > kMaxRepeat)
        FailCorrupt();
    return n;
}

// The name of the table the document was showing when saved; empty when the settings do not say.
QString ActiveTableName(const ZipArchive& zip) {
    const auto bytes = zip.read(QStringLiteral("settings.xml"));
    if (!bytes)
        return {};
    XmlReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && IsIn(xml, kConfig, u"config-item") &&
            xml.attributes().value(kConfig, QLatin1StringView("name")) == u"ActiveTable")
            return xml.readElementText(kMaxCellText);
    }
    // Settings only steer the view; damaged ones fall back to the first table.
    return {};
}

// Appends to a cell's text no further than the longest text a cell holds, so a hostile count or
// a flood of pieces never builds more than that.
void AppendBounded(QString& text, QStringView piece) {
    if (text.size() < kMaxCellText)
        text += piece.left(kMaxCellText - text.size());
}

void AppendBlanks(QString& text, qint64 count) {
    const qint64 room = kMaxCellText - text.size();
    if (room > 0)
        text += QString(static_cast<qsizetype>(std::min(count, room)), QLatin1Char(' '));
}

// The text a cell shows: its paragraphs joined by line breaks, spans and links flattened, spaces
// and tabs expanded, comments and drawings left out.
template <typename Xml> QString ReadCellText(Xml& xml) {
    QString text;
    int paragraphs = 0;
    const int cellDepth = xml.depth();
    while (xml.depth() >= cellDepth && !xml.atEnd()) {
        const int depth = xml.depth() - cellDepth + 1; // 1 inside the cell itself
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const bool isText = SameName(xml.namespaceUri(), kText);
            const auto name = xml.name();
            if (depth == 1) {
                if (isText && (name == u"p" || name == u"h")) {
                    if (paragraphs++ > 0)
                        AppendBounded(text, u"\n");
                } else {
                    xml.skipCurrentElement(); // annotations, drawings, detective marks
                }
            } else if (isText && name == u"s") {
                AppendBlanks(text,
                             ParseNonNegative(xml.attributes().value(kText, QLatin1StringView("c")), 1));
                xml.skipCurrentElement();
            } else if (isText && name == u"tab") {
                AppendBounded(text, u"\t");
                xml.skipCurrentElement();
            } else if (isText && name == u"line-break") {
                AppendBounded(text, u"\n");
                xml.skipCurrentElement();
            } else if (isText && (name == u"note" || name == u"ruby-text")) {
                xml.skipCurrentElement();
            } else if (SameName(xml.namespaceUri(), kOffice) && name == u"annotation") {
                xml.skipCurrentElement();
            }
            break;
        }
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (depth > 1)
                AppendBounded(text, xml.text());
            break;
        default:
            break;
        }
    }
    return text;
}

// "PT13H45M00S", "PT36H", "-PT1H", "P1DT2H" as milliseconds.
qint64 DurationMsec(QStringView text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^(-)?P(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d+)?)S)?)?$)"));
    if (text.size() > 64)
        FailCorrupt();
    const auto m = re.match(text.trimmed().toString());
    if (!m.hasMatch())
        FailCorrupt();
    const double seconds = m.capturedView(2).toDouble() * 86400 + m.capturedView(3).toDouble() * 3600 +
                           m.capturedView(4).toDouble() * 60 + m.capturedView(5).toDouble();
    if (!(seconds < 1e12))
        FailCorrupt();
    const qint64 ms = std::llround(seconds * 1000);
    return m.capturedView(1).isEmpty() ? ms : -ms;
}

QString DateValueText(QStringView value) {
    const QString text = value.trimmed().toString();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            FailCorrupt();
        dt = QDateTime(d, QTime(0, 0));
    }
    const QDate d = dt.date();
    return DateTimeText(d.year(), d.month(), d.day(), dt.time().msecsSinceStartOfDay(), false);
}

struct CellValue {
    bool hasValue = false;
    SheetCell cell;
};

// The reader stands on the cell's start with `attrs` its attributes. A scanner's attributes last
// only until the next element's are asked for, so what the cell's text decides is taken first; a
// skip asks for none.
template <typename Xml, typename Attributes>
CellValue ReadCellValue(Xml& xml, const Attributes& attrs, RecentTexts& recent) {
    const QStringView type = attrs.value(kOffice, QLatin1StringView("value-type"));
    const QStringView stringValue = attrs.value(kOffice, QLatin1StringView("string-value"));
    const bool isError = attrs.value(kCalcExt, QLatin1StringView("value-type")) == u"error";
    // Typed values stand in the attributes; the paragraphs only show them formatted, so they are
    // read only for texts and errors.
    const bool textShown =
        type.isEmpty() || type == u"void" || (type == u"string" && stringValue.isNull()) || isError;
    if (textShown) {
        const bool untyped = type.isEmpty() || type == u"void";
        const bool hasFormula = !attrs.value(kTable, QLatin1StringView("formula")).isEmpty();
        const QString shown = ReadCellText(xml);
        if (isError)
            return {true, {shown.trimmed(), SheetCell::Kind::Error}};
        if (untyped && shown.isEmpty() && hasFormula)
            return {true, {QString(), SheetCell::Kind::FormulaWithoutValue}};
        return {!untyped || !shown.isEmpty(), {shown}};
    }
    xml.skipCurrentElement();
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        const QStringView value = attrs.value(kOffice, QLatin1StringView("value"));
        return {true, {recent.text(value, false, [&] { return NumberText(ParseXmlDouble(value)); })}};
    }
    if (type == u"date") {
        const QStringView value = attrs.value(kOffice, QLatin1StringView("date-value"));
        return {true, {recent.text(value, true, [&] { return DateValueText(value); })}};
    }
    if (type == u"time")
        return {true,
                {SerialDateText(
                    static_cast<double>(DurationMsec(attrs.value(kOffice, QLatin1StringView("time-value")))) /
                        86400000.0,
                    false)}};
    if (type == u"boolean")
        return {true, {BoolText(IsXmlTrue(attrs.value(kOffice, QLatin1StringView("boolean-value"))))}};
    if (type == u"string")
        return {true, {stringValue.left(kMaxCellText).toString()}};
    FailCorrupt();
}

class TableReader {
public:
    explicit TableReader(SheetBuilder& sheet) : sheet_(sheet) {}

    // Reads the table's element, the reader standing on its start.
    template <typename Xml> void read(Xml& xml) {
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && IsIn(xml, kTable, u"table"))
                return;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.namespaceUri() != kTable) {
                xml.skipCurrentElement();
                continue;
            }
            const auto name = xml.name();
            if (name == u"table-column") {
                width_ =
                    std::min(width_ + Repeat(xml.attributes(), QLatin1StringView("number-columns-repeated")),
                             kMaxRepeat);
                xml.skipCurrentElement();
            } else if (name == u"table-row") {
                readRow(xml);
            } else if (name == u"table-header-rows" || name == u"table-rows" || name == u"table-row-group" ||
                       name == u"table-header-columns" || name == u"table-columns" ||
                       name == u"table-column-group") {
                continue; // groups only wrap rows and columns
            } else {
                xml.skipCurrentElement();
            }
        }
    }

private:
    template <typename Xml> void readRow(Xml& xml) {
        sheet_.startRow(row_);
        const qint64 rows = Repeat(xml.attributes(), QLatin1StringView("number-rows-repeated"));
        qint64 column = 1;
        while (true) {
            if constexpr (std::is_same_v<Xml, XmlScanner>)
                while (readCellInLane(xml, rows, column)) {
                }
            if (!xml.readNextStartElement())
                break;
            const bool covered = IsIn(xml, kTable, u"covered-table-cell");
            if (!covered && !IsIn(xml, kTable, u"table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            putCell(readCell(xml, covered), rows, column);
        }
        row_ += rows;
        if (row_ > kMaxRepeat)
            FailCorrupt();
    }

    // Nearly all of a table is its cells: the lane reads a plain one whole from the scanner's
    // bytes, by the same code, and leaves any other to the scanner having kept nothing of it.
    bool readCellInLane(XmlScanner& xml, qint64 rows, qint64& column) {
        if (!lane_.start(xml))
            return false;
        Cell cell;
        try {
            lane_.readNext();
            const bool covered = IsIn(lane_, kTable, u"covered-table-cell");
            if (!covered && !IsIn(lane_, kTable, u"table-cell"))
                return false;
            cell = readCell(lane_, covered);
            if (!lane_.finished())
                return false;
        } catch (const XmlLane::Unsure&) {
            return false;
        }
        lane_.pass();
        putCell(cell, rows, column);
        return true;
    }

    struct Cell {
        qint64 columns = 1;
        bool formatted = false;
        CellValue value;
    };

    // Reads the cell the reader stands on, to its end.
    template <typename Xml> Cell readCell(Xml& xml, bool covered) {
        const auto& attrs = xml.attributes();
        Cell cell;
        cell.columns = Repeat(attrs, QLatin1StringView("number-columns-repeated"));
        const QStringView style = attrs.value(kTable, QLatin1StringView("style-name"));
        cell.formatted = covered || (!style.isEmpty() && style != u"Default");
        if (covered)
            xml.skipCurrentElement();
        else
            cell.value = ReadCellValue(xml, attrs, recentTexts_);
        return cell;
    }

    void putCell(const Cell& cell, qint64 rows, qint64& column) {
        if (cell.value.hasValue)
            sheet_.setValues(row_, column, rows, cell.columns, cell.value.cell);
        else if (cell.formatted)
            touchRun(row_ + rows - 1, column + cell.columns - 1);
        column += cell.columns;
        if (column > kMaxRepeat)
            FailCorrupt();
    }

    // A formatted run counts unless it reaches the sheet's edge, where whole-row and
    // whole-column formats end.
    void touchRun(qint64 lastRow, qint64 lastColumn) {
        if (lastRow > kMaxRows || lastColumn > kMaxColumns || (width_ > 0 && lastColumn >= width_))
            return;
        sheet_.touch(lastRow, lastColumn);
    }

    SheetBuilder& sheet_;
    XmlLane lane_{kOffice, kTable, kText, kCalcExt};
    RecentTexts recentTexts_;
    qint64 row_ = 1;
    qint64 width_ = 0;
};

// Reads the named table, or the first one when `name` is empty; false when there is no such table.
template <typename Xml> bool ReadTableFrom(Xml& xml, const QString& name, SheetBuilder& sheet) {
    bool found = false;
    while (!xml.atEnd() && !found) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !IsIn(xml, kTable, u"table"))
            continue;
        if (!name.isEmpty() && xml.attributes().value(kTable, QLatin1StringView("name")) != name) {
            xml.skipCurrentElement();
            continue;
        }
        try {
            TableReader(sheet).read(xml);
        } catch (const PastLastRow&) {
            // the rest of the table is not wanted
        }
        found = true;
    }
    CheckXml(xml);
    return found;
}

// The scanner first, into a builder of its own, and on to the end of the part: a part it takes is
// whole, so the parser could refuse none of it. Where it does not follow the part, the parser
// reads it all again as if the scanner had never run.
bool ReadTable(const QByteArray& content, const QString& name, SheetBuilder& sheet) {
    if (!ParserOnlyScope::active()) {
        try {
            XmlScanner xml(content);
            SheetBuilder scanned(sheet.lastRow());
            bool found = false;
            ScanPart(xml, [&] {
                found = ReadTableFrom(xml, name, scanned);
                xml.finishPart();
            });
            if (found)
                sheet = std::move(scanned);
            return found;
        } catch (const NotPlainXml&) {
        }
    }
    XmlReader xml(content);
    return ReadTableFrom(xml, name, sheet);
}

void CheckNotEncrypted(const ZipArchive& zip) {
    const auto manifest = zip.read(QStringLiteral("META-INF/manifest.xml"));
    if (!manifest)
        return;
    XmlReader xml(*manifest);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"encryption-data")
            FailPassword();
}

} // namespace

bool IsOdsPackage(const ZipArchive& zip) {
    const auto mimetype = zip.read(QStringLiteral("mimetype"));
    return mimetype &&
           (*mimetype == "application/vnd.oasis.opendocument.spreadsheet" ||
            *mimetype == "application/vnd.oasis.opendocument.spreadsheet-template") &&
           zip.contains(QStringLiteral("content.xml"));
}

void ReadOds(const ZipArchive& zip, SheetBuilder& sheet) {
    CheckNotEncrypted(zip);
    const auto content = zip.read(QStringLiteral("content.xml"));
    if (!content)
        FailCorrupt();
    const QString active = ActiveTableName(zip);
    if (!active.isEmpty()) {
        SheetBuilder named(sheet.lastRow());
        if (ReadTable(*content, active, named)) {
            sheet = std::move(named);
            return;
        }
    }
    // A spreadsheet with no table at all is no spreadsheet.
    if (!ReadTable(*content, QString(), sheet))
        FailCorrupt();
}

qint64 ScanOdsBare(const ZipArchive& zip) {
    const auto content = zip.read(QStringLiteral("content.xml"));
    return content ? CountTags(*content) : -1;
}

} // namespace workbook
