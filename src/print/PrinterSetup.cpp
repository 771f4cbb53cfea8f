#include "print/PrinterSetup.h"

#include "print/PaperCheck.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace PrinterMessages {

QString DeviceModeError() {
    return QStringLiteral("Не удалось инициализировать структуру TDeviceMode");
}

QString NoPrinter() {
    return QStringLiteral("Принтер не вибрано: у системі не знайдено жодного принтера.\r\r"
                          "Додатки й тестову розмітку можна надрукувати у файл PDF.");
}

QString BeginFailed(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return FileNotCreated(printer.outputFileName());
    return QStringLiteral("Не вдалося почати друк на принтері «%1».").arg(printer.printerName());
}

} // namespace PrinterMessages

bool SystemHasPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

namespace {

bool Fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

// The driver may keep a paper of its own instead of ours; a page on the wrong paper is a wasted blank.
bool PaperIsAsAsked(const QPrinter& printer, int pageWidthMm, int pageHeightMm) {
    const QRectF full = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    // Qt keeps sizes in whole points: up to 0.18 mm off.
    constexpr double kTolerance = 0.5;
    return std::abs(full.width() - pageWidthMm) <= kTolerance &&
           std::abs(full.height() - pageHeightMm) <= kTolerance;
}

} // namespace

std::optional<PrinterMapping> SetupPrinterPage(QPrinter& printer, int pageWidthMm, int pageHeightMm,
                                               QString* error) {
    if (pageWidthMm <= 0 || pageHeightMm <= 0) {
        Fail(error, PrinterMessages::BadPageSize(pageWidthMm, pageHeightMm));
        return std::nullopt;
    }
    if (!printer.isValid()) {
        Fail(error, PrinterMessages::DeviceModeError());
        return std::nullopt;
    }
    // Without any printer Qt falls back to PDF output with no file: there is nowhere to print.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        Fail(error, PrinterMessages::NoPrinter());
        return std::nullopt;
    }
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        if (printer.printerName().isEmpty()) {
            Fail(error, PrinterMessages::NoPrinter());
            return std::nullopt;
        }
        // A queue removed since it was chosen.
        if (QPrinterInfo::printerInfo(printer.printerName()).isNull()) {
            Fail(error, PrinterMessages::DeviceModeError());
            return std::nullopt;
        }
        if (const std::optional<QString> problem = PaperProblem(printer, pageWidthMm, pageHeightMm)) {
            Fail(error, *problem);
            return std::nullopt;
        }
    }

    const QPageSize paper = BlankPaper(pageWidthMm, pageHeightMm);
    printer.setFullPage(false);
    if (!printer.setPageSize(paper) || !printer.setPageOrientation(QPageLayout::Landscape) ||
        !PaperIsAsAsked(printer, pageWidthMm, pageHeightMm)) {
        Fail(error, PrinterMessages::DeviceModeError());
        return std::nullopt;
    }

    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const QRectF paperPx = printer.paperRect(QPrinter::DevicePixel);
    const QRectF pagePx = printer.pageRect(QPrinter::DevicePixel);
    if (dpiX <= 0 || dpiY <= 0 || paperPx.isEmpty() || pagePx.isEmpty()) {
        Fail(error, PrinterMessages::DeviceModeError());
        return std::nullopt;
    }
    return PrinterMapping::FromDevice(dpiX, dpiY, paperPx, pagePx, 0.0f, 0.0f);
}
