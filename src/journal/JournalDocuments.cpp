#include "journal/JournalDocuments.h"

#include "data/AtomicFile.h"
#include "data/SharedSchoolData.h"
#include "journal/PrintedState.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <zip.h>

#include <algorithm>
#include <array>

namespace JournalTexts {

QString RegisterTitle() {
    return QStringLiteral("Реєстр виданих додатків до документів про освіту");
}

QString SpoiledActTitle() {
    return QStringLiteral("Акт списання зіпсованих бланків додатків");
}

QStringList RegisterHeader() {
    return {QStringLiteral("№ з/п"),
            QStringLiteral("Реєстр. №"),
            QStringLiteral("Прізвище, ім'я, по батькові"),
            QStringLiteral("Серія і номер документа"),
            QStringLiteral("Дата видачі"),
            QStringLiteral("Підпис одержувача"),
            QStringLiteral("Примітка")};
}

QStringList SpoiledHeader() {
    return {QStringLiteral("№ з/п"),     QStringLiteral("Тип бланка"), QStringLiteral("Серія і номер"),
            QStringLiteral("Випускник"), QStringLiteral("Дата"),       QStringLiteral("Причина")};
}

QString SectionTitle(const std::optional<TClassMode>& mode) {
    if (!mode)
        return QStringLiteral("Клас у журналі не записано");
    return *mode == cm9 ? QStringLiteral("9 клас — додатки до свідоцтва про базову середню освіту")
                        : QStringLiteral("11 клас — додатки до атестата про повну загальну середню освіту");
}

QString BlankType(const std::optional<TClassMode>& mode) {
    if (!mode)
        return QStringLiteral("бланк додатка до документа про освіту");
    if (*mode == cm9)
        return QStringLiteral("бланк додатка до свідоцтва про базову середню освіту");
    return *mode == cm11_Old
               ? QStringLiteral(
                     "бланк додатка до атестата про повну загальну середню освіту (зразка до 2013 р.)")
               : QStringLiteral("бланк додатка до атестата про повну загальну середню освіту");
}

QString HalfPrintedTitle() {
    return QStringLiteral("Надруковано лише одну сторону (не видано)");
}

QString BlankCount(int n) {
    return QStringLiteral("%1 (%2) %3")
        .arg(n)
        .arg(NumberInWords(n))
        .arg(PluralForm(n, QStringLiteral("бланк"), QStringLiteral("бланки"), QStringLiteral("бланків")));
}

} // namespace JournalTexts

QString PluralForm(qint64 n, const QString& one, const QString& few, const QString& many) {
    const qint64 last2 = std::abs(n) % 100;
    const qint64 last = last2 % 10;
    if (last2 >= 11 && last2 <= 14)
        return many;
    if (last == 1)
        return one;
    return last >= 2 && last <= 4 ? few : many;
}

namespace {

// Below a thousand, nothing for 0.
QStringList Triad(int n, bool feminine) {
    static const std::array<const char*, 10> units{"",      "один",  "два", "три",   "чотири",
                                                   "п'ять", "шість", "сім", "вісім", "дев'ять"};
    static const std::array<const char*, 10> teens{
        "десять",      "одинадцять",  "дванадцять", "тринадцять",   "чотирнадцять",
        "п'ятнадцять", "шістнадцять", "сімнадцять", "вісімнадцять", "дев'ятнадцять"};
    static const std::array<const char*, 10> tens{"",           "",          "двадцять",  "тридцять",
                                                  "сорок",      "п'ятдесят", "шістдесят", "сімдесят",
                                                  "вісімдесят", "дев'яносто"};
    static const std::array<const char*, 10> hundreds{
        "", "сто", "двісті", "триста", "чотириста", "п'ятсот", "шістсот", "сімсот", "вісімсот", "дев'ятсот"};
    QStringList words;
    if (n / 100)
        words << QString::fromUtf8(hundreds[size_t(n / 100)]);
    const int rest = n % 100;
    if (rest >= 10 && rest < 20) {
        words << QString::fromUtf8(teens[size_t(rest - 10)]);
        return words;
    }
    if (rest / 10)
        words << QString::fromUtf8(tens[size_t(rest / 10)]);
    const int unit = rest % 10;
    if (unit == 1 && feminine)
        words << QStringLiteral("одна");
    else if (unit == 2 && feminine)
        words << QStringLiteral("дві");
    else if (unit)
        words << QString::fromUtf8(units[size_t(unit)]);
    return words;
}

} // namespace

QString NumberInWords(qint64 n, bool feminine) {
    if (n == 0)
        return QStringLiteral("нуль");
    if (n < 0 || n > 999'999'999)
        return QString::number(n);
    QStringList words;
    const int millions = int(n / 1'000'000);
    const int thousands = int(n / 1000 % 1000);
    const int rest = int(n % 1000);
    if (millions)
        words << Triad(millions, false)
              << PluralForm(millions, QStringLiteral("мільйон"), QStringLiteral("мільйони"),
                            QStringLiteral("мільйонів"));
    if (thousands)
        words << Triad(thousands, true)
              << PluralForm(thousands, QStringLiteral("тисяча"), QStringLiteral("тисячі"),
                            QStringLiteral("тисяч"));
    words << Triad(rest, feminine);
    return words.join(QLatin1Char(' '));
}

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

QString FacesText(bool spread, bool back) {
    if (spread && back)
        return QStringLiteral("обидві сторони");
    if (spread || back)
        return QStringLiteral("лише ") + JournalTexts::Face(spread ? bsSpread : bsBack);
    return QStringLiteral("жодної сторони");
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

int RegisterBook::issued() const {
    int n = 0;
    for (const RegisterSection& s : sections)
        n += int(s.rows.size());
    return n;
}

RegisterBook RegisterOf(const std::vector<JournalEntry>& entries) {
    const std::vector<int> off = WriteOffs(entries);
    struct Sheet {
        RegisterRow row;
        bool spread = false;
        bool back = false;
    };
    QHash<QString, size_t> sheetOf;
    std::vector<Sheet> sheets;
    for (size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        if (!e.countsAsPrinted() || off[i] >= 0)
            continue;
        const QString key = GraduateKey(e);
        auto it = sheetOf.constFind(key);
        if (it == sheetOf.constEnd()) {
            it = sheetOf.insert(key, sheets.size());
            sheets.emplace_back();
        }
        Sheet& sheet = sheets[*it];
        // The latest print tells the date of issue and the class.
        sheet.row.RegNum = e.RegNum.trimmed();
        sheet.row.FIO = e.FIO.simplified();
        sheet.row.SeriaNumber = JournalTexts::SeriaNumber(e.Seria, e.Number);
        sheet.row.issueDate = e.issueDate;
        if (e.mode)
            sheet.row.mode = e.mode;
        (e.face == bsBack ? sheet.back : sheet.spread) = true;
    }
    const auto byRegNum = [](const RegisterRow& x, const RegisterRow& y) {
        return RegNumLess(x.RegNum, y.RegNum);
    };
    RegisterBook book;
    const std::optional<TClassMode> order[] = {cm9, cm11, std::nullopt};
    for (const std::optional<TClassMode>& mode : order) {
        RegisterSection section{JournalTexts::SectionTitle(mode), {}};
        for (const Sheet& s : sheets) {
            const bool same = mode ? s.row.mode && (*mode == cm9) == (*s.row.mode == cm9) : !s.row.mode;
            if (same && s.spread && s.back)
                section.rows.push_back(s.row);
        }
        std::stable_sort(section.rows.begin(), section.rows.end(), byRegNum);
        if (!section.rows.empty())
            book.sections.push_back(std::move(section));
    }
    int number = 0;
    for (RegisterSection& s : book.sections)
        for (RegisterRow& r : s.rows)
            r.number = ++number;
    for (const Sheet& s : sheets)
        if (s.spread != s.back) {
            RegisterRow row = s.row;
            row.note = QStringLiteral("надруковано ") + FacesText(s.spread, s.back);
            book.halfPrinted.push_back(row);
        }
    std::stable_sort(book.halfPrinted.begin(), book.halfPrinted.end(), byRegNum);
    return book;
}

std::vector<SpoiledRow> SpoiledRows(const std::vector<JournalEntry>& entries) {
    const std::vector<int> off = WriteOffs(entries);
    // What each mark wrote off: a mark that wrote off nothing is no sheet of its own.
    QHash<int, std::pair<bool, bool>> faces;
    for (size_t i = 0; i < entries.size(); ++i)
        if (off[i] >= 0) {
            auto& f = faces[off[i]];
            (entries[i].face == bsBack ? f.second : f.first) = true;
        }
    std::vector<SpoiledRow> rows;
    for (int i = 0; i < int(entries.size()); ++i) {
        const JournalEntry& e = entries[size_t(i)];
        const auto it = faces.constFind(i);
        if (e.kind != JournalEntry::Kind::Spoiled || it == faces.constEnd())
            continue;
        std::optional<TClassMode> mode;
        for (size_t p = 0; p < entries.size(); ++p)
            if (off[p] == i && entries[p].mode)
                mode = entries[p].mode;
        rows.push_back({e.when.toLocalTime().date(), e.FIO.simplified(), e.RegNum.trimmed(),
                        JournalTexts::SeriaNumber(e.Seria, e.Number), mode, FacesText(it->first, it->second),
                        e.note});
    }
    return rows;
}

QString SchoolNameForDocuments(const SharedSchoolData& shared) {
    const QString nine = shared.FSchoolName_9.FullName();
    return nine.isEmpty() ? shared.FSchoolName_11.FullName() : nine;
}

QStringList SplitNames(const QString& typed) {
    QStringList names;
    for (const QString& name : typed.split(QLatin1Char(',')))
        if (!name.simplified().isEmpty())
            names << name.simplified();
    return names;
}

DocumentHeading HeadingOf(const SharedSchoolData& shared, const QString& year) {
    return {SchoolNameForDocuments(shared), year, shared.Director.simplified()};
}

namespace {

// Text documents of the journal in one style: Times New Roman 11 pt, tables ruled.
class Html {
public:
    Html() { html_ = QStringLiteral("<html><body style=\"font-family:'Times New Roman'; font-size:11pt\">"); }
    Html& p(const QString& text, const char* align = "left", const QString& style = {}) {
        html_ += QStringLiteral("<p align=\"%1\" style=\"%2\">%3</p>").arg(QLatin1String(align), style, text);
        return *this;
    }
    Html& raw(const QString& text) {
        html_ += text;
        return *this;
    }
    // A ruled table; `widths` in per cent; only the columns marked in `wraps` break their text.
    // `padding` in pixels of the page: a row to be signed in wants room for a hand.
    Html& table(const QStringList& header, const std::vector<int>& widths, const std::vector<bool>& wraps,
                const std::vector<QStringList>& rows, int padding = 3) {
        html_ += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"%1\" width=\"100%\" "
                                "style=\"border-collapse:collapse; border-color:#000\"><thead><tr>")
                     .arg(padding);
        for (qsizetype c = 0; c < header.size(); ++c)
            html_ += QStringLiteral("<th width=\"%1%\" style=\"font-size:10pt\">%2</th>")
                         .arg(widths.at(size_t(c)))
                         .arg(Escaped(header.at(c)));
        html_ += QStringLiteral("</tr></thead>");
        for (const QStringList& row : rows) {
            html_ += QStringLiteral("<tr>");
            for (qsizetype c = 0; c < row.size(); ++c)
                html_ += QStringLiteral("<td%1>%2</td>")
                             .arg(wraps.at(size_t(c)) ? QString()
                                                      : QStringLiteral(" style=\"white-space:nowrap\""),
                                  Escaped(row.at(c)));
            html_ += QStringLiteral("</tr>");
        }
        html_ += QStringLiteral("</table>");
        return *this;
    }
    // "Посада ______ Ім'я", the name printed under the line when there is none.
    Html& signature(const QString& role, const QString& name) {
        html_ +=
            // A table takes no margin: an empty line before it leaves room for the hand.
            QStringLiteral(
                "<p style=\"font-size:8pt\">&nbsp;</p><table width=\"100%\"><tr><td width=\"38%\">%1</td>"
                "<td width=\"27%\">____________________</td><td>%2</td></tr></table>")
                .arg(Escaped(role), name.isEmpty()
                                        ? QStringLiteral("____________________ (прізвище, ініціали)")
                                        : Escaped(name));
        return *this;
    }
    // The title, the school and the year, centred.
    Html& heading(const QString& title, const DocumentHeading& heading) {
        p(QStringLiteral("<b>%1</b>").arg(Escaped(title)), "center", QStringLiteral("font-size:13pt"));
        if (!heading.school.isEmpty())
            p(Escaped(heading.school), "center");
        return p(QStringLiteral("%1 рік випуску").arg(Escaped(heading.year)), "center");
    }
    QString text() const { return html_ + QStringLiteral("</body></html>"); }

private:
    QString html_;
};

// The document laid out on A4 with 20 mm on the left for binding, each page numbered at its foot.
bool WritePdf(const QString& path, const QString& html, const QString& title, QString* error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Марвута 2023"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 15, 10, 12), QPageLayout::Millimeter));
        writer.setResolution(300);
        const QRect paint = writer.pageLayout().paintRectPixels(writer.resolution());
        const int foot = writer.resolution() * 8 / 25; // 8 mm under the text for the page number
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer);
        doc.setHtml(html);
        doc.setPageSize(QSizeF(paint.width(), paint.height() - foot));
        const int pages = doc.pageCount();
        QPainter painter(&writer);
        QFont small(QStringLiteral("Times New Roman"));
        small.setPointSizeF(9);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            const QRectF view(0, page * doc.pageSize().height(), doc.pageSize().width(),
                              doc.pageSize().height());
            painter.save();
            // The layout draws a cell whole even where it crosses the page's end: what lies beyond
            // belongs to the next page, and the page number's band stays clear.
            painter.setClipRect(QRectF(0, 0, view.width(), view.height()));
            painter.translate(0, -view.top());
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = view;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            doc.documentLayout()->draw(&painter, ctx);
            painter.restore();
            painter.setFont(small);
            painter.drawText(QRect(0, paint.height() - foot, paint.width(), foot),
                             Qt::AlignCenter | Qt::AlignBottom,
                             QStringLiteral("Сторінка %1 з %2").arg(page + 1).arg(pages));
        }
    }
    buffer.close();
    if (buffer.data().isEmpty()) {
        if (error)
            *error = QStringLiteral("PDF не створено");
        return false;
    }
    return WriteFileAtomically(path, buffer.data(), error);
}

} // namespace

bool WriteRegisterPdf(const QString& path, const RegisterBook& book, const DocumentHeading& heading,
                      QString* error) {
    Html html;
    html.heading(JournalTexts::RegisterTitle(), heading);
    const std::vector<int> widths{6, 9, 29, 15, 11, 14, 16};
    const std::vector<bool> wraps{false, false, true, false, false, false, true};
    const auto cellsOf = [](const std::vector<RegisterRow>& rows, bool numbered) {
        std::vector<QStringList> cells;
        for (const RegisterRow& r : rows)
            cells.push_back({numbered ? QString::number(r.number) : QString(), r.RegNum, r.FIO, r.SeriaNumber,
                             numbered ? DateText(r.issueDate) : QString(), QString(), r.note});
        return cells;
    };
    for (const RegisterSection& s : book.sections) {
        html.p(QStringLiteral("<b>%1</b>").arg(Escaped(s.title)), "left", QStringLiteral("margin-top:10pt"));
        html.table(JournalTexts::RegisterHeader(), widths, wraps, cellsOf(s.rows, true), 7);
        html.p(QStringLiteral("Усього в розділі: %1").arg(s.rows.size()));
    }
    if (book.sections.empty())
        html.p(QStringLiteral("Виданих додатків за журналом друку немає."), "left",
               QStringLiteral("margin-top:10pt"));
    html.p(QStringLiteral("<b>Усього видано додатків: %1 (%2)</b>")
               .arg(book.issued())
               .arg(NumberInWords(book.issued())),
           "left", QStringLiteral("margin-top:8pt"));
    if (!book.halfPrinted.empty()) {
        html.p(QStringLiteral("<b>%1</b>").arg(Escaped(JournalTexts::HalfPrintedTitle())), "left",
               QStringLiteral("margin-top:10pt"));
        html.table(JournalTexts::RegisterHeader(), widths, wraps, cellsOf(book.halfPrinted, false));
    }
    html.signature(QStringLiteral("Керівник закладу освіти"), heading.head);
    return WritePdf(path, html.text(), JournalTexts::RegisterTitle(), error);
}

bool WriteSpoiledActPdf(const QString& path, const std::vector<SpoiledRow>& rows,
                        const DocumentHeading& heading, const ActDetails& act, QString* error) {
    Html html;
    const QString head =
        heading.head.isEmpty() ? QStringLiteral("____________________") : Escaped(heading.head);
    html.raw(QStringLiteral("<table width=\"100%\"><tr><td width=\"55%\"></td><td>"
                            "<b>ЗАТВЕРДЖУЮ</b><br>Керівник закладу освіти<br>%1<br>"
                            "_______________ %2<br>«____» ______________ %3 р.</td></tr></table>")
                 .arg(Escaped(heading.school), head,
                      act.date.isValid() ? QString::number(act.date.year()) : QStringLiteral("20___")));
    html.p(QStringLiteral("<b>АКТ № %1</b>")
               .arg(act.number.isEmpty() ? QStringLiteral("____") : Escaped(act.number)),
           "center", QStringLiteral("font-size:13pt; margin-top:14pt"));
    html.p(QStringLiteral("<b>списання зіпсованих бланків документів суворої звітності</b>"), "center");
    html.raw(
        QStringLiteral(
            "<table width=\"100%\"><tr><td>%1</td><td align=\"right\">%2 рік випуску</td></tr></table>")
            .arg(act.date.isValid() ? DateText(act.date) : QStringLiteral("«____» ______________ 20___ р."),
                 Escaped(heading.year)));
    const QString chair = act.chair.isEmpty() ? QStringLiteral("____________________") : Escaped(act.chair);
    QStringList members;
    for (const QString& m : act.members)
        members << Escaped(m);
    if (members.isEmpty())
        members << QStringLiteral("____________________") << QStringLiteral("____________________");
    html.p(QStringLiteral(
               "Комісія у складі: голова комісії — %1; члени комісії — %2 — склала цей акт про те, що під "
               "час заповнення зіпсовано і підлягають списанню та знищенню такі бланки:")
               .arg(chair, members.join(QStringLiteral(", "))),
           "justify", QStringLiteral("margin-top:8pt"));
    std::vector<QStringList> cells;
    int n = 0;
    for (const SpoiledRow& r : rows) {
        QString reason = r.note;
        if (r.faces != QStringLiteral("обидві сторони"))
            reason = (reason.isEmpty() ? QString() : reason + QStringLiteral("; ")) + r.faces;
        cells.push_back({QString::number(++n), JournalTexts::BlankType(r.mode), r.SeriaNumber, r.FIO,
                         DateText(r.date), reason});
    }
    html.table(JournalTexts::SpoiledHeader(), {7, 29, 14, 24, 11, 15},
               {false, true, false, true, false, true}, cells);
    html.p(QStringLiteral("<b>Усього списано: %1.</b>").arg(JournalTexts::BlankCount(int(rows.size()))),
           "left", QStringLiteral("margin-top:8pt"));
    html.p(QStringLiteral("Зіпсовані бланки знищено в присутності комісії. Спосіб знищення: %1.")
               .arg(act.destruction.isEmpty() ? QStringLiteral("____________________")
                                              : Escaped(act.destruction)));
    html.signature(QStringLiteral("Голова комісії"), act.chair);
    for (qsizetype i = 0; i < std::max<qsizetype>(2, act.members.size()); ++i)
        html.signature(i == 0 ? QStringLiteral("Члени комісії") : QString(), act.members.value(i));
    return WritePdf(path, html.text(), JournalTexts::SpoiledActTitle(), error);
}

namespace {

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

// The cell formats of the register's workbook, as indices into its cellXfs.
enum Style { Plain, Title, Centered, Head, Text, Number, Date, Section, Bold };

QString CellRef(int row, int column) {
    return QStringLiteral("%1%2").arg(QChar(u'A' + column)).arg(row);
}

// The rows of one worksheet, each cell typed as what it holds.
class SheetRows {
public:
    void text(int column, const QString& value, Style style) {
        if (value.isEmpty()) {
            empty(column, style);
            return;
        }
        row_ += QStringLiteral(
                    "<c r=\"%1\" t=\"inlineStr\" s=\"%2\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                    .arg(CellRef(r_, column))
                    .arg(int(style))
                    .arg(value.toHtmlEscaped());
    }
    void number(int column, qint64 value, Style style) {
        row_ += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                    .arg(CellRef(r_, column))
                    .arg(int(style))
                    .arg(value);
    }
    void date(int column, const QDate& value) {
        if (!value.isValid())
            empty(column, Date);
        else // days since the spreadsheet epoch
            number(column, QDate(1899, 12, 30).daysTo(value), Date);
    }
    void empty(int column, Style style) {
        row_ += QStringLiteral("<c r=\"%1\" s=\"%2\"/>").arg(CellRef(r_, column)).arg(int(style));
    }
    // A text across every column.
    void across(const QString& value, Style style, int columns, int height = 0) {
        text(0, value, style);
        for (int c = 1; c < columns; ++c)
            empty(c, style);
        merges_ << QStringLiteral("%1:%2").arg(CellRef(r_, 0), CellRef(r_, columns - 1));
        end(height);
    }
    void end(int height = 0) {
        xml_ +=
            QStringLiteral("<row r=\"%1\"%2>%3</row>")
                .arg(r_)
                .arg(height ? QStringLiteral(" ht=\"%1\" customHeight=\"1\"").arg(height) : QString(), row_);
        row_.clear();
        ++r_;
    }
    int row() const { return r_; }
    const QString& xml() const { return xml_; }
    const QStringList& merges() const { return merges_; }

private:
    int r_ = 1;
    QString row_;
    QString xml_;
    QStringList merges_;
};

const char* const kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/></numFmts>"
    "<fonts count=\"3\"><font><sz val=\"11\"/><name val=\"Times New Roman\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Times New Roman\"/></font>"
    "<font><b/><sz val=\"13\"/><name val=\"Times New Roman\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
    "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom>"
    "<diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"9\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" "
    "applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
    "applyBorder=\"1\" "
    "applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
    "applyBorder=\"1\" applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
    "applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"top\"/></xf>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
    "applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"top\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
    "applyBorder=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

} // namespace

bool WriteRegisterWorkbook(const QString& path, const RegisterBook& book, const DocumentHeading& heading,
                           QString* error) {
    const QStringList header = JournalTexts::RegisterHeader();
    const int columns = int(header.size());
    SheetRows rows;
    rows.across(JournalTexts::RegisterTitle(), Title, columns, 36);
    rows.across(heading.school, Centered, columns);
    rows.across(QStringLiteral("%1 рік випуску").arg(heading.year), Centered, columns);
    const int headRow = rows.row();
    for (int c = 0; c < columns; ++c)
        rows.text(c, header.at(c), Head);
    rows.end(32);
    const auto put = [&](const RegisterRow& r, bool numbered) {
        if (numbered)
            rows.number(0, r.number, Number);
        else
            rows.empty(0, Number);
        rows.text(1, r.RegNum, Text);
        rows.text(2, r.FIO, Text);
        rows.text(3, r.SeriaNumber, Text);
        if (numbered)
            rows.date(4, r.issueDate);
        else
            rows.empty(4, Date);
        rows.empty(5, Text);
        rows.text(6, r.note, Text);
        rows.end(30); // room for a signature, or two lines of a note
    };
    for (const RegisterSection& s : book.sections) {
        rows.across(s.title, Section, columns);
        for (const RegisterRow& r : s.rows)
            put(r, true);
        rows.across(QStringLiteral("Усього в розділі: %1").arg(s.rows.size()), Text, columns);
    }
    rows.text(0,
              QStringLiteral("Усього видано додатків: %1 (%2)")
                  .arg(book.issued())
                  .arg(NumberInWords(book.issued())),
              Bold);
    rows.end();
    if (!book.halfPrinted.empty()) {
        rows.across(JournalTexts::HalfPrintedTitle(), Section, columns);
        for (const RegisterRow& r : book.halfPrinted)
            put(r, false);
    }
    rows.end();
    rows.text(0, QStringLiteral("Керівник закладу освіти"), Plain);
    rows.text(3, QStringLiteral("____________________"), Plain);
    rows.text(5, heading.head, Plain);
    rows.end();

    QString sheet =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"
                       "<cols><col min=\"1\" max=\"1\" width=\"6\" customWidth=\"1\"/>"
                       "<col min=\"2\" max=\"2\" width=\"9\" customWidth=\"1\"/>"
                       "<col min=\"3\" max=\"3\" width=\"34\" customWidth=\"1\"/>"
                       "<col min=\"4\" max=\"4\" width=\"15\" customWidth=\"1\"/>"
                       "<col min=\"5\" max=\"5\" width=\"11\" customWidth=\"1\"/>"
                       "<col min=\"6\" max=\"6\" width=\"14\" customWidth=\"1\"/>"
                       "<col min=\"7\" max=\"7\" width=\"18\" customWidth=\"1\"/></cols><sheetData>");
    sheet += rows.xml();
    sheet += QStringLiteral("</sheetData>");
    sheet += QStringLiteral("<mergeCells count=\"%1\">").arg(rows.merges().size());
    for (const QString& m : rows.merges())
        sheet += QStringLiteral("<mergeCell ref=\"%1\"/>").arg(m);
    sheet += QStringLiteral(
        "</mergeCells><pageMargins left=\"0.79\" right=\"0.39\" top=\"0.59\" bottom=\"0.59\" header=\"0.3\" "
        "footer=\"0.3\"/><pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" "
        "fitToHeight=\"0\"/>"
        "<headerFooter><oddFooter>&amp;CСторінка &amp;P з &amp;N</oddFooter></headerFooter></worksheet>");
    const QString workbook =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<sheets><sheet name=\"Реєстр\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                       "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
                       "'Реєстр'!$%1:$%1</definedName></definedNames></workbook>")
            .arg(headRow);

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
        zip.add("xl/workbook.xml", workbook.toUtf8()) &&
        zip.add("xl/_rels/workbook.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/></Relationships>") &&
        zip.add("xl/styles.xml", kStyles) && zip.add("xl/worksheets/sheet1.xml", sheet.toUtf8());
    const QByteArray bytes = added ? zip.finish() : QByteArray();
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("не вдалося скласти книгу .xlsx");
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}
