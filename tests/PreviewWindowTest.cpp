/*
 * Tests the preview: fitting the paper and the zoom, which line markers show for each side, class
 * and blank view, drawing the selected graduate, the fonts menu, typed DPA lines, live school
 * names, layout files, panning with the left button, Save As over an existing file and the zoom
 * range. The Window fixture extends ShownWindow with marker(key), which finds a LineMarker by its
 * line key. Inked tells a drawn area from an empty one by looking for any pixel that is not fully
 * transparent.
 */
#include "app/MainWindow.h"
#include "app/PreviewPanel.h"
#include "gui/LineMarker.h"
#include "gui/MarkerSet.h"
#include "layout/MarkerRules.h"
#include "render/PreviewFit.h"
#include "support/FakePrompts.h"
#include "support/FileBytes.h"
#include "support/SheetHelpers.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

struct Window : ShownWindow {
    LineMarker* marker(const char* key) { return window.View().markers()->Marker(QString::fromLatin1(key)); }
};

// Whether any pixel of the image's box is not fully transparent.
bool Inked(const QImage& image, const QRect& box) {
    // The loops are clipped to the image, so a box partly outside it is only read where it
    // overlaps.
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

TEST(PreviewWindow, FitsThePaperAndShowsTheZoom) {
    Window w;
    const PreviewScale& scale = w.window.View().scale();
    // 1.5 is the zoom before the start-up fit. The fit keeps equal pixels per mm on both axes, and
    // the data image is the 210 × 148 page in pixels.
    EXPECT_NE(scale.Zoom, 1.5f) << "the start-up fit replaced the initial scale";
    EXPECT_FLOAT_EQ(scale.PxPerMmX, scale.PxPerMmY);
    EXPECT_EQ(w.window.StatusPanelText(4), ZoomText(scale.Zoom));
    const QImage& data = w.window.View().panel()->dataImage();
    EXPECT_EQ(data.width(), scale.PxX(210));
    EXPECT_EQ(data.height(), scale.PxY(148));

    // At 100% the slider follows, and the marker's geometry is the one MarkerRules computes from
    // the line and the scale.
    w.window.View().setZoomPercent(100);
    EXPECT_EQ(w.window.StatusPanelText(4), "Масштаб 100%");
    EXPECT_EQ(w.window.findChild<QSlider*>("ZoomTrackBar")->value(), 100);
    const TImgLine& seria = w.window.Document().layout().Line("SeriaLine");
    EXPECT_EQ(w.marker("SeriaLine")->geometry(),
              MarkerRules::MarkerGeometry(seria, w.window.View().scale().PxPerMmX,
                                          w.window.View().scale().PxPerMmY));
    // 500% is clamped, and this window's top of the range shows as 150%.
    w.window.View().setZoomPercent(500);
    EXPECT_EQ(w.window.StatusPanelText(4), "Масштаб 150%");
}

TEST(PreviewWindow, MarkersFollowSideClassAndBlank) {
    Window w;
    // On the spread side in the 9th class, SeriaLine and the 9th-class gender line show. Switching
    // the class swaps the gender lines, the side switch brings the back side's lines such as
    // DayLine and ZaLine, and BlankAppearance hides every marker.
    EXPECT_TRUE(w.marker("SeriaLine")->isVisible());
    EXPECT_TRUE(w.marker("LeftGenderLine9")->isVisible());
    EXPECT_FALSE(w.marker("LeftGenderLine11")->isVisible());
    EXPECT_FALSE(w.marker("DayLine")->isVisible());

    w.window.command(Command::SetClass)->trigger();
    EXPECT_TRUE(w.marker("LeftGenderLine11")->isVisible());
    EXPECT_FALSE(w.marker("LeftGenderLine9")->isVisible());

    w.window.command(Command::SideSwitch)->trigger();
    EXPECT_FALSE(w.marker("SeriaLine")->isVisible());
    EXPECT_TRUE(w.marker("DayLine")->isVisible());
    EXPECT_TRUE(w.marker("ZaLine")->isVisible());
    EXPECT_FALSE(w.marker("Get1Line")->isVisible());

    w.window.command(Command::BlankAppearance)->trigger();
    for (LineMarker* marker : w.window.View().markers()->Markers())
        EXPECT_FALSE(marker->isVisible()) << marker->objectName().toStdString();
}

TEST(PreviewWindow, SelectedGraduateIsDrawnAndGroupsSwitchOff) {
    Window w;
    w.window.ImportGradeSheetFile(kNinthSample);
    const PreviewScale& s = w.window.View().scale();
    const TImgLine& fio = w.window.Document().layout().Line("Fio1Line");
    // The box covers the line's length and the 6 above its Y, in pixels. The name is drawn there
    // until the FIO group command turns it off.
    const QRect fioBox(s.PxX(fio.X), s.PxY(fio.Y - 6), s.PxX(fio.Length), s.PxY(6));
    EXPECT_TRUE(Inked(w.window.View().panel()->dataImage(), fioBox));
    w.window.command(&PrintGroups::FIO)->trigger();
    EXPECT_FALSE(Inked(w.window.View().panel()->dataImage(), fioBox));
}

TEST(PreviewWindow, FontsMenuResetAsksFirst) {
    Window w;
    auto* menu = w.window.findChild<QMenu*>("FontsMenu");
    ASSERT_NE(menu, nullptr);
    QAction* reset = menu->findChild<QAction*>("mResetFonts");
    ASSERT_NE(reset, nullptr);
    reset->trigger(); // unanswered: Cancel
    // Reset asks a question before doing anything; with no queued answer it is cancelled.
    ASSERT_EQ(w.prompts.asked.size(), 1u);
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::Question);
}

TEST(PreviewWindow, TypedDpaLinesBelongToTheirGraduate) {
    Window w;
    w.window.ImportGradeSheetFile(kNinthSample);
    // A click on the blank for a graduate without DPA marks opens the mmDPA box. Typed lines go to
    // that graduate at once and stay after another graduate is selected, which hides the box;
    // bDpaWasEmpty stays set.
    const int empty = PupilWithoutDpa(w.window.Session().sheet());
    ASSERT_GE(empty, 0) << "the sample has a graduate without DPA marks";
    w.window.Session().select(empty);
    auto* box = w.window.findChild<QPlainTextEdit*>("mmDPA");
    QTest::mouseClick(w.window.View().panel(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(box->isVisible());
    box->setPlainText("Українська мова*(письмово) 10\nМатематика 9");
    EXPECT_EQ(w.window.Session().sheet().Pupils[static_cast<size_t>(empty)].DPA,
              QStringList({"Українська мова*(письмово) 10", "Математика 9"}))
        << "the session has the lines as they are typed";
    w.window.Session().select(empty == 0 ? 1 : 0); // another graduate: the lines stay with the first
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(w.window.Session().sheet().Pupils[static_cast<size_t>(empty)].DPA,
              QStringList({"Українська мова*(письмово) 10", "Математика 9"}));
    EXPECT_TRUE(w.window.Session().sheet().Pupils[static_cast<size_t>(empty)].bDpaWasEmpty);
}

TEST(PreviewWindow, LiveSchoolLineDrawsOnlyTheShownClass) {
    Window w;
    w.window.command(Command::SharedData)->trigger();
    QImage before = w.window.View().panel()->dataImage().copy();
    // A name for the 11th-class school line leaves the image unchanged while the 9th class is
    // shown, and the 9th-class field redraws it at once.
    w.window.findChild<QLineEdit*>("edSchool1_11")->setText("Ліцеї № 3"); // 9th class shown
    EXPECT_EQ(w.window.View().panel()->dataImage(), before);
    w.window.findChild<QLineEdit*>("edSchool1_9")->setText("Ліцей № 3");
    EXPECT_NE(w.window.View().panel()->dataImage(), before);
}

TEST(PreviewWindow, LayoutFilesOpenSaveAndRestore) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Мій принтер.blf");
    ASSERT_TRUE(WriteAll(path, "[SeriaLine]\r\nX=40\r\nY=25\r\nL=10\r\n"));
    Window w;
    // A dropped .blf with CRLF lines loads without a message, renames the window after the file
    // and moves the SeriaLine marker to the pixels for 40.
    w.window.OpenDroppedFile(path);
    EXPECT_TRUE(w.prompts.messages().empty());
    EXPECT_EQ(w.window.Document().layout().Line("SeriaLine").X, 40);
    EXPECT_EQ(w.window.windowTitle(), "Марвута 2023 11.1 - Налаштування макету: \"Мій принтер\"");
    EXPECT_EQ(w.marker("SeriaLine")->x(), w.window.View().scale().PxX(40));
    EXPECT_TRUE(w.window.command(Command::RestoreDefaultBlank)->isEnabled());

    const QString broken = dir.filePath("зіпсований.blf");
    ASSERT_TRUE(WriteAll(broken, QByteArray(64, '\0')));
    // A file of 64 null bytes is refused with a message and keeps both the layout and its path.
    w.window.OpenDroppedFile(broken);
    EXPECT_FALSE(w.prompts.lastMessage().isEmpty());
    EXPECT_EQ(w.window.Document().layout().Line("SeriaLine").X, 40)
        << "a file that cannot be read changes nothing";
    EXPECT_EQ(w.window.Document().path(), path);

    const QString copy = dir.filePath("копія.blf");
    w.prompts.fileNames.push_back(copy);
    // Save As writes the chosen file and adopts its path. Restore then shows its message, returns
    // X to 30 and the default caption, and turns itself off.
    w.window.command(Command::SaveBlankAs)->trigger();
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(w.window.Document().path(), copy);

    w.window.command(Command::RestoreDefaultBlank)->trigger();
    EXPECT_EQ(w.prompts.lastMessage(), "Встановлені налаштування макету за замовчуванням");
    EXPECT_EQ(w.window.Document().layout().Line("SeriaLine").X, 30);
    EXPECT_EQ(w.window.windowTitle(), "Марвута 2023 11.1 - Налаштування макету: \"За замовчуванням\"");
    EXPECT_FALSE(w.window.command(Command::RestoreDefaultBlank)->isEnabled());
}

TEST(PreviewWindow, LeftButtonPansThePage) {
    Window w;
    // At 150% the page is larger than the view. The press sets the four-way cursor, moving by
    // (-40, -30) scrolls by (+40, +30), and the release restores the cursor.
    w.window.View().setZoomPercent(150);
    QCoreApplication::processEvents();
    auto* scroll = w.window.findChild<QScrollArea*>("sScrollBox");
    PreviewPanel* panel = w.window.View().panel();
    const int h0 = scroll->horizontalScrollBar()->value();
    const int v0 = scroll->verticalScrollBar()->value();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeAllCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 170), panel->mapToGlobal(QPointF(260, 170)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
    // The page follows the pointer: dragged left and up, the view scrolls right and down.
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), h0 + 40);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), v0 + 30);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(260, 170));
    EXPECT_NE(panel->cursor().shape(), Qt::SizeAllCursor);
}

TEST(PreviewWindow, PanningIsNoClickOnTheBlank) {
    Window w;
    w.window.ImportGradeSheetFile(kNinthSample);
    const int empty = PupilWithoutDpa(w.window.Session().sheet());
    ASSERT_GE(empty, 0);
    w.window.Session().select(empty);
    PreviewPanel* panel = w.window.View().panel();
    // A press, move and release pans without opening the DPA box, while a click without movement
    // at the same spot opens it.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(300, 200));
    QMouseEvent move(QEvent::MouseMove, QPointF(250, 160), panel->mapToGlobal(QPointF(250, 160)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(250, 160));
    EXPECT_FALSE(w.window.findChild<QPlainTextEdit*>("mmDPA")->isVisible());
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(250, 160));
    EXPECT_TRUE(w.window.findChild<QPlainTextEdit*>("mmDPA")->isVisible());
}

TEST(PreviewWindow, SaveAsAsksBeforeReplacingTheSuffixedFile) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("принтер.blf");
    ASSERT_TRUE(WriteAll(existing, "[Unknown]\r\nKeep=1\r\n"));
    Window w;
    // The name is typed without .blf, so the suffix is added and the existing file brings the
    // replace question. No leaves the document's path empty and the old file's bytes unchanged.
    w.prompts.fileNames.push_back(dir.filePath("принтер")); // typed without the suffix
    w.prompts.answers.push_back(Prompts::Answer::No);
    w.window.command(Command::SaveBlankAs)->trigger();
    EXPECT_EQ(w.prompts.asked.back().text, "Файл «принтер.blf» вже існує.\rЗамінити його?");
    EXPECT_TRUE(w.window.Document().path().isEmpty());
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Unknown]\r\nKeep=1\r\n");
}

TEST(PreviewWindow, ZoomReachesPastTheFitNeverShrinksAndReturnsToIt) {
    // In a 1920 × 1080 window the fit is above 150%, and the slider's maximum reaches at least the
    // fit. Ctrl with the wheel turned up at the fit zooms no further, while the fit button and
    // Ctrl+0 bring back the fit from 60% and 40%.
    ShownWindow w({1920, 1080});
    const auto percent = [&] { return int(std::lround(w.window.View().scale().Zoom * 100)); };
    const int fit = percent();
    ASSERT_GT(fit, 150) << "a large window fits the paper above the usual top of the range";
    auto* slider = w.window.findChild<QSlider*>("ZoomTrackBar");
    EXPECT_GE(slider->maximum(), fit);
    EXPECT_EQ(slider->value(), fit);

    QWidget* viewport = w.window.View().scrollBox()->viewport();
    QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(percent(), fit) << "zooming in at the top stays";

    slider->setValue(60);
    EXPECT_EQ(percent(), 60);
    QTest::mouseClick(w.window.findChild<QToolButton*>("btnZoomFit"), Qt::LeftButton);
    EXPECT_EQ(percent(), fit);
    w.window.View().setZoomPercent(40);
    QTest::keyClick(&w.window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(percent(), fit);
}
