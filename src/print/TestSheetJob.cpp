#include "print/TestSheetJob.h"

#include "print/PrinterChooser.h"
#include "print/PrinterCorrection.h"
#include "print/PrinterSetup.h"
#include "render/PainterCanvas.h"
#include "ui/Prompts.h"
#include "ui/SaveTarget.h"

#include <QPrinter>

namespace {

// A test sheet is no blank: it is handed over without a wait.
PrintProgress NoWait() {
    PrintProgress progress;
    progress.followJob = false;
    return progress;
}

} // namespace

namespace {

PrintOutcome PrintTestSheetOn(PageTarget& target, int pageWidthMm, int pageHeightMm,
                              const QFont& subjMarkFont, PrinterCorrection& correction, TestSheetFace face) {
    const PrintOutcome outcome = PrintDocumentOn(
        target, pageWidthMm, pageHeightMm, correction.Xcorr(), correction.Ycorr(), 1,
        [&](QPainter& painter, const CanvasMapping& mapping, int) {
            PainterCanvas canvas(painter, mapping);
            canvas.setFont(QFont(QStringLiteral("Times New Roman")));
            DrawTestSheet(canvas, subjMarkFont, correction.Cross2Only(), face);
        },
        NoWait());
    if (outcome.printed())
        correction.NoteTestSheetPrinted();
    return outcome;
}

} // namespace

PrintOutcome PrintTestSheet(QPrinter& printer, int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                            PrinterCorrection& correction, TestSheetFace face) {
    const std::unique_ptr<PageTarget> target = PrinterPageTarget(printer);
    return PrintTestSheetOn(*target, pageWidthMm, pageHeightMm, subjMarkFont, correction, face);
}

PrintOutcome PrintTestSheetToPdf(const QString& path, int pageWidthMm, int pageHeightMm,
                                 const QFont& subjMarkFont, PrinterCorrection& correction,
                                 TestSheetFace face) {
    const std::unique_ptr<PageTarget> target = PdfFileTarget(path);
    return PrintTestSheetOn(*target, pageWidthMm, pageHeightMm, subjMarkFont, correction, face);
}

namespace TestSheetTexts {

QString PdfCaption() {
    return QStringLiteral("Тестова розмітка у PDF");
}

QString SuggestedName() {
    return QStringLiteral("Тестова розмітка.pdf");
}

} // namespace TestSheetTexts

namespace {

PrintOutcome Reported(Prompts& prompts, QWidget* parent, const PrintOutcome& outcome) {
    if (outcome.ending == PrintOutcome::Ending::Failed)
        prompts.message(parent, Prompts::Icon::Error, outcome.error);
    return outcome;
}

} // namespace

PrintOutcome RunTestSheetPdfJob(Prompts& prompts, QWidget* parent, int pageWidthMm, int pageHeightMm,
                                const QFont& subjMarkFont, PrinterCorrection& correction,
                                TestSheetFace face) {
    const QString path = WithSuffixAsked(prompts, parent,
                                         prompts.saveFileName(parent, TestSheetTexts::PdfCaption(),
                                                              QStringLiteral("Файли PDF (*.pdf)"),
                                                              TestSheetTexts::SuggestedName()),
                                         QStringLiteral(".pdf"));
    if (path.isEmpty())
        return DeclinedJob();
    const PrintOutcome outcome =
        Reported(prompts, parent,
                 PrintTestSheetToPdf(path, pageWidthMm, pageHeightMm, subjMarkFont, correction, face));
    if (outcome.printed())
        SayFileSaved(prompts, parent, path);
    return outcome;
}

PrintOutcome RunTestSheetJob(Prompts& prompts, PrinterChooser& chooser, QWidget* parent, QPrinter& printer,
                             int pageWidthMm, int pageHeightMm, const QFont& subjMarkFont,
                             PrinterCorrection& correction, TestSheetFace face) {
    if (!SystemHasPrinter()) {
        prompts.message(parent, Prompts::Icon::Information, PrinterMessages::NoPrinter());
        return DeclinedJob();
    }
    if (!chooser.choose(parent, printer))
        return DeclinedJob();
    return Reported(prompts, parent,
                    PrintTestSheet(printer, pageWidthMm, pageHeightMm, subjMarkFont, correction, face));
}
