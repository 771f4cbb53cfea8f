// The printing side of the main window: the print commands, the partial-print and printer
// adaptation panels. The jobs themselves live in the print layer.
#include "app/MainWindow.h"

#include "app/JobWatch.h"
#include "app/PreviewView.h"
#include "app/PrintPanels.h"
#include "app/SessionModel.h"
#include "app/StatusStrip.h"
#include "app/WaitPanel.h"
#include "layout/LayoutDocument.h"
#include "print/AdaptToPrinterPanel.h"
#include "print/PrintController.h"
#include "print/PrintJob.h"
#include "print/PrinterChooser.h"
#include "print/PrinterCorrection.h"
#include "print/TestSheetJob.h"
#include "ui/BusyGuard.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>

void TMainF::createPrinting() {
    chooser_ = std::make_unique<QtPrinterChooser>();
    print_ = std::make_unique<PrintController>(prompts_, this);

    connect(command("acPrint"), &QAction::triggered, this, &TMainF::PrintSelected);
    connect(command("acSelectPrinter"), &QAction::triggered, this, [this] {
        if (chooser_->choose(this, Printer()))
            PrintSelected();
    });

    connect(command("acPrintToPdf"), &QAction::triggered, this, &TMainF::PrintSelectedToPdf);
    connect(command("acPrintAll"), &QAction::triggered, this, [this] { PrintAll(false); });
    connect(command("acPrintAllToPdf"), &QAction::triggered, this, [this] { PrintAll(true); });

    panels_ = new PrintPanels(
        *session_, [this](const QString& name) { return command(name); }, *this, *lbPupils_);
    AdaptToPrinterPanel* adapt = panels_->adapt();
    connect(adapt, &AdaptToPrinterPanel::testPrintRequested, this, [this, adapt] {
        RunTestSheetJob(prompts_, *chooser_, this, Printer(), document_->layout().PageWidth,
                        document_->layout().PageHeight, session_->fonts().FontSubjMark, adapt->face());
    });
    connect(adapt, &AdaptToPrinterPanel::testPdfRequested, this, [this, adapt] {
        RunTestSheetPdfJob(prompts_, this, document_->layout().PageWidth, document_->layout().PageHeight,
                           session_->fonts().FontSubjMark, adapt->face());
    });
}

QPrinter& TMainF::Printer() {
    // Made on first use: asking the system for its default printer can take a moment.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TMainF::SetPrinterChooser(std::unique_ptr<PrinterChooser> chooser) {
    chooser_ = std::move(chooser);
}

PrintContext TMainF::printContext() {
    preview_->closeDpaBox(true); // typed DPA lines are the graduate's before anything is printed
    preview_->redrawData();
    PrintContext ctx{document_->layout(), session_->sheet(), session_->shared(), session_->fonts(),
                     session_->options()};
    UseCorrection(ctx, session_->correction());
    return ctx;
}

void TMainF::PrintSelected() {
    const int selected = session_->selected();
    if (selected < 0)
        return;
    PrintOutcome outcome;
    {
        const JobWatch watch(*waitPanel_, *busy_, StopRequested, false);
        outcome = print_->printFace(Printer(), printContext(), selected, session_->options().Side,
                                    watch.progress());
    }
    const int next =
        PupilAfterJob(outcome, selected, int(session_->sheet().Pupils.size()), session_->autoNext());
    if (next != selected)
        session_->select(next);
}

void TMainF::PrintSelectedToPdf() {
    const JobWatch watch(*waitPanel_, *busy_, StopRequested, false);
    print_->printFaceToPdf(printContext(), session_->selected(), session_->options().Side, watch.progress());
}

void TMainF::PrintAll(bool toPdf) {
    if (IsBusy())
        return;
    PrintOutcome outcome;
    {
        const JobWatch watch(*waitPanel_, *busy_, StopRequested, true);
        outcome = print_->printAll(toPdf ? nullptr : &Printer(), printContext(), session_->options().Side,
                                   watch.progress());
    }
    if (outcome.printed())
        status_->setText(StatusStrip::Job, PrintControllerTexts::BatchEnd(
                                               outcome.pagesDrawn, toPdf ? print_->lastPdfPath() : QString(),
                                               Printer().printerName()));
}
