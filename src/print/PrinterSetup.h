#pragma once

#include "render/CanvasMapping.h"

#include <QPageSize>
#include <QString>

#include <optional>

class QPrinter;

namespace PrinterMessages {

// The printer's settings could not be had (no such printer, or it refused the page).
QString DeviceModeError();
// The current printer is none at all.
QString NoPrinter();
// QPainter::begin refused the printer or the file.
QString BeginFailed(const QPrinter& printer);
// The page size of the layout cannot be a paper size.
QString BadPageSize(int pageWidthMm, int pageHeightMm);
// QPainter::begin refused the PDF file.
QString FileNotCreated(const QString& path);

} // namespace PrinterMessages

// Whether the system offers any printer at all; without one the printer dialog has nothing to
// offer, and the user hears so instead.
bool SystemHasPrinter();

// Readies the printer for one page of the layout and captures its mapping: a user-defined paper of
// pageHeightMm × pageWidthMm (the short side as the paper's width) in landscape, so the page is
// pageWidthMm across; the painter's origin at the first printable dot; the resolution and that dot's
// offset read in device pixels, which lands within 0.01 mm where Qt's inch and millimetre figures are
// rounded. Nothing is scaled: the margins the driver reports are kept, and the mapping subtracts them.
// The returned mapping carries no correction; the caller adds Xcorr and Ycorr.
// nullopt with the message in `error` when the printer cannot be used.
std::optional<PrinterMapping> SetupPrinterPage(QPrinter& printer, int pageWidthMm, int pageHeightMm,
                                               QString* error);

// The paper of a layout's page: pageHeightMm × pageWidthMm, the short side as the paper's width, so
// turned to landscape the page is pageWidthMm across; a printer's and a PDF's alike.
QPageSize BlankPaper(int pageWidthMm, int pageHeightMm);
