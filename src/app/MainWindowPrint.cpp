// The printing side of the main window: the print commands, the partial-print and printer
// adaptation panels. The jobs themselves live in the print layer.
#include "app/MainWindow.h"

#include "app/JobWatch.h"
#include "app/JournalController.h"
#include "app/JournalDialog.h"
#include "app/PreviewView.h"
#include "app/PrintPanels.h"
#include "app/StatusStrip.h"
#include "app/WaitPanel.h"
#include "gui/AdaptToPrinterPanel.h"
#include "gui/BusyGuard.h"
#include "gui/QtPrinterChooser.h"
#include "layout/LayoutDocument.h"
#include "print/PrintController.h"
#include "print/PrintJob.h"
#include "print/PrinterCorrection.h"
#include "print/TestSheetJob.h"
#include "session/RunSettings.h"
#include "session/SessionModel.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>

void TMainF::createPrinting() {
    chooser_ = std::make_unique<QtPrinterChooser>();
    SystemDefaultPrinter = [] { return QPrinterInfo::defaultPrinterName(); };
    print_ = std::make_unique<PrintController>(prompts_, this);
    print_->setPageShown([this](const QString& line) { waitPanel_->setStatusText(line); });
    wireJournal();

    connect(command("acPrint"), &QAction::triggered, this, &TMainF::PrintSelected);
    connect(command("acSelectPrinter"), &QAction::triggered, this, [this] {
        const bool chosen = chooser_->choose(this, Printer());
        if (chosen)
            printerChoice_.chosen();
        showPrinter();
        if (chosen)
            PrintSelected();
    });

    connect(command("acPrintToPdf"), &QAction::triggered, this, &TMainF::PrintSelectedToPdf);
    connect(command("acPrintAll"), &QAction::triggered, this, [this] { PrintAll(false); });
    connect(command("acPrintAllToPdf"), &QAction::triggered, this, [this] { PrintAll(true); });

    panels_ = new PrintPanels(
        *session_, [this](const QString& name) { return command(name); }, *this, *lbPupils_);
    AdaptToPrinterPanel* adapt = panels_->adapt();
    adapt->setPrompts(&prompts_);
    connect(adapt, &AdaptToPrinterPanel::testPrintRequested, this, [this, adapt] {
        RunTestSheetJob(prompts_, *chooser_, this, Printer(), document_->layout().PageWidth,
                        document_->layout().PageHeight, session_->fonts().FontSubjMark, adapt->face(),
                        adapt->backChosen() ? TestSheetFace::Back : TestSheetFace::Spread);
    });
    connect(adapt, &AdaptToPrinterPanel::testPdfRequested, this, [this, adapt] {
        RunTestSheetPdfJob(prompts_, this, document_->layout().PageWidth, document_->layout().PageHeight,
                           session_->fonts().FontSubjMark, adapt->face(),
                           adapt->backChosen() ? TestSheetFace::Back : TestSheetFace::Spread);
    });
}

QPrinter& TMainF::Printer() {
    // Made on first use: asking the system for its default printer can take a moment.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printerChoice_.made(printer_->printerName(), printer_->outputFormat() == QPrinter::NativeFormat,
                            SystemDefaultPrinter());
    }
    return *printer_;
}

void TMainF::UsePrinter(const QString& name) {
    Printer().setPrinterName(name);
    printerChoice_.chosen();
    showPrinter();
}

bool TMainF::printerReady() {
    QPrinter& printer = Printer();
    if (printerChoice_.mustChoose(printer.printerName())) {
        if (!chooser_->choose(this, printer)) {
            showPrinter();
            return false;
        }
        printerChoice_.chosen();
    }
    showPrinter();
    return true;
}

void TMainF::showPrinter() {
    QPrinter& printer = Printer();
    menus_.printer->setText(printerChoice_.shown(
        printer.printerName(),
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString()));
}

void TMainF::showJobEnd(const PrintOutcome& outcome) {
    if (outcome.ending != PrintOutcome::Ending::Declined)
        status_->setText(StatusStrip::Job, print_->lastJobLine());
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
    if (selected < 0 || !printerReady())
        return;
    PrintOutcome outcome;
    {
        const JobWatch watch(*waitPanel_, *busy_, StopRequested, false);
        outcome = print_->printFace(Printer(), printContext(), selected, session_->options().Side,
                                    watch.progress());
    }
    showJobEnd(outcome);
    const int next =
        PupilAfterJob(outcome, selected, int(session_->sheet().Pupils.size()), session_->autoNext());
    if (next != selected)
        session_->select(next);
}

void TMainF::PrintSelectedToPdf() {
    PrintOutcome outcome;
    {
        const JobWatch watch(*waitPanel_, *busy_, StopRequested, false);
        outcome = print_->printFaceToPdf(printContext(), session_->selected(), session_->options().Side,
                                         watch.progress());
    }
    showJobEnd(outcome);
}

void TMainF::PrintAll(bool toPdf) {
    if (IsBusy() || (!toPdf && session_->hasPupils() && !printerReady()))
        return;
    PrintOutcome outcome;
    {
        const JobWatch watch(*waitPanel_, *busy_, StopRequested, true);
        outcome = print_->printAll(toPdf ? nullptr : &Printer(), printContext(), session_->options().Side,
                                   watch.progress());
    }
    showJobEnd(outcome);
}

// The print journal: the list's marks, the journal's commands and its year, which follows the
// school data.
void TMainF::wireJournal() {
    journal_ = new JournalController(prompts_, this);
    journal_->useSession(session_);
    // Every face sent to a printer is recorded, with the layout file in use at the time.
    print_->setPrinterJob([this](QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                                 const PrintProgress& progress) {
        return journal_->recordingJob(document_->path())(printer, ctx, pages, progress);
    });
    // Blanks wait for the user's word while the settings are defaults nobody chose.
    print_->setBlankCheck([this] {
        defaultsConfirmed_ =
            !storeLost_ || defaultsConfirmed_ ||
            prompts_.ask(this, Prompts::Icon::Warning, RunTexts::StoreLostQuestion(journal_->yearNotice()),
                         Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
        return defaultsConfirmed_;
    });
    connect(journal_, &JournalController::changed, this,
            [this] { journal_->markList(*lbPupils_, session_->sheet()); });
    const auto openYear = [this] {
        if (const QString notice = journal_->useYearOf(session_->shared(), storeLost_); !notice.isEmpty()) {
            notices_ << notice;
            if (isVisible())
                showNotices();
        }
    };
    connect(session_, &SessionModel::storedApplied, this, openYear);
    connect(session_, &SessionModel::sharedChanged, this, openYear);
    connect(command("acPrintUnprinted"), &QAction::triggered, this, [this] {
        const std::vector<PrintPage> pages =
            journal_->unprintedPages(session_->sheet(), session_->options().Side);
        if (session_->hasPupils() && pages.empty())
            prompts_.message(this, Prompts::Icon::Information,
                             JournalTexts::NoUnprinted(session_->options().Side));
        else if (!IsBusy() && !pages.empty() && printerReady()) {
            PrintOutcome outcome;
            {
                const JobWatch watch(*waitPanel_, *busy_, StopRequested, true);
                outcome = print_->printPages(Printer(), printContext(), pages, watch.progress());
            }
            showJobEnd(outcome);
        }
    });
    connect(command("acMarkSpoiled"), &QAction::triggered, this, [this] {
        if (const TPupil* pupil = session_->selectedPupil())
            journal_->markSpoiled(this, *pupil);
    });
    connect(command("acPrintJournal"), &QAction::triggered, this, [this] {
        JournalDialog dialog(
            *journal_, [this] { return session_->shared(); }, this);
        dialog.exec();
    });
    connect(command("acIssuedRegister"), &QAction::triggered, this,
            [this] { journal_->exportRegister(this, session_->shared()); });
    connect(command("acSpoiledAct"), &QAction::triggered, this,
            [this] { journal_->exportSpoiledAct(this, session_->shared()); });
}
