/*
 * Drives the main window through its real commands, mouse and key events to check how dragging or
 * typing a line's position changes the layout, the dialog's boxes, the undo history and the
 * unsaved-change signs. The `Window` helper wraps a shown window: `press`, `release` and `drag`
 * send mouse events straight to a marker, `mm` turns millimetres into preview pixels, and
 * `modifiedSigns` checks that the three unsaved-change signs agree. The fake prompts in
 * `w.prompts` are filled beforehand: file names queued for save dialogs and answers queued for
 * questions. When a save dialog finds no queued name it counts as cancelled. Afterwards the tests
 * read what was asked.
 */
#include "app/MainWindow.h"
#include "app/PreviewPanel.h"
#include "gui/LayoutDialog.h"
#include "gui/LineMarker.h"
#include "gui/MarkerSet.h"
#include "layout/LineEditor.h"
#include "support/FakePrompts.h"
#include "support/LocaleGuard.h"
#include "support/PdfProbe.h"
#include "support/SheetHelpers.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Window : ShownWindow {
    // The marker and the line are both looked up by the line's key, so a test can compare the
    // pixel position with the millimetre value.
    LineMarker* marker(const char* key) { return window.View().markers()->Marker(QString::fromLatin1(key)); }
    const TImgLine& line(const char* key) {
        return window.Document().layout().Line(QString::fromLatin1(key));
    }
    // Only the X scale is read, and `mm` uses it for both axes, so vertical drags assume equal
    // scales on the two axes.
    double px() const { return window.View().scale().PxPerMmX; }

    static void Send(LineMarker* m, QEvent::Type type, QPoint inParent, Qt::MouseButton button,
                     Qt::MouseButtons buttons) {
        // Points are given in the preview's coordinates. Subtracting the marker's position gives
        // the event's local point, and `mapToGlobal` fills in the screen point that the marker's
        // handlers may read.
        const QPointF local = inParent - m->pos();
        QMouseEvent event(type, local, m->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m, &event);
    }
    // Grabs a marker 10 px from its left end on its line and drags the pointer by `by` pixels;
    // the button stays down. Returns where the pointer is, in the preview's coordinates.
    QPoint press(const char* key, QPoint by) {
        LineMarker* m = marker(key);
        // Grabbing 10 px in and 4 px down keeps the press inside the marker, which is 9 px tall in
        // the geometry tests, even for short lines.
        const QPoint start = m->pos() + QPoint(10, 4);
        Send(m, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Send(m, QEvent::MouseMove, start + by * i / 4, Qt::NoButton, Qt::LeftButton);
        return start + by;
    }
    void release(const char* key, QPoint at) {
        Send(marker(key), QEvent::MouseButtonRelease, at, Qt::LeftButton, {});
    }
    void drag(const char* key, QPoint by) { release(key, press(key, by)); }
    // Rounds to the nearest pixel, so at 3.5 px/mm a 3 mm drag is lround(10.5) = 11 px.
    QPoint mm(double x, double y) const { return {int(std::lround(x * px())), int(std::lround(y * px()))}; }

    bool modifiedSigns() {
        // The "modified" label, the text of status panel 2 and the enabled Save command must all
        // agree. EXPECT_EQ records a mismatch without stopping the test, and the Save state is
        // what the caller checks.
        const bool label = window.findChild<QLabel*>("lblModified")->isVisibleTo(&window);
        const bool panel = !window.StatusPanelText(2).isEmpty();
        const bool save = window.command(Command::SaveBlankSettings)->isEnabled();
        EXPECT_EQ(label, save);
        EXPECT_EQ(panel, save);
        return save;
    }
    TBlankSettingsF* dialog() { return window.BlankSettings(); }
    QLineEdit* field(const char* name) { return dialog()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void click(const char* button) {
        dialog()->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
};

} // namespace

TEST(LineEditWindow, DraggedFio1LineTakesItsLinkedLinesAtTheRelease) {
    Window w;
    // The comment says the SetClass command picks the 11th class, and the assertion checks that
    // the "Макет" tab is not in front yet, so the later check that it is in front shows the drag
    // brought it there.
    w.window.command(Command::SetClass)->trigger(); // the 11th class: the "Макет" tab is not in front
    ASSERT_NE(w.window.CurrentTab(), "tshMaket");
    const QPoint at = w.press("Fio1Line", w.mm(3, 0));
    // While the button is down only the grabbed line moves: 5 + 3 mm = 8, snapped to whole
    // millimetres.
    EXPECT_EQ(w.line("Fio1Line").X, 8);
    EXPECT_EQ(w.marker("Fio1Line")->x(), w.window.View().scale().PxX(8))
        << "the marker jumps to whole millimetres";
    for (const char* linked : {"Fio2Line", "School1Line", "School2Line"}) {
        EXPECT_EQ(w.line(linked).X, 5) << linked << " before the release";
        EXPECT_EQ(w.marker(linked)->x(), w.window.View().scale().PxX(5)) << linked;
    }
    // A drag that has not been released is not yet a change to save.
    EXPECT_FALSE(w.modifiedSigns());
    w.release("Fio1Line", at);
    for (const char* linked : {"Fio2Line", "School1Line", "School2Line"}) {
        EXPECT_EQ(w.line(linked).X, 8) << linked << " after the release";
        EXPECT_EQ(w.marker(linked)->x(), w.window.View().scale().PxX(8)) << linked;
    }
    // 57 here, like 61 in the dialog test after Fio1 X is set to 12, is 49 more than the Fio1 X.
    EXPECT_EQ(w.window.Document().layout().CenterXmm, 57);
    EXPECT_EQ(w.window.CurrentTab(), "tshMaket");
    EXPECT_TRUE(w.modifiedSigns());
    EXPECT_EQ(w.window.StatusPanelText(2), "Зміни макету бланку не збережені !");
    EXPECT_TRUE(w.window.command(Command::Undo)->isEnabled());
    EXPECT_TRUE(w.window.command(Command::RestoreDefaultBlank)->isEnabled());
    EXPECT_TRUE(w.marker("Fio1Line")->IsBlack());
    EXPECT_EQ(w.field("edFio1X")->text(), "8") << "the dialog's boxes follow the move";

    // One undo takes back the whole release, which moved four lines, and it also clears every
    // unsaved-change sign.
    w.window.command(Command::Undo)->trigger();
    EXPECT_EQ(w.line("Fio1Line").X, 5);
    EXPECT_EQ(w.line("School2Line").X, 5);
    EXPECT_EQ(w.marker("School2Line")->x(), w.window.View().scale().PxX(5));
    EXPECT_FALSE(w.modifiedSigns());
    EXPECT_FALSE(w.window.command(Command::Undo)->isEnabled());
    EXPECT_FALSE(w.window.command(Command::RestoreDefaultBlank)->isEnabled())
        << "no file and nothing changed: nothing to restore";

    // A click on the page outside the markers selects nothing.
    QTest::mouseClick(w.window.View().panel(), Qt::LeftButton, {}, QPoint(3, 3));
    // Clicking at (3,3) on the panel, outside every marker, clears the active line, the black
    // marker and status panel 3.
    EXPECT_EQ(w.window.Document().editor().ActiveLine(), nullptr);
    EXPECT_FALSE(w.marker("Fio1Line")->IsBlack());
    EXPECT_EQ(w.window.StatusPanelText(3), "");
}

TEST(LineEditWindow, CtrlDownFiveTimesFrom22Gives23OnScreenAndInTheFile) {
    // The Ukrainian locale makes the status text use a decimal comma, as in "23,0".
    LocaleGuard locale("uk_UA");
    QTemporaryDir dir;
    Window w;
    // A click on a marker makes it the active line and gives its preview panel the keyboard focus,
    // so the keys below go to that panel.
    QTest::mouseClick(w.marker("SeriaLine"), Qt::LeftButton, {}, QPoint(5, 4));
    ASSERT_EQ(w.window.Document().editor().ActiveLine(), &w.line("SeriaLine"));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, w.window.View().panel()) << "the selected marker's panel has the keyboard";
    for (int i = 0; i < 5; ++i) {
        QTest::keyPress(focused, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyRelease(focused, Qt::Key_Down, Qt::ControlModifier);
    }
    // Five Ctrl+Down steps take Y from 22 to 23, so each fine step is 0.2 mm.
    EXPECT_EQ(w.window.StatusPanelText(3), "Активна линія - зліва: 30 мм; зверху: 23,0 мм");
    // The marker's top sits 4 px above the line's pixel row, which centres its 9 px height on the
    // line.
    EXPECT_EQ(w.marker("SeriaLine")->y(), w.window.View().scale().PxY(23) - 4);
    const QString path = dir.filePath("на 23.blf");
    w.prompts.fileNames.push_back(path);
    w.window.command(Command::SaveBlankSettings)->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is written as sections with CRLF line ends. The whole block is matched so that X
    // and Y are checked under the right key.
    EXPECT_TRUE(file.readAll().contains("[SeriaLine]\r\nX=30\r\nY=23\r\n"));
    EXPECT_FALSE(w.modifiedSigns());

    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(w.window.command(Command::Undo)->isEnabled()) << i;
        w.window.command(Command::Undo)->trigger();
        // After the save, the file holds Y = 23, so each undo away from it counts as unsaved
        // again, even though the last one returns to the state before the first move.
        EXPECT_TRUE(w.modifiedSigns()) << "the file holds the moves the undo took back";
    }
    EXPECT_EQ(w.line("SeriaLine").Y, 22.0);
    EXPECT_FALSE(w.window.command(Command::Undo)->isEnabled());
    // Restoring the default stays available while a file is open, even with no undo left.
    EXPECT_TRUE(w.window.command(Command::RestoreDefaultBlank)->isEnabled()) << "a file is open";
    w.prompts.answers.push_back(Prompts::Answer::Cancel);
    // With Cancel queued, close() returns false and the window stays open.
    EXPECT_FALSE(w.window.close()) << "the close question asks and Cancel stays";
    ASSERT_FALSE(w.prompts.asked.empty());
    EXPECT_EQ(w.prompts.asked.back().text, "Зміни макету бланку не збережені! Зберегти?");

    // With Shift as well, one Down is a whole millimetre.
    QTest::keyRelease(focused, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.line("SeriaLine").Y, 23.0);
}

TEST(LineEditWindow, ThreeMovesAndThreeUndosLeaveNothingToSave) {
    Window w;
    w.drag("SeriaLine", w.mm(2, 0));
    w.drag("DpaFirstLine", w.mm(0, 3));
    w.drag("NumberLine", w.mm(4, 0));
    // Each released drag is one entry in the history, whatever distance it covers.
    EXPECT_EQ(w.window.Document().editor().History().count(), 3);
    EXPECT_TRUE(w.modifiedSigns());
    for (int i = 0; i < 3; ++i)
        w.window.command(Command::Undo)->trigger();
    // Undoing every entry back to the state that was last loaded or saved clears the
    // unsaved-change signs, so closing asks nothing.
    EXPECT_FALSE(w.modifiedSigns());
    EXPECT_FALSE(w.window.command(Command::Undo)->isEnabled()) << "no fourth undo";
    EXPECT_EQ(w.line("SeriaLine").X, 30);
    EXPECT_EQ(w.line("DpaFirstLine").Y, 110);
    EXPECT_EQ(w.line("NumberLine").X, 45);
    EXPECT_TRUE(w.window.close()) << "nothing to ask";
    EXPECT_TRUE(w.prompts.asked.empty());

    // "Так" to the close question closes only when the file was written: a cancelled Save-As
    // keeps the window and the changes.
    w.window.show();
    w.drag("SeriaLine", w.mm(2, 0));
    // "Yes" starts a save, but no file name is queued, so the fake save dialog is cancelled and
    // the window refuses to close.
    w.prompts.answers.push_back(Prompts::Answer::Yes);
    EXPECT_FALSE(w.window.close());
    EXPECT_EQ(w.prompts.asked.back().kind, FakePrompts::Asked::Kind::SaveFile);
    EXPECT_TRUE(w.modifiedSigns());
    // 30 + 2 mm: the cancelled save kept the move.
    EXPECT_EQ(w.line("SeriaLine").X, 32);
}

TEST(LineEditWindow, ArrowKeysMoveOnlyTheShownMarkerOfTheFocusedPreview) {
    Window w;
    QTest::mouseClick(w.marker("SeriaLine"), Qt::LeftButton, {}, QPoint(5, 4));
    ASSERT_EQ(QApplication::focusWidget(), w.window.View().panel());

    // Typing in a school box of the shared-data panel moves nothing.
    w.window.command(Command::SharedData)->trigger();
    auto* school = w.window.findChild<QLineEdit*>("edSchool1_9");
    ASSERT_NE(school, nullptr);
    school->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), school);
    // Arrow keys in a line edit only move its text cursor. The unchanged X, Y and empty undo
    // history show the marker ignored them.
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    EXPECT_EQ(w.line("SeriaLine").X, 30);
    EXPECT_EQ(w.line("SeriaLine").Y, 22);
    EXPECT_FALSE(w.window.Document().editor().CanUndo());
    w.window.command(Command::SharedData)->trigger();

    // A hidden marker stays selected, but the keys leave it where it is.
    w.window.command(Command::SideSwitch)->trigger();
    ASSERT_FALSE(w.marker("SeriaLine")->isVisible());
    QTest::keyClick(w.window.View().panel(), Qt::Key_Right);
    EXPECT_EQ(w.line("SeriaLine").X, 30);
    w.window.command(Command::SideSwitch)->trigger();
    QTest::keyClick(w.window.View().panel(), Qt::Key_Right);
    EXPECT_EQ(w.line("SeriaLine").X, 31);
    // A held key repeats; the line moves on the real release only.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(w.window.View().panel(), &repeat);
    EXPECT_EQ(w.line("SeriaLine").X, 31);
}

TEST(LineEditWindow, DialogShowsTheLayoutAndAppliesWithFallbacks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("школа.blf");
    Window w;
    // Adopting a layout under a path makes Apply save to that path without a save dialog, which is
    // why the file exists further down.
    w.window.Document().adopt(Layout(), path, false); // Apply then saves without asking
    ASSERT_TRUE(w.window.command(Command::BlankSettings)->isEnabled());
    w.window.command(Command::BlankSettings)->trigger();
    TBlankSettingsF* d = w.dialog();
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isModal());
    EXPECT_FALSE(d->windowFlags() & Qt::WindowStaysOnTopHint)
        << "above the main window only, below its own boxes";
    // The title quotes the file's base name without ".blf".
    EXPECT_EQ(d->windowTitle(), "Налаштування макету бланка Додатку: \"школа\"");
    auto* pages = d->findChild<QTabWidget*>("pcPages");
    EXPECT_EQ(pages->tabText(pages->currentIndex()), "Задня частина");
    auto* back = d->findChild<QTabWidget*>("pcBackClasses");
    EXPECT_EQ(back->tabText(back->currentIndex()), "9 клас");
    EXPECT_EQ(w.field("edSeriaY")->text(), "22,0") << "the initial text, read on any locale";
    EXPECT_EQ(w.field("edFio1X")->text(), "5");
    for (const char* hidden : {"edDopAwardY", "edDopAwardX", "edDopAward11Y", "edDopAward11X"})
        EXPECT_FALSE(w.field(hidden)->isVisibleTo(d)) << hidden;
    // Every layout field has exactly one line edit in the dialog, hidden ones included.
    EXPECT_EQ(int(d->findChildren<QLineEdit*>().size()),
              int(w.window.Document().layout().Fields.All().size()));

    // A page-size box drops letters; text boxes keep exactly what is written, step buttons step.
    w.field("edPageWidth")->setFocus();
    // The page-width box refuses the letter and keeps its 210.
    QTest::keyClicks(w.field("edPageWidth"), "x");
    EXPECT_EQ(w.field("edPageWidth")->text(), "210");
    // Text boxes accept a point even under a comma locale, and the value 42.25 reaches the line
    // unchanged after Apply.
    w.field("edSchool1Y")->setText("42.25");
    EXPECT_EQ(w.field("edSchool1Y")->text(), "42.25");
    d->findChild<QToolButton*>("edFio2YUp")->click();
    EXPECT_EQ(w.field("edFio2Y")->text(), "37.1");

    // Each box below gets input that cannot be used as written: empty text, a word, a number past
    // the sheet, and an empty page width. The checks after Apply show which value each one falls
    // back to.
    w.field("edDateY")->setText("");
    w.field("edDirector11X")->setText("три");
    w.field("edFio1X")->setText("12");
    w.field("edPageWidth")->setText("");
    w.field("edRightGenderX")->setText("2147483647"); // past any sheet: the fallback
    w.click("btnApply");
    EXPECT_TRUE(d->isVisible()) << "Apply keeps the dialog open";
    // The empty date Y gives 118, not the 132 the date lines have by default in the next test.
    for (const char* date : {"DayLine", "MonthLine", "YearLine"})
        EXPECT_EQ(w.line(date).Y, 118) << date;
    EXPECT_EQ(w.line("Director11Line").X, 37);
    EXPECT_EQ(w.line("RightGenderLine").X, 120);
    for (const char* fio : {"Fio1Line", "Fio2Line", "School1Line", "School2Line"})
        EXPECT_EQ(w.line(fio).X, 12) << fio;
    EXPECT_EQ(w.window.Document().layout().CenterXmm, 61);
    EXPECT_EQ(w.line("School1Line").Y, 42.25);
    EXPECT_EQ(w.window.Document().layout().PageWidth, 210);
    // The fallback reaches the layout but not the box: the box keeps its empty text until the
    // dialog writes its boxes again.
    EXPECT_EQ(w.field("edDateY")->text(), "") << "the box keeps its text until it is rewritten";
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(w.modifiedSigns());
    // The markers are refreshed by a posted event, so the queue is run before their pixels are
    // checked.
    QCoreApplication::processEvents(); // the posted refresh
    EXPECT_EQ(w.marker("Fio1Line")->x(), w.window.View().scale().PxX(12));

    // OK closes; the next opening shows the layout.
    w.click("btnOK");
    EXPECT_FALSE(d->isVisible());
    QCoreApplication::processEvents();
}

TEST(LineEditWindow, DialogClosedWithoutApplyingDropsTheTypedValues) {
    QTemporaryDir dir;
    Window w;
    // Each way of closing gets the same typed text. The layout must keep X 30 and the date Y 132,
    // and the boxes must be rewritten from the layout.
    const auto typeAndClose = [&](const std::function<void()>& close) {
        w.window.command(Command::BlankSettings)->trigger();
        w.field("edSeriaX")->setText("77");
        w.field("edDateY")->setText("");
        close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.dialog()->isVisible());
        EXPECT_EQ(w.line("SeriaLine").X, 30);
        EXPECT_EQ(w.line("DayLine").Y, 132);
        EXPECT_EQ(w.field("edSeriaX")->text(), "30") << "the boxes show the layout again";
        EXPECT_EQ(w.field("edDateY")->text(), "132");
    };
    typeAndClose([&] { w.click("btnCancel"); });
    // Escape in a box closes the dialog the same way Cancel does.
    typeAndClose([&] { QTest::keyClick(w.field("edSeriaX"), Qt::Key_Escape); });
    typeAndClose([&] { w.dialog()->close(); });

    // "Застосувати" with the default layout: the save dialog, cancelled, applies nothing; the
    // dialog stays open with what was typed.
    w.window.command(Command::BlankSettings)->trigger();
    w.field("edSeriaX")->setText("77");
    const size_t asked = w.prompts.asked.size();
    // The default layout has no path, so Apply asks for a file. No name is queued, so the dialog
    // is cancelled: nothing is applied and the typed text stays.
    w.click("btnApply");
    ASSERT_EQ(w.prompts.asked.size(), asked + 1);
    EXPECT_EQ(w.prompts.asked.back().kind, FakePrompts::Asked::Kind::SaveFile);
    EXPECT_EQ(w.line("SeriaLine").X, 30);
    EXPECT_EQ(w.field("edSeriaX")->text(), "77");
    EXPECT_TRUE(w.dialog()->isVisible());
    EXPECT_FALSE(w.window.command(Command::RestoreDefaultBlank)->isEnabled());
    w.click("btnCancel");

    // A later Ctrl+S saves the layout, not the dropped text.
    const QString path = dir.filePath("later.blf");
    // Marking the document modified by hand enables Save when nothing else has changed, so the
    // file shows what the layout holds.
    w.window.Document().editor().MarkModified();
    w.prompts.fileNames.push_back(path);
    w.window.command(Command::SaveBlankSettings)->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[SeriaLine]\r\nX=30\r\n"));

    // Save-As from the dialog writes what was typed and names the layout.
    const QString named = dir.filePath("нова.blf");
    w.window.command(Command::BlankSettings)->trigger();
    w.field("edSeriaX")->setText("33");
    w.prompts.fileNames.push_back(named);
    // Save-As applies the typed value, moves the document to the new path and renames the dialog's
    // title.
    w.click("btnSave");
    EXPECT_EQ(w.line("SeriaLine").X, 33);
    EXPECT_EQ(w.window.Document().path(), named);
    EXPECT_EQ(w.dialog()->windowTitle(), "Налаштування макету бланка Додатку: \"нова\"");
    w.click("btnCancel");
}

TEST(LineEditWindow, DraggedAndSavedLineLandsOnPaperAtItsNewMillimetre) {
    // The check reads the printed PDF through pdftotext, so it is skipped where the tool is
    // missing.
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString layout = dir.filePath("dragged.blf");
    {
        Window w;
        // At 150 % zoom the pixel drag still ends on whole millimetres: 30 + 6 = 36 and 22 + 3 =
        // 25.
        w.window.View().setZoomPercent(150);
        w.drag("SeriaLine", w.mm(6, 3));
        ASSERT_EQ(w.line("SeriaLine").X, 36);
        ASSERT_EQ(w.line("SeriaLine").Y, 25);
        w.prompts.fileNames.push_back(layout);
        w.window.command(Command::SaveBlankSettings)->trigger();
        ASSERT_TRUE(QFile::exists(layout));
    }
    const QString pdf = dir.filePath("one.pdf");
    QProcess print;
    print.start(QStringLiteral(MARVUTA_BINARY),
                {"print", kNinthSample, "--out", pdf, "--pupil", "2", "--layout", layout});
    print.waitForFinished(120000);
    ASSERT_EQ(print.exitCode(), 0) << print.readAllStandardError().toStdString();
    const auto pages = PdfProbe::WordsByPage(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const auto series = std::find_if(pages[0].begin(), pages[0].end(),
                                     [](const PdfProbe::Word& word) { return word.text == "ВА"; });
    ASSERT_NE(series, pages[0].end());
    // The series stands one millimetre after its line's left end, on the line.
    EXPECT_NEAR(series->xMin * PdfProbe::MmPerPt, 37.0, 0.05);
    EXPECT_NEAR(series->yMax * PdfProbe::MmPerPt, 25.0, 0.05);
}

TEST(LineEditWindow, DialogFitsTheScreenWithItsButtonsReachable) {
    Window w;
    w.window.command(Command::BlankSettings)->trigger();
    TBlankSettingsF* d = w.dialog();
    const QRect screen = d->screen()->availableGeometry();
    // The pages alone stand taller than a 1280x720 screen holds under a title bar and a panel.
    EXPECT_GT(d->findChild<QTabWidget*>("pcPages")->sizeHint().height(), 640);
    EXPECT_LE(d->minimumSizeHint().height(), 640) << "the dialog can shrink to such a screen";
    EXPECT_TRUE(screen.contains(d->geometry()))
        << "dialog " << d->geometry().x() << "," << d->geometry().y() << " " << d->geometry().width() << "x"
        << d->geometry().height() << " on " << screen.x() << "," << screen.y() << " " << screen.width() << "x"
        << screen.height();
    for (const char* name : {"btnOpen", "btnSave", "btnOK", "btnCancel", "btnApply"}) {
        auto* b = d->findChild<QPushButton*>(name);
        // Each button's rectangle is taken in screen coordinates so that it can be tested against
        // the available area.
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible() && screen.contains(onScreen)) << name;
    }
    w.click("btnCancel");

    // A size the user gives it stays at the next opening.
    const QRect smaller(d->geometry().topLeft(), d->size() - QSize(40, 40));
    w.window.command(Command::BlankSettings)->trigger();
    d->setGeometry(smaller);
    w.click("btnCancel");
    w.window.command(Command::BlankSettings)->trigger();
    EXPECT_EQ(d->size(), smaller.size());
    w.click("btnCancel");
}

TEST(LineEditWindow, UnsavedMovesAreAskedAboutBeforeAnotherLayoutReplacesThem) {
    QTemporaryDir dir;
    const QString other = dir.filePath("інший.blf");
    {
        // A freshly built document saved to a file holds X 30 for SeriaLine, so opening it undoes
        // the 2 mm drag.
        LayoutDocument written;
        ASSERT_TRUE(written.save(other).ok);
    }
    Window w;
    w.drag("SeriaLine", w.mm(2, 0));
    ASSERT_EQ(w.line("SeriaLine").X, 32);
    // Three ways of replacing the layout: opening, dropping a file, and restoring the defaults.
    // Each must ask the save question once and keep the move when Cancel is the answer.
    const std::pair<const char*, std::function<void()>> replacements[] = {
        {"open", [&] { w.window.OpenLayoutFile(other); }},
        {"drop", [&] { w.window.OpenDroppedFile(other); }},
        {"defaults", [&] { w.window.command(Command::RestoreDefaultBlank)->trigger(); }},
    };
    for (const auto& [what, replace] : replacements) {
        w.prompts.asked.clear();
        w.prompts.answers = {Prompts::Answer::Cancel};
        replace();
        ASSERT_FALSE(w.prompts.asked.empty()) << what;
        EXPECT_EQ(w.prompts.asked[0].text, "Зміни макету бланку не збережені! Зберегти?") << what;
        EXPECT_EQ(w.prompts.asked.size(), 1u) << what;
        EXPECT_EQ(w.line("SeriaLine").X, 32) << what;
        EXPECT_TRUE(w.modifiedSigns()) << what;
    }
    // "Ні" lets the other layout in.
    w.prompts.answers = {Prompts::Answer::No};
    // "No" drops the moves without saving. The stored path is the absolute one.
    EXPECT_TRUE(w.window.OpenLayoutFile(other));
    EXPECT_EQ(w.line("SeriaLine").X, 30);
    EXPECT_EQ(w.window.Document().path(), QFileInfo(other).absoluteFilePath());
    EXPECT_FALSE(w.modifiedSigns());
}

TEST(LineEditWindow, TypedValuesStayWhenTheirSaveIsCancelledOrFails) {
    QTemporaryDir dir;
    Window w;
    const auto typeAnd = [&](const char* button) {
        w.window.command(Command::BlankSettings)->trigger();
        w.field("edSeriaX")->setText("77");
        w.click(button);
        QCoreApplication::processEvents(); // anything posted by the save has arrived
    };
    // The button decides how the typed value is saved. The file name decides whether the save
    // dialog is cancelled or the write fails.
    struct Case {
        const char* what;
        const char* button;
        QString fileName; // empty: the save dialog is cancelled
    } cases[] = {
        {"Apply, save dialog cancelled", "btnApply", {}},
        {"Save As, save dialog cancelled", "btnSave", {}},
        {"OK, save dialog cancelled", "btnOK", {}},
        {"Apply, write failed", "btnApply", dir.filePath("нема/куди.blf")},
        {"OK, write failed", "btnOK", dir.filePath("нема/куди.blf")},
    };
    for (const Case& c : cases) {
        if (!c.fileName.isEmpty())
            w.prompts.fileNames.push_back(c.fileName);
        typeAnd(c.button);
        EXPECT_TRUE(w.dialog()->isVisible()) << c.what;
        EXPECT_EQ(w.field("edSeriaX")->text(), "77") << c.what;
        EXPECT_EQ(w.line("SeriaLine").X, 30) << c.what;
        w.click("btnCancel");
    }
    // Only the two write failures show a message; the cancelled dialogs are silent.
    EXPECT_EQ(w.prompts.messages().size(), 2u) << "each failed write is said";
}
