#pragma once

#include "layout/ImgLine.h"

#include <QObject>
#include <QPoint>
#include <QUndoStack>

class Layout;

// Moving layout lines on the preview: the selected line, the mouse drag, the arrow keys, the
// commit of a move and its undo, and whether the layout differs from what was last saved or
// loaded. It works on the layout alone; the markers and the window follow its signals.
//
// The history is a QUndoStack whose clean index is the mark set at the last save, open or
// restore: the layout is modified exactly while the history stands elsewhere, so a move, a save
// and an undo leave it modified, and three moves undone without a save leave it clean.
class LineEditor : public QObject {
    Q_OBJECT

public:
    explicit LineEditor(Layout& layout, QObject* parent = nullptr);
    ~LineEditor() override;

    TImgLine* ActiveLine() const { return activeLine_; }
    // The previous line, if any, is shown unselected, the new one selected.
    void SelectLine(TImgLine* line);

    // The preview's scale in pixels per millimetre, which turns pointer moves into millimetres.
    void SetScale(double sx, double sy);

    // The mouse on a marker. `pos` is the pointer relative to the marker at the press; later
    // pointer positions are in the coordinates of the markers' parent (the preview panel).
    void Press(TImgLine& line, QPoint pos, Qt::MouseButton button);
    void MoveTo(QPoint posInParent);
    void Release();
    bool IsDragging() const { return isDragging_; }

    // An arrow key released while the active line's marker has the keyboard. Ctrl alone makes a
    // vertical step 0.2 mm, otherwise steps are 1 mm. True when the line moved (and the move was
    // committed).
    bool KeyReleased(int key, Qt::KeyboardModifiers modifiers);

    // A completed move of `line` from (oldX, oldY): one history entry, the links and the centring
    // axis applied through the fields.
    void CommitLineChange(TImgLine& line, int oldX, double oldY);
    bool CanUndo() const { return history_.canUndo(); }
    void Undo();

    bool IsModified() const { return !history_.isClean(); }
    // The layout now equals its file (or the defaults): after a save, an open, a restore.
    void MarkSaved();
    // The layout differs from its file whatever the history says.
    void MarkModified();
    const QUndoStack& History() const { return history_; }

    // The fourth status panel: the active line's position, or nothing.
    QString StatusText() const;

Q_SIGNALS:
    void selectionChanged(TImgLine* previous, TImgLine* current);
    // A line's position changed under its marker (a drag step, a key, an undo).
    void lineMoved(TImgLine* line);
    // A move was committed: the whole layout may have changed through the links.
    void committed();
    // An undo restored a position.
    void undone();
    void modifiedChanged(bool modified);
    void canUndoChanged(bool canUndo);

private:
    class MoveCommand;

    void applyThroughFields();
    void placeLine(int index, int x, double y);
    int indexOf(const TImgLine& line) const;

    Layout& layout_;
    QUndoStack history_;
    TImgLine* activeLine_ = nullptr;
    double sx_ = 1.0;
    double sy_ = 1.0;
    // The drag record: the pointer within the marker at the press, the line's position then.
    bool isDragging_ = false;
    int dragStartX_ = 0;
    int dragStartY_ = 0;
    int dragOldX_ = 0;
    double dragOldY_ = 0.0;
};
