// The printing side of the main window: the print commands, the partial-print and printer
// adaptation panels. The jobs themselves live in the print layer.
#include "app/JournalController.h"
#include "app/JournalDialog.h"
#include "app/MainWindow.h"
#include "journal/JournaledPrint.h"

#include "app/JobWatch.h"
#include "app/PreviewView.h"
#include "app/PrintPanels.h"
#include "app/SessionModel.h"
#include "app/StatusStrip.h"
#include "app/WaitPanel.h"
#include "layout/LayoutDocument.h"
#include "print/AdaptToPrinterPanel.h"
#include "print/PrintJob.h"
#include "print/PrinterChooser.h"
#include "print/PrinterCorrection.h"
#include "print/TestSheetJob.h"
#include "ui/BusyGuard.h"
#include "ui/Prompts.h"
#include "ui/SaveName.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>

namespace {

// A batch ends with a word on how many pages went where.
QString BatchEndText(int pages, const QString& pdfPath, const QString& printerName) {
    if (!pdfPath.isEmpty())
        return QStringLiteral("Друк завершено: %1 стор. у файл «%2»")
            .arg(pages)
            .arg(QFileInfo(pdfPath).fileName());
    return QStringLiteral("Друк завершено: %1 стор. на принтер «%2»").arg(pages).arg(printerName);
}

// The PDF save dialogs' box: a proof on plain paper, with the blank's imitation under the data.
QString ProofOption() {
    return QStringLiteral("З імітацією бланка");
}

} // namespace

void TMainF::createPrinting() {
    chooser_ = std::make_unique<QtPrinterChooser>();
    wireJournal();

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

PrintOutcome TMainF::runJob(const std::vector<PrintPage>& pages, const QString& pdfPath, bool withProgress) {
    preview_->closeDpaBox(true); // typed DPA lines are the graduate's before anything is printed
    preview_->redrawData();
    PrintContext ctx{document_->layout(), session_->sheet(), session_->shared(), session_->fonts(),
                     session_->options()};
    UseCorrection(ctx, session_->correction());
    ctx.Proof = !pdfPath.isEmpty() && pdfProof_;
    std::optional<JobWatch> watch(std::in_place, *waitPanel_, *busy_, StopRequested, withProgress);
    const PrintProgress& progress = watch->progress();
    const PrintOutcome outcome = pdfPath.isEmpty()
                                     ? RunPrintJob(prompts_, this, Printer(), ctx, pages, progress,
                                                   journal_->recordingJob(document_->path()))
                                     : RunPdfJob(prompts_, this, pdfPath, ctx, pages, progress);
    watch.reset(); // the window is free before anything is said
    if (withProgress) {
        if (outcome.ending == PrintOutcome::Ending::Stopped)
            prompts_.message(this, Prompts::Icon::Information,
                             outcome.pagesDrawn == 0
                                 ? QStringLiteral("Друк зупинено: жодної сторінки не надруковано.")
                                 : QStringLiteral("Друк зупинено. ") +
                                       JournalTexts::BatchEndedAfter(outcome.pagesDrawn, int(pages.size())));
        if (outcome.printed())
            status_->setText(StatusStrip::Job,
                             BatchEndText(outcome.pagesDrawn, pdfPath, Printer().printerName()));
    }
    return outcome;
}

void TMainF::PrintSelected() {
    const int selected = session_->selected();
    if (selected < 0)
        return;
    const TBlankSide side = session_->options().Side;
    const PrintOutcome outcome = runJob({PrintPage{selected, side}}, QString(), false);
    const int next =
        PupilAfterJob(outcome, selected, int(session_->sheet().Pupils.size()), session_->autoNext());
    if (next != selected)
        session_->select(next);
}

void TMainF::PrintSelectedToPdf() {
    const int selected = session_->selected();
    if (selected < 0) {
        prompts_.message(this, Prompts::Icon::Information,
                         QStringLiteral("Спочатку імпортуйте оціночну відомість."));
        return;
    }
    const QString path = prompts_.saveFileNameWithOption(
        this, QStringLiteral("Друк у PDF"), QStringLiteral("Файли PDF (*.pdf)"),
        session_->selectedPupil()->FIO + QStringLiteral(".pdf"), ProofOption(), pdfProof_);
    const QString pdf = SaveNameWithSuffix(prompts_, this, path, QStringLiteral(".pdf"));
    if (pdf.isEmpty())
        return;
    const TBlankSide side = session_->options().Side;
    runJob({PrintPage{selected, side}}, pdf, false);
}

void TMainF::PrintAll(bool toPdf) {
    if (IsBusy())
        return;
    const int count = int(session_->sheet().Pupils.size());
    if (count == 0) {
        prompts_.message(this, Prompts::Icon::Information,
                         QStringLiteral("Спочатку імпортуйте оціночну відомість."));
        return;
    }
    const Prompts::Answer faces = prompts_.ask(
        this, Prompts::Icon::Question,
        QStringLiteral(
            "Друкувати обидві сторони додатків усіх випускників (%1)?\r\r"
            "«Так» — спочатку всі розвороти з оцінками, потім усі задні сторони, щоб стос бланків можна "
            "було перегорнути.\r«Ні» — лише показану сторону.")
            .arg(count),
        Prompts::Buttons::YesNoCancel);
    if (faces == Prompts::Answer::Cancel)
        return;
    QString path;
    if (toPdf) {
        path = prompts_.saveFileNameWithOption(this, QStringLiteral("Друкувати всіх у PDF"),
                                               QStringLiteral("Файли PDF (*.pdf)"),
                                               QStringLiteral("Додатки.pdf"), ProofOption(), pdfProof_);
        path = SaveNameWithSuffix(prompts_, this, path, QStringLiteral(".pdf"));
        if (path.isEmpty())
            return;
    }
    const TBlankSide shown = session_->options().Side;
    runJob(BatchPages(count, shown, faces == Prompts::Answer::Yes), path, true);
}

// The print journal: the list's marks, the journal's commands and its year, which follows the
// school data.
void TMainF::wireJournal() {
    journal_ = new JournalController(prompts_, this);
    connect(journal_, &JournalController::changed, this,
            [this] { journal_->markList(*lbPupils_, session_->sheet()); });
    const auto openYear = [this] {
        if (const QString notice = journal_->useYearOf(session_->shared()); !notice.isEmpty()) {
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
        else if (!IsBusy() && !pages.empty())
            runJob(pages, QString(), true);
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
