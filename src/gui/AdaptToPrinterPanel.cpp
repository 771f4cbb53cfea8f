#include "gui/AdaptToPrinterPanel.h"

#include "gui/CalibrationDialog.h"
#include "gui/QtPrompts.h"
#include "print/PrinterCorrection.h"
#include "render/FaceNames.h"
#include "session/SessionModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox* MeasureBox(const char* name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(CorrectionBounds::MinMeasuredMm, CorrectionBounds::MaxMeasuredMm);
    return box;
}

} // namespace

AdaptToPrinterPanel::AdaptToPrinterPanel(SessionModel& session, QAction* toggleAction, QWidget* parent)
    : QFrame(parent), session_(session), toggleAction_(toggleAction) {
    setObjectName(QStringLiteral("AdaptToPrinterPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);

    titleBar_ = new QWidget(this);
    auto* titleLayout = new QHBoxLayout(titleBar_);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(CorrectionTexts::PanelTitle(), titleBar_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* closeX = new QToolButton(titleBar_);
    closeX->setObjectName(QStringLiteral("btnCloseX"));
    closeX->setText(QStringLiteral("X"));
    closeX->setToolTip(QStringLiteral("Закрити"));
    titleLayout->addWidget(title, 1);
    titleLayout->addWidget(closeX);
    titleBar_->installEventFilter(this);
    title->installEventFilter(this);
    layout->addWidget(titleBar_);

    layout->addWidget(new QLabel(ToDisplayLines(CorrectionTexts::Instructions()), this));
    auto* btnTestPrint =
        new QPushButton(ToDisplayLines(QStringLiteral("Роздрукувати\r\nтестову розмітку")), this);
    btnTestPrint->setObjectName(QStringLiteral("btnTestPrint"));
    // Measuring a PDF printed later on the school's printer calibrates as well as printing here.
    auto* btnTestPdf = new QPushButton(QStringLiteral("Тестова розмітка у PDF..."), this);
    btnTestPdf->setObjectName(QStringLiteral("btnTestPdf"));
    // Measuring a scan or a photo of the printed sheet instead of a ruler; an image dropped onto
    // the panel is measured the same way.
    auto* btnMeasureScan = new QPushButton(QStringLiteral("Виміряти зі скану або фото…"), this);
    btnMeasureScan->setObjectName(QStringLiteral("btnMeasureScan"));
    setAcceptDrops(true);
    layout->addWidget(btnTestPrint);
    layout->addWidget(btnTestPdf);
    layout->addWidget(btnMeasureScan);

    auto* group = new QGroupBox(QStringLiteral("Виміряне"), this);
    auto* form = new QFormLayout(group);
    edXFact1_ = MeasureBox("edXFact1", group);
    edYFact1_ = MeasureBox("edYFact1", group);
    edXFact2_ = MeasureBox("edXFact2", group);
    edYFact2_ = MeasureBox("edYFact2", group);
    form->addRow(QStringLiteral("Зліва (мітка 1)"), edXFact1_);
    form->addRow(QStringLiteral("Зверху (мітка 1)"), edYFact1_);
    form->addRow(QStringLiteral("Зліва (мітка 2)"), edXFact2_);
    form->addRow(QStringLiteral("Зверху (мітка 2)"), edYFact2_);
    layout->addWidget(group);

    auto* btnCalc = new QPushButton(ToDisplayLines(QStringLiteral("Розрахувати\r\nкорекцію")), this);
    btnCalc->setObjectName(QStringLiteral("btnCalcCorrection"));
    auto* btnZero = new QPushButton(QStringLiteral("Скасувати корекцию"), this);
    btnZero->setObjectName(QStringLiteral("btnZeroCorrection"));
    cbCross2Only_ = new QCheckBox(QStringLiteral("Використовувати тільки мітку 2 !"), this);
    cbCross2Only_->setObjectName(QStringLiteral("cbCross2Only"));
    cbSeparateBack_ = new QCheckBox(QStringLiteral("Окрема корекція для задньої частини"), this);
    cbSeparateBack_->setObjectName(QStringLiteral("cbSeparateBack"));
    cbCorrectionFace_ = new QComboBox(this);
    cbCorrectionFace_->setObjectName(QStringLiteral("cbCorrectionFace"));
    cbCorrectionFace_->addItems({FaceNames::Name(bsSpread), FaceNames::Name(bsBack)});
    auto* faceRow = new QHBoxLayout;
    faceRow->addWidget(cbSeparateBack_);
    faceRow->addWidget(cbCorrectionFace_);
    lblXcorr_ = new QLabel(this);
    lblXcorr_->setObjectName(QStringLiteral("lblXcorr"));
    lblYcorr_ = new QLabel(this);
    lblYcorr_->setObjectName(QStringLiteral("lblYcorr"));
    auto* btnClose = new QPushButton(QStringLiteral("Закрити"), this);
    btnClose->setObjectName(QStringLiteral("btnCloseAdaptToPrinterPanel"));
    for (QWidget* w : {static_cast<QWidget*>(btnCalc), static_cast<QWidget*>(btnZero),
                       static_cast<QWidget*>(cbCross2Only_)})
        layout->addWidget(w);
    layout->addLayout(faceRow);
    for (QWidget* w : {static_cast<QWidget*>(lblXcorr_), static_cast<QWidget*>(lblYcorr_),
                       static_cast<QWidget*>(btnClose)})
        layout->addWidget(w);

    const auto bind = [this](QDoubleSpinBox* box, double PrinterCorrection::*value) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, value](double v) {
            edit([this, value, v](PrinterCorrection& c) { c.ForFace(backChosen()).*value = v; });
        });
    };
    bind(edXFact1_, &PrinterCorrection::XFact1);
    bind(edYFact1_, &PrinterCorrection::YFact1);
    bind(edXFact2_, &PrinterCorrection::XFact2);
    bind(edYFact2_, &PrinterCorrection::YFact2);
    // One switch for both faces' test sheets and calculations.
    connect(cbCross2Only_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](PrinterCorrection& c) { c.SetCross2Only(on); }); });
    connect(cbSeparateBack_, &QCheckBox::toggled, this, [this](bool on) {
        edit([on](PrinterCorrection& c) { c.SeparateBack = on; });
        showValues();
    });
    connect(cbCorrectionFace_, &QComboBox::currentIndexChanged, this, [this] { showValues(); });
    connect(btnTestPrint, &QPushButton::clicked, this, &AdaptToPrinterPanel::testPrintRequested);
    connect(btnTestPdf, &QPushButton::clicked, this, &AdaptToPrinterPanel::testPdfRequested);
    connect(btnMeasureScan, &QPushButton::clicked, this, &AdaptToPrinterPanel::measureChosenFile);
    connect(btnCalc, &QPushButton::clicked, this, &AdaptToPrinterPanel::calculate);
    connect(btnZero, &QPushButton::clicked, this, &AdaptToPrinterPanel::zero);
    connect(btnClose, &QPushButton::clicked, this, &AdaptToPrinterPanel::closePanel);
    connect(closeX, &QToolButton::clicked, this, &AdaptToPrinterPanel::closePanel);
    // Esc is the close button's, as a cancel button's.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, btnClose, &QPushButton::click);

    confirm_ = [](QWidget* owner, const QImage& image, const SheetMeasure::Result& measured) {
        CalibrationDialog dialog(image, measured, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(&session_, &SessionModel::correctionChanged, this, [this] {
        if (!editing_)
            showValues();
    });
    showValues();
}

AdaptToPrinterPanel::~AdaptToPrinterPanel() = default;

Prompts& AdaptToPrinterPanel::prompts() {
    if (prompts_)
        return *prompts_;
    if (!ownPrompts_)
        ownPrompts_ = std::make_unique<QtPrompts>();
    return *ownPrompts_;
}

void AdaptToPrinterPanel::measureChosenFile() {
    const QString path =
        prompts().openFileName(this, QStringLiteral("Скан або фото тестової розмітки"),
                               QStringLiteral("Зображення (*.png *.jpg *.jpeg *.tif *.tiff *.bmp)"));
    if (!path.isEmpty())
        measureFromFile(path);
}

void AdaptToPrinterPanel::measureFromFile(const QString& path) {
    SheetMeasure::Result measured;
    const QImage image = SheetMeasure::ReadImage(path, &measured.refusal);
    if (!image.isNull())
        measured = SheetMeasure::Measure(image);
    if (!measured.measured()) {
        prompts().message(this, Prompts::Icon::Warning, measured.refusal);
        return;
    }
    if (!confirm_(this, image, measured))
        return;
    // The values go to the face the sheet was printed for.
    const bool back = measured.face == TestSheetFace::Back;
    if (back)
        edit([](PrinterCorrection& c) { c.SeparateBack = true; });
    cbCorrectionFace_->setCurrentIndex(back ? 1 : 0);
    bool calculated = false;
    edit([&](PrinterCorrection& c) {
        calculated = SheetMeasure::IntoCorrection(measured, c.ForFace(backChosen()));
    });
    showValues();
    if (!calculated)
        lblXcorr_->setText(lblXcorr_->text() + QStringLiteral(" — ") + CorrectionTexts::OutOfBounds());
}

void AdaptToPrinterPanel::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void AdaptToPrinterPanel::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    measureFromFile(urls.first().toLocalFile());
}

const PrinterCorrection& AdaptToPrinterPanel::face() const {
    return session_.correction().ForFace(backChosen());
}

bool AdaptToPrinterPanel::backChosen() const {
    return session_.correction().SeparateBack && cbCorrectionFace_->currentIndex() == 1;
}

void AdaptToPrinterPanel::edit(const std::function<void(PrinterCorrection&)>& change) {
    PrinterCorrection changed = session_.correction();
    change(changed);
    editing_ = true;
    session_.setCorrection(changed);
    editing_ = false;
}

void AdaptToPrinterPanel::showValues() {
    const QSignalBlocker b1(edXFact1_), b2(edYFact1_), b3(edXFact2_), b4(edYFact2_), b5(cbCross2Only_),
        b6(cbSeparateBack_);
    const PrinterCorrection& shown = face();
    edXFact1_->setValue(shown.XFact1);
    edYFact1_->setValue(shown.YFact1);
    edXFact2_->setValue(shown.XFact2);
    edYFact2_->setValue(shown.YFact2);
    const PrinterCorrection& correction = session_.correction();
    cbCross2Only_->setChecked(correction.Cross2Only());
    cbSeparateBack_->setChecked(correction.SeparateBack);
    cbCorrectionFace_->setEnabled(correction.SeparateBack);
    updateLabels();
}

void AdaptToPrinterPanel::updateLabels() {
    lblXcorr_->setText(CorrectionTexts::HorizontalLabel(face().Xcorr(), locale()));
    lblYcorr_->setText(CorrectionTexts::VerticalLabel(face().Ycorr(), locale()));
}

void AdaptToPrinterPanel::prepareToShow() {
    showValues();
    edXFact1_->setFocus();
}

void AdaptToPrinterPanel::calculate() {
    bool calculated = false;
    edit([&](PrinterCorrection& c) { calculated = c.ForFace(backChosen()).Calculate(); });
    updateLabels();
    if (!calculated)
        lblXcorr_->setText(lblXcorr_->text() + QStringLiteral(" — ") + CorrectionTexts::OutOfBounds());
}

void AdaptToPrinterPanel::zero() {
    edit([this](PrinterCorrection& c) { c.ForFace(backChosen()).Zero(); });
    showValues();
}

void AdaptToPrinterPanel::closePanel() {
    if (toggleAction_)
        toggleAction_->trigger();
    else
        hide();
}

bool AdaptToPrinterPanel::eventFilter(QObject* watched, QEvent* event) {
    // The title bar drags the panel within its parent.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            dragOffset_ = e->globalPosition().toPoint() - pos();
            return true;
        }
    } else if (event->type() == QEvent::MouseMove) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->buttons() & Qt::LeftButton) {
            move(e->globalPosition().toPoint() - dragOffset_);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
