#include "journal/JournalDocuments.h"
#include "data/WorkbookReader.h"
#include "data/workbook/ZipArchive.h"
#include "journal/PrintedState.h"

#include "support/PdfProbe.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

JournalEntry Print(const QString& id, const QString& reg, const QString& fio, const QString& number,
                   TBlankSide face = bsSpread, JournalEntry::Result result = JournalEntry::Result::Printed,
                   std::optional<TClassMode> mode = cm9) {
    JournalEntry e;
    e.id = id;
    e.when = QDateTime(QDate(2024, 6, 20), QTime(9, 0), Qt::UTC);
    e.FIO = fio;
    e.RegNum = reg;
    e.Seria = QStringLiteral("ВК");
    e.Number = number;
    e.face = face;
    e.issueDate = QDate(2024, 6, 28);
    e.result = result;
    e.mode = mode;
    return e;
}

JournalEntry Spoil(const JournalEntry& print, const QDate& day, const QString& note) {
    JournalEntry e = print;
    e.kind = JournalEntry::Kind::Spoiled;
    e.id = print.id + QStringLiteral("x");
    e.spoils = print.id;
    e.when = QDateTime(day, QTime(12, 0));
    e.note = note;
    return e;
}

// A small year. 9th class: a graduate printed on both faces; one whose only print failed; one whose
// sheet was written off (marked twice, once a face, as older journals did) and printed again on a new
// blank; one whose jammed blank was written off. 11th class: one printed with the back handed over,
// one with only the spread. And one from a journal that did not record the class.
std::vector<JournalEntry> Year() {
    const JournalEntry jammedSpread = Print("c", "2", "Гнатюк Ігор Васильович", "000102");
    const JournalEntry jammedBack = Print("c2", "2", "Гнатюк Ігор Васильович", "000102", bsBack);
    const JournalEntry lost =
        Print("e", "9а", "Дяченко Марія Олегівна", "000109", bsSpread, JournalEntry::Result::Failed);
    JournalEntry reprinted = Print("d", "2", "Гнатюк Ігор Васильович", "000112");
    reprinted.issueDate = QDate(2024, 6, 29);
    JournalEntry reprintedBack = Print("d2", "2", "Гнатюк Ігор Васильович", "000112", bsBack);
    reprintedBack.issueDate = QDate(2024, 6, 29);
    return {
        Print("a", "10", "Бондар Олена Петрівна", "000110"),
        Print("b", "10", "Бондар Олена Петрівна", "000110", bsBack),
        Print("f", "5", "Кравець Павло Іванович", "000105", bsSpread, JournalEntry::Result::Failed),
        jammedSpread,
        jammedBack,
        Spoil(jammedSpread, QDate(2024, 6, 21), QStringLiteral("зім'ято в принтері")),
        Spoil(jammedBack, QDate(2024, 6, 21), QString()),
        reprinted,
        reprintedBack,
        lost,
        Spoil(lost, QDate(2024, 6, 22), QString()),
        Print("g", "9", "Антонюк Юрій Ігорович", "000099", bsSpread, JournalEntry::Result::Printed, cm11),
        Print("h", "9", "Антонюк Юрій Ігорович", "000099", bsBack, JournalEntry::Result::Handed, cm11),
        Print("i", "3", "Шевчук Ольга Андріївна", "000103", bsSpread, JournalEntry::Result::Printed, cm11),
        Print("j", "1", "Яковенко Софія Петрівна", "000101", bsSpread, JournalEntry::Result::Printed,
              std::nullopt),
        Print("k", "1", "Яковенко Софія Петрівна", "000101", bsBack, JournalEntry::Result::Printed,
              std::nullopt)};
}

DocumentHeading Heading() {
    return {QStringLiteral("Ліцей № 7 м. Києва"), QStringLiteral("2024"),
            QStringLiteral("Олійник Галина Петрівна")};
}

QString Row(const RegisterRow& r) {
    return QStringList{QString::number(r.number),         r.RegNum, r.FIO, r.SeriaNumber,
                       r.issueDate.toString(Qt::ISODate), r.note}
        .join(QLatin1Char('|'));
}

QString PdfText(const QString& pdf) {
    return PdfProbe::Run(PdfProbe::Tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The PDF's lines, blanks squeezed, that match `pattern`.
QStringList LinesMatching(const QString& pdf, const QString& pattern) {
    const QRegularExpression re(pattern);
    QStringList lines;
    for (const QString& raw : PdfText(pdf).split(QLatin1Char('\n')))
        if (const QString line = raw.simplified(); re.match(line).hasMatch())
            lines << line;
    return lines;
}

} // namespace

// A graduate enters the register when both faces of one sheet are printed; the 9th and the 11th class
// are sections of their own, numbered on through the register; one face alone is listed apart.
TEST(JournalDocuments, TheRegisterHoldsEverySheetWithBothFacesOnceBySectionAndOrder) {
    const RegisterBook book = RegisterOf(Year());
    ASSERT_EQ(book.sections.size(), 3u);
    EXPECT_EQ(book.sections[0].title, JournalTexts::SectionTitle(cm9));
    EXPECT_EQ(book.sections[1].title, JournalTexts::SectionTitle(cm11));
    EXPECT_EQ(book.sections[2].title, JournalTexts::SectionTitle(std::nullopt));
    QStringList got;
    for (const RegisterSection& s : book.sections)
        for (const RegisterRow& r : s.rows)
            got << Row(r);
    EXPECT_EQ(got, (QStringList{
                       QStringLiteral("1|2|Гнатюк Ігор Васильович|ВК 000112|2024-06-29|"),
                       QStringLiteral("2|10|Бондар Олена Петрівна|ВК 000110|2024-06-28|"),
                       QStringLiteral("3|9|Антонюк Юрій Ігорович|ВК 000099|2024-06-28|"),
                       QStringLiteral("4|1|Яковенко Софія Петрівна|ВК 000101|2024-06-28|"),
                   }));
    EXPECT_EQ(book.issued(), 4);
    ASSERT_EQ(book.halfPrinted.size(), 1u);
    EXPECT_EQ(Row(book.halfPrinted[0]),
              QStringLiteral("0|3|Шевчук Ольга Андріївна|ВК 000103|2024-06-28|надруковано лише розворот"));
    EXPECT_TRUE(RegNumLess(QStringLiteral("9"), QStringLiteral("10")));
    EXPECT_TRUE(RegNumLess(QStringLiteral("9"), QStringLiteral("9а")));
    EXPECT_TRUE(RegNumLess(QStringLiteral("12/3"), QStringLiteral("б/н")));
    EXPECT_FALSE(RegNumLess(QStringLiteral("10"), QStringLiteral("9а")));
}

// A sheet is the unit of account: a mark writes off every earlier print of the blank, whatever became
// of it, a jammed face included; a second mark of the same sheet writes off nothing and is no row.
TEST(JournalDocuments, TheActListsEverySheetWrittenOffOnce) {
    const std::vector<JournalEntry> year = Year();
    const std::vector<int> off = WriteOffs(year);
    EXPECT_EQ(off[3], 5);  // the spread of 000102
    EXPECT_EQ(off[4], 5);  // and its back, by the same mark
    EXPECT_EQ(off[7], -1); // the new blank is not
    EXPECT_EQ(off[9], 10); // a failed face used up its blank too
    EXPECT_EQ(off[0], -1);
    const std::vector<SpoiledRow> rows = SpoiledRows(year);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].SeriaNumber, QStringLiteral("ВК 000102"));
    EXPECT_EQ(rows[0].faces, QStringLiteral("обидві сторони"));
    EXPECT_EQ(rows[0].note, QStringLiteral("зім'ято в принтері"));
    EXPECT_EQ(rows[0].mode, cm9);
    EXPECT_EQ(rows[1].SeriaNumber, QStringLiteral("ВК 000109"));
    EXPECT_EQ(rows[1].faces, QStringLiteral("лише розворот"));
}

TEST(JournalDocuments, NumbersInUkrainianWords) {
    const struct {
        qint64 n;
        bool feminine;
        const char* words;
    } cases[] = {
        {0, false, "нуль"},
        {1, false, "один"},
        {1, true, "одна"},
        {2, true, "дві"},
        {11, false, "одинадцять"},
        {19, false, "дев'ятнадцять"},
        {21, false, "двадцять один"},
        {40, false, "сорок"},
        {99, false, "дев'яносто дев'ять"},
        {100, false, "сто"},
        {212, false, "двісті дванадцять"},
        {1000, false, "одна тисяча"},
        {2002, false, "дві тисячі два"},
        {5000, false, "п'ять тисяч"},
        {11000, false, "одинадцять тисяч"},
        {21500, false, "двадцять одна тисяча п'ятсот"},
        {1000001, false, "один мільйон один"},
        {3000000, false, "три мільйони"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberInWords(c.n, c.feminine), QString::fromUtf8(c.words)) << c.n;
    const struct {
        int n;
        const char* text;
    } counts[] = {{1, "1 (один) бланк"},
                  {2, "2 (два) бланки"},
                  {4, "4 (чотири) бланки"},
                  {5, "5 (п'ять) бланків"},
                  {11, "11 (одинадцять) бланків"},
                  {14, "14 (чотирнадцять) бланків"},
                  {21, "21 (двадцять один) бланк"},
                  {22, "22 (двадцять два) бланки"},
                  {0, "0 (нуль) бланків"}};
    for (const auto& c : counts)
        EXPECT_EQ(JournalTexts::BlankCount(c.n), QString::fromUtf8(c.text)) << c.n;
}

// What the documents show is read back from the files: the PDF's text and the workbook through the
// program's own reader.
TEST(JournalDocuments, TheRegisterPdfIsADocumentTheSchoolSigns) {
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("реєстр.pdf"));
    ASSERT_TRUE(WriteRegisterPdf(pdf, RegisterOf(Year()), Heading(), &error)) << error.toStdString();
    const QString text = PdfText(pdf);
    for (const QString& expected :
         {JournalTexts::RegisterTitle(), Heading().school, QStringLiteral("2024 рік випуску"),
          JournalTexts::SectionTitle(cm9), JournalTexts::SectionTitle(cm11), JournalTexts::HalfPrintedTitle(),
          QStringLiteral("Підпис"), QStringLiteral("Примітка"),
          QStringLiteral("Усього видано додатків: 4 (чотири)"), QStringLiteral("Керівник закладу освіти"),
          Heading().head, QStringLiteral("Сторінка 1 з 1")})
        EXPECT_TRUE(text.simplified().contains(expected)) << expected.toStdString() << "\n"
                                                          << text.toStdString();
    EXPECT_EQ(LinesMatching(pdf, QStringLiteral("^\\d+ \\d+а? [А-ЯІЇЄ]")),
              (QStringList{QStringLiteral("1 2 Гнатюк Ігор Васильович ВК 000112 29.06.2024"),
                           QStringLiteral("2 10 Бондар Олена Петрівна ВК 000110 28.06.2024"),
                           QStringLiteral("3 9 Антонюк Юрій Ігорович ВК 000099 28.06.2024"),
                           QStringLiteral("4 1 Яковенко Софія Петрівна ВК 000101 28.06.2024")}))
        << text.toStdString();
    // Listed apart: no running number, no date of issue.
    const QStringList half = LinesMatching(pdf, QStringLiteral("Шевчук"));
    ASSERT_EQ(half.size(), 1);
    EXPECT_TRUE(half[0].startsWith(QStringLiteral("3 Шевчук Ольга Андріївна ВК 000103 надруковано")))
        << half[0].toStdString();
}

TEST(JournalDocuments, TheActIsApprovedCountedInWordsAndSignedByTheCommission) {
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("акт.pdf"));
    const ActDetails act{QStringLiteral("7"),
                         QDate(2024, 6, 30),
                         QStringLiteral("Петренко І. В."),
                         {QStringLiteral("Сидоренко О. М."), QStringLiteral("Ткач Л. С.")},
                         QStringLiteral("спалення")};
    ASSERT_TRUE(WriteSpoiledActPdf(pdf, SpoiledRows(Year()), Heading(), act, &error)) << error.toStdString();
    const QString text = PdfText(pdf).simplified();
    for (const QString& expected :
         {QStringLiteral("ЗАТВЕРДЖУЮ"), QStringLiteral("Керівник закладу освіти"), Heading().head,
          QStringLiteral("АКТ № 7"), QStringLiteral("30.06.2024"),
          QStringLiteral("голова комісії — Петренко І. В."), QStringLiteral("Сидоренко О. М., Ткач Л. С."),
          QStringLiteral("Усього списано: 2 (два) бланки."), QStringLiteral("Спосіб знищення: спалення."),
          QStringLiteral("Голова комісії"), QStringLiteral("Члени комісії"),
          QStringLiteral("Сторінка 1 з 1")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The series and number once a sheet, with the type of its blank.
    EXPECT_EQ(text.count(QStringLiteral("ВК 000102")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("ВК 000109")), 1);
    EXPECT_EQ(text.count(QStringLiteral("бланк додатка до свідоцтва")), 2);
    // The commission's signatures: the chair and each member by name.
    EXPECT_EQ(text.count(QStringLiteral("Ткач Л. С.")), 2);

    // Nothing typed: lines to fill in by hand, never an empty name.
    ASSERT_TRUE(WriteSpoiledActPdf(pdf, {}, {}, {}, &error));
    const QString blank = PdfText(pdf).simplified();
    EXPECT_TRUE(blank.contains(QStringLiteral("АКТ № ____"))) << blank.toStdString();
    EXPECT_TRUE(blank.contains(QStringLiteral("Усього списано: 0 (нуль) бланків.")));
    EXPECT_TRUE(blank.contains(QStringLiteral("(прізвище, ініціали)")));
}

TEST(JournalDocuments, TheRegisterWorkbookReadsBackWithDatesBordersAndPrintTitles) {
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("реєстр.xlsx"));
    ASSERT_TRUE(WriteRegisterWorkbook(path, RegisterOf(Year()), Heading(), &error)) << error.toStdString();
    const std::optional<SheetGrid> grid = ReadActiveSheet(path, &error);
    ASSERT_TRUE(grid) << error.toStdString();
    EXPECT_EQ(grid->cell(1, 1), JournalTexts::RegisterTitle());
    EXPECT_EQ(grid->cell(2, 1), Heading().school);
    EXPECT_EQ(grid->cell(3, 1), QStringLiteral("2024 рік випуску"));
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(grid->cell(4, c + 1), JournalTexts::RegisterHeader().at(c));
    EXPECT_EQ(grid->cell(5, 1), JournalTexts::SectionTitle(cm9));
    const QStringList first{"1", "2", "Гнатюк Ігор Васильович", "ВК 000112", "29.06.2024", "", ""};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(grid->cell(6, c + 1), first.at(c)) << c;
    EXPECT_EQ(grid->cell(8, 1), QStringLiteral("Усього в розділі: 2"));
    EXPECT_EQ(grid->cell(9, 1), JournalTexts::SectionTitle(cm11));
    QStringList column1;
    for (int r = 1; r <= grid->rowCount(); ++r)
        column1 << grid->cell(r, 1);
    EXPECT_TRUE(column1.contains(QStringLiteral("Усього видано додатків: 4 (чотири)")));
    EXPECT_TRUE(column1.contains(JournalTexts::HalfPrintedTitle()));
    EXPECT_TRUE(column1.contains(QStringLiteral("Керівник закладу освіти")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const workbook::ZipArchive zip(file.readAll());
    const QString sheet =
        QString::fromUtf8(zip.read(QStringLiteral("xl/worksheets/sheet1.xml")).value_or(""));
    const QString book = QString::fromUtf8(zip.read(QStringLiteral("xl/workbook.xml")).value_or(""));
    const QString styles = QString::fromUtf8(zip.read(QStringLiteral("xl/styles.xml")).value_or(""));
    // The date is a number in a date format, not a text.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"E6\" s=\"6\"><v>45472</v></c>")))
        << sheet.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd\\.mm\\.yyyy\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<left style=\"thin\">")));
    EXPECT_TRUE(book.contains(QStringLiteral("_xlnm.Print_Titles")) &&
                book.contains(QStringLiteral("$4:$4")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("fitToPage=\"1\"")) &&
                sheet.contains(QStringLiteral("fitToWidth=\"1\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:G1\"/>")));
}

TEST(JournalDocuments, AnEmptyJournalGivesDocumentsWithNoRows) {
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("реєстр.pdf"));
    ASSERT_TRUE(WriteRegisterPdf(pdf, RegisterOf({}), Heading(), &error));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Виданих додатків за журналом друку немає.")));
    const QString workbook = dir.filePath(QStringLiteral("r.xlsx"));
    ASSERT_TRUE(WriteRegisterWorkbook(workbook, RegisterOf({}), {}, &error));
    const std::optional<SheetGrid> grid = ReadActiveSheet(workbook, &error);
    ASSERT_TRUE(grid) << error.toStdString();
    EXPECT_EQ(grid->cell(5, 1), QStringLiteral("Усього видано додатків: 0 (нуль)"));
}
