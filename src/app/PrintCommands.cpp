/*
 * Connects the window's print commands to a PrintController: the selected face, everything, only
 * the unprinted pages, PDFs, the test sheets and the print journal. The QPrinter is made on first
 * use, and printerChoice_ decides whether the user must pick a printer, which printerReady asks
 * through chooser_. Each job runs inside a scoped JobWatch, and the status line is updated after
 * it ends. context() closes the DPA box and redraws the data layer before the session is read into
 * a PrintContext. Printer jobs go through the journal's recording job, and a blank check asks once
 * before blanks are printed with lost settings.
 */
#include "app/PrintCommands.h"

#include "app/Commands.h"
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
#include <QLabel>
#include <QListWidget>
#include <QPrinter>

// chooser_ starts as a QtPrinterChooser and can be replaced through setChooser. print_ exists
// before the body runs, which wireJournal needs.
PrintCommands::PrintCommands(QWidget& window, PrintCommandsParts parts)
    : QObject(&window), window_(window), parts_(std::move(parts)),
      chooser_(std::make_unique<QtPrinterChooser>()),
      print_(std::make_unique<PrintController>(parts_.prompts, &window)) {
    // Each page line from the controller goes to the wait panel.
    print_->setPageShown([this](const QString& line) { parts_.waitPanel.setStatusText(line); });
    wireJournal();

    connect(parts_.commands[Command::Print], &QAction::triggered, this, &PrintCommands::printSelected);
    // A confirmed choice prints the selected face at once. A cancelled dialog only refreshes the
    // printer label.
    connect(parts_.commands[Command::SelectPrinter], &QAction::triggered, this, [this] {
        const bool chosen = chooser_->choose(&window_, printer());
        if (chosen)
            printerChoice_.chosen();
        showPrinter();
        if (chosen)
            printSelected();
    });
    connect(parts_.commands[Command::PrintToPdf], &QAction::triggered, this,
            &PrintCommands::printSelectedToPdf);
    connect(parts_.commands[Command::PrintAll], &QAction::triggered, this, [this] { printAll(false); });
    connect(parts_.commands[Command::PrintAllToPdf], &QAction::triggered, this, [this] { printAll(true); });
    createTestSheets();
}

PrintCommands::~PrintCommands() = default;

void PrintCommands::createTestSheets() {
    auto* panels =
        new PrintPanels(parts_.session, parts_.commands, window_, parts_.pupils, parts_.partialPrintButton);
    AdaptToPrinterPanel* adapt = panels->adapt();
    adapt->setPrompts(&parts_.prompts);
    // The sheet is printed with a copy of the face's correction; once it is out, the session's
    // face takes it as the base of the next calculation.
    const auto testSheet = [this, adapt](bool toPdf) {
        // The face to print follows the panel's back choice. The PDF variant needs neither the
        // chooser nor the QPrinter.
        PrinterCorrection face = adapt->face();
        const Layout& layout = parts_.document.layout();
        const QFont& font = parts_.session.fonts().FontSubjMark;
        const TestSheetFace which = adapt->backChosen() ? TestSheetFace::Back : TestSheetFace::Spread;
        const PrintOutcome outcome =
            toPdf ? RunTestSheetPdfJob(parts_.prompts, &window_, layout.PageWidth, layout.PageHeight, font,
                                       face, which)
                  : RunTestSheetJob(parts_.prompts, *chooser_, &window_, printer(), layout.PageWidth,
                                    layout.PageHeight, font, face, which);
        // Only a printed outcome is noted in the session.
        if (outcome.printed())
            parts_.session.noteTestSheetPrinted(adapt->backChosen());
    };
    connect(adapt, &AdaptToPrinterPanel::testPrintRequested, this, [testSheet] { testSheet(false); });
    connect(adapt, &AdaptToPrinterPanel::testPdfRequested, this, [testSheet] { testSheet(true); });
}

// The printer is made on first use. printerChoice_ is told its initial name, whether it prints
// natively, and the system default.
QPrinter& PrintCommands::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printerChoice_.made(printer_->printerName(), printer_->outputFormat() == QPrinter::NativeFormat,
                            parts_.systemDefaultPrinter());
    }
    return *printer_;
}

// Marks the name as chosen, so printerReady does not ask for it again.
void PrintCommands::usePrinter(const QString& name) {
    printer().setPrinterName(name);
    printerChoice_.chosen();
    showPrinter();
}

void PrintCommands::setChooser(std::unique_ptr<PrinterChooser> chooser) {
    chooser_ = std::move(chooser);
}

// Asks only when printerChoice_ says a choice is needed. A cancelled dialog returns false, and the
// label is refreshed either way.
bool PrintCommands::printerReady() {
    QPrinter& current = printer();
    if (printerChoice_.mustChoose(current.printerName())) {
        if (!chooser_->choose(&window_, current)) {
            showPrinter();
            return false;
        }
        printerChoice_.chosen();
    }
    showPrinter();
    return true;
}

// For a printer set to PDF output, the output file name is passed as well.
void PrintCommands::showPrinter() {
    QPrinter& current = printer();
    parts_.printerLabel.setText(printerChoice_.shown(
        current.printerName(),
        current.outputFormat() == QPrinter::PdfFormat ? current.outputFileName() : QString()));
}

// A declined job leaves the status line as it was.
void PrintCommands::showJobEnd(const PrintOutcome& outcome) {
    if (outcome.ending != PrintOutcome::Ending::Declined)
        parts_.status.setText(StatusStrip::Job, print_->lastJobLine());
}

// The DPA box is closed and the data layer redrawn before the session is read, so the context is
// built after both.
PrintContext PrintCommands::context() {
    parts_.preview.closeDpaBox();
    parts_.preview.redrawData();
    const SessionModel& session = parts_.session;
    PrintContext ctx{parts_.document.layout(), session.sheet(), session.shared(), session.fonts(),
                     session.options()};
    UseCorrection(ctx, session.correction());
    return ctx;
}

// With no graduate selected (-1), or no printer ready, nothing happens.
void PrintCommands::printSelected() {
    const int selected = parts_.session.selected();
    if (selected < 0 || !printerReady())
        return;
    PrintOutcome outcome;
    {
        // The braces end the JobWatch before showJobEnd and before the selection moves.
        const JobWatch watch(parts_.waitPanel, parts_.busy, parts_.stopRequested, false);
        outcome = print_->printFace(printer(), context(), selected, parts_.session.options().Side,
                                    watch.progress());
    }
    showJobEnd(outcome);
    // PupilAfterJob picks the next graduate from the outcome. select is called only when that
    // differs from the current one.
    const int next = PupilAfterJob(outcome, selected, int(parts_.session.sheet().Pupils.size()),
                                   parts_.session.autoNext());
    if (next != selected)
        parts_.session.select(next);
}

void PrintCommands::printSelectedToPdf() {
    PrintOutcome outcome;
    {
        const JobWatch watch(parts_.waitPanel, parts_.busy, parts_.stopRequested, false);
        outcome = print_->printFaceToPdf(context(), parts_.session.selected(), parts_.session.options().Side,
                                         watch.progress());
    }
    showJobEnd(outcome);
}

void PrintCommands::printAll(bool toPdf) {
    // Nothing starts while busy. A printer is needed only for paper output with graduates in the
    // list.
    if (parts_.busy.busy() || (!toPdf && parts_.session.hasPupils() && !printerReady()))
        return;
    PrintOutcome outcome;
    {
        const JobWatch watch(parts_.waitPanel, parts_.busy, parts_.stopRequested, true);
        // A null printer makes the controller write a PDF.
        outcome = print_->printAll(toPdf ? nullptr : &printer(), context(), parts_.session.options().Side,
                                   watch.progress());
    }
    showJobEnd(outcome);
}

// A new lost state resets the confirmation, so the next blank job asks again.
void PrintCommands::setStoreLost(bool lost) {
    storeLost_ = lost;
    defaultsConfirmed_ = false;
}

// The print journal: the list's marks, the journal's commands and its year, which follows the
// school data.
void PrintCommands::wireJournal() {
    SessionModel& session = parts_.session;
    journal_ = new JournalController(parts_.prompts, this);
    journal_->useSession(&session);
    // Every face sent to a printer is recorded, with the layout file in use at the time.
    print_->setPrinterJob([this](QPrinter& target, const PrintContext& ctx, std::span<const PrintPage> pages,
                                 const PrintProgress& progress) {
        return journal_->recordingJob(parts_.document.path())(target, ctx, pages, progress);
    });
    // Blanks wait for the user's word while the settings are defaults nobody chose.
    print_->setBlankCheck([this] {
        // Without lost settings this is true at once. One Yes stays stored, so later jobs do not
        // ask until setStoreLost resets it.
        defaultsConfirmed_ = !storeLost_ || defaultsConfirmed_ ||
                             parts_.prompts.ask(&window_, Prompts::Icon::Warning,
                                                RunTexts::StoreLostQuestion(journal_->yearNotice()),
                                                Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
        return defaultsConfirmed_;
    });
    // The list's marks are redone after each journal change.
    connect(journal_, &JournalController::changed, this,
            [this] { journal_->markList(parts_.pupils, parts_.session.sheet()); });
    // The journal's year is reopened whenever stored or shared data change. A notice is shown only
    // when it is not empty.
    const auto openYear = [this] {
        if (const QString notice = journal_->useYearOf(parts_.session.shared(), storeLost_);
            !notice.isEmpty())
            parts_.notice(notice);
    };
    connect(&session, &SessionModel::storedApplied, this, openYear);
    connect(&session, &SessionModel::sharedChanged, this, openYear);
    connect(parts_.commands[Command::PrintUnprinted], &QAction::triggered, this, [this] {
        const std::vector<PrintPage> pages =
            journal_->unprintedPages(parts_.session.sheet(), parts_.session.options().Side);
        // The message appears only when there are graduates and none is unprinted. An empty list
        // does nothing.
        if (parts_.session.hasPupils() && pages.empty())
            parts_.prompts.message(&window_, Prompts::Icon::Information,
                                   JournalTexts::NoUnprinted(parts_.session.options().Side));
        else if (!parts_.busy.busy() && !pages.empty() && printerReady()) {
            PrintOutcome outcome;
            {
                const JobWatch watch(parts_.waitPanel, parts_.busy, parts_.stopRequested, true);
                outcome = print_->printPages(printer(), context(), pages, watch.progress());
            }
            showJobEnd(outcome);
        }
    });
    connect(parts_.commands[Command::MarkSpoiled], &QAction::triggered, this, [this] {
        // Acts only when a graduate is selected.
        if (const TPupil* pupil = parts_.session.selectedPupil())
            journal_->markSpoiled(&window_, *pupil);
    });
    connect(parts_.commands[Command::PrintJournal], &QAction::triggered, this, [this] {
        // The dialog gets a function, so it reads the shared data each time it calls it.
        JournalDialog dialog(
            *journal_, [this] { return parts_.session.shared(); }, &window_);
        dialog.exec();
    });
    connect(parts_.commands[Command::IssuedRegister], &QAction::triggered, this,
            [this] { journal_->exportRegister(&window_, parts_.session.shared()); });
    connect(parts_.commands[Command::SpoiledAct], &QAction::triggered, this,
            [this] { journal_->exportSpoiledAct(&window_, parts_.session.shared()); });
}
