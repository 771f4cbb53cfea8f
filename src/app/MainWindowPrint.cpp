// The printing side of the main window: the print commands, the partial-print and printer
// adaptation panels. The jobs themselves live in the print layer.
#include "app/MainWindow.h"

#include "app/BannerMenu.h"
#include "app/WaitPanel.h"
#include "print/AdaptToPrinterPanel.h"
#include "print/PartialPrint.h"
#include "print/PartialPrintPanel.h"
#include "print/PrintJob.h"
#include "print/PrinterChooser.h"
#include "print/PrinterCorrection.h"
#include "print/TestSheetJob.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QToolButton>

namespace {

std::array<QAction*, 9> GroupActions(const TMainF& window) {
    std::array<QAction*, 9> actions{};
    for (size_t i = 0; i < actions.size(); ++i)
        actions[i] = window.command(QString::fromLatin1(PrintGroupCommands()[i].Name));
    return actions;
}

// A batch ends with a word on how many pages went where.
QString BatchEndText(const PrintOutcome& outcome, const QString& pdfPath, const QString& printerName) {
    const int pages = outcome.pagesDrawn;
    if (!pdfPath.isEmpty())
        return QStringLiteral("Друк завершено: %1 стор. у файл «%2»")
            .arg(pages)
            .arg(QFileInfo(pdfPath).fileName());
    // Where the spooler cannot be followed, only the hand-over is known.
    if (outcome.handedOver)
        return QStringLiteral("Передано до черги друку: %1 стор. на принтер «%2»")
            .arg(pages)
            .arg(printerName);
    return QStringLiteral("Друк завершено: %1 стор. на принтер «%2»").arg(pages).arg(printerName);
}

// The PDF save dialogs' box: a proof on plain paper, with the blank's imitation under the data.
QString ProofOption() {
    return QStringLiteral("З імітацією бланка");
}

} // namespace

void TMainF::createPrinting() {
    correction_ = std::make_unique<PrinterCorrection>();
    chooser_ = std::make_unique<QtPrinterChooser>();

    connect(command("acPrint"), &QAction::triggered, this, &TMainF::PrintSelected);
    connect(command("acSelectPrinter"), &QAction::triggered, this, [this] {
        if (chooser_->choose(this, Printer()))
            PrintSelected();
    });

    // Beyond the blank-by-blank printing: a PDF of the shown face, and every graduate in one job.
    auto* toPdf = new QAction(QStringLiteral("Друк у PDF..."), this);
    toPdf->setObjectName(QStringLiteral("acPrintToPdf"));
    toPdf->setToolTip(
        QStringLiteral("<qt><b>Друк у PDF...</b><p><p>Показана сторінка виділеного випускника<br>"
                       "у файл PDF, така ж, як на принтер</qt>"));
    connect(toPdf, &QAction::triggered, this, &TMainF::PrintSelectedToPdf);
    auto* all = new QAction(QStringLiteral("Друкувати всіх..."), this);
    all->setObjectName(QStringLiteral("acPrintAll"));
    all->setToolTip(
        QStringLiteral("<qt><b>Друкувати всіх...</b><p><p>Додатки всіх випускників списку<br>одним "
                       "завданням на поточний принтер</qt>"));
    connect(all, &QAction::triggered, this, [this] { PrintAll(false); });
    auto* allPdf = new QAction(QStringLiteral("Друкувати всіх у PDF..."), this);
    allPdf->setObjectName(QStringLiteral("acPrintAllToPdf"));
    allPdf->setToolTip(
        QStringLiteral("<qt><b>Друкувати всіх у PDF...</b><p><p>Додатки всіх випускників списку<br>"
                       "в один файл PDF</qt>"));
    connect(allPdf, &QAction::triggered, this, [this] { PrintAll(true); });
    for (QAction* extra : {toPdf, all, allPdf}) {
        commands_.insert(extra->objectName(), extra);
        addAction(extra);
        printMenu_->addAction(extra);
    }
    if (QMenu* printSub = mainMenu_->findChild<QMenu*>(QStringLiteral("mPrint")))
        printSub->addActions({toPdf, all, allPdf});
    if (auto* partial = findChild<QToolButton*>(QStringLiteral("btnShowPartialPrintPanel"))) {
        auto* row = static_cast<QBoxLayout*>(partial->parentWidget()->layout());
        int at = row->indexOf(partial);
        for (QAction* extra : {all, allPdf, toPdf}) {
            auto* button = new QToolButton(partial->parentWidget());
            button->setDefaultAction(extra);
            button->setAutoRaise(true);
            button->setMinimumHeight(56);
            row->insertWidget(++at, button);
        }
    }

    partialPanel_ = new PartialPrintPanel(GroupActions(*this), command("acShowPartialPrintPanel"), this);
    partialPanel_->hide();
    connect(command("acShowPartialPrintPanel"), &QAction::toggled, this, [this](bool open) {
        if (open) {
            partialPanel_->adjustSize();
            partialPanel_->move(width() - partialPanel_->width() - 250, lbPupils_->mapTo(this, QPoint()).y());
            partialPanel_->raise();
        }
        partialPanel_->setVisible(open);
    });
    connect(partialPanel_, &PartialPrintPanel::selectionChanged, this, [this] {
        StyleShowPartialPrintButton(findChild<QToolButton*>(QStringLiteral("btnShowPartialPrintPanel")),
                                    CurrentOptions().Groups);
    });

    adaptPanel_ = new AdaptToPrinterPanel(*correction_, command("acAdaptToPrinter"), this);
    adaptPanel_->hide();
    connect(command("acAdaptToPrinter"), &QAction::toggled, this, [this](bool open) {
        if (open) {
            adaptPanel_->adjustSize();
            adaptPanel_->move(AdaptToPrinterPanel::CenteredLeft(width(), adaptPanel_->width()),
                              lbPupils_->mapTo(this, QPoint()).y());
            adaptPanel_->prepareToShow();
            adaptPanel_->raise();
        }
        adaptPanel_->setVisible(open);
    });
    connect(adaptPanel_, &AdaptToPrinterPanel::testPrintRequested, this, [this] {
        RunTestSheetJob(prompts_, *chooser_, this, Printer(), layout_.PageWidth, layout_.PageHeight,
                        fonts_.FontSubjMark, adaptPanel_->face());
    });

    wired_ << QStringLiteral("acPrint") << QStringLiteral("acSelectPrinter")
           << QStringLiteral("acShowPartialPrintPanel") << QStringLiteral("acAdaptToPrinter");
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
    closeDpaBox(true); // typed DPA lines are the graduate's before anything is printed
    RedrawData();
    PrintContext ctx{layout_, sheet_, shared_, fonts_, CurrentOptions()};
    UseCorrection(ctx, *correction_);
    ctx.Proof = !pdfPath.isEmpty() && pdfProof_;
    PrintProgress progress;
    // The spooler's state while it holds the job, with Stop; a single page shows the panel only then.
    bool waited = false;
    progress.onWaiting = [this, &waited, withProgress](const QString& state) {
        if (!waited && !withProgress)
            beginBusy();
        waited = true;
        ShowWaitPanel(true, state);
        QCoreApplication::processEvents();
        return !StopRequested;
    };
    progress.onFinish = [this, &waited, withProgress] {
        if (waited || withProgress)
            ShowWaitPanel(false, {});
    };
    if (withProgress) {
        beginBusy();
        progress.onStart = [this] { ShowWaitPanel(true, QStringLiteral("Друк...")); };
        progress.onPage = [this](int done, int total) { waitPanel_->setProgress(done, total); };
        progress.stopRequested = [this] {
            QCoreApplication::processEvents();
            return StopRequested;
        };
    }
    const PrintOutcome outcome = pdfPath.isEmpty()
                                     ? RunPrintJob(prompts_, this, Printer(), ctx, pages, progress)
                                     : RunPdfJob(prompts_, this, pdfPath, ctx, pages, progress);
    if (waited && !withProgress) {
        StopRequested = false;
        endBusy();
    }
    if (withProgress) {
        StopRequested = false;
        endBusy();
        if (outcome.ending == PrintOutcome::Ending::Stopped)
            prompts_.message(this, Prompts::Icon::Information,
                             QStringLiteral("Друк зупинено: жодної сторінки не надруковано."));
        if (outcome.printed())
            statusPanels_[5]->setText(BatchEndText(outcome, pdfPath, Printer().printerName()));
    }
    return outcome;
}

void TMainF::PrintSelected() {
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    const TBlankSide side = command("acSideSwitch")->isChecked() ? bsBack : bsSpread;
    const PrintOutcome outcome = runJob({PrintPage{selected, side}}, QString(), false);
    const int next = PupilAfterJob(outcome, selected, lbPupils_->count(), cbAutoNext_->isChecked());
    if (next != selected)
        SelectPupil(next);
}

void TMainF::PrintSelectedToPdf() {
    const int selected = SelectedIndex();
    if (selected < 0) {
        prompts_.message(this, Prompts::Icon::Information,
                         QStringLiteral("Спочатку імпортуйте оціночну відомість."));
        return;
    }
    const QString path = prompts_.saveFileNameWithOption(
        this, QStringLiteral("Друк у PDF"), QStringLiteral("Файли PDF (*.pdf)"),
        SelectedPupil()->FIO + QStringLiteral(".pdf"), ProofOption(), pdfProof_);
    const QString pdf = WithSuffix(path, QStringLiteral(".pdf"));
    if (pdf.isEmpty())
        return;
    const TBlankSide side = command("acSideSwitch")->isChecked() ? bsBack : bsSpread;
    runJob({PrintPage{selected, side}}, pdf, false);
}

void TMainF::PrintAll(bool toPdf) {
    if (IsBusy())
        return;
    const int count = lbPupils_->count();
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
        path = WithSuffix(path, QStringLiteral(".pdf"));
        if (path.isEmpty())
            return;
    }
    const TBlankSide shown = command("acSideSwitch")->isChecked() ? bsBack : bsSpread;
    runJob(BatchPages(count, shown, faces == Prompts::Answer::Yes), path, true);
}
