#include "print/TestSheetJob.h"

#include "print/PrinterChooser.h"
#include "print/PrinterCorrection.h"
#include "render/PainterCanvas.h"
#include "ui/Prompts.h"

namespace {

// A test sheet is no blank: it is handed over without a wait.
PrintProgress NoWait() {
    PrintProgress progress;
    progress.followJob = false;
    return progress;
}

} // namespace

PrintOutcome PrintTestSheet(QPrinter& printer, int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                            PrinterCorrection& correction) {
    const PrintOutcome outcome = PrintDocument(
        printer, pageWidthMm, pageHeightMm, correction.Xcorr(), correction.Ycorr(), 1,
        [&](QPainter& painter, const CanvasMapping& mapping, int) {
            PainterCanvas canvas(painter, mapping);
            canvas.setFont(QFont(QStringLiteral("Times New Roman")));
            DrawTestSheet(canvas, subjMarkFont, correction.Cross2Only);
        },
        NoWait());
    if (outcome.printed())
        correction.NoteTestSheetPrinted();
    return outcome;
}

PrintOutcome RunTestSheetJob(Prompts& prompts, PrinterChooser& chooser, QWidget* parent, QPrinter& printer,
                             int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                             PrinterCorrection& correction) {
    if (!chooser.choose(parent, printer)) {
        PrintOutcome declined;
        declined.ending = PrintOutcome::Ending::Declined;
        return declined;
    }
    const PrintOutcome outcome = PrintTestSheet(printer, pageWidthMm, pageHeightMm, subjMarkFont, correction);
    if (outcome.ending == PrintOutcome::Ending::Failed)
        prompts.message(parent, Prompts::Icon::Error, outcome.error);
    return outcome;
}
