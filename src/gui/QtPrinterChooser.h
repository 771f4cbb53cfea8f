#pragma once

#include "print/PrinterChooser.h"

class QPrintDialog;

// QPrintDialog offering page numbers, the range preset to page numbers, and no output to a file: a
// file chosen there would stay the printer for every later job and take the blanks' pages while the
// list moves on. The program reads neither; a job prints its own pages, and PDF has its own commands.
class QtPrinterChooser : public PrinterChooser {
public:
    bool choose(QWidget* parent, QPrinter& printer) override;
    // The dialog as choose shows it, for a look without its modal loop.
    static void Configure(QPrintDialog& dialog);
};
