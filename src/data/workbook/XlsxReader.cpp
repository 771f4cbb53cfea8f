#include "data/workbook/XlsxReader.h"

#include "data/workbook/BytesMemo.h"
#include "data/workbook/CellText.h"
#include "data/workbook/LaneCursor.h"
#include "data/workbook/ReadFailure.h"
#include "data/workbook/SheetBuilder.h"
#include "data/workbook/XmlScanner.h"
#include "data/workbook/XmlUtils.h"
#include "data/workbook/ZipArchive.h"

#include <QDateTime>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <array>
#include <iterator>
#include <type_traits>
#include <vector>

namespace workbook {

namespace {

struct Relationship {
    QString type;
    QString part; // resolved to a name inside the package
    bool external = false;
};

// The folder of a part, with its trailing slash ("xl/" for "xl/workbook.xml").
QString FolderOf(const QString& part) {
    return part.left(part.lastIndexOf(QLatin1Char('/')) + 1);
}

// A relationship's target as a part name: absolute targets ("/xl/worksheets/sheet1.xml") start at
// the package root, others at the source part's folder.
QString ResolveTarget(const QString& folder, const QString& target) {
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString joined = decoded.startsWith(QLatin1Char('/')) ? decoded.mid(1) : folder + decoded;
    QStringList parts;
    for (const QString& piece : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            if (parts.isEmpty())
                FailCorrupt();
            else
                parts.removeLast();
        else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(QLatin1Char('/'));
}

QString RelsPartOf(const QString& part) {
    const QString folder = FolderOf(part);
    return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
}

QHash<QString, Relationship> ReadRelationships(const ZipArchive& zip, const QString& sourcePart) {
    QHash<QString, Relationship> rels;
    const auto bytes = zip.read(RelsPartOf(sourcePart));
    if (!bytes)
        return rels;
    const QString folder = FolderOf(sourcePart);
    XmlReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const auto attrs = xml.attributes();
        Relationship rel;
        rel.type = attrs.value(QLatin1StringView("Type")).toString();
        rel.external = attrs.value(QLatin1StringView("TargetMode")) == u"External";
        if (!rel.external)
            rel.part = ResolveTarget(folder, attrs.value(QLatin1StringView("Target")).toString());
        rels.insert(attrs.value(QLatin1StringView("Id")).toString(), rel);
    }
    CheckXml(xml);
    return rels;
}

QString PartOfType(const QHash<QString, Relationship>& rels, QStringView typeSuffix) {
    for (const Relationship& rel : rels)
        if (!rel.external && rel.type.endsWith(typeSuffix))
            return rel.part;
    return {};
}

struct WorkbookInfo {
    QString workbookPart;
    QString sheetPart; // empty when the active sheet holds no cells (a chart sheet)
    QString sharedStringsPart;
    QString stylesPart;
    bool date1904 = false;
};

WorkbookInfo ReadWorkbookInfo(const ZipArchive& zip) {
    WorkbookInfo info;
    info.workbookPart = PartOfType(ReadRelationships(zip, QString()), u"/officeDocument");
    if (info.workbookPart.isEmpty())
        info.workbookPart = QStringLiteral("xl/workbook.xml");
    const auto bytes = zip.read(info.workbookPart);
    if (!bytes)
        FailCorrupt();

    qint64 activeTab = 0;
    bool sawView = false;
    QStringList sheetIds;
    XmlReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == u"workbookPr") {
            info.date1904 = IsXmlTrue(xml.attributes().value(QLatin1StringView("date1904")));
        } else if (name == u"workbookView" && !sawView) {
            // The first view is the one the program opens with.
            sawView = true;
            activeTab = ParseNonNegative(xml.attributes().value(QLatin1StringView("activeTab")), 0);
        } else if (name == u"sheet") {
            sheetIds.append(RelationshipId(xml.attributes()).toString());
        }
    }
    CheckXml(xml);
    if (sheetIds.isEmpty())
        FailCorrupt();
    if (activeTab >= sheetIds.size())
        activeTab = 0;

    const auto rels = ReadRelationships(zip, info.workbookPart);
    const auto sheet = rels.constFind(sheetIds[activeTab]);
    if (sheet == rels.constEnd() || sheet->external)
        FailCorrupt();
    if (sheet->type.endsWith(u"/worksheet"))
        info.sheetPart = sheet->part;
    info.sharedStringsPart = PartOfType(rels, u"/sharedStrings");
    info.stylesPart = PartOfType(rels, u"/styles");
    return info;
}

// Excel writes characters that XML cannot carry as _xHHHH_. One pass into a new string: replacing
// in place would move the rest of the text at every escape.
QString DecodeEscapes(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype at = 0; at < n;) {
        if (text[at] == u'_' && at + 7 <= n && text[at + 1] == u'x' && text[at + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(at + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                at += 7;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

// A string item's gathered text, at most 7 * kMaxCellText characters, as the cell keeps it.
QString FinishStringItem(QString text) {
    QString decoded = text.contains(QLatin1String("_x")) ? DecodeEscapes(text) : std::move(text);
    if (decoded.size() > kMaxCellText)
        decoded.truncate(kMaxCellText);
    return decoded;
}

// The text of a shared or inline string: the plain <t>, or its rich-text runs joined, without
// the phonetic runs that only guide reading. The text is bounded as it is gathered.
template <typename Xml> QString ReadStringItem(Xml& xml) {
    QString text;
    const int inside = xml.depth();
    int inT = 0; // depth of the <t> being read, 0 outside one
    while (xml.depth() >= inside && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (inT == 0 && xml.name() == u"rPh")
                xml.skipCurrentElement();
            else if (inT == 0 && xml.name() == u"t")
                inT = xml.depth();
            break;
        case QXmlStreamReader::EndElement:
            if (xml.depth() < inT)
                inT = 0;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // An escape takes seven characters: room for them keeps the decoded text whole.
            if (inT != 0 && text.size() < 7 * kMaxCellText)
                text += xml.text().left(7 * kMaxCellText - text.size());
            break;
        default:
            break;
        }
    }
    return FinishStringItem(std::move(text));
}

// The shared strings some cell uses, by index; the others are read past without being kept.
// An index past the table's end fails as corrupt.
template <typename Xml> void ReadStringTable(Xml& xml, QHash<qint64, QString>& wanted, SheetBuilder& sheet) {
    qint64 index = 0;
    qsizetype found = 0;
    while (!xml.atEnd() && found < wanted.size()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
            continue;
        const auto slot = wanted.find(index++);
        if (slot == wanted.end()) {
            xml.skipCurrentElement();
        } else {
            *slot = ReadStringItem(xml);
            sheet.keepText(slot->size());
            ++found;
        }
    }
    CheckXml(xml);
    if (found < wanted.size())
        FailCorrupt();
}

void ReadSharedStrings(const ZipArchive& zip, const QString& part, QHash<qint64, QString>& wanted,
                       SheetBuilder& sheet) {
    if (wanted.isEmpty())
        return;
    const auto bytes = zip.read(part);
    if (part.isEmpty() || !bytes)
        FailCorrupt();
    // The scanner first; where it does not follow the part, the parser reads it all again.
    const qint64 kept = sheet.keptText();
    try {
        if (ParserOnlyScope::active())
            throw NotPlainXml{};
        XmlScanner xml(*bytes);
        ScanPart(xml, [&] { ReadStringTable(xml, wanted, sheet); });
        return;
    } catch (const NotPlainXml&) {
        sheet.resetKeptText(kept);
    }
    XmlReader xml(*bytes);
    ReadStringTable(xml, wanted, sheet);
}

// For each cell format (the s attribute of a cell), whether it shows numbers as dates.
std::vector<bool> ReadDateStyles(const ZipArchive& zip, const QString& part) {
    std::vector<bool> isDate;
    if (part.isEmpty())
        return isDate;
    const auto bytes = zip.read(part);
    if (!bytes)
        return isDate;
    QHash<qint64, bool> customIsDate;
    bool inCellXfs = false;
    XmlReader xml(*bytes);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == u"numFmt") {
            const auto attrs = xml.attributes();
            customIsDate.insert(ParseNonNegative(attrs.value(QLatin1StringView("numFmtId")), -1),
                                IsDateFormatCode(attrs.value(QLatin1StringView("formatCode"))));
        } else if (name == u"cellXfs") {
            inCellXfs = true;
        } else if (name == u"xf" && inCellXfs) {
            const qint64 id = ParseNonNegative(xml.attributes().value(QLatin1StringView("numFmtId")), 0);
            const auto custom = customIsDate.constFind(id);
            isDate.push_back(custom != customIsDate.constEnd() ? *custom : IsDateFormatId(id));
        }
    }
    CheckXml(xml);
    return isDate;
}

// "AB12" as column 28 and row 12. Letters beyond three or digits beyond seven are past any sheet.
inline char16_t Code(QChar c) {
    return c.unicode();
}
inline char16_t Code(char c) {
    return char16_t(static_cast<unsigned char>(c));
}

template <typename View> bool ParseCellRef(View ref, qint64& row, qint64& column) {
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && i < 4 && Code(ref[i]) >= u'A' && Code(ref[i]) <= u'Z')
        c = c * 26 + (Code(ref[i++]) - u'A' + 1);
    const qsizetype digitsFrom = i;
    qint64 r = 0;
    while (i < ref.size() && i - digitsFrom < 8 && Code(ref[i]) >= u'0' && Code(ref[i]) <= u'9')
        r = r * 10 + (Code(ref[i++]) - u'0');
    if (i != ref.size() || digitsFrom == 0 || i == digitsFrom)
        return false;
    row = r;
    column = c;
    return true;
}

QString IsoDateText(QStringView iso) {
    // t="d" cells carry an ISO 8601 date, a date and time, or a time.
    const QDateTime dt = QDateTime::fromString(iso.toString(), Qt::ISODateWithMs);
    if (dt.isValid()) {
        const QDate d = dt.date();
        return DateTimeText(d.year(), d.month(), d.day(), dt.time().msecsSinceStartOfDay(), false);
    }
    const QDate d = QDate::fromString(iso.toString(), Qt::ISODate);
    if (d.isValid())
        return DateTimeText(d.year(), d.month(), d.day(), 0, false);
    const QTime t = QTime::fromString(iso.toString(), Qt::ISODateWithMs);
    if (t.isValid())
        return DateTimeText(0, 0, 0, t.msecsSinceStartOfDay(), true);
    FailCorrupt();
}

// A cell's t attribute.
enum class CellType { Number, Shared, Str, Inline, Error, Bool, Date, Other };

struct CellTypeName {
    QLatin1StringView name;
    CellType type;
};
constexpr CellTypeName kCellTypes[] = {
    {QLatin1StringView(""), CellType::Number},          {QLatin1StringView("n"), CellType::Number},
    {QLatin1StringView("s"), CellType::Shared},         {QLatin1StringView("str"), CellType::Str},
    {QLatin1StringView("inlineStr"), CellType::Inline}, {QLatin1StringView("e"), CellType::Error},
    {QLatin1StringView("b"), CellType::Bool},           {QLatin1StringView("d"), CellType::Date},
};

template <typename View> CellType CellTypeOf(View t) {
    for (const CellTypeName& known : kCellTypes) {
        if (t.size() != known.name.size())
            continue;
        qsizetype i = 0;
        while (i < t.size() && Code(t[i]) == char16_t(known.name[i].unicode()))
            ++i;
        if (i == t.size())
            return known.type;
    }
    return CellType::Other;
}

// What a cell's element held, gathered by the scanner, the parser or the cells' lane alike.
struct CellFacts {
    CellType type = CellType::Number;
    qint64 style = 0;
    bool hasValue = false;
    bool hasFormula = false;
    bool hasInline = false;
    QStringView raw;
    QString inlineText;
};

// What follows a cell's reference to the cell's end, as read before: its facts, the value's few
// characters kept with them.
struct CellTail {
    static constexpr qsizetype kRawChars = 24;
    int elements = 0;
    CellFacts facts;
    char16_t raw[kRawChars];
};

struct SheetContext {
    const std::vector<bool>& dateStyles;
    bool date1904;
    RecentTexts numberTexts;
    BytesMemo<CellTail> tails{9};

    const QString& numberText(QStringView raw, bool isDate) {
        return numberTexts.text(raw, isDate, [&] {
            const double value = ParseXmlDouble(raw);
            return isDate ? SerialDateText(value, date1904) : NumberText(value);
        });
    }
};

void StoreCell(const CellFacts& cell, SheetContext& ctx, qint64 row, qint64 column, SheetBuilder& sheet) {
    const QStringView raw = cell.raw;
    if (cell.type == CellType::Inline) {
        if (cell.hasInline || cell.hasValue)
            sheet.setValue(row, column, cell.hasInline ? cell.inlineText : raw.toString());
        else if (cell.style != 0)
            sheet.touch(row, column);
        return;
    }
    if (!cell.hasValue || (raw.isEmpty() && cell.type != CellType::Str)) {
        if (cell.hasFormula)
            sheet.setFormulaWithoutValue(row, column);
        else if (cell.style != 0)
            sheet.touch(row, column);
        return;
    }
    switch (cell.type) {
    case CellType::Shared: {
        const qint64 index = ParseNonNegative(raw, -1);
        if (index < 0)
            FailCorrupt();
        sheet.setSharedString(row, column, index);
        break;
    }
    case CellType::Str:
        sheet.setValue(row, column, raw.toString());
        break;
    case CellType::Error:
        sheet.setError(row, column, raw.trimmed().toString());
        break;
    case CellType::Bool: {
        const QStringView t = raw.trimmed();
        if (t == u"1" || t == u"true")
            sheet.setValue(row, column, BoolText(true));
        else if (t == u"0" || t == u"false")
            sheet.setValue(row, column, BoolText(false));
        else
            FailCorrupt();
        break;
    }
    case CellType::Date:
        sheet.setValue(row, column, IsoDateText(raw.trimmed()));
        break;
    case CellType::Number: {
        const bool isDate = static_cast<quint64>(cell.style) < ctx.dateStyles.size() &&
                            ctx.dateStyles[static_cast<size_t>(cell.style)];
        sheet.setValue(row, column, ctx.numberText(raw, isDate));
        break;
    }
    case CellType::Inline:
    case CellType::Other:
        FailCorrupt();
    }
}

template <typename Xml, typename Attributes>
void ReadCell(Xml& xml, const Attributes& attrs, SheetContext& ctx, qint64 row, qint64 column,
              SheetBuilder& sheet) {
    CellFacts cell;
    cell.type = CellTypeOf(attrs.value(QLatin1StringView("t")));
    cell.style = ParseNonNegative(attrs.value(QLatin1StringView("s")), 0);
    QString raw;
    const int inside = xml.depth();
    while (xml.depth() >= inside && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"v") {
                raw = xml.readElementText(kMaxCellText);
                cell.hasValue = true;
            } else if (xml.name() == u"f") {
                cell.hasFormula = true;
                xml.skipCurrentElement();
            } else if (xml.name() == u"is") {
                cell.inlineText = ReadStringItem(xml);
                cell.hasInline = true;
            } else {
                xml.skipCurrentElement();
            }
            break;
        default:
            break;
        }
    }
    CheckXml(xml);
    cell.raw = raw;
    StoreCell(cell, ctx, row, column, sheet);
}

// A cell's place: its reference, or the one after the previous cell of the row.
template <typename View> void CellPlace(View ref, qint64& row, qint64& column) {
    if (ref.isEmpty()) {
        ++column;
    } else {
        qint64 refRow = 0;
        if (!ParseCellRef(ref, refRow, column) || column < 1 || refRow < 1)
            FailCorrupt();
        row = refRow;
    }
    if (row < 1)
        FailCorrupt();
}

// ASCII bytes seen as the characters they are, without a string made for them: the few bytes of
// a cell's reference, type and value.
class AsciiView {
public:
    explicit AsciiView(QByteArrayView bytes) {
        if (bytes.size() > qsizetype(std::size(chars_)))
            return;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c > 127)
                return;
            chars_[i] = char16_t(c);
        }
        view_ = QStringView(chars_, bytes.size());
        ok_ = true;
    }
    bool ok() const { return ok_; }
    QStringView view() const { return view_; }

private:
    char16_t chars_[40];
    QStringView view_{u""};
    bool ok_ = false;
};

// The bytes of a cell from the closing quote of its reference to its end, where the cell starts
// `<c r="` with a plain reference, its tag ends at the first '>', and it is empty or ends "</c>"
// within a few tags: what a cell read before may be taken again for (CellTail). Empty otherwise.
QByteArrayView CellTailAt(QByteArrayView rest, qsizetype open) {
    if (!rest.sliced(open).startsWith("<c r=\""))
        return {};
    qsizetype quote = open + 6;
    for (; quote < rest.size() && quote - open < 6 + 16; ++quote) {
        const char c = rest[quote];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$'))
            break;
    }
    if (quote >= rest.size() || rest[quote] != '"')
        return {};
    const qsizetype close = FindByte(rest, '>', quote);
    if (close < 0)
        return {};
    if (rest[close - 1] == '/')
        return rest.sliced(quote, close + 1 - quote);
    qsizetype at = close + 1;
    for (int tags = 0; tags < 8; ++tags) {
        const qsizetype lt = FindByte(rest, '<', at);
        if (lt < 0 || lt + 4 > rest.size())
            return {};
        if (rest[lt + 1] == '/' && rest[lt + 2] == 'c' && rest[lt + 3] == '>')
            return rest.sliced(quote, lt + 4 - quote);
        at = lt + 1;
    }
    return {};
}

// The cells' lane: a <c> element as sheets are written, with its value, formula or plain inline
// string, read in place without the scanner's tokens. Whatever else a cell holds is the scanner's
// to read: false, with nothing read or stored.
bool ReadCellInLane(XmlScanner& xml, SheetContext& ctx, qint64& row, qint64& column, SheetBuilder& sheet) {
    const QByteArrayView rest = xml.rest();
    if (rest.isEmpty() || xml.depth() + 3 > kMaxXmlDepth)
        return false;
    LaneCursor in(rest);
    if (!in.blanks())
        return false;
    // A cell whose bytes after its reference were read before: only its place is new.
    const QByteArrayView tail = CellTailAt(rest, in.consumed());
    const qsizetype tailFrom = tail.isEmpty() ? 0 : tail.data() - rest.data();
    if (const CellTail* known = tail.isEmpty() ? nullptr : ctx.tails.find(tail, 0)) {
        const AsciiView refChars(rest.sliced(in.consumed() + 6, tailFrom - in.consumed() - 6));
        qint64 cellRow = row, cellColumn = column;
        CellPlace(refChars.view(), cellRow, cellColumn);
        StoreCell(known->facts, ctx, cellRow, cellColumn, sheet);
        row = cellRow;
        column = cellColumn;
        xml.passElements(tailFrom + tail.size(), known->elements);
        return true;
    }
    LaneCursor::Attributes attrs;
    bool empty = false;
    if (!in.startTag("c") || !in.attributes(attrs, empty))
        return false;
    QByteArrayView ref, type, style;
    for (const LaneCursor::Attribute& a : attrs) {
        if (a.name.size() != 1)
            continue;
        if (a.name[0] == 'r')
            ref = a.value;
        else if (a.name[0] == 't')
            type = a.value;
        else if (a.name[0] == 's')
            style = a.value;
    }
    const AsciiView styleChars(style), refChars(ref);
    if (!styleChars.ok() || !refChars.ok())
        return false;
    qint64 cellRow = row, cellColumn = column;
    CellPlace(refChars.view(), cellRow, cellColumn);

    CellFacts cell;
    cell.type = CellTypeOf(type);
    cell.style = ParseNonNegative(styleChars.view(), 0);
    QByteArrayView raw;
    bool plain = true;
    int elements = 1;
    while (!empty) {
        QByteArrayView between;
        bool plainBetween = false;
        if (!in.text(between, plainBetween) || !plainBetween)
            return false;
        if (in.endTag("c"))
            break;
        LaneCursor::Attributes inner;
        bool innerEmpty = false;
        if (in.startTag("v")) {
            if (!in.attributes(inner, innerEmpty) || !inner.isEmpty())
                return false;
            raw = {};
            plain = true;
            if (!innerEmpty && (!in.text(raw, plain) || !in.endTag("v")))
                return false;
            cell.hasValue = true;
        } else if (in.startTag("f")) {
            QByteArrayView formula;
            bool plainFormula = false;
            if (!in.attributes(inner, innerEmpty) ||
                (!innerEmpty && (!in.text(formula, plainFormula) || !plainFormula || !in.endTag("f"))))
                return false;
            cell.hasFormula = true;
        } else if (in.startTag("is")) {
            // A plain string: one <t>, blanks around it.
            QByteArrayView text;
            bool plainText = true;
            if (!in.attributes(inner, innerEmpty) || !inner.isEmpty() || innerEmpty || !in.blanks() ||
                !in.startTag("t") || !in.attributes(inner, innerEmpty))
                return false;
            for (const LaneCursor::Attribute& a : inner)
                if (a.name != "xml:space")
                    return false;
            if (!innerEmpty && (!in.text(text, plainText) || !in.endTag("t")))
                return false;
            if (!in.blanks() || !in.endTag("is"))
                return false;
            QString item;
            if (plainText)
                item = QString::fromUtf8(text);
            else
                xml.appendText(item, text);
            if (item.size() > 7 * kMaxCellText)
                item.truncate(7 * kMaxCellText);
            cell.inlineText = FinishStringItem(std::move(item));
            cell.hasInline = true;
            elements += 1;
        } else {
            return false;
        }
        elements += 1;
    }

    QString decoded;
    const AsciiView rawChars(plain ? raw : QByteArrayView());
    if (plain && rawChars.ok()) {
        cell.raw = rawChars.view();
    } else {
        if (plain)
            decoded = QString::fromUtf8(raw);
        else
            xml.appendText(decoded, raw);
        if (decoded.size() > kMaxCellText)
            decoded.truncate(kMaxCellText);
        cell.raw = decoded;
    }
    StoreCell(cell, ctx, cellRow, cellColumn, sheet);
    row = cellRow;
    column = cellColumn;
    xml.passElements(in.consumed(), elements);
    if (!tail.isEmpty() && in.consumed() == tailFrom + tail.size() &&
        cell.raw.size() <= CellTail::kRawChars) {
        CellTail& kept = ctx.tails.claim(tail);
        kept.elements = elements;
        kept.facts = cell;
        std::copy(cell.raw.utf16(), cell.raw.utf16() + cell.raw.size(), kept.raw);
        kept.facts.raw = QStringView(kept.raw, cell.raw.size());
        ctx.tails.keep(tail, 0);
    }
    return true;
}

// The cells of <sheetData>, the first one past the wanted rows ending the read.
template <typename Xml> void ReadSheetData(Xml& xml, SheetContext& ctx, SheetBuilder& sheet) {
    qint64 row = 0;
    qint64 column = 0;
    while (!xml.atEnd()) {
        if constexpr (std::is_same_v<Xml, XmlScanner>)
            while (ReadCellInLane(xml, ctx, row, column, sheet)) {
            }
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == u"row") {
            // Rows and cells without an address follow the previous one.
            const QStringView r = xml.attributes().value(QLatin1StringView("r"));
            row = r.isEmpty() ? row + 1 : ParseNonNegative(r, -1);
            if (row < 1)
                FailCorrupt();
            sheet.startRow(row);
            column = 0;
        } else if (name == u"c") {
            const auto attrs = xml.attributes();
            CellPlace(attrs.value(QLatin1StringView("r")), row, column);
            ReadCell(xml, attrs, ctx, row, column, sheet);
        } else if (name == u"sheetData") {
            continue;
        } else if (name != u"worksheet") {
            xml.skipCurrentElement();
        }
    }
}

template <typename Xml> void ReadWorksheetCells(Xml& xml, SheetContext& ctx, SheetBuilder& sheet) {
    try {
        ReadSheetData(xml, ctx, sheet);
    } catch (const PastLastRow&) {
        return; // the rest of the sheet is not wanted
    }
    CheckXml(xml);
}

void ReadWorksheet(const QByteArray& bytes, SheetContext& ctx, SheetBuilder& sheet) {
    // The scanner first, into a builder of its own; where it does not follow the part, the parser
    // reads it all again as if the scanner had never run.
    try {
        if (ParserOnlyScope::active())
            throw NotPlainXml{};
        XmlScanner xml(bytes);
        SheetBuilder scanned(sheet.lastRow());
        scanned.reserveFor(bytes.size(), 24); // <c r="A1"><v>1</v></c> and a little more
        ScanPart(xml, [&] { ReadWorksheetCells(xml, ctx, scanned); });
        sheet = std::move(scanned);
        return;
    } catch (const NotPlainXml&) {
    }
    XmlReader xml(bytes);
    ReadWorksheetCells(xml, ctx, sheet);
}

} // namespace

bool IsXlsxPackage(const ZipArchive& zip) {
    const QString part = PartOfType(ReadRelationships(zip, QString()), u"/officeDocument");
    return zip.contains(part.isEmpty() ? QStringLiteral("xl/workbook.xml") : part);
}

void ReadXlsx(const ZipArchive& zip, SheetBuilder& sheet) {
    const WorkbookInfo info = ReadWorkbookInfo(zip);
    if (info.sheetPart.isEmpty())
        return;
    const auto bytes = zip.read(info.sheetPart);
    if (!bytes)
        FailCorrupt();
    const std::vector<bool> dateStyles = ReadDateStyles(zip, info.stylesPart);
    SheetContext ctx{dateStyles, info.date1904, {}};
    ReadWorksheet(*bytes, ctx, sheet);
    QHash<qint64, QString> strings = sheet.wantedSharedStrings();
    ReadSharedStrings(zip, info.sharedStringsPart, strings, sheet);
    sheet.fillSharedStrings(strings);
}

qint64 ScanXlsxBare(const ZipArchive& zip) {
    const WorkbookInfo info = ReadWorkbookInfo(zip);
    qint64 tokens = 0;
    for (const QString& part : {info.sharedStringsPart, info.stylesPart, info.sheetPart}) {
        if (part.isEmpty())
            continue;
        if (const auto bytes = zip.read(part))
            tokens += CountTags(*bytes);
    }
    return tokens;
}

} // namespace workbook
