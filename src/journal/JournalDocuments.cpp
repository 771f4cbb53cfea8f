#include "journal/JournalDocuments.h"

#include "data/AtomicFile.h"
#include "data/SharedSchoolData.h"
#include "journal/PrintedState.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSet>
#include <QTextDocument>

#include <zip.h>

#include <algorithm>

namespace JournalTexts {

QString RegisterTitle() {
    return QStringLiteral("Реєстр виданих додатків до документів про освіту");
}

QString SpoiledActTitle() {
    return QStringLiteral("Акт списання зіпсованих бланків додатків");
}

QStringList RegisterHeader() {
    return {QStringLiteral("Реєстр. №"), QStringLiteral("Прізвище, ім'я, по батькові"),
            QStringLiteral("Серія та номер"), QStringLiteral("Дата видачі")};
}

QStringList SpoiledHeader() {
    return {QStringLiteral("Дата"), QStringLiteral("Випускник"), QStringLiteral("Сторона"),
            QStringLiteral("Серія та номер"), QStringLiteral("Примітка")};
}

} // namespace JournalTexts

namespace {

QString DateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The leading digits' value, or -1.
qint64 LeadingNumber(const QString& text, qsizetype* digits) {
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && n < 18 && t.at(n).isDigit())
        ++n;
    *digits = n;
    return n == 0 ? -1 : t.left(n).toLongLong();
}

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString TableHtml(const QString& title, const QString& school, const QString& year, const QStringList& header,
                  const std::vector<bool>& wraps, const std::vector<QStringList>& rows,
                  const QStringList& signatures = {}) {
    // Only free text (a note) wraps: a date, a number or a name stays whole on its line.
    const auto cellStyle = [&](qsizetype c) {
        return wraps.at(size_t(c)) ? QString() : QStringLiteral(" style=\"white-space:nowrap\"");
    };
    QString html = QStringLiteral("<html><body style=\"font-family:'Times New Roman'; font-size:11pt\">");
    html += QStringLiteral("<p align=\"center\" style=\"font-size:13pt\"><b>%1</b></p>").arg(Escaped(title));
    if (!school.isEmpty())
        html += QStringLiteral("<p align=\"center\">%1</p>").arg(Escaped(school));
    html += QStringLiteral("<p align=\"center\">%1 рік випуску</p>").arg(Escaped(year));
    html +=
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"><thead><tr>");
    for (qsizetype c = 0; c < header.size(); ++c)
        html += QStringLiteral("<th%1>%2</th>").arg(cellStyle(c), Escaped(header.at(c)));
    html += QStringLiteral("</tr></thead>");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < row.size(); ++c)
            html += QStringLiteral("<td%1>%2</td>").arg(cellStyle(c), Escaped(row.at(c)));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p>Усього: %1</p>").arg(rows.size());
    for (const QString& line : signatures)
        html += QStringLiteral("<p style=\"margin-top:18pt\">%1: ______________________________</p>")
                    .arg(Escaped(line));
    html += QStringLiteral("</body></html>");
    return html;
}

bool WritePdf(const QString& path, const QString& html, const QString& title, QString* error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Марвута 2023"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(300);
        // Laid out on the writer itself at the page's own size: print() would otherwise add margins of
        // its own inside ours.
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer);
        doc.setHtml(html);
        doc.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        doc.print(&writer);
    }
    buffer.close();
    if (buffer.data().isEmpty()) {
        if (error)
            *error = QStringLiteral("PDF не створено");
        return false;
    }
    return WriteFileAtomically(path, buffer.data(), error);
}

// A zip archive built in memory from named parts.
class ZipWriter {
public:
    ZipWriter() {
        zip_error_t err;
        zip_error_init(&err);
        source_ = zip_source_buffer_create(nullptr, 0, 0, &err);
        if (source_)
            archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &err);
        if (source_ && !archive_) {
            zip_source_free(source_);
            source_ = nullptr;
        }
        if (source_)
            zip_source_keep(source_);
        zip_error_fini(&err);
    }
    ~ZipWriter() {
        if (archive_)
            zip_discard(archive_);
        if (source_)
            zip_source_free(source_);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool add(const char* name, const QByteArray& bytes) {
        parts_.push_back(bytes); // libzip reads the data when the archive is closed
        zip_source_t* part = archive_ ? zip_source_buffer(archive_, parts_.back().constData(),
                                                          zip_uint64_t(parts_.back().size()), 0)
                                      : nullptr;
        if (!part)
            return false;
        if (zip_file_add(archive_, name, part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            return false;
        }
        return true;
    }

    // The archive's bytes; empty on failure.
    QByteArray finish() {
        if (!archive_ || zip_close(archive_) != 0)
            return {};
        archive_ = nullptr;
        zip_stat_t st;
        QByteArray bytes;
        if (zip_source_stat(source_, &st) != 0 || zip_source_open(source_) != 0)
            return {};
        bytes.resize(qsizetype(st.size));
        const zip_int64_t read = zip_source_read(source_, bytes.data(), st.size);
        zip_source_close(source_);
        return read == zip_int64_t(st.size) ? bytes : QByteArray();
    }

private:
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
    std::vector<QByteArray> parts_;
};

QString ColumnName(int column) {
    return QString(QChar(u'A' + column));
}

QString InlineCell(int row, int column, const QString& text, int style = 0) {
    return QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"%3><is><t xml:space=\"preserve\">%4</t></is></c>")
        .arg(ColumnName(column))
        .arg(row)
        .arg(style ? QStringLiteral(" s=\"%1\"").arg(style) : QString())
        .arg(text.toHtmlEscaped());
}

} // namespace

bool RegNumLess(const QString& a, const QString& b) {
    qsizetype da = 0, db = 0;
    const qint64 na = LeadingNumber(a, &da);
    const qint64 nb = LeadingNumber(b, &db);
    if (na >= 0 && nb >= 0 && na != nb)
        return na < nb;
    if ((na >= 0) != (nb >= 0))
        return na >= 0; // numbered ones first
    const int byText = a.trimmed().mid(da).localeAwareCompare(b.trimmed().mid(db));
    return byText != 0 ? byText < 0 : a < b;
}

std::vector<RegisterRow> RegisterRows(const std::vector<JournalEntry>& entries) {
    QSet<QString> spoiled;
    for (const JournalEntry& e : entries)
        if (e.kind == JournalEntry::Kind::Spoiled)
            spoiled.insert(e.spoils);
    QHash<QString, size_t> rowOf;
    std::vector<RegisterRow> rows;
    for (const JournalEntry& e : entries) {
        if (!e.countsAsPrinted() || spoiled.contains(e.id))
            continue;
        const QString key = GraduateKey(e);
        const RegisterRow row{e.RegNum.trimmed(), e.FIO.simplified(),
                              JournalTexts::SeriaNumber(e.Seria, e.Number), e.issueDate};
        if (const auto it = rowOf.constFind(key); it != rowOf.constEnd())
            rows[*it] = row; // the latest print tells the date of issue
        else {
            rowOf.insert(key, rows.size());
            rows.push_back(row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const RegisterRow& x, const RegisterRow& y) {
        return RegNumLess(x.RegNum, y.RegNum);
    });
    return rows;
}

std::vector<SpoiledRow> SpoiledRows(const std::vector<JournalEntry>& entries) {
    std::vector<SpoiledRow> rows;
    for (const JournalEntry& e : entries)
        if (e.kind == JournalEntry::Kind::Spoiled)
            rows.push_back({e.when.toLocalTime().date(), e.FIO.simplified(), e.face,
                            JournalTexts::SeriaNumber(e.Seria, e.Number), e.note});
    return rows;
}

QString SchoolNameForDocuments(const SharedSchoolData& shared) {
    const QString nine = shared.FSchoolName_9.FullName();
    return nine.isEmpty() ? shared.FSchoolName_11.FullName() : nine;
}

bool WriteRegisterPdf(const QString& path, const std::vector<RegisterRow>& rows, const QString& school,
                      const QString& year, QString* error) {
    std::vector<QStringList> cells;
    for (const RegisterRow& r : rows)
        cells.push_back({r.RegNum, r.FIO, r.SeriaNumber, DateText(r.issueDate)});
    return WritePdf(path,
                    TableHtml(JournalTexts::RegisterTitle(), school, year, JournalTexts::RegisterHeader(),
                              {false, false, false, false}, cells),
                    JournalTexts::RegisterTitle(), error);
}

bool WriteSpoiledActPdf(const QString& path, const std::vector<SpoiledRow>& rows, const QString& school,
                        const QString& year, QString* error) {
    std::vector<QStringList> cells;
    for (const SpoiledRow& r : rows)
        cells.push_back({DateText(r.date), r.FIO, JournalTexts::Face(r.face), r.SeriaNumber, r.note});
    return WritePdf(path,
                    TableHtml(JournalTexts::SpoiledActTitle(), school, year, JournalTexts::SpoiledHeader(),
                              {false, false, false, false, true}, cells,
                              {QStringLiteral("Голова комісії"), QStringLiteral("Члени комісії"),
                               QStringLiteral("Члени комісії")}),
                    JournalTexts::SpoiledActTitle(), error);
}

bool WriteRegisterWorkbook(const QString& path, const std::vector<RegisterRow>& rows, const QString& school,
                           QString* error) {
    QString sheet = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<cols><col min=\"1\" max=\"1\" width=\"12\" customWidth=\"1\"/><col min=\"2\" max=\"2\" "
        "width=\"40\" "
        "customWidth=\"1\"/><col min=\"3\" max=\"4\" width=\"16\" customWidth=\"1\"/></cols><sheetData>");
    sheet += QStringLiteral("<row r=\"1\">%1</row>")
                 .arg(InlineCell(1, 0,
                                 JournalTexts::RegisterTitle() +
                                     (school.isEmpty() ? QString() : QStringLiteral(" — ") + school),
                                 1));
    QString header;
    const QStringList names = JournalTexts::RegisterHeader();
    for (int c = 0; c < names.size(); ++c)
        header += InlineCell(2, c, names.at(c), 1);
    sheet += QStringLiteral("<row r=\"2\">%1</row>").arg(header);
    int r = 3;
    for (const RegisterRow& row : rows) {
        const QStringList cells{row.RegNum, row.FIO, row.SeriaNumber, DateText(row.issueDate)};
        QString line;
        for (int c = 0; c < cells.size(); ++c)
            if (!cells.at(c).isEmpty())
                line += InlineCell(r, c, cells.at(c));
        sheet += QStringLiteral("<row r=\"%1\">%2</row>").arg(r).arg(line);
        ++r;
    }
    sheet += QStringLiteral("</sheetData></worksheet>");

    ZipWriter zip;
    const bool added =
        zip.add("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                "</Types>") &&
        zip.add("_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"xl/workbook.xml\"/></Relationships>") &&
        zip.add("xl/workbook.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"Реєстр\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>") &&
        zip.add("xl/_rels/workbook.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/></Relationships>") &&
        zip.add(
            "xl/styles.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Times New Roman\"/></font>"
            "<font><b/><sz val=\"11\"/><name val=\"Times New Roman\"/></font></fonts>"
            "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
            "borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
            "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
            "applyFont=\"1\"/></cellXfs>"
            "</styleSheet>") &&
        zip.add("xl/worksheets/sheet1.xml", sheet.toUtf8());
    const QByteArray bytes = added ? zip.finish() : QByteArray();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("не вдалося скласти книгу .xlsx");
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}
