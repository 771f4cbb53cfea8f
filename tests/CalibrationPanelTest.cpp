#include "gui/AdaptToPrinterPanel.h"
#include "gui/CalibrationDialog.h"
#include "print/PrinterCorrection.h"
#include "session/SessionModel.h"
#include "support/FakePrompts.h"
#include "support/ScannedSheet.h"
#include "support/ShownWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString SaveScan(const QTemporaryDir& dir, const ScannedSheet::Printed& printed) {
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    ScannedSheet::Shot shot = ScannedSheet::Scan(200, 1.0, 1);
    shot.noise = 3;
    return ScannedSheet::Take(printed, shot).save(path) ? path : QString();
}

PrinterCorrection Corrected(float x, float y) {
    PrinterCorrection c;
    c.SetCorrection(x, y);
    return c;
}

double Box(const AdaptToPrinterPanel& panel, const char* name) {
    return panel.findChild<QDoubleSpinBox*>(QLatin1String(name))->value();
}

} // namespace

// The chosen image is shown with what was found; accepted, its values fill the boxes and give the
// correction as typed ones would; rejected, nothing changes.
TEST(CalibrationPanel, AcceptedMeasurementFillsTheBoxesRejectedChangesNothing) {
    QTemporaryDir dir;
    const ScannedSheet::Printed printed = ScannedSheet::Print(1.2, -0.7);
    const QString scan = SaveScan(dir, printed);
    SessionModel session;
    session.setCorrection(Corrected(0.5f, 0.5f));
    const PrinterCorrection& correction = session.correction();
    AdaptToPrinterPanel panel(session, nullptr);
    FakePrompts prompts;
    panel.setPrompts(&prompts);
    bool accept = false;
    int shown = 0;
    panel.setMeasureConfirm([&](QWidget*, const QImage& image, const SheetMeasure::Result& r) {
        ++shown;
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(r.crossCentres.size(), 2u);
        EXPECT_FALSE(CalibrationOverlay(image, r, QSize(400, 300)).isNull());
        return accept;
    });
    prompts.fileNames.push_back(scan);
    panel.findChild<QPushButton*>(QStringLiteral("btnMeasureScan"))->click();
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(Box(panel, "edXFact2"), 120.0);
    EXPECT_FLOAT_EQ(correction.Xcorr(), 0.5f);

    accept = true;
    panel.measureFromFile(scan);
    EXPECT_NEAR(Box(panel, "edXFact1"), printed.mark1->x(), 0.15);
    EXPECT_NEAR(Box(panel, "edYFact1"), printed.mark1->y(), 0.15);
    EXPECT_NEAR(Box(panel, "edXFact2"), printed.mark2.x(), 0.15);
    EXPECT_NEAR(Box(panel, "edYFact2"), printed.mark2.y(), 0.15);
    EXPECT_FALSE(correction.Cross2Only());
    // Printed with 0,5 in force: the new correction adds the error it left.
    EXPECT_NEAR(correction.Xcorr(), 0.5 - 1.2, 0.15);
    EXPECT_NEAR(correction.Ycorr(), 0.5 + 0.7, 0.15);
    EXPECT_TRUE(prompts.messages().empty());
}

TEST(CalibrationPanel, ARefusedImageIsSaidAndTheBackSheetGoesToTheBack) {
    QTemporaryDir dir;
    SessionModel session;
    const PrinterCorrection& correction = session.correction();
    AdaptToPrinterPanel panel(session, nullptr);
    FakePrompts prompts;
    panel.setPrompts(&prompts);
    panel.setMeasureConfirm([](QWidget*, const QImage&, const SheetMeasure::Result&) { return true; });

    panel.measureFromFile(SaveScan(dir, ScannedSheet::Blank()));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QStringLiteral("На аркуші не знайдено тестової розмітки")));
    EXPECT_DOUBLE_EQ(Box(panel, "edXFact2"), 120.0);
    EXPECT_FALSE(correction.SeparateBack);

    panel.measureFromFile(SaveScan(dir, ScannedSheet::Print(-1.0, 2.0, true, TestSheetFace::Back)));
    EXPECT_TRUE(correction.SeparateBack);
    EXPECT_EQ(panel.findChild<QComboBox*>(QStringLiteral("cbCorrectionFace"))->currentIndex(), 1);
    EXPECT_NEAR(correction.BackFace().Xcorr(), 1.0, 0.15);
    EXPECT_NEAR(correction.BackFace().Ycorr(), -2.0, 0.15);
    EXPECT_FLOAT_EQ(correction.Xcorr(), 0.0f);
}

// An image dropped onto the panel is measured as a chosen one.
TEST(CalibrationPanel, ADroppedImageIsMeasured) {
    QTemporaryDir dir;
    const ScannedSheet::Printed printed = ScannedSheet::Print(0.0, 3.0, true);
    const QString scan = SaveScan(dir, printed);
    SessionModel session;
    const PrinterCorrection& correction = session.correction();
    AdaptToPrinterPanel panel(session, nullptr);
    int shown = 0;
    panel.setMeasureConfirm(
        [&](QWidget*, const QImage&, const SheetMeasure::Result&) { return ++shown > 0; });
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(scan)});
    // Straight to the panel: the application delivers a drop only to a running drag's target.
    QObject& target = panel;
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    target.event(&enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    target.event(&drop);
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(Box(panel, "edYFact2"), printed.mark2.y(), 0.15);
    EXPECT_NEAR(correction.Ycorr(), -3.0, 0.15);
}

// In the window the file chooser and the refusal are the window's prompts.
TEST(CalibrationPanel, TheWindowsPanelAsksThroughItsPrompts) {
    QTemporaryDir dir;
    const QString blank = SaveScan(dir, ScannedSheet::Blank());
    ShownWindow w;
    w.window.command(Command::AdaptToPrinter)->trigger();
    auto* panel = w.window.findChild<AdaptToPrinterPanel*>("AdaptToPrinterPanel");
    ASSERT_NE(panel, nullptr);
    w.prompts.fileNames.push_back(blank);
    panel->findChild<QPushButton*>(QStringLiteral("btnMeasureScan"))->click();
    ASSERT_EQ(w.prompts.asked.size(), 2u);
    EXPECT_EQ(w.prompts.asked[0].kind, FakePrompts::Asked::Kind::OpenFile);
    EXPECT_TRUE(w.prompts.asked[1].text.startsWith(QStringLiteral("На аркуші не знайдено")));
}
