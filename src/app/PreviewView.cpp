/*
 * Builds and drives the preview: a scroll box holds a canvas widget with a PreviewPanel, into
 * whose two images the blank imitation and the selected graduate's data are painted at the current
 * scale. The scale keeps following a fit of the room, redone after each viewport resize, until the
 * user picks a zoom with Ctrl+wheel or setZoomPercent. applyScale resizes the panel, the DPA box
 * and the markers, emits scaleApplied and calls prepare, which resets and redraws both layers.
 * drawLayer paints through PainterCanvas and passes the draw effects on to the markers and the DPA
 * box. A click on the page clears the line selection and opens or closes an editable DPA box,
 * whose typed lines go straight to the session.
 */
#include "app/PreviewView.h"

#include "app/PreviewPanel.h"
#include "app/SharedDataPanel.h"
#include "gui/MarkerSet.h"
#include "layout/LayoutDocument.h"
#include "render/PainterCanvas.h"
#include "render/PreviewFit.h"
#include "session/SessionModel.h"

#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QWheelEvent>

#include <cmath>

namespace {

// The logical DPI may be fractional and is rounded, so 96.0 gives 96.
int ScreenDpi(const QWidget* widget) {
    return static_cast<int>(std::lround(widget->logicalDpiY()));
}

// Zoom as a whole percent: 1.25 gives 125.
int Percent(float zoom) {
    return static_cast<int>(std::lround(zoom * 100));
}

} // namespace

PreviewView::PreviewView(SessionModel& session, LayoutDocument& document, QWidget* parent)
    : QObject(parent), session_(session), document_(document) {
    scrollBox_ = new QScrollArea(parent);
    scrollBox_->setObjectName(QStringLiteral("sScrollBox"));
    scrollBox_->setBackgroundRole(QPalette::Dark);
    auto* canvas = new QWidget;
    panel_ = new PreviewPanel(scrollBox_, canvas);
    // Oversized until the first fit.
    panel_->setGeometry(2, 2, 2000, 3000);
    canvas->resize(2004, 3004);
    scrollBox_->setWidget(canvas);
    panel_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The context menu depends on the side shown; when that menu is not set, nothing pops up.
        QMenu* menu = session_.options().Side == bsBack ? backMenu : spreadMenu;
        if (menu)
            menu->popup(panel_->mapToGlobal(at));
    });
    connect(panel_, &PreviewPanel::clicked, this, [this] { onClicked(); });
    scrollBox_->viewport()->installEventFilter(this);
    viewport_ = scrollBox_->viewport();
    // The scale taken from the screen DPI lasts only until the first fit.
    scale_ = PreviewScale::Initial(ScreenDpi(parent));
    markers_ = std::make_unique<MarkerSet>(document_.layout(), panel_);
    markers_->Attach(document_.editor());

    dpaBox_ = new QPlainTextEdit(panel_);
    dpaBox_->setObjectName(QStringLiteral("mmDPA"));
    dpaBox_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: silver; }"));
    QFont dpaFont(QStringLiteral("Times New Roman"));
    dpaFont.setBold(true);
    dpaFont.setItalic(true);
    dpaBox_->setFont(dpaFont);
    dpaBox_->hide();
    // The lines are the graduate's as they are typed: nothing has to read the box back.
    connect(dpaBox_, &QPlainTextEdit::textChanged, this, [this] {
        // A negative dpaPupil_ means the box is closed; setPlainText in onClicked runs before the
        // index is set, so loading the box writes nothing back.
        if (dpaPupil_ < 0)
            return;
        QStringList lines = dpaBox_->toPlainText().split(QLatin1Char('\n'));
        // Splitting an empty box gives one empty string, which is turned into no lines at all.
        if (lines.size() == 1 && lines.front().isEmpty())
            lines.clear();
        session_.setDpaLines(dpaPupil_, lines);
    });
}

PreviewView::~PreviewView() = default;

void PreviewView::fit() {
    followsFit_ = true;
    // While fit runs, the resize events raised by switching the scroll bar policies must not queue
    // another fit from eventFilter.
    fitQueued_ = true; // the scroll bars switched off and on below resize the room meanwhile
    // The room is measured without scroll bars: the oversized start-up panel shows them, and the
    // fitted page needs none.
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize room = scrollBox_->viewport()->size();
    const Layout& layout = document_.layout();
    // The 2-pixel margins match the panel's offset. When no fit is found, the scale and the zoom
    // range stay as they were.
    const auto fitted = ComputePreviewFit(room.width(), room.height(), 2, 2, layout.PageWidth,
                                          layout.PageHeight, ScreenDpi(scrollBox_));
    if (fitted) {
        // Every fit centres the allowed zoom range on the fitted percent.
        zoomRange_ = ZoomRange::AroundFit(Percent(fitted->Scale.Zoom));
        applyScale(fitted->Scale);
    }
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fitQueued_ = false;
}

void PreviewView::applyScale(const PreviewScale& scale) {
    scale_ = scale;
    const Layout& layout = document_.layout();
    const ScaleView view = ComputeScaleView(scale_, layout.PageWidth, layout.PageHeight);
    // The panel is the client size plus 2 for the border paintEvent draws around images placed at
    // 1,1; the canvas adds the 2-pixel margin on each side, giving client plus 6.
    panel_->setGeometry(2, 2, view.PanelClientWidth + 2, view.PanelClientHeight + 2);
    panel_->parentWidget()->resize(view.PanelClientWidth + 6, view.PanelClientHeight + 6);
    QFont dpaFont = dpaBox_->font();
    // The DPA font is kept at 1 point or more, since a point size must be positive.
    dpaFont.setPointSize(std::max(1, view.DpaFontSize));
    dpaBox_->setFont(dpaFont);
    dpaBox_->resize(view.DpaWidth, view.DpaHeight);
    markers_->ReScale(scale_.PxPerMmX, scale_.PxPerMmY);
    Q_EMIT scaleApplied(view.ZoomText, view.ZoomPosition, zoomRange_);
    prepare();
}

// The percent is clamped first; if it then equals the current zoom, nothing changes and fit mode
// stays on. Otherwise fit mode ends. For example, 125 percent at 96 DPI gives 1.25 × 96 / 25.4 ≈
// 4.72 pixels per millimetre.
void PreviewView::setZoomPercent(int percent) {
    percent = zoomRange_.Clamped(percent);
    if (percent == Percent(scale_.Zoom))
        return;
    followsFit_ = false;
    applyScale(PreviewScale::FromPxPerMm(static_cast<float>(percent) / 100.0f *
                                             static_cast<float>(scale_.ScreenDpi) / 25.4f,
                                         scale_.ScreenDpi));
}

void PreviewView::prepare() {
    const Layout& layout = document_.layout();
    const ScaleView view = ComputeScaleView(scale_, layout.PageWidth, layout.PageHeight);
    panel_->resetLayers(QSize(view.PanelClientWidth, view.PanelClientHeight));
    redrawBlank();
    redrawData();
}

void PreviewView::redrawBlank() {
    drawLayer(true);
}

void PreviewView::redrawData() {
    drawLayer(false);
}

void PreviewView::updateMarkers() {
    const RenderOptions& o = session_.options();
    panel_->setBlankVisible(o.BlankShown);
    markers_->ShowBackMarkers(o.ClassMode, o.Side == bsBack, o.BlankShown);
    markers_->ShowSpreadMarkers(o.BlankShown && o.Side == bsSpread, o.ClassMode);
    // Markers whose keys start with School belong to the spread, the rest to the back. A marker
    // shows only when the last draws asked for it, the imitation is on and its side is the one
    // shown.
    for (auto it = lastEffects_.MarkerVisible.cbegin(); it != lastEffects_.MarkerVisible.cend(); ++it)
        markers_->SetMarkerVisible(
            it.key(), it.value() && o.BlankShown &&
                          (it.key().startsWith(QLatin1String("School")) == (o.Side == bsSpread)));
}

void PreviewView::applyEffects(const DrawEffects& effects) {
    dpaState_ = effects.DpaState;
    if (effects.DataHint)
        panel_->setToolTip(*effects.DataHint);
    // Effects are merged, not replaced, so the marker requests of the blank pass and the data pass
    // add up until drawLayer clears them at the next blank pass.
    for (auto it = effects.MarkerVisible.cbegin(); it != effects.MarkerVisible.cend(); ++it)
        lastEffects_.MarkerVisible.insert(it.key(), it.value());
    if (effects.DpaBoxTopLeftMm)
        dpaBox_->move(scale_.PxX(effects.DpaBoxTopLeftMm->x()) + 1,
                      scale_.PxY(effects.DpaBoxTopLeftMm->y()) + 1);
    updateMarkers();
}

void PreviewView::drawLayer(bool blank) {
    QImage& image = blank ? panel_->blankImage() : panel_->dataImage();
    // The images stay null until the first resetLayers, and then there is nothing to draw on.
    if (image.isNull())
        return;
    image.fill(blank ? QColor(Qt::white) : QColor(Qt::transparent));
    const RenderOptions& options = session_.options();
    const Layout& layout = document_.layout();
    const SharedSchoolData& shown = session_.shownShared();
    const SupplementInput in{
        layout,           session_.sheet(), session_.selectedPupil(), session_.hasPupils(), shown,
        session_.fonts(), options};
    DrawEffects effects;
    // The DPA state carries over from the previous draw, so the drawing code sees and updates it.
    effects.DpaState = dpaState_;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale_));
        canvas.setCenterXmm(layout.CenterXmm);
        if (!blank) {
            DrawFaceData(canvas, in, effects);
            const std::vector<LayoutWarning> warnings =
                in.pupil ? FindLayoutWarnings(in) : std::vector<LayoutWarning>{};
            FrameWarnings(painter, scale_, warnings);
            Q_EMIT warningsFound(warnings);
        } else {
            const QColor silver(192, 192, 192);
            canvas.setPen(QPen(silver));
            canvas.setTextColor(silver);
            DrawFaceBlank(canvas, in, effects);
        }
    }
    // The clear comes before applyEffects, so the new blank pass's own requests are the first put
    // back.
    if (blank)
        lastEffects_.MarkerVisible.clear(); // a new imitation starts the markers' passes afresh
    applyEffects(effects);
    // The painter's scope has closed by here, so the image is complete when the panel repaints.
    panel_->update();
}

void PreviewView::onClicked() {
    document_.editor().SelectLine(nullptr);
    const TPupil* pupil = session_.selectedPupil();
    // The DPA box opens only on the spread, for a selected graduate whose DPA was empty; any other
    // click closes an open box.
    if (!pupil || session_.options().Side == bsBack || !pupil->bDpaWasEmpty) {
        closeDpaBox();
        return;
    }
    // A second click while the box is open closes it and redraws the data, so the typed lines
    // appear in the drawing.
    if (dpaPupil_ >= 0) {
        closeDpaBox();
        redrawData();
        return;
    }
    dpaBox_->setPlainText(pupil->DPA.join(QLatin1Char('\n')));
    // The index is set only after setPlainText, so loading the text is not taken as typing.
    dpaPupil_ = session_.selected();
    dpaBox_->show();
    dpaBox_->raise();
    dpaBox_->setFocus();
}

void PreviewView::closeDpaBox() {
    if (dpaPupil_ < 0)
        return;
    dpaPupil_ = -1; // first: the box's clearing below is no typing
    dpaBox_->clear();
    dpaBox_->hide();
}

void PreviewView::schoolLineEdited(const SchoolLineBox& box, const QString& text) {
    // Only what a full redraw would show: the name of the class mode's case, on the spread, with
    // the school group on.
    const RenderOptions& o = session_.options();
    // When the line would not show in a full redraw, the text is only remembered, so a later
    // in-place erase removes what is actually drawn.
    if (o.Side != bsSpread || !o.Groups.SchoolName || box.eleventh != (o.ClassMode == cm11)) {
        prevSchoolText_ = text;
        return;
    }
    // The array is indexed by box.line, so its order must follow the SchoolLineBox::Line values.
    const char* lineKeys[] = {"SchoolTopDopLine", "School1Line", "School2Line", "SchoolLowDopLine"};
    const SchoolLineBox::Line which = box.line;
    const Layout& layout = document_.layout();
    const TImgLine& line = layout.Line(QString::fromLatin1(lineKeys[which]));
    QImage& image = panel_->dataImage();
    if (image.isNull())
        return;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale_));
        canvas.setCenterXmm(layout.CenterXmm);
        canvas.setBrush(QBrush(Qt::transparent));
        canvas.setFont(session_.fonts().FontSchool);
        // The two main school lines are centred on the page's centre, and the extra top and bottom
        // lines start at the line's X. In both cases the previous text is erased at the same place
        // before the new text is drawn.
        if (which == SchoolLineBox::Line1 || which == SchoolLineBox::Line2) {
            canvas.EraseTextCentered(layout.CenterXmm, prevSchoolText_, line.Y);
            canvas.TextAtCenter(text, line.Y);
        } else {
            canvas.EraseTextLeft(line.X, prevSchoolText_, line.Y);
            canvas.TextLeft(line.X, text, line.Y);
        }
    }
    prevSchoolText_ = text;
    panel_->update();
}

bool PreviewView::eventFilter(QObject* watched, QEvent* event) {
    // The viewport's own events reach here while the scroll area is being destroyed, when asking it
    // for its viewport is no longer allowed: the viewport is the one kept when the filter was set.
    if (watched != viewport_)
        return QObject::eventFilter(watched, event);
    // Until the user picks a zoom the page keeps fitting the room, which settles only after the
    // window, its ribbon, help column and panels have taken their sizes.
    if (event->type() == QEvent::Resize && followsFit_ && !fitQueued_) {
        // Only one fit is queued per burst of resizes. The queued call runs after the event loop
        // turns, once the sizes have settled, and checks followsFit_ again in case the user zoomed
        // meanwhile.
        fitQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fitQueued_ = false;
                if (followsFit_)
                    fit();
            },
            Qt::QueuedConnection);
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Ctrl+wheel steps the zoom by 10 percent, up for a forward turn, so 125 becomes 135
            // before clamping. Returning true keeps the wheel from also scrolling the page.
            setZoomPercent(zoomRange_.Stepped(Percent(scale_.Zoom), wheel->angleDelta().y() > 0 ? 10 : -10));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
