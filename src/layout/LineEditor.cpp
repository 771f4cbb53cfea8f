#include "layout/LineEditor.h"

#include "layout/Layout.h"
#include "layout/LayoutNumbers.h"
#include "layout/MarkerRules.h"

#include <algorithm>

using LayoutNumbers::MaxMm;
using LayoutNumbers::RoundHalfEven;

// One committed move. The move has already happened when the command is pushed, so its first
// redo does nothing.
class LineEditor::MoveCommand : public QUndoCommand {
public:
    MoveCommand(LineEditor& editor, int index, int oldX, double oldY, int newX, double newY)
        : editor_(editor), index_(index), oldX_(oldX), oldY_(oldY), newX_(newX), newY_(newY) {}

    void undo() override { editor_.placeLine(index_, oldX_, oldY_); }
    void redo() override {
        if (std::exchange(done_, false))
            return;
        editor_.placeLine(index_, newX_, newY_);
    }

private:
    LineEditor& editor_;
    int index_;
    int oldX_;
    double oldY_;
    int newX_;
    double newY_;
    bool done_ = true;
};

LineEditor::LineEditor(Layout& layout, QObject* parent) : QObject(parent), layout_(layout) {
    history_.setUndoLimit(0); // no limit: every committed move stays undoable
    connect(&history_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
    connect(&history_, &QUndoStack::canUndoChanged, this, &LineEditor::canUndoChanged);
}

LineEditor::~LineEditor() {
    // The commands refer to this editor; they go first, and nobody hears of it.
    blockSignals(true);
    history_.blockSignals(true);
    history_.clear();
}

int LineEditor::indexOf(const TImgLine& line) const {
    const auto lines = layout_.Lines();
    return static_cast<int>(&line - lines.data());
}

void LineEditor::SelectLine(TImgLine* line) {
    TImgLine* previous = std::exchange(activeLine_, line);
    if (!line)
        isDragging_ = false;
    Q_EMIT selectionChanged(previous, line);
}

void LineEditor::SetScale(double sx, double sy) {
    if (sx > 0 && sy > 0) {
        sx_ = sx;
        sy_ = sy;
    }
}

void LineEditor::Press(TImgLine& line, QPoint pos, Qt::MouseButton button) {
    SelectLine(&line);
    isDragging_ = button == Qt::LeftButton;
    if (!isDragging_)
        return;
    dragStartX_ = pos.x();
    dragStartY_ = pos.y();
    dragOldX_ = line.X;
    dragOldY_ = line.Y;
}

void LineEditor::MoveTo(QPoint posInParent) {
    if (!isDragging_ || !activeLine_)
        return;
    TImgLine& line = *activeLine_;
    const QPoint inMarker =
        posInParent - QPoint(MarkerRules::MarkerLeft(line.X, sx_), MarkerRules::MarkerTop(line.Y, sy_));
    if (inMarker == QPoint(dragStartX_, dragStartY_))
        return;
    // The pointer drags the marker by the point where it was grabbed, in whole millimetres; the
    // linked coordinate stays, and the links follow only at the commit.
    bool moved = false;
    if (!line.IsXLnk()) {
        const int x = std::clamp(RoundHalfEven((posInParent.x() - dragStartX_) / sx_), -MaxMm, MaxMm);
        moved |= x != line.X;
        line.X = x;
    }
    if (!line.IsYLnk()) {
        const double y = std::clamp(
            RoundHalfEven((posInParent.y() - dragStartY_ + MarkerRules::LineRow) / sy_), -MaxMm, MaxMm);
        moved |= y != line.Y;
        line.Y = y;
    }
    if (moved)
        Q_EMIT lineMoved(&line);
}

void LineEditor::Release() {
    if (isDragging_ && activeLine_) {
        TImgLine& line = *activeLine_;
        isDragging_ = false;
        if (line.X != dragOldX_ || line.Y != dragOldY_)
            CommitLineChange(line, dragOldX_, dragOldY_);
    }
    isDragging_ = false;
}

bool LineEditor::KeyReleased(int key, Qt::KeyboardModifiers modifiers) {
    if (!activeLine_ || isDragging_)
        return false;
    TImgLine& line = *activeLine_;
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    const double stepY = held == Qt::ControlModifier ? LayoutNumbers::StepYKeyFine : LayoutNumbers::StepYKey;
    const int oldX = line.X;
    const double oldY = line.Y;
    double dx = 0.0;
    double dy = 0.0;
    switch (key) {
    case Qt::Key_Left:
        dx = line.IsXLnk() ? 0.0 : -LayoutNumbers::StepX;
        break;
    case Qt::Key_Right:
        dx = line.IsXLnk() ? 0.0 : LayoutNumbers::StepX;
        break;
    case Qt::Key_Up:
        dy = line.IsYLnk() ? 0.0 : -stepY;
        break;
    case Qt::Key_Down:
        dy = line.IsYLnk() ? 0.0 : stepY;
        break;
    default:
        return false;
    }
    const int x = dx == 0.0 ? oldX : LayoutNumbers::RoundHalfEven(LayoutNumbers::Stepped(oldX, dx));
    const double y = dy == 0.0 ? oldY : LayoutNumbers::Stepped(oldY, dy);
    if (x == oldX && y == oldY)
        return false;
    line.X = x;
    line.Y = y;
    Q_EMIT lineMoved(&line);
    CommitLineChange(line, oldX, oldY);
    return true;
}

void LineEditor::CommitLineChange(TImgLine& line, int oldX, double oldY) {
    history_.push(new MoveCommand(*this, indexOf(line), oldX, oldY, line.X, line.Y));
    applyThroughFields();
    Q_EMIT committed();
}

void LineEditor::Undo() {
    if (!history_.canUndo())
        return;
    history_.undo();
    Q_EMIT undone();
}

void LineEditor::placeLine(int index, int x, double y) {
    TImgLine& line = layout_.Lines()[static_cast<size_t>(index)];
    line.X = x;
    line.Y = y;
    applyThroughFields();
    Q_EMIT lineMoved(&line);
}

void LineEditor::applyThroughFields() {
    // The masters' new values reach the shared fields first; then every linked line reads them.
    layout_.DisplaySettings();
    layout_.ApplySettings();
}

void LineEditor::MarkSaved() {
    history_.setClean();
}

void LineEditor::MarkModified() {
    history_.resetClean();
}

QString LineEditor::StatusText() const {
    if (!activeLine_)
        return {};
    return QStringLiteral("Активна линія - зліва: %1 мм; зверху: %2 мм")
        .arg(activeLine_->X)
        .arg(LayoutNumbers::FormatFixed41(activeLine_->Y));
}
