/*
 * TMainF is the main window. Its constructor builds the session model, the layout document, the
 * commands, the menus, the preview and the side panels in an order where each part finds what it
 * needs, then loads run settings. Session signals flow from here to the pupil list and the
 * preview, which redraws its blank and data layers. A grade sheet arrives through the import
 * command, a dropped file or a file named at startup. Each import runs under a BusyGuard, with a
 * stop flag that the import polls. The first show queues the rest of startup, and a close is
 * refused while work runs or while an unsaved layout is not settled.
 */
#include "app/MainWindow.h"

#include "app/BannerMenu.h"
#include "app/Captions.h"
#include "app/Commands.h"
#include "app/DropDecision.h"
#include "app/HelpColumn.h"
#include "app/HelpTexts.h"
#include "app/JournalController.h"
#include "app/LayoutFiles.h"
#include "app/OptionSwitches.h"
#include "app/PreviewPanel.h"
#include "app/PreviewView.h"
#include "app/PrintCommands.h"
#include "app/Ribbon.h"
#include "app/SharedDataEditor.h"
#include "app/SharedDataPanel.h"
#include "app/StatusStrip.h"
#include "app/TemplateFile.h"
#include "app/WaitPanel.h"
#include "gui/BusyGuard.h"
#include "gui/MarkerSet.h"
#include "gui/QtPrompts.h"
#include "layout/LayoutDocument.h"
#include "print/PrintController.h"
#include "print/PrinterChooser.h"
#include "session/ImportFlow.h"
#include "session/RunSettings.h"
#include "session/SessionModel.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>

// The first entry lists every format the import reads, so it is the dialog's default.
QString ImportFilter() {
    // Every kind the import reads first; the plain Excel entry as the dialog always offered it.
    return QStringLiteral("Оціночні відомості (*.xls *.xlsx *.xlsm *.xlt *.xltx *.ods);;"
                          "Файли MS Excel (*.xls *.xlsx);;Електронні таблиці OpenDocument (*.ods)");
}

TMainF::TMainF(Prompts& prompts, QWidget* parent, Setup setup)
    : QMainWindow(parent), prompts_(prompts), session_(new SessionModel(this)),
      document_(new LayoutDocument(this)), commands_(*this) {
    setObjectName(QStringLiteral("MainF"));
    // OpenTemplate looks for the template in this folder.
    ProgramFolder = QCoreApplication::applicationDirPath();
    // OpenTemplate hands this to OpenTemplateFile to open a file with the desktop's default
    // program.
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setAcceptDrops(true);
    // The order matters. The menus come first because the status strip needs the SideSwitch
    // action. createCentre needs the popups and status_ for the zoom connections, and the
    // shared-data panel needs the preview and the pupil list.
    menus_ = BuildMainMenus(*this, commands_);
    status_ = new StatusStrip(*command(Command::SideSwitch), this);
    setStatusBar(status_);
    createCentre();
    createSharedDataPanel();
    waitPanel_ = new WaitPanel(this);
    // The wait panel's stop button only sets the flag; the running import sees it when its stop
    // callback is polled.
    connect(waitPanel_, &WaitPanel::stopClicked, this, [this] { StopRequested = true; });
    busy_ = std::make_unique<BusyGuard>(*this, waitPanel_, [this] { UpdateCommandStates(); });
    wireSession();
    wireOptions();
    createLayoutCommands();
    createFonts();
    createPrinting();
    createSettingsCommands();
    createUpdates(setup);
    // Read before the window shows, so that what a caller sets up afterwards stands.
    QString error;
    // The error text is not shown. Without run settings, the defaults built above remain.
    if (const std::optional<RunSettings> run = LoadRunSettings({}, &error))
        ApplyRunSettings(*run);
    UpdateCaption();
    command(Command::SetClass)
        ->setIcon(ClassNumberIcon(9)); // the class panel stays empty until a class is chosen
    // The data matches the icon; showClass later sets both from the session's class mode.
    command(Command::SetClass)->setData(9);
}

TMainF::~TMainF() {
    // Settings are written again as the window is destroyed.
    WriteSettingsStore();
}

void TMainF::createCentre() {
    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The list is as wide as the user drags it, so that long names show whole; the width is the
    // session's.
    auto* split = new QSplitter(Qt::Horizontal, centre);
    split->setObjectName(QStringLiteral("PupilsSplitter"));
    split->setChildrenCollapsible(false);
    lbPupils_ = new QListWidget(split);
    lbPupils_->setObjectName(QStringLiteral("lbPupils"));
    lbPupils_->setMinimumWidth(120);
    lbPupils_->setToolTip(HintToToolTip(
        QStringLiteral("<b>Список випускників</b>,<br>що імпортовано з оціночної відомості MS Excel")));
    // A row chosen in the list selects that pupil in the session, whose selectionChanged then
    // updates the preview.
    connect(lbPupils_, &QListWidget::currentRowChanged, session_, &SessionModel::select);
    preview_ = new PreviewView(*session_, *document_, split);
    preview_->spreadMenu = menus_.spreadPopup;
    preview_->backMenu = menus_.backPopup;
    split->addWidget(lbPupils_);
    split->addWidget(preview_->scrollBox());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // Keeps the splitter's total width and gives the list its stored width, with the rest, at
    // least 1, to the preview. For example, a total of 1000 and a stored 250 gives {250, 750}; a
    // stored 1200 gives {1200, 1}.
    const auto showListWidth = [this, split] {
        const QList<int> sizes = split->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int list = session_->pupilListWidth();
        split->setSizes({list, std::max(total - list, 1)});
    };
    showListWidth();
    // With the list first, the handle's position is the list's width.
    connect(split, &QSplitter::splitterMoved, session_,
            [this](int position) { session_->setPupilListWidth(position); });
    // The stored width is applied again whenever stored settings are loaded.
    connect(session_, &SessionModel::storedApplied, split, showListWidth);
    row->addWidget(split, 1);
    help_ = new HelpColumn(*command(Command::Help), centre);
    row->addWidget(help_);
    setCentralWidget(centre);
    connect(preview_, &PreviewView::warningsFound, help_, &HelpColumn::showWarnings);
    connect(preview_, &PreviewView::scaleApplied, status_, &StatusStrip::showZoom);
    connect(status_, &StatusStrip::zoomChosen, preview_, &PreviewView::setZoomPercent);
    connect(status_, &StatusStrip::fitChosen, preview_, &PreviewView::fit);
    // Ctrl+0 fits the preview. The action is added to the window so it works wherever the focus
    // is.
    auto* fit = new QAction(this);
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(fit, &QAction::triggered, preview_, &PreviewView::fit);
    addAction(fit);
}

void TMainF::createSharedDataPanel() {
    auto* editor = new SharedDataEditor(*session_, prompts_, *command(Command::SharedData), *preview_, *this,
                                        *lbPupils_);
    // After the shared data is accepted, settings are saved and the help shows the text for
    // whether pupils are loaded.
    editor->accepted = [this] {
        WriteSettingsStore();
        ShowHelp(session_->hasPupils() ? HelpTexts::Pupils() : HelpTexts::NoPupils());
    };
}

void TMainF::wireSession() {
    connect(command(Command::OpenTemplate), &QAction::triggered, this, &TMainF::OpenTemplate);
    connect(command(Command::ImportFromExcel), &QAction::triggered, this, [this] {
        // An empty path is a cancelled dialog.
        const QString path =
            prompts_.openFileName(this, CommandCaption(Command::ImportFromExcel), ImportFilter());
        if (!path.isEmpty())
            importGradeSheet(path);
    });
    connect(command(Command::SetClass), &QAction::triggered, this, [this] {
        // A class other than the sheet's would put its graduates on the other class's blank.
        if (const QString warning = session_->classSwitchWarning();
            !warning.isEmpty() && prompts_.ask(this, Prompts::Icon::Warning, warning,
                                               Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
            return;
        session_->switchClass();
    });
    connect(menus_.oldBlank, &QCheckBox::toggled, session_, &SessionModel::setOldBlank);
    // A new class mode changes the blank itself as well as the data, so both layers are redrawn.
    connect(session_, &SessionModel::classModeChanged, this, [this] {
        showClass();
        preview_->redrawBlank();
        preview_->redrawData();
    });
    connect(session_, &SessionModel::sheetChanged, this, [this] {
        preview_->closeDpaBox(); // the box was the previous sheet's
        // Blocks currentRowChanged while the list is cleared and refilled, so the rebuild does not
        // feed selections back into the session.
        const QSignalBlocker quiet(lbPupils_);
        lbPupils_->clear();
        for (const auto& pupil : session_->sheet().Pupils)
            lbPupils_->addItem(pupil.FIO);
        // The journal marks the rows from its entries for this sheet.
        print_->journal().markList(*lbPupils_, session_->sheet());
        UpdateCommandStates();
        UpdateCaption();
    });
    connect(session_, &SessionModel::selectionChanged, this, [this](int index) {
        // The row is set only when it differs, with signals blocked, so the list does not call
        // select again.
        if (lbPupils_->currentRow() != index) {
            const QSignalBlocker quiet(lbPupils_);
            lbPupils_->setCurrentRow(index);
        }
        preview_->closeDpaBox();
        // Clears the selected layout line, so a line picked on the previous pupil's blank stays
        // unselected.
        document_->editor().SelectLine(nullptr);
        preview_->redrawBlank();
        preview_->redrawData();
        Q_EMIT pupilSelected(index);
    });
    connect(session_, &SessionModel::sharedChanged, preview_, &PreviewView::redrawData);
    connect(session_, &SessionModel::fontsChanged, preview_, &PreviewView::redrawData);
    connect(session_, &SessionModel::storedApplied, this, [this] {
        menus_.oldBlank->setChecked(session_->oldBlank());
        // The option switches are shown again once the stored settings are applied.
        options_->show();
    });
    connect(menus_.autoNext, &QCheckBox::toggled, session_, &SessionModel::setAutoNext);
    // Two-way sync; the loop ends because setChecked does not emit toggled when the state is
    // unchanged.
    connect(session_, &SessionModel::autoNextChanged, menus_.autoNext, &QCheckBox::setChecked);
    connect(menus_.autoCheckUpdate, &QCheckBox::toggled, session_, &SessionModel::setAutoCheckUpdate);
    connect(session_, &SessionModel::autoCheckUpdateChanged, menus_.autoCheckUpdate, &QCheckBox::setChecked);
}

void TMainF::wireOptions() {
    options_ = new OptionSwitches(*session_, commands_, status_->averageBoxes(), status_);
    // A checked SideSwitch means the back side. The early return skips closing the box and setting
    // options when the session already shows that side.
    connect(command(Command::SideSwitch), &QAction::toggled, this, [this](bool back) {
        RenderOptions o = session_->options();
        if ((o.Side == bsBack) == back)
            return;
        preview_->closeDpaBox();
        // Clears the preview panel's tooltip when the side changes.
        preview_->panel()->setToolTip(QString());
        o.Side = back ? bsBack : bsSpread;
        session_->setOptions(o);
    });
    connect(session_, &SessionModel::optionsChanged, this, [this] {
        preview_->redrawBlank();
        preview_->redrawData();
    });
}

void TMainF::showClass() {
    // The class number is the tag for the action's data and icon, and for status text such as
    // "11-й клас".
    const int tag = ClassModes::ClassNumberOf(session_->classMode());
    QAction* setClass = command(Command::SetClass);
    setClass->setData(tag);
    setClass->setIcon(ClassNumberIcon(tag));
    options_->showOffered();
    status_->setText(StatusStrip::Class, QStringLiteral("%1-й клас").arg(tag));
}

void TMainF::UpdateCommandStates() {
    if (IsBusy())
        return; // the guard gives every command back its state when the work ends
    // Printing and the two journal commands that act on pupils are offered only once a sheet has
    // pupils.
    command(Command::Print)->setEnabled(session_->hasPupils());
    command(Command::SelectPrinter)->setEnabled(session_->hasPupils());
    command(Command::PrintUnprinted)->setEnabled(session_->hasPupils());
    command(Command::MarkSpoiled)->setEnabled(session_->hasPupils());
    command(Command::Undo)->setEnabled(document_->editor().CanUndo());
    command(Command::SaveBlankSettings)->setEnabled(document_->isModified());
    command(Command::RestoreDefaultBlank)->setEnabled(document_->canRestore());
}

bool TMainF::IsBusy() const {
    return busy_->busy();
}

void TMainF::UpdateCaption() {
    // The caption is made from the layout's path and the workbook's path; the layout dialog, when
    // it exists, is retitled too.
    setWindowTitle(Captions::MainWindow(document_->path(), session_->workbookPath()));
    if (blankSettings_)
        blankSettings_->setWindowTitle(Captions::LayoutDialog(document_->path()));
}

void TMainF::ShowHelp(const QStringList& texts) {
    // The joined text is kept in helpText_ as well as shown.
    helpText_ = HelpTexts::Joined(texts);
    help_->showHelp(ToDisplayLines(helpText_));
}

void TMainF::ShowWaitPanel(bool visible, const QString& status) {
    waitPanel_->showStatus(visible, status);
}

QString TMainF::CurrentTab() const {
    return menus_.ribbon->currentTabName();
}

QString TMainF::StatusPanelText(int panel) const {
    return status_->text(panel);
}

void TMainF::OpenTemplate() {
    // OpenTemplateFile returns an empty string on success.
    const QString problem = OpenTemplateFile(ProgramFolder, OpenUrl);
    if (!problem.isEmpty())
        prompts_.message(this, Prompts::Icon::Error, problem);
}

void TMainF::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; which file it holds is decided on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainF::dropEvent(QDropEvent* event) {
    // The drop is accepted even while busy, and then ignored.
    const QString path = FirstDroppedFile(event->mimeData()->urls());
    event->acceptProposedAction();
    if (IsBusy())
        return;
    // The drop is released first: the import's messages must not hold the desktop's drag.
    QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}

void TMainF::OpenAfterStartup(const QString& path) {
    // Made absolute now against the current folder; an empty path stays empty.
    pendingFile_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

void TMainF::OpenDroppedFile(const QString& path) {
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        // Started from a file manager on a file that has gone: there is no console to read.
        prompts_.message(this, Prompts::Icon::Error,
                         QStringLiteral("Файл «%1» не знайдено.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    try {
        // DecideDrop chooses the action for the file.
        switch (DecideDrop(path)) {
        case DropAction::Nothing:
            return;
        case DropAction::ImportSheet:
            importGradeSheet(path);
            return;
        case DropAction::LoadLayout:
            OpenLayoutFile(path);
            return;
        case DropAction::NotRecognised:
            prompts_.message(this, Prompts::Icon::Error, DropTexts::NotRecognised());
            return;
        }
    } catch (...) {
        // Nothing below throws on a bad file (a bad file is said by its reader); what reaches here
        // is a fault of the program or the machine, said instead of ending the run.
        prompts_.message(this, Prompts::Icon::Error, DropTexts::InternalFault(path));
    }
}

void TMainF::ImportGradeSheetFile(const QString& path) {
    importGradeSheet(path);
}

void TMainF::importGradeSheet(const QString& path) {
    // A second import is refused while work runs.
    if (IsBusy())
        return;
    // The guard starts first, then the cursor and wait panel. processEvents lets the panel paint
    // before the work blocks.
    busy_->begin();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWaitPanel(true, QStringLiteral("Імпорт даних..."));
    QCoreApplication::processEvents();

    SheetImport import(*session_, prompts_);
    // The stop callback processes events so that clicks on the stop button arrive, then returns
    // the flag. The progress callback moves the panel's bar.
    const ImportOutcome outcome = import.run(
        path,
        [this] {
            QCoreApplication::processEvents();
            return StopRequested;
        },
        [this](int done, int total) { waitPanel_->setProgress(done, total); });
    // For an import that was taken, the help depends on whether the school lines are complete. The
    // print tab opens unless gender data is missing.
    if (SheetImport::Taken(outcome)) {
        ShowHelp(session_->schoolLinesComplete() ? HelpTexts::Pupils() : HelpTexts::PupilsSchoolIncomplete());
        if (outcome.ending != ImportOutcome::Ending::GenderMissing)
            menus_.ribbon->setCurrentTab(QStringLiteral("tshPrint"));
    }
    // The panel and cursor are removed before the report, so its messages show normally. The flag
    // is reset so the next import starts clear, and the guard ends only after the report.
    ShowWaitPanel(false, {});
    StopRequested = false;
    QApplication::restoreOverrideCursor();
    import.report(outcome, this);
    busy_->end();
    // For a sheet with too many subjects, the spread menu opens in the middle of the window.
    if (outcome.tooManySubjects)
        menus_.spreadPopup->popup(mapToGlobal(QPoint(width() / 2, height() / 2)));
}

void TMainF::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs only on the first show. The queued call runs the startup after this event returns, with
    // the window on screen.
    if (!shownOnce_) {
        shownOnce_ = true;
        QMetaObject::invokeMethod(this, &TMainF::deferredStartup, Qt::QueuedConnection);
    }
}

void TMainF::deferredStartup() {
    // Fitting waits until the window has its real size.
    preview_->fit();
    print_->showPrinter();
    ShowHelp(HelpTexts::NoPupils());
    options_->showOffered();
    if (!fontWarning_.isEmpty())
        status_->showMessage(fontWarning_, 15000);
    showNotices();
    if (!pendingFile_.isEmpty())
        OpenDroppedFile(std::exchange(pendingFile_, QString()));
}

void TMainF::closeEvent(QCloseEvent* event) {
    if (IsBusy()) {
        // Closing now would pull the data from under the running work: ask it to stop instead.
        StopRequested = true;
        event->ignore();
        return;
    }
    // mayBeReplaced may save the layout, or refuse the close on Cancel or on a failed save.
    if (layoutFiles_->mayBeReplaced())
        event->accept();
    else
        event->ignore();
}
