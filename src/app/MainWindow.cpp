#include "app/MainWindow.h"

#include "app/BannerMenu.h"
#include "app/Captions.h"
#include "app/Commands.h"
#include "app/DropDecision.h"
#include "app/HelpTexts.h"
#include "app/PreviewPanel.h"
#include "app/Ribbon.h"
#include "app/SharedDataPanel.h"
#include "app/StatusPanel.h"
#include "app/TemplateFile.h"
#include "app/WaitPanel.h"
#include "data/GradeSheetImport.h"
#include "data/WorkbookReadTask.h"
#include "layout/LineEditor.h"
#include "layout/MarkerSet.h"
#include "print/PrinterChooser.h"
#include "print/PrinterCorrection.h"
#include "ui/Prompts.h"
#include "ui/QtPrompts.h"
#include <QPrinter>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The class button shows the class number as its picture.
QIcon NumberIcon(int number) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font;
    font.setPixelSize(number > 9 ? 20 : 24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 70, 140));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number));
    return QIcon(pixmap);
}

QLabel* HelpLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

} // namespace

TMainF::TMainF(Prompts& prompts, QWidget* parent) : QMainWindow(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("MainF"));
    ProgramFolder = QCoreApplication::applicationDirPath();
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setAcceptDrops(true);
    UpdateCaption();
    createCommands();
    createMenus();
    createRibbon();
    createCentre();
    createStatusBar();
    createSharedDataPanel();
    createPreview();
    createLayoutCommands();
    createPrinting();
    waitPanel_ = new WaitPanel(this);
    connect(waitPanel_, &WaitPanel::stopClicked, this, [this] { StopRequested = true; });
    createSettingsCommands();
    createUpdates();
    disableUnwiredCommands();
    // Read before the window shows, so that what a caller sets up afterwards stands.
    ReadSettingsStore(false);
    UpdateCommandStates();
}

TMainF::~TMainF() {
    WriteSettingsStore();
}

void TMainF::createCommands() {
    commands_ = CreateCommands(this);
    for (QAction* action : std::as_const(commands_))
        addAction(action); // shortcuts work wherever the focus is

    connect(command("acSetClass"), &QAction::triggered, this, [this] {
        SwitchClass();
        redrawBlank();
        redrawData();
    });
    command("acSetClass")->setData(9);
    command("acSetClass")->setIcon(NumberIcon(9));
    connect(command("acOpenTemplate"), &QAction::triggered, this, &TMainF::OpenTemplate);
    connect(command("acImportFromExcel"), &QAction::triggered, this, [this] {
        const QString path =
            prompts_.openFileName(this, command("acImportFromExcel")->text(),
                                  QStringLiteral("Файли MS Excel (*.xls *.xlsx);;Електронні таблиці (*.xls "
                                                 "*.xlsx *.xlsm *.xlt *.xltx *.ods)"));
        if (!path.isEmpty())
            importGradeSheet(path);
    });
    wired_ << QStringLiteral("acSetClass") << QStringLiteral("acOpenTemplate")
           << QStringLiteral("acImportFromExcel");

    mAllowDopBottomRow_ = new QAction(QStringLiteral("Використовувати місце знизу лівої сторінки"), this);
    mAllowDopBottomRow_->setObjectName(QStringLiteral("mAllowDopBottomRow"));
    mAllowDopBottomRow_->setCheckable(true);
    mAllowDopTopRow_ = new QAction(QStringLiteral("Використовувати місце зверху правої сторінки"), this);
    mAllowDopTopRow_->setObjectName(QStringLiteral("mAllowDopTopRow"));
    mAllowDopTopRow_->setCheckable(true);
    for (QAction* extraRow : {mAllowDopBottomRow_, mAllowDopTopRow_})
        connect(extraRow, &QAction::toggled, this, [this] { redrawData(); });
}

void TMainF::createMenus() {
    mainMenu_ = new BannerMenu(Prompts::Caption(), this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    mainMenu_->setToolTipsVisible(true);
    mainMenu_->addAction(command("acSharedData"));
    mainMenu_->addSeparator();
    mainMenu_->addAction(command("acOpenTemplate"));
    mainMenu_->addAction(command("acImportFromExcel"));
    mainMenu_->addSeparator();
    mainMenu_->addAction(command("acBlankSettings"));
    mainMenu_->addAction(command("acSaveBlankAs"));
    mainMenu_->addAction(command("acOpenBlank"));
    mainMenu_->addAction(command("acRestoreDefaultBlank"));
    QMenu* printSub = mainMenu_->addMenu(QStringLiteral("Друк"));
    printSub->setObjectName(QStringLiteral("mPrint"));
    printSub->addAction(command("acPrint"));
    printSub->addAction(command("acSelectPrinter"));
    mainMenu_->addAction(command("acAdaptToPrinter"));
    mainMenu_->addSeparator();
    mainMenu_->addAction(command("acHelp"));
    mainMenu_->addAction(command("acCheckUpdate"));
    mainMenu_->addAction(command("acShowAbout"));
    mainMenu_->addSeparator();
    QAction* exit = mainMenu_->addAction(QStringLiteral("Вихід"));
    exit->setObjectName(QStringLiteral("mExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    mainPopupMenu_ = new QMenu(this);
    mainPopupMenu_->setObjectName(QStringLiteral("MainPopupMenu"));
    mainPopupMenu_->addAction(command("acUndo"));
    mainPopupMenu_->addSeparator();
    mainPopupMenu_->addAction(command("acSideSwitch"));
    mainPopupMenu_->addSeparator();
    mainPopupMenu_->addAction(mAllowDopBottomRow_);
    mainPopupMenu_->addAction(mAllowDopTopRow_);
    mainPopupMenu_->addSeparator();
    mainPopupMenu_->addAction(command("acShowDpaFreeGenderEnding"));
    mainPopupMenu_->addSeparator();
    mainPopupMenu_->addAction(command("ac2RowsAvg"));

    backPopupMenu_ = new QMenu(this);
    backPopupMenu_->setObjectName(QStringLiteral("BackPopupMenu"));
    backPopupMenu_->addAction(command("acShowMedalGenderEnding"));
    backPopupMenu_->addSeparator();
    backPopupMenu_->addAction(command("acSideSwitch"));

    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("PrintMenu"));
    printMenu_->addAction(command("acPrint"));
    printMenu_->addAction(command("acSelectPrinter"));
    printMenu_->setDefaultAction(command("acPrint"));
}

void TMainF::createRibbon() {
    ribbon_ = new Ribbon(this);
    auto* menuButton = new QToolButton(ribbon_);
    menuButton->setObjectName(QStringLiteral("btnMainMenu"));
    menuButton->setText(QStringLiteral("Меню"));
    menuButton->setMenu(mainMenu_);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    ribbon_->setCornerWidget(menuButton);

    QWidget* data = ribbon_->addTab(QStringLiteral("tshData"), QStringLiteral("Дані"));
    ribbon_->addButton(data, command("acSharedData"))->setObjectName(QStringLiteral("btnSharedData"));
    ribbon_->addDivider(data);
    ribbon_->addButton(data, command("acOpenTemplate"), true);
    ribbon_->addButton(data, command("acImportFromExcel"), true);
    ribbon_->addDivider(data);
    ribbon_->finishPage(data);

    QWidget* view = ribbon_->addTab(QStringLiteral("tshView"), QStringLiteral("Вигляд"));
    ribbon_->addButton(view, command("acBlankAppearance"));
    ribbon_->addButton(view, command("acSideSwitch"));
    ribbon_->addButton(view, command("acSetClass"));
    ribbon_->finishPage(view);

    QWidget* maket = ribbon_->addTab(QStringLiteral("tshMaket"), QStringLiteral("Макет"));
    ribbon_->addButton(maket, command("acBlankSettings"));
    cbOldBlank_ = new QCheckBox(QStringLiteral("Бланки\nвзірця\nдо 2013 р."));
    cbOldBlank_->setObjectName(QStringLiteral("cbOldBlank"));
    QFont bold = cbOldBlank_->font();
    bold.setBold(true);
    cbOldBlank_->setFont(bold);
    cbOldBlank_->setToolTip(HintToToolTip(QStringLiteral(
        "<b>Бланки взірця до 2013 р.</b><p><p>Відмітьте, якщо для 11-го класу використовуються<br>"
        "бланки додатків старого взірця (до 2013 року)")));
    connect(cbOldBlank_, &QCheckBox::clicked, this, [this] { onOldBlankClicked(); });
    ribbon_->addWidget(maket, cbOldBlank_);
    ribbon_->addDivider(maket);
    QToolButton* undo = ribbon_->addButton(maket, command("acUndo"));
    undo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ribbon_->addButton(maket, command("acOpenBlank"));
    ribbon_->addButton(maket, command("acSaveBlankSettings"));
    ribbon_->addButton(maket, command("acRestoreDefaultBlank"));
    ribbon_->addDivider(maket);
    QToolButton* fonts = ribbon_->addButton(maket, command("acFonts"));
    fonts->setObjectName(QStringLiteral("btnFonts"));
    lblModified_ = new QLabel(QStringLiteral("Зміни не збережені !"));
    lblModified_->setObjectName(QStringLiteral("lblModified"));
    lblModified_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblModified_->setToolTip(QStringLiteral("Зберегти зміни макету"));
    lblModified_->setCursor(Qt::PointingHandCursor);
    lblModified_->hide();
    ribbon_->addWidget(maket, lblModified_);
    ribbon_->finishPage(maket);

    QWidget* print = ribbon_->addTab(QStringLiteral("tshPrint"), QStringLiteral("Друк"));
    cbAutoNext_ = new QCheckBox(QStringLiteral("Автоперехід\nпісля\nдруку"));
    cbAutoNext_->setObjectName(QStringLiteral("cbAutoNext"));
    cbAutoNext_->setChecked(true);
    cbAutoNext_->setToolTip(HintToToolTip(QStringLiteral(
        "<b>Автоперехід після друку</b><p><p>Автоматичний перехід після відправлення на друк<br>до "
        "наступного в списку випускника")));
    ribbon_->addWidget(print, cbAutoNext_);
    for (const char* name : {"acPrint", "acSelectPrinter"}) {
        QToolButton* button = ribbon_->addButton(print, command(QString::fromLatin1(name)), true);
        button->setMenu(printMenu_);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QToolButton* partial = ribbon_->addButton(print, command("acShowPartialPrintPanel"));
    partial->setObjectName(QStringLiteral("btnShowPartialPrintPanel"));
    ribbon_->finishPage(print);

    QWidget* help = ribbon_->addTab(QStringLiteral("tshHelp"), QStringLiteral("Допомога"));
    ribbon_->addButton(help, command("acHelp"));
    auto* updates = new QGroupBox(QStringLiteral("Доступні оновлення"));
    auto* updatesRow = new QHBoxLayout(updates);
    auto* info = new QLabel(updates);
    info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    info->setToolTip(
        HintToToolTip(QStringLiteral("Для коректного заповнення додатків<br><u>напередодні</u> роздрукування "
                                     "<b>обов'язково перевірте наявність "
                                     "нової версії</b> програми<br>та за необхідності <b>оновіть</b> її.")));
    updatesRow->addWidget(info);
    cbAutoCheckUpdate_ = new QCheckBox(QStringLiteral("Перевіряти автоматично"), updates);
    cbAutoCheckUpdate_->setObjectName(QStringLiteral("cbAutoCheckUpdate"));
    cbAutoCheckUpdate_->setChecked(true);
    cbAutoCheckUpdate_->setToolTip(HintToToolTip(QStringLiteral(
        "Перевіряти наявність нової версії <b>при кожному старті програми (рекомендується)</b><p>"
        "(Необхідно активне підключення до Інтернету)")));
    updatesRow->addWidget(cbAutoCheckUpdate_);
    auto* checkNow = new QToolButton(updates);
    checkNow->setObjectName(QStringLiteral("btnCheckUpdateNow"));
    checkNow->setText(QStringLiteral("Перевірити зараз..."));
    checkNow->setToolTip(command("acCheckUpdate")->toolTip());
    connect(checkNow, &QToolButton::clicked, command("acCheckUpdate"), &QAction::trigger);
    connect(command("acCheckUpdate"), &QAction::changed, checkNow,
            [checkNow, this] { checkNow->setEnabled(command("acCheckUpdate")->isEnabled()); });
    updatesRow->addWidget(checkNow);
    ribbon_->addWidget(help, updates);
    ribbon_->addButton(help, command("acShowAbout"));
    ribbon_->finishPage(help);

    setMenuWidget(ribbon_);
}

void TMainF::createCentre() {
    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    lbPupils_ = new QListWidget(centre);
    lbPupils_->setObjectName(QStringLiteral("lbPupils"));
    lbPupils_->setFixedWidth(201);
    lbPupils_->setToolTip(HintToToolTip(
        QStringLiteral("<b>Список випускників</b>,<br>що імпортовано з оціночної відомості MS Excel")));
    connect(lbPupils_, &QListWidget::currentRowChanged, this, [this] { onPupilSelected(); });
    row->addWidget(lbPupils_);

    sScrollBox_ = new QScrollArea(centre);
    sScrollBox_->setObjectName(QStringLiteral("sScrollBox"));
    sScrollBox_->setBackgroundRole(QPalette::Dark);
    auto* canvas = new QWidget;
    panelPreview_ = new PreviewPanel(sScrollBox_, canvas);
    panelPreview_->setGeometry(2, 2, 2000, 3000);
    canvas->resize(2004, 3004);
    sScrollBox_->setWidget(canvas);
    panelPreview_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panelPreview_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = command("acSideSwitch")->isChecked() ? backPopupMenu_ : mainPopupMenu_;
        menu->popup(panelPreview_->mapToGlobal(at));
    });
    row->addWidget(sScrollBox_, 1);

    auto* helpPanel = new QWidget(centre);
    helpPanel->setObjectName(QStringLiteral("HelpPanel"));
    helpPanel->setFixedWidth(231);
    auto* helpColumn = new QVBoxLayout(helpPanel);
    lblHelp1_ = HelpLabel(QStringLiteral("lblHelp1"), helpPanel);
    lblHelp1_->setText(HelpTexts::BeforeFirstHelp());
    lblHelp2_ = HelpLabel(QStringLiteral("lblHelp2"), helpPanel);
    lblHelp2_->setText(HelpTexts::BlankNote());
    auto* helpButton = new QToolButton(helpPanel);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    helpButton->setDefaultAction(command("acHelp"));
    helpButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    helpButton->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    helpColumn->addWidget(lblHelp1_);
    // The layout warnings of the face shown, in red like their frames on the preview.
    lblLayoutWarnings_ = HelpLabel(QStringLiteral("lblLayoutWarnings"), helpPanel);
    lblLayoutWarnings_->setStyleSheet(QStringLiteral("color: red;"));
    lblLayoutWarnings_->hide();
    helpColumn->addWidget(lblLayoutWarnings_);
    helpColumn->addSpacing(12);
    helpColumn->addWidget(lblHelp2_);
    helpColumn->addStretch();
    helpColumn->addWidget(helpButton, 0, Qt::AlignRight);
    row->addWidget(helpPanel);

    setCentralWidget(centre);
}

void TMainF::createSharedDataPanel() {
    sharedPanel_ = new SharedDataPanel(this);
    sharedPanel_->load(shared_);
    connect(command("acSharedData"), &QAction::toggled, this, &TMainF::onSharedDataToggled);
    connect(sharedPanel_, &SharedDataPanel::cancelClicked, command("acSharedData"), &QAction::trigger);
    connect(sharedPanel_, &SharedDataPanel::okClicked, this, &TMainF::onSharedDataOk);
    connect(sharedPanel_, &SharedDataPanel::directorEdited, this, [this](const QString& text) {
        shared_.Director = text; // the back side shows the head of school as it is typed
        redrawData();
    });
    wired_ << QStringLiteral("acSharedData");
}

void TMainF::SetSharedData(const SharedSchoolData& data) {
    shared_ = data;
    sharedPanel_->load(shared_);
    redrawData();
}

void TMainF::onSharedDataToggled(bool open) {
    if (open) {
        directorAtOpen_ = shared_.Director;
        const QPoint listTop = lbPupils_->mapTo(this, QPoint(0, 0));
        sharedPanel_->move(10, listTop.y());
        sharedPanel_->showPanel(true);
        return;
    }
    // Closed without OK: the school lines and the date switch come back from the store, every
    // other box returns to what it held when the panel opened.
    ReadSettingsStore(true);
    shared_.Director = directorAtOpen_;
    sharedPanel_->load(shared_);
    sharedPanel_->showPanel(false);
    redrawData();
}

void TMainF::onSharedDataOk() {
    const SharedDataVerdict verdict = TakeSharedDataInput(sharedPanel_->input(), shared_);
    if (!verdict.ok) {
        prompts_.message(this, Prompts::Icon::Error, verdict.message);
        sharedPanel_->focusOn(verdict.focus);
        return;
    }
    WriteSettingsStore();
    ShowHelp(lbPupils_->count() == 0 ? HelpTexts::NoPupils() : HelpTexts::Pupils());
    directorAtOpen_ = shared_.Director;
    command("acSharedData")->setChecked(false);
    redrawData();
}

void TMainF::createStatusBar() {
    sStatusBar_ = new QStatusBar(this);
    sStatusBar_->setObjectName(QStringLiteral("sStatusBar"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    font.setBold(true);
    sStatusBar_->setFont(font);
    const struct {
        int width;
        Qt::Alignment align;
    } panels[] = {{100, Qt::AlignCenter}, {100, Qt::AlignLeft},   {250, Qt::AlignCenter},
                  {300, Qt::AlignLeft},   {120, Qt::AlignCenter}, {400, Qt::AlignRight}};
    for (const auto& entry : panels) {
        // Every panel gives way on a narrow screen rather than push the window past it; the last
        // one takes what is left.
        const bool last = statusPanels_.size() == 5;
        auto* panel = new StatusPanel(last ? 0 : entry.width, entry.align, sStatusBar_);
        sStatusBar_->addWidget(panel, last ? 1 : 0);
        statusPanels_.append(panel);
    }
    // The side switch lies over the first panel.
    toggleSwitch_ = new QCheckBox(QStringLiteral("с. 2-3"), statusPanels_[0]);
    toggleSwitch_->setObjectName(QStringLiteral("ToggleSwitch1"));
    statusPanels_[0]->setMinimumWidth(toggleSwitch_->sizeHint().width());
    QAction* side = command("acSideSwitch");
    connect(toggleSwitch_, &QCheckBox::clicked, side, [side] { side->trigger(); });
    connect(side, &QAction::toggled, this, [this](bool on) {
        toggleSwitch_->setChecked(on);
        toggleSwitch_->setText(on ? QStringLiteral("с. 1-4") : QStringLiteral("с. 2-3"));
    });
    connect(side, &QAction::changed, this, [this, side] { toggleSwitch_->setEnabled(side->isEnabled()); });

    zoomTrackBar_ = new QSlider(Qt::Horizontal, sStatusBar_);
    zoomTrackBar_->setObjectName(QStringLiteral("ZoomTrackBar"));
    zoomTrackBar_->setRange(15, 150);
    zoomTrackBar_->setValue(100);
    zoomTrackBar_->setFixedWidth(120);
    zoomTrackBar_->hide();
    cbShowAvg9_ = new QCheckBox(QStringLiteral("Показувати середній бал (9 кл.)"), sStatusBar_);
    cbShowAvg9_->setObjectName(QStringLiteral("cbShowAvg9"));
    cbShowAvg12_ = new QCheckBox(QStringLiteral("Показувати середній бал (11 кл.)"), sStatusBar_);
    cbShowAvg12_->setObjectName(QStringLiteral("cbShowAvg12"));
    cbShowAvg200_ = new QCheckBox(QStringLiteral("Показувати 200-бальну шкалу"), sStatusBar_);
    cbShowAvg200_->setObjectName(QStringLiteral("cbShowAvg200"));
    sStatusBar_->addPermanentWidget(zoomTrackBar_);
    for (QCheckBox* box : {cbShowAvg9_, cbShowAvg12_, cbShowAvg200_}) {
        box->hide();
        sStatusBar_->addPermanentWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] {
            UpdateCommandStates();
            if (!StartupInProgress)
                redrawData();
        });
    }
    setStatusBar(sStatusBar_);
}

void TMainF::disableUnwiredCommands() {
    for (const auto& entry : CommandTable()) {
        const QString name = QString::fromUtf8(entry.name);
        if (!wired_.contains(name))
            command(name)->setEnabled(false);
    }
}

void TMainF::UpdateCommandStates() {
    if (wired_.contains(QStringLiteral("acPrint"))) {
        command("acPrint")->setEnabled(lbPupils_->count() > 0);
        command("acSelectPrinter")->setEnabled(command("acPrint")->isEnabled());
    }
    cbShowAvg200_->setVisible(cbShowAvg12_->isChecked() && ClassModes::Is11(classMode_));
}

const TPupil* TMainF::SelectedPupil() const {
    const int index = SelectedIndex();
    if (index < 0 || index >= static_cast<int>(sheet_.Pupils.size()))
        return nullptr;
    return &sheet_.Pupils[static_cast<size_t>(index)];
}

int TMainF::SelectedIndex() const {
    return lbPupils_->currentRow();
}

void TMainF::UpdateCaption() {
    setWindowTitle(Captions::MainWindow(LastFileName, ImportedWorkbookPath));
    if (blankSettings_)
        blankSettings_->setWindowTitle(Captions::LayoutDialog(LastFileName));
}

void TMainF::SwitchClass() {
    classMode_ = ClassModes::Switched(classMode_, cbOldBlank_->isChecked());
    const int tag = ClassModes::ClassNumberOf(classMode_);
    QAction* setClass = command("acSetClass");
    setClass->setData(tag);
    setClass->setIcon(NumberIcon(tag));
    cbShowAvg9_->setVisible(tag == 9);
    cbShowAvg12_->setVisible(tag == 11);
    statusPanels_[1]->setText(QStringLiteral("%1-й клас").arg(tag));
    UpdateCommandStates();
}

void TMainF::SetClassMode(TClassMode mode) {
    // The switch flips, so start from the opposite class: the button, the average box and the
    // status panel then follow exactly as a click would set them.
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
    closeDpaBox(false); // lines typed for the previous sheet's graduate have no owner any more
    sheet_ = std::move(sheet);
    {
        const QSignalBlocker blocker(lbPupils_);
        lbPupils_->clear();
        for (const auto& pupil : sheet_.Pupils)
            lbPupils_->addItem(pupil.FIO);
    }
    if (!sheet_.Pupils.empty())
        SelectPupil(0);
    else
        onPupilSelected();
    UpdateCommandStates();
}

void TMainF::SelectPupil(int index) {
    if (lbPupils_->currentRow() == index)
        onPupilSelected(); // the same row selected again still redraws, as a click does
    else
        lbPupils_->setCurrentRow(index);
}

void TMainF::onPupilSelected() {
    closeDpaBox(true);
    if (editor_)
        editor_->SelectLine(nullptr);
    redrawBlank();
    redrawData();
    Q_EMIT pupilSelected(SelectedIndex());
}

void TMainF::ShowHelp(const QStringList& texts) {
    helpText_ = HelpTexts::Joined(texts);
    lblHelp1_->setText(ToDisplayLines(helpText_));
}

void TMainF::ShowWaitPanel(bool visible, const QString& status) {
    waitPanel_->showStatus(visible, status);
}

QString TMainF::CurrentTab() const {
    return ribbon_->currentTabName();
}

QString TMainF::StatusPanelText(int panel) const {
    return statusPanels_.value(panel)->text();
}

void TMainF::OpenTemplate() {
    const QString path = FindTemplateFile(ProgramFolder);
    if (!QFileInfo::exists(path)) {
        prompts_.message(this, Prompts::Icon::Error, QStringLiteral("Файл шаблону не знайдений!"));
        return;
    }
    if (!OpenUrl(QUrl::fromLocalFile(path)))
        prompts_.message(this, Prompts::Icon::Error, QStringLiteral("Не вдалося відкрити шаблон!"));
}

void TMainF::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainF::dropEvent(QDropEvent* event) {
    const QString path = FirstDroppedFile(event->mimeData()->urls());
    event->acceptProposedAction();
    if (IsBusy())
        return;
    // The drop is released first: the import's messages must not hold the desktop's drag.
    QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}

void TMainF::OpenAfterStartup(const QString& path) {
    pendingFile_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

void TMainF::beginBusy() {
    if (busy_++ > 0)
        return;
    enabledBeforeBusy_.clear();
    // The side switch's box follows its command and is not held on its own. Every state is taken
    // before anything is disabled, so no state is read after a follower already changed it.
    QList<QObject*> held;
    QStringList names = commands_.keys();
    names.sort();
    for (const QString& name : std::as_const(names))
        held << command(name);
    held << mAllowDopBottomRow_ << mAllowDopTopRow_;
    held << ribbon_ << lbPupils_ << panelPreview_ << sharedPanel_ << cbShowAvg9_ << cbShowAvg12_
         << cbShowAvg200_ << zoomTrackBar_;
    for (QObject* object : held) {
        if (auto* action = qobject_cast<QAction*>(object))
            enabledBeforeBusy_.append({action, action->isEnabled()});
        else if (auto* widget = qobject_cast<QWidget*>(object))
            enabledBeforeBusy_.append({widget, widget->isEnabled()});
    }
    for (const auto& [object, enabled] : std::as_const(enabledBeforeBusy_)) {
        if (auto* action = qobject_cast<QAction*>(object))
            action->setEnabled(false);
        else if (auto* widget = qobject_cast<QWidget*>(object))
            widget->setEnabled(false);
    }
}

void TMainF::endBusy() {
    if (--busy_ > 0)
        return;
    for (const auto& [object, enabled] : std::as_const(enabledBeforeBusy_)) {
        if (auto* action = qobject_cast<QAction*>(object.data()))
            action->setEnabled(enabled);
        else if (auto* widget = qobject_cast<QWidget*>(object.data()))
            widget->setEnabled(enabled);
    }
    enabledBeforeBusy_.clear();
    UpdateCommandStates();
}

void TMainF::OpenDroppedFile(const QString& path) {
    try {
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
            prompts_.message(this, Prompts::Icon::Error,
                             QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка"));
            return;
        }
    } catch (...) {
        prompts_.message(this, Prompts::Icon::Error, QStringLiteral("Oops! ((("));
    }
}

void TMainF::ImportGradeSheetFile(const QString& path) {
    importGradeSheet(path);
}

void TMainF::importGradeSheet(const QString& path) {
    if (IsBusy())
        return;
    beginBusy();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWaitPanel(true, QStringLiteral("Імпорт даних..."));
    QCoreApplication::processEvents();

    std::vector<ImportProblem> problems;
    bool tooManySubjects = false;
    // The file is read on a worker thread; this thread keeps the window painting and hears Stop.
    const WorkbookReadTask::Result read = WorkbookReadTask::run(path, [this] { return StopRequested; });
    const std::optional<SheetGrid>& grid = read.grid;
    if (read.stopped) {
        // Stopped while reading: nothing changes and nothing is said.
    } else if (!grid) {
        problems.push_back({ImportProblem::Kind::Format, read.error});
    } else if (!StopRequested) {
        const ImportOutcome outcome = ImportGradeSheet(
            *grid, cbOldBlank_->isChecked(), classMode_,
            [this] {
                QCoreApplication::processEvents();
                return StopRequested;
            },
            [this](int done, int total) { waitPanel_->setProgress(done, total); });
        problems = outcome.problems;
        tooManySubjects = outcome.tooManySubjects;
        if (outcome.ending != ImportOutcome::Ending::Failed) {
            // Only a usable sheet replaces the previous one.
            SetClassMode(outcome.classMode);
            redrawBlank();
            SetGradeSheet(outcome.sheet);
            ImportedWorkbookPath = path;
            const bool schoolComplete = !sharedPanel_->schoolBox(91)->text().isEmpty() &&
                                        !sharedPanel_->schoolBox(92)->text().isEmpty() &&
                                        !sharedPanel_->schoolBox(111)->text().isEmpty() &&
                                        !sharedPanel_->schoolBox(112)->text().isEmpty();
            ShowHelp(schoolComplete ? HelpTexts::Pupils() : HelpTexts::PupilsSchoolIncomplete());
            if (outcome.ending != ImportOutcome::Ending::GenderMissing)
                ribbon_->setCurrentTab(QStringLiteral("tshPrint"));
        }
    }

    ShowWaitPanel(false, {});
    StopRequested = false;
    UpdateCaption();
    QApplication::restoreOverrideCursor();
    for (const ImportProblem& problem : problems)
        prompts_.message(this, problem.isWarning() ? Prompts::Icon::Warning : Prompts::Icon::Error,
                         problem.message);
    endBusy();
    if (tooManySubjects)
        mainPopupMenu_->popup(mapToGlobal(QPoint(width() / 2, height() / 2)));
}

void TMainF::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        QMetaObject::invokeMethod(this, &TMainF::deferredStartup, Qt::QueuedConnection);
    }
}

void TMainF::deferredStartup() {
    FitPreview();
    ShowHelp(HelpTexts::NoPupils());
    cbShowAvg9_->show();
    StartupInProgress = false;
    PreparePreview();
    if (!fontWarning_.isEmpty())
        sStatusBar_->showMessage(fontWarning_, 15000);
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
    QAction* save = command("acSaveBlankSettings");
    if (save->isEnabled()) {
        switch (prompts_.ask(this, Prompts::Icon::Question,
                             QStringLiteral("Зміни макету бланку не збережені! Зберегти?"),
                             Prompts::Buttons::YesNoCancel)) {
        case Prompts::Answer::Yes:
            save->trigger();
            // A save that failed leaves the layout modified: stay open rather than lose it.
            if (save->isEnabled()) {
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
