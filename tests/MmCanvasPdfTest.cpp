/*
 * Prints words through PainterCanvas onto a landscape A5 PDF with page margins and a small
 * correction offset, then reads the word boxes back with pdftotext through PdfProbe. It checks
 * that each word's left edge, or the middle for centred text, and the bottom of its cell sit on
 * the requested millimetres plus the correction. readWordBoxes flattens all pages into a map from
 * word text to box. The test is skipped when pdftotext is missing, and it records the worst error
 * as a test property.
 */
#include "render/PainterCanvas.h"
#include "support/PdfProbe.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// One point is 1/72 inch and one inch is 25.4 mm, so a point is about 0.3528 mm.
constexpr double kMmPerPt = 25.4 / 72;

using WordBox = PdfProbe::Word;

// A later word with the same text overwrites an earlier one, which is why every word drawn here
// differs.
std::map<QString, WordBox> readWordBoxes(const QString& pdf) {
    std::map<QString, WordBox> boxes;
    for (const auto& page : PdfProbe::WordsByPage(pdf))
        for (const WordBox& w : page)
            boxes[w.text] = w;
    return boxes;
}

} // namespace

TEST(MmCanvasPdf, TextsLandOnTheirMillimetresWithCorrection) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils): PDF positions not checked";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("canvas.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QSizeF(148, 210), QPageSize::Millimeter));
    printer.setPageOrientation(QPageLayout::Landscape);
    // A printable area that does not start at the paper's edge, as a real printer's.
    printer.setPageMargins(QMarginsF(4.2, 3.7, 4.2, 3.7), QPageLayout::Millimeter);

    const int dpi = printer.resolution();
    // The mapping takes the logical dpi, the paper and printable rectangles in device pixels and
    // the corrections 0.8 and -0.6. The offsets are in inches, as the × 25.4 shows, and must
    // reflect the 4.2 and 3.7 mm margins.
    const PrinterMapping pm = PrinterMapping::FromDevice(
        printer.logicalDpiX(), printer.logicalDpiY(), printer.paperRect(QPrinter::DevicePixel),
        printer.pageRect(QPrinter::DevicePixel), 0.8f, -0.6f);
    ASSERT_EQ(pm.PrinterDpiX, dpi);
    ASSERT_GT(pm.PrinterOffsetLeft * 25.4, 4.0);
    ASSERT_GT(pm.PrinterOffsetTop * 25.4, 3.5);

    // X is the left edge in whole mm, and Y is the bottom of the text cell in mm with fractions.
    struct Word {
        const char* text;
        int X;
        double Y;
    } words[] = {
        {"Марвута", 20, 30},    {"десять", 76, 78}, {"Landscape", 150, 120.5},
        {"дев’ять", 6, 140.25}, {"A5", 190, 9},
    };
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(12);
    double cellHeightPt = 0;
    {
        QPainter painter(&printer);
        PainterCanvas canvas(painter, CanvasMapping::ForPrinter(pm));
        canvas.setFont(font);
        for (const auto& w : words)
            canvas.TextLeft(w.X, QString::fromUtf8(w.text), w.Y);
        canvas.setCenterXmm(107);
        canvas.TextAtCenter(QStringLiteral("Ліцей"), 60);
        canvas.TextInLine(TLineGeom{5, 98, 100}, QStringLiteral("Іваненко"));
        // The cell height is taken in canvas pixels and turned into points through the printer's
        // dpi, to compare with pdftotext's box heights.
        cellHeightPt = canvas.TextHeight(QStringLiteral("x")) * 72 / dpi;
    }

    const auto boxes = readWordBoxes(pdf);
    double worst = 0;
    for (const auto& w : words) {
        const auto it = boxes.find(QString::fromUtf8(w.text));
        ASSERT_NE(it, boxes.end()) << w.text << " is not in the PDF";
        const WordBox& b = it->second;
        const double left = b.xMin * kMmPerPt;
        const double bottom = b.yMax * kMmPerPt;
        // The corrections add to every position: Марвута, asked at 20 and 30, must start at 20.8
        // mm with its bottom at 29.4 mm, within 0.05 mm.
        EXPECT_NEAR(left, w.X + double(pm.Xcorr), 0.05) << w.text << ": left edge";
        EXPECT_NEAR(bottom, w.Y + double(pm.Ycorr), 0.05) << w.text << ": bottom of the cell";
        worst = std::max(
            {worst, std::abs(left - w.X - double(pm.Xcorr)), std::abs(bottom - w.Y - double(pm.Ycorr))});
        // The cell is 1.107 em of Liberation Serif at 12 pt; screen metrics would make it a third taller.
        const double height = b.yMax - b.yMin;
        EXPECT_NEAR(height, 12 * 1.107, 0.15) << w.text;
        EXPECT_NEAR(height, cellHeightPt, 0.15) << w.text;
    }
    // Centred texts: the box's middle on the centre, as far as the rounding of half the width
    // and pdftotext's widths from the font's advances allow.
    struct Centred {
        const char* text;
        double centreX;
        double Y;
    } centred[] = {{"Ліцей", 107, 60}, {"Іваненко", 54, 100}};
    for (const auto& c : centred) {
        const auto it = boxes.find(QString::fromUtf8(c.text));
        ASSERT_NE(it, boxes.end()) << c.text << " is not in the PDF";
        // The middle comes from xMin and xMax. Іваненко in the line {5, 98, 100} is expected at 5
        // + 98 / 2 = 54 on the bottom 100.
        const double middle = (it->second.xMin + it->second.xMax) / 2 * kMmPerPt;
        const double bottom = it->second.yMax * kMmPerPt;
        EXPECT_NEAR(middle, c.centreX + double(pm.Xcorr), 0.05) << c.text << ": centre";
        EXPECT_NEAR(bottom, c.Y + double(pm.Ycorr), 0.05) << c.text << ": bottom of the cell";
        worst = std::max({worst, std::abs(middle - c.centreX - double(pm.Xcorr)),
                          std::abs(bottom - c.Y - double(pm.Ycorr))});
    }
    // The largest deviation over all words goes into the test's XML properties and is also
    // printed.
    RecordProperty("worst_error_mm", QString::number(worst, 'f', 4).toStdString());
    std::printf("worst position error: %.4f mm\n", worst);
}
