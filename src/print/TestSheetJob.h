#pragma once

#include "print/PrintJob.h"

class PrinterChooser;
class PrinterCorrection;

// The test sheet as one job on `printer`, with the correction in force; a printed sheet becomes
// the base of the next correction.
PrintOutcome PrintTestSheet(QPrinter& printer, int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                            PrinterCorrection& correction);

// btnTestPrint: the printer dialog, then the sheet; a failure in the error box. Declined when the
// dialog was cancelled.
PrintOutcome RunTestSheetJob(Prompts& prompts, PrinterChooser& chooser, QWidget* parent, QPrinter& printer,
                             int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                             PrinterCorrection& correction);
