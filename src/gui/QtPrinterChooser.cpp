#include "gui/QtPrinterChooser.h"

#include <QPrintDialog>
#include <QPrinter>

void QtPrinterChooser::Configure(QPrintDialog& dialog) {
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange);
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
}

bool QtPrinterChooser::choose(QWidget* parent, QPrinter& printer) {
    // A file output left on the printer from elsewhere is no printer to offer.
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        printer.setOutputFileName(QString());
    QPrintDialog dialog(&printer, parent);
    Configure(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
}
