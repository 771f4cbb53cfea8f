/*
 * Checks a line editor that moves layout markers by mouse drags and arrow keys, keeps an undo
 * history with a saved mark, and applies the layout's links and range limits. The Editing fixture
 * builds a Layout and a LineEditor bound to it at 4 px/mm, and turns a marker's millimetre
 * position into pixels through MarkerRules. A drag is a Press, then MoveTo steps, then Release.
 * The cases check several things: linked lines and the centre follow only at the release, each key
 * step is its own undo entry, "modified" tracks the saved mark, and moves stop at the edges.
 */
#include "layout/LineEditor.h"
#include "layout/Layout.h"
#include "layout/LayoutFile.h"
#include "layout/LayoutNumbers.h"
#include "layout/MarkerRules.h"
#include "support/LocaleGuard.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The editor at 4 px/mm, as the window drives it: pointer positions are those of real mouse events.
struct Editing {
    // Declared before editor, which is built from it: members initialise in declaration order, so
    // swapping the two would hand the editor an unconstructed layout.
    Layout layout;
    LineEditor editor{layout};
    static constexpr double S = 4.0;
    Editing() { editor.SetScale(S, S); }

    // Returns the layout's own line by key, so the checks see the editor's changes in place.
    TImgLine& line(const char* key) { return layout.Line(QString::fromLatin1(key)); }
    // Pixel top-left of a line's marker, derived by MarkerRules from the line's millimetre X and Y
    // at scale S. Drags add their grab offset to it to get absolute pointer positions.
    QPoint topLeft(const TImgLine& l) const {
        return {MarkerRules::MarkerLeft(l.X, S), MarkerRules::MarkerTop(l.Y, S)};
    }
    // Grabs the marker at `grab` (within it) and drags the pointer by `by` pixels, in `steps` moves.
    void drag(const char* key, QPoint grab, QPoint by, int steps = 3) {
        // Press takes the grab offset inside the marker, while MoveTo takes absolute points. Each
        // move goes to start + by*i/steps, so the last one lands exactly on start + by: with by
        // (12, 0) and three steps the pointer visits +4, +8 and +12 px. No Release is sent;
        // callers end the drag.
        TImgLine& l = line(key);
        const QPoint start = topLeft(l) + grab;
        editor.Press(l, grab, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i)
            editor.MoveTo(start + by * i / steps);
    }
    // True means the key moved the active line; false means it was refused.
    bool key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { return editor.KeyReleased(k, m); }
};

} // namespace

// Three moves onto the grab point itself: the line becomes active, yet no undo entry and no
// committed signal appear.
TEST(LineEditor, PressWithoutMoveSelectsAndCommitsNothing) {
    Editing e;
    int commits = 0;
    QObject::connect(&e.editor, &LineEditor::committed, [&] { ++commits; });
    e.drag("SeriaLine", {10, 4}, {0, 0});
    e.editor.Release();
    EXPECT_EQ(e.editor.ActiveLine(), &e.line("SeriaLine"));
    EXPECT_FALSE(e.editor.CanUndo());
    EXPECT_EQ(commits, 0);

    // A right-button press selects, and the pointer then moves nothing.
    TImgLine& fio = e.line("Fio1Line");
    e.editor.Press(fio, {5, 4}, Qt::RightButton);
    EXPECT_EQ(e.editor.ActiveLine(), &fio);
    EXPECT_FALSE(e.editor.IsDragging());
    // A 40 px pointer move after a right press leaves X at its starting 5 mm and adds no history.
    e.editor.MoveTo(e.topLeft(fio) + QPoint(40, 40));
    e.editor.Release();
    EXPECT_EQ(fio.X, 5);
    EXPECT_FALSE(e.editor.CanUndo());
}

TEST(LineEditor, LinkedLinesFollowAtTheReleaseNotDuringTheDrag) {
    Editing e;
    // 12 px at 4 px/mm is 3 mm, so Fio1Line's X goes from 5 to 8 mm while the button is still
    // down.
    e.drag("Fio1Line", {20, 4}, {3 * 4, 0});
    EXPECT_TRUE(e.editor.IsDragging());
    EXPECT_EQ(e.line("Fio1Line").X, 8);
    EXPECT_EQ(e.line("Fio1Line").Y, 31) << "a sideways drag keeps Y whole";
    for (const char* linked : {"Fio2Line", "School1Line", "School2Line"})
        EXPECT_EQ(e.line(linked).X, 5) << linked << " during the drag";
    // The centre shifts by the same 3 mm, 54 to 57, but only at the release, as does the dialog
    // field edFio1X.
    EXPECT_EQ(e.layout.CenterXmm, 54);
    e.editor.Release();
    for (const char* linked : {"Fio2Line", "School1Line", "School2Line"})
        EXPECT_EQ(e.line(linked).X, 8) << linked << " after the release";
    EXPECT_EQ(e.layout.CenterXmm, 57);
    EXPECT_EQ(e.layout.Fields.Text("edFio1X"), "8");
    EXPECT_TRUE(e.editor.IsModified());

    // Fio2Line's X follows Fio1Line: only its Y moves, and the school lines stay.
    e.drag("Fio2Line", {20, 4}, {5 * 4, 2 * 4});
    e.editor.Release();
    EXPECT_EQ(e.line("Fio2Line").X, 8);
    EXPECT_EQ(e.line("Fio2Line").Y, 39);
    EXPECT_EQ(e.line("School1Line").Y, 49);
    EXPECT_EQ(e.line("School1Line").X, 8);
}

TEST(LineEditor, ArrowKeysStepAndEachStepIsUndoneAlone) {
    // The Ukrainian locale makes the status text use the decimal comma, as in 23,0.
    LocaleGuard locale("uk_UA");
    Editing e;
    TImgLine& seria = e.line("SeriaLine");
    EXPECT_FALSE(e.key(Qt::Key_Down)) << "no line is active";
    e.editor.SelectLine(&seria);
    // Five Ctrl+Down steps take Y from 22 to 23 mm, so each fine step is 0.2 mm; the in-memory
    // sums are compared with a tolerance.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(e.key(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_NEAR(seria.Y, 23.0, 1e-9);
    EXPECT_EQ(e.editor.StatusText(), "Активна линія - зліва: 30 мм; зверху: 23,0 мм");
    EXPECT_EQ(e.line("NumberLine").Y, seria.Y) << "the number follows the series' Y";
    QTemporaryDir dir;
    const QString path = dir.filePath("five.blf");
    ASSERT_TRUE(SaveSettings(path, e.layout));
    Layout read;
    ASSERT_TRUE(LoadSettings(path, read));
    // The file reads back exactly 23.0 and is compared without a tolerance.
    EXPECT_EQ(read.Line("SeriaLine").Y, 23.0);

    EXPECT_TRUE(e.key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_NEAR(seria.Y, 24.0, 1e-9) << "Ctrl with Shift is a whole millimetre";
    EXPECT_TRUE(e.key(Qt::Key_Right));
    EXPECT_EQ(seria.X, 31);
    EXPECT_FALSE(e.key(Qt::Key_Home));
    // Five fine steps, one whole-millimetre step and one Right make seven entries; the refused
    // Home adds none.
    EXPECT_EQ(e.editor.History().count(), 7);
    // Undo walks back one entry at a time, newest first.
    e.editor.Undo();
    EXPECT_EQ(seria.X, 30);
    e.editor.Undo();
    EXPECT_NEAR(seria.Y, 23.0, 1e-9);
    for (int i = 0; i < 5; ++i)
        e.editor.Undo();
    EXPECT_EQ(seria.Y, 22.0);
    EXPECT_FALSE(e.editor.CanUndo());
    // Undoing to an empty history returns to the saved mark, so the layout counts as unmodified
    // again.
    EXPECT_FALSE(e.editor.IsModified());

    // NumberLine's Y follows SeriaLine: Up does nothing, Left moves it.
    TImgLine& number = e.line("NumberLine");
    e.editor.SelectLine(&number);
    EXPECT_FALSE(e.key(Qt::Key_Up));
    EXPECT_EQ(number.Y, 22.0);
    EXPECT_TRUE(e.key(Qt::Key_Left));
    EXPECT_EQ(number.X, 44);
    // Fio2Line's X follows Fio1Line.
    e.editor.SelectLine(&e.line("Fio2Line"));
    EXPECT_FALSE(e.key(Qt::Key_Left));
    e.editor.SelectLine(nullptr);
    // With no active line the status text is empty.
    EXPECT_EQ(e.editor.StatusText(), "");
}

TEST(LineEditor, ModifiedMeansTheHistoryLeftTheSavedMark) {
    // Each step: 'm' a committed move, 's' a save (or open, or restore), 'u' an undo.
    struct Case {
        const char* steps;
        bool modified;
    } cases[] = {
        {"", false},       {"m", true},     {"ms", false},    {"msu", true}, // the file holds the move
        {"mmmuuu", false}, {"msm", true},   {"msmu", false},  {"mumu", false},
        {"msuum", true},   {"mmsuu", true}, {"mmsuum", true}, {"su", false},
    };
    // Each case starts from a fresh editor whose empty history is the saved mark, so "" and "su"
    // are unmodified. In "msuum" the save follows one move, two undos empty the history, and a new
    // move makes one entry that is not the saved one, hence modified.
    for (const Case& c : cases) {
        Editing e;
        TImgLine& seria = e.line("SeriaLine");
        e.editor.SelectLine(&seria);
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'm')
                e.key(Qt::Key_Right);
            else if (*s == 's')
                e.editor.MarkSaved();
            else
                e.editor.Undo();
        }
        EXPECT_EQ(e.editor.IsModified(), c.modified) << c.steps;
    }
}

TEST(LineEditor, KeysAndDragsStopAtTheEdgeOfAnyPaper) {
    Editing e;
    TImgLine& seria = e.line("SeriaLine");
    // SeriaLine is placed far outside the paper; Right and Up are refused and leave it where it is
    // rather than pulling it back.
    seria.X = 1000;
    seria.Y = -1000;
    e.editor.SelectLine(&seria);
    EXPECT_FALSE(e.key(Qt::Key_Right));
    EXPECT_FALSE(e.key(Qt::Key_Up));
    EXPECT_EQ(seria.X, 1000);
    EXPECT_EQ(seria.Y, -1000);

    TImgLine& fio = e.line("Fio1Line");
    // One move of 5000 by 3000 mm stops Fio1Line at 1000 mm on both axes, and the centre follows
    // by the same 995 mm, 54 to 1049.
    e.drag("Fio1Line", {5, 4}, {5000 * 4, 3000 * 4}, 1);
    e.editor.Release();
    EXPECT_EQ(fio.X, 1000);
    EXPECT_EQ(fio.Y, 1000);
    EXPECT_EQ(e.layout.CenterXmm, 1049);
}

// The keys step by the layout's one rule: a line at the edge of the range stays there and the
// key changes nothing, as the dialog's button does.
TEST(LineEditor, KeysStopAtTheEdgeOfTheRange) {
    Editing e;
    TImgLine& fio = e.line("Fio1Line");
    // A right press and release only selects Fio1Line, giving the keys an active line with an
    // empty history.
    e.editor.Press(fio, {5, 4}, Qt::RightButton);
    e.editor.Release();
    fio.Y = LayoutNumbers::MaxMm;
    EXPECT_FALSE(e.key(Qt::Key_Down));
    EXPECT_EQ(fio.Y, LayoutNumbers::MaxMm);
    EXPECT_FALSE(e.editor.CanUndo());
    // One fine step back inside the range is accepted.
    EXPECT_TRUE(e.key(Qt::Key_Up, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(fio.Y, LayoutNumbers::MaxMm - LayoutNumbers::StepYKeyFine);
}
