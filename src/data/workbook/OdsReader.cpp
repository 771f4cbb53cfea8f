#include "data/workbook/OdsReader.h"

#include "data/workbook/BytesMemo.h"
#include "data/workbook/CellText.h"
#include "data/workbook/LaneCursor.h"
#include "data/workbook/ReadFailure.h"
#include "data/workbook/SheetBuilder.h"
#include "data/workbook/XmlScanner.h"
#include "data/workbook/XmlUtils.h"
#include "data/workbook/ZipArchive.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstring>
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
    return xml.namespaceUri() == ns && xml.name() == name;
}

qint64 RepeatOf(QStringView text) {
    if (text.isEmpty())
        return 1;
    const qint64 n = ParseNonNegative(text, -1);
    if (n < 1 || n > kMaxRepeat)
        FailCorrupt();
    return n;
}

template <typename Attributes> qint64 Repeat(const Attributes& attrs, QLatin1StringView name) {
    return RepeatOf(attrs.value(kTable, name));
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
            const bool isText = xml.namespaceUri() == kText;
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
            } else if (xml.namespaceUri() == kOffice && name == u"annotation") {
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

// The namespaces a cell's rules name, in the order of kNamespaces.
enum class Ns : qint8 { Office, Table, Text, CalcExt, Other, None };
constexpr QLatin1StringView kNamespaces[] = {kOffice, kTable, kText, kCalcExt};

// What a cell's attributes say, as the cell's rules read them: an attribute the cell lacks is a
// null view, one given empty an empty one. The views last while the reader stands on the cell (a
// scanner's, until another element's attributes are asked for).
struct CellAttributes {
    QStringView repeat, style, formula;
    QStringView type, stringValue, value, dateValue, timeValue, booleanValue;
    QStringView calcextType;
};

struct CellAttributeName {
    Ns ns;
    QLatin1StringView name;
    QStringView CellAttributes::*field;
};
constexpr CellAttributeName kCellAttributes[] = {
    {Ns::Table, QLatin1StringView("number-columns-repeated"), &CellAttributes::repeat},
    {Ns::Table, QLatin1StringView("style-name"), &CellAttributes::style},
    {Ns::Table, QLatin1StringView("formula"), &CellAttributes::formula},
    {Ns::Office, QLatin1StringView("value-type"), &CellAttributes::type},
    {Ns::Office, QLatin1StringView("string-value"), &CellAttributes::stringValue},
    {Ns::Office, QLatin1StringView("value"), &CellAttributes::value},
    {Ns::Office, QLatin1StringView("date-value"), &CellAttributes::dateValue},
    {Ns::Office, QLatin1StringView("time-value"), &CellAttributes::timeValue},
    {Ns::Office, QLatin1StringView("boolean-value"), &CellAttributes::booleanValue},
    {Ns::CalcExt, QLatin1StringView("value-type"), &CellAttributes::calcextType},
};

template <typename Attributes> CellAttributes CellAttributesOf(const Attributes& attrs) {
    CellAttributes cell;
    for (const CellAttributeName& known : kCellAttributes)
        cell.*known.field = attrs.value(kNamespaces[int(known.ns)], known.name);
    return cell;
}

// The value of the cell the reader stands on, read to its end: `shown()` reads the text the cell
// shows, `skip()` passes the cell by. What the shown text decides is taken from `a` first.
template <typename Shown, typename Skip>
CellValue CellValueOf(const CellAttributes& a, Shown&& shown, Skip&& skip, RecentTexts& recent) {
    const QStringView type = a.type;
    const bool isError = a.calcextType == u"error";
    // Typed values stand in the attributes; the paragraphs only show them formatted, so they are
    // read only for texts and errors.
    const bool textShown =
        type.isEmpty() || type == u"void" || (type == u"string" && a.stringValue.isNull()) || isError;
    if (textShown) {
        const bool untyped = type.isEmpty() || type == u"void";
        const bool hasFormula = !a.formula.isEmpty();
        const QString text = shown();
        if (isError)
            return {true, {text.trimmed(), SheetCell::Kind::Error}};
        if (untyped && text.isEmpty() && hasFormula)
            return {true, {QString(), SheetCell::Kind::FormulaWithoutValue}};
        return {!untyped || !text.isEmpty(), {text}};
    }
    skip();
    if (type == u"float" || type == u"percentage" || type == u"currency")
        return {true, {recent.text(a.value, false, [&] { return NumberText(ParseXmlDouble(a.value)); })}};
    if (type == u"date")
        return {true, {recent.text(a.dateValue, true, [&] { return DateValueText(a.dateValue); })}};
    if (type == u"time")
        return {true, {SerialDateText(static_cast<double>(DurationMsec(a.timeValue)) / 86400000.0, false)}};
    if (type == u"boolean")
        return {true, {BoolText(IsXmlTrue(a.booleanValue))}};
    if (type == u"string")
        return {true, {a.stringValue.left(kMaxCellText).toString()}};
    FailCorrupt();
}

// A table cell read: how many columns it spans, whether it is formatted, and what it holds.
struct TableCell {
    qint64 columns = 1;
    bool formatted = false;
    CellValue value;
};

// Reads a plain table cell whole, in place, from where the scanner stands, with the checks the
// scanner makes on the same bytes: the cell's attributes, its paragraphs of character data, spaces,
// tabs, line breaks, spans and links. At anything else it gives up (false) having kept nothing,
// and the scanner reads the cell as it always does.
class CellLane {
public:
    bool read(XmlScanner& xml);

    bool covered() const { return covered_; }
    const CellAttributes& attributes() const { return *attributes_; }
    // The text the cell shows, its paragraphs joined by line breaks.
    QString shown() const;
    // The cell as read before, when the same bytes were: null when it is to be worked out from
    // the above, and then given to remember().
    const TableCell* known() const { return known_ ? &tag_->cell : nullptr; }
    void remember(const TableCell& cell) {
        tag_->cell = cell;
        tag_->hasCell = true;
    }
    // Moves the scanner past the cell.
    void pass(XmlScanner& xml) const { xml.passElements(consumed_, elements_); }

private:
    // Few elements deep and few in all, so a cell read in the lane is a short step between the
    // scanner's stop checks.
    static constexpr int kMaxNesting = 5;
    static constexpr int kMaxElements = 64;

    struct Resolved {
        Ns ns = Ns::None;
        QByteArrayView uri;
        QByteArrayView local;
    };
    struct Piece {
        qsizetype from = 0; // in the bytes, or with `decoded` in decoded_
        qsizetype size = 0;
        qint64 blanks = 0; // text:s: that many spaces instead
        bool decoded = false;
    };

    // A cell's start tag, '<' to '>', read before.
    struct StartTag {
        QByteArrayView name;
        bool empty = false;
        bool covered = false;
        CellAttributes attributes; // in `values`
        QString values;
        // What followed the tag to the cell's end when last read, and the cell it made.
        QByteArrayView content;
        int elements = 0;
        bool hasCell = false;
        TableCell cell;
    };

    // The cell's start tag, from where `in` stands.
    StartTag* startTag(XmlScanner& xml, LaneCursor& in);
    bool resolve(XmlScanner& xml, QByteArrayView qualified, Resolved& out);
    bool resolveAll(XmlScanner& xml, const LaneCursor::Attributes& attrs);
    bool addText(XmlScanner& xml, QByteArrayView raw, bool plain);
    void addChar(char16_t c) {
        pieces_.append({decoded_.size(), 1, 0, true});
        decoded_.append(QChar(c));
    }

    struct Prefix {
        QByteArrayView prefix;
        QByteArrayView uri;
        Ns ns;
    };
    // The prefixes met while the scanner's scope stays the same.
    QVarLengthArray<Prefix, 8> prefixes_;
    quint64 prefixesFor_ = ~quint64(0);

    QByteArrayView bytes_;
    QVarLengthArray<Resolved, LaneCursor::Attributes::kMax> resolved_;
    BytesMemo<StartTag> tags_{8};
    StartTag* tag_ = nullptr;
    bool known_ = false;
    bool covered_ = false;
    const CellAttributes* attributes_ = nullptr;
    QVarLengthArray<Piece, 8> pieces_;
    QString decoded_;
    qsizetype consumed_ = 0;
    int elements_ = 0;
};

bool CellLane::resolve(XmlScanner& xml, QByteArrayView qualified, Resolved& out) {
    const qsizetype colon = FindByte(qualified, ':');
    if (colon < 0) {
        out = {Ns::None, {}, qualified};
        return true;
    }
    const QByteArrayView prefix = qualified.first(colon);
    out.local = qualified.sliced(colon + 1);
    if (prefixesFor_ != xml.scopeChanges()) {
        prefixesFor_ = xml.scopeChanges();
        prefixes_.clear();
    }
    for (const Prefix& p : prefixes_) {
        if (SameBytes(p.prefix, prefix)) {
            out.ns = p.ns;
            out.uri = p.uri;
            return true;
        }
    }
    try {
        out.uri = xml.namespaceOf(prefix);
    } catch (const NotPlainXml&) {
        return false; // the scanner refuses it where it meets it
    }
    out.ns = Ns::Other;
    for (int k = 0; k < int(std::size(kNamespaces)); ++k)
        if (SameBytes(out.uri, QByteArrayView(kNamespaces[k].data(), kNamespaces[k].size())))
            out.ns = Ns(k);
    if (prefixes_.size() < 16)
        prefixes_.append({prefix, out.uri, out.ns});
    return true;
}

// Resolves the attributes' prefixes into resolved_; false where two name the same attribute.
bool CellLane::resolveAll(XmlScanner& xml, const LaneCursor::Attributes& attrs) {
    resolved_.clear();
    for (const LaneCursor::Attribute& a : attrs) {
        Resolved r;
        if (!resolve(xml, a.name, r))
            return false;
        for (const Resolved& before : resolved_)
            if (r.ns != Ns::None && before.ns != Ns::None && SameBytes(before.local, r.local) &&
                SameBytes(before.uri, r.uri))
                return false;
        resolved_.append(r);
    }
    return true;
}

bool CellLane::addText(XmlScanner& xml, QByteArrayView raw, bool plain) {
    if (raw.isEmpty())
        return true;
    if (plain) {
        pieces_.append({raw.data() - bytes_.data(), raw.size(), 0, false});
        return true;
    }
    // References are checked as they are met, whether or not the text is wanted.
    const qsizetype from = decoded_.size();
    try {
        xml.appendText(decoded_, raw);
    } catch (const NotPlainXml&) {
        return false;
    }
    pieces_.append({from, decoded_.size() - from, 0, true});
    return true;
}

CellLane::StartTag* CellLane::startTag(XmlScanner& xml, LaneCursor& in) {
    // A table's cells repeat a few start tags over and over. The first '>' ends a tag but for one
    // with a '>' in a value, which is never kept.
    const qsizetype from = in.consumed();
    const qsizetype close = FindByte(bytes_, '>', from);
    if (close < 0)
        return nullptr;
    const QByteArrayView bytes = bytes_.sliced(from, close + 1 - from);
    if (StartTag* known = tags_.find(bytes, xml.scopeChanges())) {
        in.advance(bytes.size());
        return known;
    }
    StartTag& tag = tags_.claim(bytes);
    tag.hasCell = false;
    LaneCursor::Attributes attrs;
    Resolved element;
    if (!in.startTag(LaneCursor::Names::Prefixed, tag.name) ||
        !in.attributes(attrs, tag.empty, LaneCursor::Names::Prefixed) || !resolve(xml, tag.name, element) ||
        element.ns != Ns::Table || !resolveAll(xml, attrs))
        return nullptr;
    tag.covered = SameBytes(element.local, "covered-table-cell");
    if (!tag.covered && !SameBytes(element.local, "table-cell"))
        return nullptr;

    // The values the cell's rules read, as text: offsets first, views once all are in.
    struct Taken {
        QStringView CellAttributes::*field;
        qsizetype from, size;
    };
    QVarLengthArray<Taken, LaneCursor::Attributes::kMax> taken;
    tag.values.resize(0);
    tag.values.append(QLatin1Char(' ')); // never empty, so an empty value is no null view
    for (qsizetype k = 0; k < attrs.size(); ++k) {
        const Resolved& r = resolved_[k];
        if (r.ns == Ns::None || r.ns == Ns::Other)
            continue;
        for (const CellAttributeName& known : kCellAttributes) {
            if (known.ns == r.ns &&
                SameBytes(r.local, QByteArrayView(known.name.data(), known.name.size()))) {
                const QByteArrayView value = attrs.begin()[k].value;
                const qsizetype at = tag.values.size();
                AppendUtf8(tag.values, value);
                taken.append({known.field, at, tag.values.size() - at});
                break;
            }
        }
    }
    tag.attributes = {};
    for (const Taken& t : taken)
        tag.attributes.*t.field = QStringView(tag.values).sliced(t.from, t.size);
    if (in.consumed() == close + 1)
        tags_.keep(bytes, xml.scopeChanges());
    return &tag;
}

bool CellLane::read(XmlScanner& xml) {
    bytes_ = xml.rest();
    if (bytes_.isEmpty() || xml.depth() + kMaxNesting > kMaxXmlDepth)
        return false;
    LaneCursor in(bytes_);
    if (!in.blanks())
        return false;
    StartTag* cell = startTag(xml, in);
    if (cell == nullptr)
        return false;
    tag_ = cell;
    covered_ = cell->covered;
    attributes_ = &cell->attributes;
    // Most cells repeat one read before whole, tag and content: a number of the same value.
    const qsizetype contentFrom = in.consumed();
    const QByteArrayView before = cell->content;
    known_ = cell->hasCell && before.size() <= bytes_.size() - contentFrom &&
             std::memcmp(before.data(), bytes_.data() + contentFrom, size_t(before.size())) == 0;
    if (known_) {
        consumed_ = contentFrom + before.size();
        elements_ = cell->elements;
        return true;
    }
    cell->hasCell = false;

    LaneCursor::Attributes attrs;
    QByteArrayView name = cell->name;
    Resolved element;
    bool empty = cell->empty;

    pieces_.clear();
    decoded_.resize(0);
    elements_ = 1;
    QVarLengthArray<QByteArrayView, kMaxNesting> open;
    if (!empty)
        open.append(name);
    int paragraphs = 0;
    while (!open.isEmpty()) {
        QByteArrayView raw;
        bool plain = false;
        if (!in.text(raw, plain))
            return false;
        if (open.size() > 1) {
            if (!addText(xml, raw, plain))
                return false;
        } else if (!plain) {
            return false; // between paragraphs: nothing a reader keeps
        }
        if (in.endTag(open.back())) {
            open.pop_back();
            continue;
        }
        if (!in.startTag(LaneCursor::Names::Prefixed, name) ||
            !in.attributes(attrs, empty, LaneCursor::Names::Prefixed) || !resolve(xml, name, element) ||
            element.ns != Ns::Text || !resolveAll(xml, attrs) || ++elements_ > kMaxElements)
            return false;
        const QByteArrayView local = element.local;
        if (open.size() == 1) {
            if (!SameBytes(local, "p") && !SameBytes(local, "h"))
                return false;
            if (paragraphs++ > 0)
                addChar(u'\n');
        } else if (SameBytes(local, "s") || SameBytes(local, "tab") || SameBytes(local, "line-break")) {
            if (!empty)
                return false;
            if (local.size() == 1) {
                QString count;
                for (qsizetype k = 0; k < attrs.size(); ++k)
                    if (resolved_[k].ns == Ns::Text && SameBytes(resolved_[k].local, "c"))
                        count = QString::fromUtf8(attrs.begin()[k].value);
                pieces_.append({0, 0, ParseNonNegative(count, 1), false});
            } else {
                addChar(local.size() == 3 ? u'\t' : u'\n');
            }
        } else if (!SameBytes(local, "span") && !SameBytes(local, "a")) {
            return false;
        }
        if (!empty) {
            if (open.size() == kMaxNesting)
                return false;
            open.append(name);
        }
    }
    consumed_ = in.consumed();
    cell->content = bytes_.sliced(contentFrom, consumed_ - contentFrom);
    cell->elements = elements_;
    return true;
}

QString CellLane::shown() const {
    QString text;
    for (const Piece& p : pieces_) {
        if (p.blanks > 0) {
            AppendBlanks(text, p.blanks);
        } else if (text.size() < kMaxCellText) {
            if (p.decoded)
                text.append(QStringView(decoded_).sliced(p.from, p.size));
            else
                AppendUtf8(text, bytes_.sliced(p.from, p.size));
            if (text.size() > kMaxCellText)
                text.truncate(kMaxCellText);
        }
    }
    return text;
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
    // bytes and leaves any other to the scanner, having kept nothing of it.
    bool readCellInLane(XmlScanner& xml, qint64 rows, qint64& column) {
        if (!lane_.read(xml))
            return false;
        const TableCell* known = lane_.known();
        const TableCell cell =
            known ? *known
                  : cellOf(
                        lane_.attributes(), lane_.covered(), [&] { return lane_.shown(); }, [] {});
        if (!known)
            lane_.remember(cell);
        lane_.pass(xml);
        putCell(cell, rows, column);
        return true;
    }

    // Reads the cell the reader stands on, to its end.
    template <typename Xml> TableCell readCell(Xml& xml, bool covered) {
        const auto& attrs = xml.attributes(); // the parser's are a value: kept while the views are
        return cellOf(
            CellAttributesOf(attrs), covered, [&] { return ReadCellText(xml); },
            [&] { xml.skipCurrentElement(); });
    }

    template <typename Shown, typename Skip>
    TableCell cellOf(const CellAttributes& a, bool covered, Shown&& shown, Skip&& skip) {
        TableCell cell;
        cell.columns = RepeatOf(a.repeat);
        cell.formatted = covered || (!a.style.isEmpty() && a.style != u"Default");
        if (covered)
            skip();
        else
            cell.value = CellValueOf(a, shown, skip, recentTexts_);
        return cell;
    }

    void putCell(const TableCell& cell, qint64 rows, qint64& column) {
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
    CellLane lane_;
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
            scanned.reserveFor(content.size(), 40); // a cell of a number and its style at the least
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
