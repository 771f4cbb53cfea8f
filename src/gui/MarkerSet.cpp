#include "gui/MarkerSet.h"

#include "gui/LineMarker.h"
#include "layout/Layout.h"
#include "layout/LineEditor.h"
#include "layout/MarkerRules.h"

#include <QKeyEvent>

namespace {

bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The preview panel's arrow keys step the active line, and only its: the keys reach the panel only
// while it has the keyboard, never while a text box has it.
class ArrowKeys : public QObject {
public:
    ArrowKeys(LineEditor& editor, MarkerSet& markers, QObject* parent)
        : QObject(parent), editor_(editor), markers_(markers) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        TImgLine* line = editor_.ActiveLine();
        const LineMarker* marker = line ? markers_.Marker(line->Key) : nullptr;
        if (!IsArrow(key->key()) || !marker || !marker->isVisible())
            return QObject::eventFilter(watched, event);
        // A held key repeats presses and releases; the line moves once, on the real release.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            editor_.KeyReleased(key->key(), key->modifiers());
        // Taken, so the scroll box does not scroll the page under the line being placed.
        return true;
    }

private:
    LineEditor& editor_;
    MarkerSet& markers_;
};

} // namespace

MarkerSet::MarkerSet(Layout& layout, QWidget* parent) : parent_(parent) {
    markers_.reserve(Layout::LineCount);
    for (TImgLine& line : layout.Lines())
        markers_.push_back(new LineMarker(line, parent));
}

LineMarker* MarkerSet::Marker(QAnyStringView key) const {
    for (LineMarker* marker : markers_)
        if (marker->Line().Key == key)
            return marker;
    return nullptr;
}

LineMarker* MarkerSet::markerOf(const void* line) const {
    for (LineMarker* marker : markers_)
        if (&marker->Line() == line)
            return marker;
    return nullptr;
}

void MarkerSet::Attach(LineEditor& editor) {
    editor_ = &editor;
    if (!markers_.empty())
        editor.SetScale(markers_.front()->Sx(), markers_.front()->Sy());
    for (LineMarker* marker : markers_) {
        TImgLine* line = &marker->Line();
        QObject::connect(
            marker, &LineMarker::pressed, &editor,
            [&editor, line](QPoint pos, Qt::MouseButton button) { editor.Press(*line, pos, button); });
        QObject::connect(marker, &LineMarker::dragged, &editor, &LineEditor::MoveTo);
        QObject::connect(marker, &LineMarker::released, &editor, &LineEditor::Release);
    }
    QObject::connect(&editor, &LineEditor::selectionChanged, parent_,
                     [this](TImgLine* previous, TImgLine* current) {
                         if (LineMarker* marker = markerOf(previous))
                             marker->SetGrey();
                         if (LineMarker* marker = markerOf(current)) {
                             parent_->setFocus(Qt::MouseFocusReason);
                             marker->SetBlack();
                         }
                     });
    QObject::connect(&editor, &LineEditor::lineMoved, parent_, [this](TImgLine* line) {
        if (LineMarker* marker = markerOf(line))
            marker->Sync();
    });
    parent_->installEventFilter(new ArrowKeys(editor, *this, parent_));
}

void MarkerSet::ReScale(double sx, double sy) {
    for (LineMarker* marker : markers_)
        marker->ReScale(sx, sy);
    if (editor_)
        editor_->SetScale(sx, sy);
}

void MarkerSet::Sync() {
    for (LineMarker* marker : markers_)
        marker->Sync();
}

void MarkerSet::ShowSpreadMarkers(bool show, TClassMode mode) {
    for (LineMarker* marker : markers_)
        if (!marker->Line().IsBackSide)
            marker->setVisible(MarkerRules::SpreadMarkerVisible(marker->Line(), mode, show));
}

void MarkerSet::ShowBackMarkers(TClassMode mode, bool backShown, bool blankShown) {
    for (LineMarker* marker : markers_)
        if (marker->Line().IsBackSide)
            marker->setVisible(MarkerRules::BackMarkerVisible(marker->Line(), mode, backShown, blankShown));
}

void MarkerSet::SetMarkerVisible(QAnyStringView key, bool visible) {
    if (LineMarker* marker = Marker(key))
        marker->setVisible(visible);
}
