#pragma once

#include "print/PrintJob.h"
#include "print/PrinterCorrection.h"

class PrinterChooser;

// The test sheet as one job on `printer`, with the correction in force; a printed sheet becomes
// the base of the next correction.
PrintOutcome PrintTestSheet(QPrinter& printer, int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                            PrinterCorrection& correction, TestSheetFace face = TestSheetFace::Spread);

// The test sheet into a PDF file, to be printed later on the printer being calibrated: like on a
// printer, with the correction in force, and the made sheet becomes the base of the next correction.
PrintOutcome PrintTestSheetToPdf(const QString& path, int pageWidthMm, int pageHeightMm,
                                 const QFont& subjMarkFont, PrinterCorrection& correction,
                                 TestSheetFace face = TestSheetFace::Spread);

// btnTestPrint: the printer dialog, then the sheet; a failure in the error box, and without any
// printer in the system that, instead of the dialog. Declined when the dialog was cancelled.
PrintOutcome RunTestSheetJob(Prompts& prompts, PrinterChooser& chooser, QWidget* parent, QPrinter& printer,
                             int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                             PrinterCorrection& correction, TestSheetFace face = TestSheetFace::Spread);

// btnTestPdf: the file dialog, then the sheet into that file; a failure in the error box. Declined
// when the dialog was cancelled.
PrintOutcome RunTestSheetPdfJob(Prompts& prompts, QWidget* parent, int pageWidthMm, int pageHeightMm,
                                const QFont& subjMarkFont, PrinterCorrection& correction,
                                TestSheetFace face = TestSheetFace::Spread);

namespace TestSheetTexts {
QString PdfCaption();
QString SuggestedName();
} // namespace TestSheetTexts
