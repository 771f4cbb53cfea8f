#include "app/MainWindow.h"

#include "app/Captions.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTimer>

TMainF::TMainF(Prompts& prompts, QWidget* parent) : QMainWindow(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("MainF"));
    setAcceptDrops(true);
    UpdateCaption();
    createControls();
}

TMainF::~TMainF() = default;

void TMainF::createControls() {
    acSetClass_ = new QAction(QStringLiteral("Поточний клас"), this);
    acSetClass_->setObjectName(QStringLiteral("acSetClass"));
    acSetClass_->setData(9);
    connect(acSetClass_, &QAction::triggered, this, [this] {
        SwitchClass();
        redrawBlank();
        redrawData();
    });
    addAction(acSetClass_);

    acSaveBlankSettings_ = new QAction(QStringLiteral("Зберегти зміни макету"), this);
    acSaveBlankSettings_->setObjectName(QStringLiteral("acSaveBlankSettings"));
    acSaveBlankSettings_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    acSaveBlankSettings_->setEnabled(false);
    addAction(acSaveBlankSettings_);

    lbPupils_ = new QListWidget(this);
    lbPupils_->setObjectName(QStringLiteral("lbPupils"));
    connect(lbPupils_, &QListWidget::itemClicked, this, [this] { onPupilClicked(); });
    setCentralWidget(lbPupils_);

    cbOldBlank_ = new QCheckBox(QStringLiteral("Бланки\nвзірця\nдо 2013 р."), this);
    cbOldBlank_->setObjectName(QStringLiteral("cbOldBlank"));
    connect(cbOldBlank_, &QCheckBox::clicked, this, [this] { onOldBlankClicked(); });

    sStatusBar_ = new QStatusBar(this);
    sStatusBar_->setObjectName(QStringLiteral("sStatusBar"));
    for (int width : {100, 100, 250, 300, 120, 400}) {
        auto* panel = new QLabel(sStatusBar_);
        panel->setMinimumWidth(width);
        sStatusBar_->addWidget(panel);
        statusPanels_.append(panel);
    }
    setStatusBar(sStatusBar_);

    cbShowAvg9_ = new QCheckBox(QStringLiteral("Показувати середній бал (9 кл.)"), this);
    cbShowAvg9_->setObjectName(QStringLiteral("cbShowAvg9"));
    cbShowAvg9_->hide();
    cbShowAvg12_ = new QCheckBox(QStringLiteral("Показувати середній бал (11 кл.)"), this);
    cbShowAvg12_->setObjectName(QStringLiteral("cbShowAvg12"));
    cbShowAvg12_->hide();
}

const TPupil* TMainF::SelectedPupil() const {
    const int index = SelectedIndex();
    if (index < 0 || index >= static_cast<int>(sheet_.Pupils.size()))
        return nullptr;
    return &sheet_.Pupils[static_cast<size_t>(index)];
}

int TMainF::SelectedIndex() const { return lbPupils_->currentRow(); }

void TMainF::UpdateCaption() { setWindowTitle(Captions::MainWindow(LastFileName, ImportedWorkbookPath)); }

void TMainF::SwitchClass() {
    classMode_ = ClassModes::Switched(classMode_, cbOldBlank_->isChecked());
    const int tag = ClassModes::ClassNumberOf(classMode_);
    acSetClass_->setData(tag);
    cbShowAvg9_->setVisible(tag == 9);
    cbShowAvg12_->setVisible(tag == 11);
    statusPanels_[1]->setText(QStringLiteral("%1-й клас").arg(tag));
}

void TMainF::SetClassMode(TClassMode mode) {
    // The switch flips, so start from the opposite mode: this keeps the button, the average box
    // and the status panel in step exactly as a click would.
    classMode_ = ClassModes::Is11(mode) ? cm9 : cm11;
    SwitchClass();
    classMode_ = mode;
}

void TMainF::onOldBlankClicked() {
    classMode_ = ClassModes::AfterOldBlankClick(classMode_);
    redrawBlank();
    redrawData();
}

void TMainF::SetGradeSheet(GradeSheet sheet) {
    sheet_ = std::move(sheet);
    lbPupils_->clear();
    for (const auto& pupil : sheet_.Pupils)
        lbPupils_->addItem(pupil.FIO);
    if (!sheet_.Pupils.empty())
        SelectPupil(0);
}

void TMainF::SelectPupil(int index) {
    lbPupils_->setCurrentRow(index);
    onPupilClicked();
}

void TMainF::onPupilClicked() {
    redrawBlank();
    redrawData();
    Q_EMIT pupilSelected(SelectedIndex());
}

void TMainF::redrawBlank() {}

void TMainF::redrawData() {}

QString TMainF::StatusPanelText(int panel) const { return statusPanels_.value(panel)->text(); }

void TMainF::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        QMetaObject::invokeMethod(this, &TMainF::deferredStartup, Qt::QueuedConnection);
    }
}

void TMainF::deferredStartup() {
    cbShowAvg9_->show();
    StartupInProgress = false;
}

void TMainF::closeEvent(QCloseEvent* event) {
    if (acSaveBlankSettings_->isEnabled()) {
        switch (prompts_.ask(this, Prompts::Icon::Question, QStringLiteral("Зміни макету бланку не збережені! Зберегти?"),
                             Prompts::Buttons::YesNoCancel)) {
        case Prompts::Answer::Yes:
            acSaveBlankSettings_->trigger();
            // A save that failed leaves the layout modified: stay open rather than lose it.
            if (acSaveBlankSettings_->isEnabled()) {
                event->ignore();
                return;
            }
            break;
        case Prompts::Answer::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    event->accept();
}
