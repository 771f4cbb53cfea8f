#include "print/PrinterSetup.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SetupCase {
    const char* name;
    int pageWidth, pageHeight;
    QMarginsF marginsMm; // a printer's unprintable edges
};

class SetupPrinterPageTest : public ::testing::TestWithParam<SetupCase> {};

} // namespace

TEST_P(SetupPrinterPageTest, CustomLandscapePaperAndOffsetsInDevicePixels) {
    const SetupCase& c = GetParam();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    printer.setPageMargins(c.marginsMm, QPageLayout::Millimeter);

    QString error;
    const auto mapping = SetupPrinterPage(printer, c.pageWidth, c.pageHeight, &error);
    ASSERT_TRUE(mapping) << error.toStdString();

    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(printer.fullPage());
    // The short side is the paper's width; landscape lays the long side across.
    const QSizeF portrait = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(portrait.width(), c.pageHeight, 0.2);
    EXPECT_NEAR(portrait.height(), c.pageWidth, 0.2);
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    EXPECT_NEAR(paper.width() / 1200 * 25.4, c.pageWidth, 0.2);
    EXPECT_NEAR(paper.height() / 1200 * 25.4, c.pageHeight, 0.2);

    EXPECT_EQ(mapping->PrinterDpiX, 1200);
    EXPECT_EQ(mapping->PrinterDpiY, 1200);
    EXPECT_EQ(mapping->Xcorr, 0.0f);
    EXPECT_EQ(mapping->Ycorr, 0.0f);
    // The offset is the page's corner in whole device pixels: exact, where the layout's own millimetres
    // would be rounded to whole points.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    EXPECT_DOUBLE_EQ(mapping->PrinterOffsetLeft, (page.left() - paper.left()) / 1200);
    EXPECT_DOUBLE_EQ(mapping->PrinterOffsetTop, (page.top() - paper.top()) / 1200);
    EXPECT_NEAR(mapping->PrinterOffsetLeft * 25.4, c.marginsMm.left(), 0.2);
    EXPECT_NEAR(mapping->PrinterOffsetTop * 25.4, c.marginsMm.top(), 0.2);
    // The printable corner maps to device 0.
    EXPECT_EQ(mapping->MmToPrinterX(mapping->PrinterOffsetLeft * 25.4), 0);
    EXPECT_EQ(mapping->MmToPrinterY(mapping->PrinterOffsetTop * 25.4), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, SetupPrinterPageTest,
                         ::testing::Values(SetupCase{"A5NoMargins", 210, 148, {0, 0, 0, 0}},
                                           SetupCase{"A5PrinterEdges", 210, 148, {4.2, 3.7, 4.2, 3.7}},
                                           SetupCase{"Custom200x140", 200, 140, {6.35, 5.0, 3.0, 3.0}},
                                           SetupCase{"UnevenEdges", 210, 148, {1.0, 12.7, 0.5, 2.0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SetupPrinterPage, PrinterThatCannotBeUsedIsRefusedWithItsMessage) {
    QString error;
    // Without any printer Qt falls back to PDF output with no file.
    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_FALSE(SetupPrinterPage(nowhere, 210, 148, &error));
    EXPECT_EQ(error, PrinterMessages::NoPrinter());

    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("x.pdf")));
    for (const auto& [w, h] : {std::pair{0, 148}, std::pair{210, -1}}) {
        error.clear();
        EXPECT_FALSE(SetupPrinterPage(pdf, w, h, &error));
        EXPECT_EQ(error, PrinterMessages::BadPageSize(w, h));
    }
    EXPECT_EQ(PrinterMessages::DeviceModeError(),
              QStringLiteral("Не удалось инициализировать структуру TDeviceMode"));
}
