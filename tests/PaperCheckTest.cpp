/*
 * Tests whether a printer's paper list holds the blank's page, the message shown when it does not,
 * that a PDF printer is not judged, and that the configured print dialog offers no output to a
 * file. Sizes builds a list of fixed sizes, and Custom adds a custom range next to one A4 entry.
 */
#include "print/PaperCheck.h"
#include "gui/QtPrinterChooser.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

PrinterPapers Sizes(std::initializer_list<QSizeF> sizes) {
    PrinterPapers papers;
    papers.sizes = sizes;
    return papers;
}

PrinterPapers Custom(QSizeF min, QSizeF max) {
    // With only A4 listed, a page of A5 can be taken only through the custom range.
    PrinterPapers papers = Sizes({{210, 297}});
    papers.custom = true;
    papers.customMin = min;
    papers.customMax = max;
    return papers;
}

} // namespace

// The page is given as layout width and height. A listed size matches in either orientation within
// a small tolerance: 148.5 × 209.9 counts, a size 1.5 mm off does not. A custom range takes the
// page when both of its sides fit between the minimum and the maximum, and an empty list takes
// nothing.
TEST(PaperCheck, TheBlanksPaperIsFoundAmongTheSizesOrInTheCustomRange) {
    struct Case {
        const char* what;
        PrinterPapers papers;
        int pageWidth, pageHeight;
        bool taken;
    };
    const Case cases[] = {
        {"A5 as listed in points", Sizes({{210, 297}, {148.5, 209.9}}), 210, 148, true},
        {"A5 listed landscape", Sizes({{210, 148}}), 210, 148, true},
        {"A4 and letter only", Sizes({{210, 297}, {215.9, 279.4}}), 210, 148, false},
        {"A5 but a layout page of 200 × 140", Sizes({{148, 210}}), 200, 140, false},
        {"a size 1.5 mm off", Sizes({{149.5, 210}}), 210, 148, false},
        {"custom sizes that hold A5", Custom({50, 50}, {216, 356}), 210, 148, true},
        {"custom sizes up to 100 mm wide only", Custom({50, 50}, {100, 356}), 210, 148, false},
        {"custom sizes at least A4", Custom({210, 297}, {300, 400}), 210, 148, false},
        {"no sizes at all", PrinterPapers{}, 210, 148, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TakesPaper(c.papers, c.pageWidth, c.pageHeight), c.taken) << c.what;
}

TEST(PaperCheck, TheMessageNamesThePrinterAndThePaper) {
    // The text names the printer in «», the paper as short × long side in mm, adds (A5) only for a
    // 210 × 148 page, and says nothing was sent.
    const QString text = PaperTexts::NotTaken(QStringLiteral("Office"), 210, 148);
    EXPECT_TRUE(text.contains(QStringLiteral("«Office»")));
    EXPECT_TRUE(text.contains(QStringLiteral("148 × 210 мм (A5)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Нічого не надіслано на друк")));
    EXPECT_FALSE(PaperTexts::NotTaken(QStringLiteral("Office"), 200, 140).contains(QStringLiteral("A5")));
}

TEST(PaperCheck, APdfPrinterIsNotJudged) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/x.pdf"));
    // PDF output reports no paper problem for the A5 page.
    EXPECT_FALSE(PaperProblem(printer, 210, 148));
}

// The printer dialog's list of printers: Qt adds its file printer to it when the dialog allows
// output to a file.
TEST(PrinterChooser, TheDialogOffersNoOutputToAFile) {
    // Shows the dialog, collects the printer-list entries that mention File or PDF, then hides it;
    // with no such combo box the list stays empty.
    const auto fileEntries = [](QPrintDialog& dialog) {
        dialog.show();
        QStringList entries;
        if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
            for (int i = 0; i < printers->count(); ++i)
                if (printers->itemText(i).contains(QLatin1String("File"), Qt::CaseInsensitive) ||
                    printers->itemText(i).contains(QLatin1String("PDF")))
                    entries << printers->itemText(i);
        dialog.hide();
        return entries;
    };
    QPrinter printer(QPrinter::HighResolution);
    {
        // The probe sees the file printer where there is one.
        QPrintDialog dialog(&printer);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile);
        // With PrintToFile allowed the probe must find an entry, or the empty result below would
        // prove nothing.
        ASSERT_FALSE(fileEntries(dialog).isEmpty());
    }
    QPrintDialog dialog(&printer);
    // Configure turns PrintToFile off, and with it the file printer leaves the list.
    QtPrinterChooser::Configure(dialog);
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_TRUE(fileEntries(dialog).isEmpty())
        << fileEntries(dialog).join(QStringLiteral(", ")).toStdString();
}
