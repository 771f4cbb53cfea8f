#include "journal/JournalDocuments.h"
#include "data/WorkbookReader.h"

#include "support/PdfProbe.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

JournalEntry Print(const QString& id, const QString& reg, const QString& fio, const QString& number,
                   TBlankSide face = bsSpread, JournalEntry::Result result = JournalEntry::Result::Printed) {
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

// A small year: a graduate printed on both faces, one whose only print failed, one written off and
// printed again on a new blank, one written off and not yet printed again, one handed over.
std::vector<JournalEntry> Year() {
    const JournalEntry first = Print("a", "10", "Бондар Олена Петрівна", "000110");
    const JournalEntry jammed = Print("c", "2", "Гнатюк Ігор Васильович", "000102");
    const JournalEntry lost = Print("e", "9а", "Дяченко Марія Олегівна", "000109");
    JournalEntry reprinted = Print("d", "2", "Гнатюк Ігор Васильович", "000112");
    reprinted.issueDate = QDate(2024, 6, 29);
    return {first,
            Print("b", "10", "Бондар Олена Петрівна", "000110", bsBack),
            Print("f", "5", "Кравець Павло Іванович", "000105", bsSpread, JournalEntry::Result::Failed),
            jammed,
            Spoil(jammed, QDate(2024, 6, 21), QStringLiteral("зім'ято в принтері")),
            reprinted,
            lost,
            Spoil(lost, QDate(2024, 6, 22), QString()),
            Print("g", "9", "Антонюк Юрій Ігорович", "000099", bsBack, JournalEntry::Result::Handed)};
}

// The table rows of the PDF's text, blanks squeezed: the lines after the header that begin as a row
// does, up to the total. A row that wrapped shows as a line cut short.
QStringList TableLines(const QString& pdf, const QString& rowStart) {
    const QString text =
        PdfProbe::Run(PdfProbe::Tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QRegularExpression row(rowStart);
    QStringList rows;
    bool inTable = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.simplified();
        if (line.startsWith(QStringLiteral("Усього:")))
            break;
        if (inTable && row.match(line).hasMatch())
            rows << line;
        inTable = inTable || line.contains(QStringLiteral("Випускник")) ||
                  line.contains(QStringLiteral("Прізвище"));
    }
    return rows;
}

} // namespace

TEST(JournalDocuments, TheRegisterHoldsEveryIssuedSupplementOnceInRegistrationOrder) {
    const std::vector<RegisterRow> rows = RegisterRows(Year());
    QStringList got;
    for (const RegisterRow& r : rows)
        got << QStringList{r.RegNum, r.FIO, r.SeriaNumber, r.issueDate.toString(Qt::ISODate)}.join(
            QLatin1Char('|'));
    EXPECT_EQ(got, (QStringList{
                       QStringLiteral("2|Гнатюк Ігор Васильович|ВК 000112|2024-06-29"),
                       QStringLiteral("9|Антонюк Юрій Ігорович|ВК 000099|2024-06-28"),
                       QStringLiteral("10|Бондар Олена Петрівна|ВК 000110|2024-06-28"),
                   }));
    EXPECT_TRUE(RegNumLess(QStringLiteral("9"), QStringLiteral("10")));
    EXPECT_TRUE(RegNumLess(QStringLiteral("9"), QStringLiteral("9а")));
    EXPECT_TRUE(RegNumLess(QStringLiteral("12/3"), QStringLiteral("б/н")));
    EXPECT_FALSE(RegNumLess(QStringLiteral("10"), QStringLiteral("9а")));
}

// What the documents show is read back from the files: the PDF's text and the workbook through the
// program's own reader.
TEST(JournalDocuments, TheRegisterAndTheActListExactlyTheJournalsEntries) {
    QTemporaryDir dir;
    const QString school = QStringLiteral("Ліцей № 7 м. Києва");
    QString error;
    const QString registerPdf = dir.filePath(QStringLiteral("реєстр.pdf"));
    ASSERT_TRUE(WriteRegisterPdf(registerPdf, RegisterRows(Year()), school, QStringLiteral("2024"), &error))
        << error.toStdString();
    const QString text = PdfProbe::Run(PdfProbe::Tool("pdftotext"), {registerPdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(school) && text.contains(JournalTexts::RegisterTitle())) << text.toStdString();
    EXPECT_EQ(TableLines(registerPdf, QStringLiteral("^\\d")),
              (QStringList{QStringLiteral("2 Гнатюк Ігор Васильович ВК 000112 29.06.2024"),
                           QStringLiteral("9 Антонюк Юрій Ігорович ВК 000099 28.06.2024"),
                           QStringLiteral("10 Бондар Олена Петрівна ВК 000110 28.06.2024")}));

    const QString actPdf = dir.filePath(QStringLiteral("акт.pdf"));
    ASSERT_TRUE(WriteSpoiledActPdf(actPdf, SpoiledRows(Year()), school, QStringLiteral("2024"), &error));
    EXPECT_EQ(TableLines(actPdf, QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} ")),
              (QStringList{
                  QStringLiteral("21.06.2024 Гнатюк Ігор Васильович розворот ВК 000102 зім'ято в принтері"),
                  QStringLiteral("22.06.2024 Дяченко Марія Олегівна розворот ВК 000109")}))
        << PdfProbe::Run(PdfProbe::Tool("pdftotext"),
                         {QStringLiteral("-layout"), actPdf, QStringLiteral("-")})
               .toStdString();

    const QString workbook = dir.filePath(QStringLiteral("реєстр.xlsx"));
    ASSERT_TRUE(WriteRegisterWorkbook(workbook, RegisterRows(Year()), school, &error)) << error.toStdString();
    const std::optional<SheetGrid> grid = ReadActiveSheet(workbook, &error);
    ASSERT_TRUE(grid) << error.toStdString();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_TRUE(grid->cell(1, 1).contains(school));
    EXPECT_EQ(grid->cell(2, 1), JournalTexts::RegisterHeader().at(0));
    const QStringList expected[] = {
        {"2", "Гнатюк Ігор Васильович", "ВК 000112", "29.06.2024"},
        {"9", "Антонюк Юрій Ігорович", "ВК 000099", "28.06.2024"},
        {"10", "Бондар Олена Петрівна", "ВК 000110", "28.06.2024"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid->cell(r + 3, c + 1), expected[r].at(c)) << r << "," << c;
}

TEST(JournalDocuments, AnEmptyJournalGivesDocumentsWithNoRows) {
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("акт.pdf"));
    ASSERT_TRUE(WriteSpoiledActPdf(pdf, {}, QString(), QStringLiteral("2024"), &error));
    EXPECT_TRUE(TableLines(pdf, QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} ")).isEmpty());
    const QString workbook = dir.filePath(QStringLiteral("r.xlsx"));
    ASSERT_TRUE(WriteRegisterWorkbook(workbook, {}, QString(), &error));
    const std::optional<SheetGrid> grid = ReadActiveSheet(workbook, &error);
    ASSERT_TRUE(grid) << error.toStdString();
    EXPECT_EQ(grid->rowCount(), 2);
}
