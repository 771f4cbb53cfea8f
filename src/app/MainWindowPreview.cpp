// The preview side of the main window: scale, layers, markers, fonts, the DPA box and the live
// school line. The drawing itself lives in the render layer.
#include "app/MainWindow.h"

#include "render/LayoutWarnings.h"

#include "app/PreviewPanel.h"
#include "app/Ribbon.h"
#include "app/SharedDataPanel.h"
#include "layout/LayoutDialog.h"
#include "layout/LayoutFile.h"
#include "layout/LineEditor.h"
#include "layout/LineMarker.h"
#include "layout/MarkerSet.h"
#include "render/FontChooser.h"
#include "render/PainterCanvas.h"
#include "render/PreviewFit.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

int ScreenDpi(const QWidget* widget) {
    return static_cast<int>(std::lround(widget->logicalDpiY()));
}

} // namespace

RenderOptions TMainF::CurrentOptions() const {
    RenderOptions o;
    o.ClassMode = classMode_;
    o.Side = command("acSideSwitch")->isChecked() ? bsBack : bsSpread;
    o.BlankShown = command("acBlankAppearance")->isChecked();
    o.Groups.SeriaNumb = command("acPrintSeriaNumb")->isChecked();
    o.Groups.FIO = command("acPrintFIO")->isChecked();
    o.Groups.SchoolName = command("acPrintSchoolName")->isChecked();
    o.Groups.Marks = command("acPrintMarks")->isChecked();
    o.Groups.DPAMarks = command("acPrintDPAMarks")->isChecked();
    o.Groups.Facults = command("acPrintFacults")->isChecked();
    o.Groups.Awards = command("acPrintAwards")->isChecked();
    o.Groups.Chief = command("acPrintChief")->isChecked();
    o.Groups.DateRegNum = command("acPrintDateRegNum")->isChecked();
    o.ShowAvg9 = cbShowAvg9_->isChecked();
    o.ShowAvg12 = cbShowAvg12_->isChecked();
    o.ShowAvg200 = cbShowAvg200_->isChecked();
    o.TwoRowsAvg = command("ac2RowsAvg")->isChecked();
    o.ShowDpaFreeGenderEnding = command("acShowDpaFreeGenderEnding")->isChecked();
    o.ShowMedalGenderEnding = command("acShowMedalGenderEnding")->isChecked();
    o.AllowDopBottomRow = mAllowDopBottomRow_->isChecked();
    o.AllowDopTopRow = mAllowDopTopRow_->isChecked();
    return o;
}

void TMainF::createPreview() {
    scale_ = PreviewScale::Initial(ScreenDpi(this));
    markers_ = std::make_unique<MarkerSet>(layout_, panelPreview_);
    connect(panelPreview_, &PreviewPanel::clicked, this, [this] { onPreviewClicked(); });
    sScrollBox_->viewport()->installEventFilter(this);

    mmDPA_ = new QPlainTextEdit(panelPreview_);
    mmDPA_->setObjectName(QStringLiteral("mmDPA"));
    mmDPA_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: silver; }"));
    QFont dpaFont(QStringLiteral("Times New Roman"));
    dpaFont.setBold(true);
    dpaFont.setItalic(true);
    mmDPA_->setFont(dpaFont);
    mmDPA_->hide();

    fontsMenu_ = new QMenu(this);
    fontsMenu_->setObjectName(QStringLiteral("FontsMenu"));
    for (const FontsMenuEntry& entry : FontsMenuEntries()) {
        if (entry.kind == FontsMenuEntry::Kind::Separator) {
            fontsMenu_->addSeparator();
            continue;
        }
        QAction* item = fontsMenu_->addAction(entry.Caption);
        if (entry.kind == FontsMenuEntry::Kind::Reset) {
            item->setObjectName(QStringLiteral("mResetFonts"));
            connect(item, &QAction::triggered, this, [this] {
                if (prompts_.ask(this, Prompts::Icon::Question, ResetFontsQuestion(),
                                 Prompts::Buttons::YesNo) == Prompts::Answer::Yes) {
                    fonts_.reset();
                    RedrawData();
                }
            });
        } else {
            item->setObjectName(QStringLiteral("mFont%1").arg(entry.Number));
            connect(item, &QAction::triggered, this, [this, n = entry.Number] { chooseFont(n); });
        }
    }
    connect(command("acFonts"), &QAction::triggered, this, &TMainF::showFontsMenu);

    connect(command("acSideSwitch"), &QAction::toggled, this, [this](bool back) {
        if (back)
            closeDpaBox(true);
        panelPreview_->setToolTip(QString());
        updateMarkerVisibility();
        RedrawBlank();
        RedrawData();
    });
    connect(command("acBlankAppearance"), &QAction::toggled, this, [this](bool shown) {
        panelPreview_->setBlankVisible(shown);
        updateMarkerVisibility();
        RedrawData();
    });
    for (const char* name :
         {"ac2RowsAvg", "acShowDpaFreeGenderEnding", "acShowMedalGenderEnding", "acPrintSeriaNumb",
          "acPrintFIO", "acPrintSchoolName", "acPrintMarks", "acPrintDPAMarks", "acPrintFacults",
          "acPrintAwards", "acPrintChief", "acPrintDateRegNum"})
        connect(command(QString::fromLatin1(name)), &QAction::toggled, this, [this] { RedrawData(); });

    zoomTrackBar_->show();
    connect(zoomTrackBar_, &QSlider::valueChanged, this, [this](int percent) {
        if (static_cast<int>(std::lround(scale_.Zoom * 100)) != percent)
            ApplyScale(
                PreviewScale::FromPxPerMm(percent / 100.0f * scale_.ScreenDpi / 25.4f, scale_.ScreenDpi),
                true);
    });

    connect(sharedPanel_, &SharedDataPanel::schoolLineEntered, this,
            [this](int, const QString& text) { prevSchoolText_ = text; });
    connect(sharedPanel_, &SharedDataPanel::schoolLineEdited, this, &TMainF::onSchoolLineEdited);

    wired_ << QStringLiteral("acFonts") << QStringLiteral("acSideSwitch")
           << QStringLiteral("acBlankAppearance") << QStringLiteral("ac2RowsAvg")
           << QStringLiteral("acShowDpaFreeGenderEnding") << QStringLiteral("acShowMedalGenderEnding");
    for (const char* name :
         {"acPrintSeriaNumb", "acPrintFIO", "acPrintSchoolName", "acPrintMarks", "acPrintDPAMarks",
          "acPrintFacults", "acPrintAwards", "acPrintChief", "acPrintDateRegNum"})
        wired_ << QString::fromLatin1(name);

    const SerifFontCheck serif = CheckTimesNewRoman();
    if (!serif.MetricCompatible)
        fontWarning_ =
            QStringLiteral("Увага: шрифт Times New Roman замінено на «%1» з іншими розмірами літер; %2")
                .arg(serif.Resolved, SerifFontRemedy());
}

void TMainF::FitPreview() {
    // The room is measured without scroll bars: the oversized start-up panel shows them, and the
    // fitted page needs none.
    sScrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sScrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize room = sScrollBox_->viewport()->size();
    const auto fit = ComputePreviewFit(room.width(), room.height(), 2, 2, layout_.PageWidth,
                                       layout_.PageHeight, ScreenDpi(this));
    if (fit)
        ApplyScale(fit->Scale);
    sScrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sScrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TMainF::ApplyScale(const PreviewScale& scale, bool fromTrackBar) {
    scale_ = scale;
    const ScaleView view = ComputeScaleView(scale_, layout_.PageWidth, layout_.PageHeight);
    panelPreview_->setGeometry(2, 2, view.PanelClientWidth + 2, view.PanelClientHeight + 2);
    panelPreview_->parentWidget()->resize(view.PanelClientWidth + 6, view.PanelClientHeight + 6);
    QFont dpaFont = mmDPA_->font();
    dpaFont.setPointSize(std::max(1, view.DpaFontSize));
    mmDPA_->setFont(dpaFont);
    mmDPA_->resize(view.DpaWidth, view.DpaHeight);
    markers_->ReScale(scale_.PxPerMmX, scale_.PxPerMmY);
    statusPanels_[4]->setText(view.ZoomText);
    zoomTrackBar_->setToolTip(view.ZoomText);
    if (!fromTrackBar) {
        const QSignalBlocker blocker(zoomTrackBar_);
        zoomTrackBar_->setValue(view.ZoomPosition);
    }
    PreparePreview();
}

void TMainF::SetZoomPercent(int percent) {
    percent = std::clamp(percent, 15, 150);
    ApplyScale(PreviewScale::FromPxPerMm(percent / 100.0f * scale_.ScreenDpi / 25.4f, scale_.ScreenDpi));
}

void TMainF::PreparePreview() {
    const ScaleView view = ComputeScaleView(scale_, layout_.PageWidth, layout_.PageHeight);
    panelPreview_->resetLayers(QSize(view.PanelClientWidth, view.PanelClientHeight));
    RedrawBlank();
    RedrawData();
}

void TMainF::updateMarkerVisibility() {
    const RenderOptions o = CurrentOptions();
    markers_->ShowBackMarkers(o.ClassMode, o.Side == bsBack, o.BlankShown);
    markers_->ShowSpreadMarkers(o.BlankShown && o.Side == bsSpread, o.ClassMode);
    for (auto it = lastEffects_.MarkerVisible.cbegin(); it != lastEffects_.MarkerVisible.cend(); ++it)
        markers_->SetMarkerVisible(
            it.key(), it.value() && o.BlankShown &&
                          (it.key().startsWith(QLatin1String("School")) == (o.Side == bsSpread)));
}

void TMainF::applyEffects(const DrawEffects& effects) {
    dpaState_ = effects.DpaState;
    if (effects.DataHint)
        panelPreview_->setToolTip(*effects.DataHint);
    for (auto it = effects.MarkerVisible.cbegin(); it != effects.MarkerVisible.cend(); ++it)
        lastEffects_.MarkerVisible.insert(it.key(), it.value());
    if (effects.DpaBoxTopLeftMm)
        mmDPA_->move(scale_.PxX(effects.DpaBoxTopLeftMm->x()) + 1,
                     scale_.PxY(effects.DpaBoxTopLeftMm->y()) + 1);
    updateMarkerVisibility();
}

void TMainF::drawLayer(QImage& image, bool blank) {
    if (image.isNull())
        return;
    image.fill(blank ? QColor(Qt::white) : QColor(Qt::transparent));
    const RenderOptions options = CurrentOptions();
    // While the shared-data panel is open the preview shows the school name as it is being typed,
    // so a redraw agrees with the live repaint of the school lines.
    SharedSchoolData shown = shared_;
    if (sharedPanel_->isVisible()) {
        const SharedDataInput typed = sharedPanel_->input();
        shown.FSchoolName_9 = typed.name9;
        shown.FSchoolName_11 = typed.name11;
    }
    const SupplementInput in{layout_, sheet_, SelectedPupil(), lbPupils_->count() > 0,
                             shown,   fonts_, options};
    DrawEffects effects;
    effects.DpaState = dpaState_;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale_));
        canvas.setCenterXmm(layout_.CenterXmm);
        if (!blank) {
            DrawFaceData(canvas, in, effects);
            const std::vector<LayoutWarning> warnings =
                in.pupil ? FindLayoutWarnings(in) : std::vector<LayoutWarning>{};
            FrameWarnings(painter, scale_, warnings);
            const QString listed = LayoutWarningTexts::HelpParagraph(warnings);
            lblLayoutWarnings_->setText(listed);
            lblLayoutWarnings_->setVisible(!listed.isEmpty());
        } else {
            const QColor silver(192, 192, 192);
            canvas.setPen(QPen(silver));
            canvas.setTextColor(silver);
            if (options.Side == bsBack)
                DrawBackBlank(canvas, in, effects);
            else
                DrawSpreadBlank(canvas, in, effects);
        }
    }
    if (blank)
        lastEffects_.MarkerVisible.clear(); // a new imitation starts the markers' passes afresh
    applyEffects(effects);
    panelPreview_->update();
}

void TMainF::RedrawBlank() {
    drawLayer(panelPreview_->blankImage(), true);
}

void TMainF::RedrawData() {
    drawLayer(panelPreview_->dataImage(), false);
}

void TMainF::onPreviewClicked() {
    editor_->SelectLine(nullptr);
    const TPupil* pupil = SelectedPupil();
    if (!pupil || command("acSideSwitch")->isChecked() || !pupil->bDpaWasEmpty) {
        if (dpaPupil_ >= 0)
            closeDpaBox(true);
        return;
    }
    if (dpaPupil_ >= 0) {
        closeDpaBox(true);
        RedrawData();
        return;
    }
    dpaPupil_ = SelectedIndex();
    mmDPA_->setPlainText(pupil->DPA.join(QLatin1Char('\n')));
    mmDPA_->show();
    mmDPA_->raise();
    mmDPA_->setFocus();
}

void TMainF::closeDpaBox(bool store) {
    if (dpaPupil_ < 0)
        return;
    if (store && dpaPupil_ < static_cast<int>(sheet_.Pupils.size())) {
        // Typed lines belong to the graduate the box was opened for, whoever is selected now.
        QStringList lines = mmDPA_->toPlainText().split(QLatin1Char('\n'));
        if (lines.size() == 1 && lines.front().isEmpty())
            lines.clear();
        sheet_.Pupils[static_cast<size_t>(dpaPupil_)].DPA = lines;
    }
    dpaPupil_ = -1;
    mmDPA_->clear();
    mmDPA_->hide();
}

void TMainF::onSchoolLineEdited(int tag, const QString& text) {
    // Only what a full redraw would show: the name of the class mode's case, on the spread, with
    // the school group on.
    const RenderOptions o = CurrentOptions();
    const bool eleventhBox = tag >= 100;
    if (o.Side != bsSpread || !o.Groups.SchoolName || eleventhBox != (o.ClassMode == cm11)) {
        prevSchoolText_ = text;
        return;
    }
    const char* lineKeys[] = {"SchoolTopDopLine", "School1Line", "School2Line", "SchoolLowDopLine"};
    const int which = tag % 10;
    const TImgLine& line = layout_.Line(QString::fromLatin1(lineKeys[which]));
    QImage& image = panelPreview_->dataImage();
    if (image.isNull())
        return;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale_));
        canvas.setCenterXmm(layout_.CenterXmm);
        canvas.setBrush(QBrush(Qt::transparent));
        canvas.setFont(fonts_.FontSchool);
        if (which == 1 || which == 2) {
            canvas.EraseTextCentered(layout_.CenterXmm, prevSchoolText_, line.Y);
            canvas.TextAtCenter(text, line.Y);
        } else {
            canvas.EraseTextLeft(line.X, prevSchoolText_, line.Y);
            canvas.TextLeft(line.X, text, line.Y);
        }
    }
    prevSchoolText_ = text;
    panelPreview_->update();
}

void TMainF::showFontsMenu() {
    QWidget* button = findChild<QWidget*>(QStringLiteral("btnFonts"));
    const QPoint at = button && button->isVisible() ? button->mapToGlobal(QPoint(0, button->height()))
                                                    : mapToGlobal(QPoint(width() / 2, height() / 2));
    fontsMenu_->popup(at);
}

void TMainF::chooseFont(int number) {
    QFont* field = fonts_.byNumber(number);
    if (!field)
        return;
    FontChooser chooser(this);
    chooser.setFontNumber(number);
    chooser.setCurrentFont(*field);
    connect(&chooser, &FontChooser::applied, this, [this, number](const QFont& font) {
        fonts_.apply(number, font);
        RedrawData();
    });
    if (chooser.exec() == QDialog::Accepted) {
        fonts_.apply(number, chooser.currentFont());
        RedrawData();
    }
}

bool TMainF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblModified_ && event->type() == QEvent::MouseButtonRelease) {
        SaveLayout(false);
        return true;
    }
    if (watched == sScrollBox_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int step = wheel->angleDelta().y() > 0 ? 10 : -10;
            SetZoomPercent(static_cast<int>(std::lround(scale_.Zoom * 100)) + step);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainF::createLayoutCommands() {
    const QString filter = QStringLiteral("Файли макетів бланків (*.blf)");
    connect(command("acOpenBlank"), &QAction::triggered, this, [this, filter] {
        const QString path = prompts_.openFileName(this, command("acOpenBlank")->text(), filter);
        if (!path.isEmpty())
            OpenLayoutFile(path);
    });
    connect(command("acSaveBlankSettings"), &QAction::triggered, this, [this] { SaveLayout(false); });
    connect(command("acSaveBlankAs"), &QAction::triggered, this, [this] { SaveLayout(true); });
    connect(command("acRestoreDefaultBlank"), &QAction::triggered, this, &TMainF::RestoreDefaultLayout);
    lblModified_->installEventFilter(this);

    editor_ = std::make_unique<LineEditor>(layout_);
    markers_->Attach(*editor_);
    QAction* undo = command("acUndo");
    connect(undo, &QAction::triggered, editor_.get(), &LineEditor::Undo);
    connect(editor_.get(), &LineEditor::canUndoChanged, undo, &QAction::setEnabled);
    connect(editor_.get(), &LineEditor::modifiedChanged, this, &TMainF::showModified);
    connect(editor_.get(), &LineEditor::committed, this, [this] {
        ribbon_->setCurrentTab(QStringLiteral("tshMaket"));
        command("acRestoreDefaultBlank")->setEnabled(true);
        afterLineEdit();
    });
    connect(editor_.get(), &LineEditor::undone, this, [this] {
        // Restoring the defaults means something while a file is open or the layout differs.
        command("acRestoreDefaultBlank")->setEnabled(!LastFileName.isEmpty() || editor_->IsModified());
        afterLineEdit();
    });
    const auto showActiveLine = [this] { statusPanels_[3]->setText(editor_->StatusText()); };
    connect(editor_.get(), &LineEditor::selectionChanged, this, showActiveLine);
    connect(editor_.get(), &LineEditor::lineMoved, this, showActiveLine);

    blankSettings_ = new TBlankSettingsF(layout_, *this, this);
    UpdateCaption();
    connect(command("acBlankSettings"), &QAction::triggered, blankSettings_, &QDialog::show);
    // The dialog posts this after every apply, written or not.
    connect(blankSettings_, &TBlankSettingsF::layoutApplied, this, [this] {
        command("acRestoreDefaultBlank")->setEnabled(!LastFileName.isEmpty() || editor_->IsModified());
        afterLayoutChanged();
    });
    wired_ << QStringLiteral("acOpenBlank") << QStringLiteral("acSaveBlankSettings")
           << QStringLiteral("acSaveBlankAs") << QStringLiteral("acRestoreDefaultBlank")
           << QStringLiteral("acBlankSettings") << QStringLiteral("acUndo");
}

void TMainF::afterLayoutChanged() {
    markers_->Sync();
    blankSettings_->ShowFields();
    statusPanels_[3]->setText(editor_->StatusText());
    UpdateCaption();
    ApplyScale(scale_); // the page may have another size; both layers are redrawn
}

void TMainF::afterLineEdit() {
    markers_->Sync();
    blankSettings_->ShowFields();
    statusPanels_[3]->setText(editor_->StatusText());
    RedrawBlank();
    RedrawData();
}

bool TMainF::SaveLayoutFile(bool askName) {
    return SaveLayout(askName);
}

bool TMainF::OpenLayoutFileAsked() {
    const QString path = prompts_.openFileName(blankSettings_, command("acOpenBlank")->text(),
                                               QStringLiteral("Файли макетів бланків (*.blf)"));
    if (path.isEmpty())
        return false;
    OpenLayoutFile(path);
    return LastFileName == QFileInfo(path).absoluteFilePath();
}

void TMainF::OpenLayoutFile(const QString& path) {
    // Read into a copy: a file that cannot be read leaves the current layout as it is.
    Layout read = layout_;
    QString error;
    if (!LoadSettings(path, read, &error)) {
        prompts_.message(this, Prompts::Icon::Error, error);
        return;
    }
    layout_.AssignValues(read);
    LastFileName = QFileInfo(path).absoluteFilePath();
    SetLayoutModified(false);
    command("acRestoreDefaultBlank")->setEnabled(true);
    afterLayoutChanged();
}

bool TMainF::SaveLayout(bool askName) {
    QString path = LastFileName;
    if (askName || path.isEmpty()) {
        path = prompts_.saveFileName(this, command("acSaveBlankAs")->text(),
                                     QStringLiteral("Файли макетів бланків (*.blf)"), LastFileName);
        path = WithSuffix(path, QStringLiteral(".blf"));
        if (path.isEmpty())
            return false; // cancelled: nothing written, the modified state stays
    }
    QString error;
    if (!SaveSettings(path, layout_, &error)) {
        prompts_.message(this, Prompts::Icon::Error, error);
        return false;
    }
    LastFileName = path;
    SetLayoutModified(false);
    command("acRestoreDefaultBlank")->setEnabled(true);
    afterLayoutChanged();
    return true;
}

void TMainF::RestoreDefaultLayout() {
    LastFileName.clear();
    LoadSettings(QString(), layout_);
    SetLayoutModified(false);
    command("acRestoreDefaultBlank")->setEnabled(false);
    afterLayoutChanged();
    prompts_.message(this, Prompts::Icon::Information,
                     QStringLiteral("Встановлені налаштування макету за замовчуванням"));
}

void TMainF::SetLayoutModified(bool modified) {
    if (modified)
        editor_->MarkModified();
    else
        editor_->MarkSaved();
}

void TMainF::showModified(bool modified) {
    lblModified_->setVisible(modified);
    statusPanels_[2]->setText(modified ? QStringLiteral("Зміни макету бланку не збережені !") : QString());
    command("acSaveBlankSettings")->setEnabled(modified);
}

QString TMainF::WithSuffix(const QString& path, const QString& suffix) {
    if (path.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path; // the dialog itself asked about an existing file of this name
    const QString named = path + suffix;
    if (QFileInfo::exists(named) &&
        prompts_.ask(this, Prompts::Icon::Question,
                     QStringLiteral("Файл «%1» вже існує.\rЗамінити його?").arg(QFileInfo(named).fileName()),
                     Prompts::Buttons::YesNo) != Prompts::Answer::Yes)
        return {};
    return named;
}
