#include "print/PrinterCorrection.h"
#include "gui/AdaptToPrinterPanel.h"
#include "print/PrinterChooser.h"
#include "print/PrinterSetup.h"
#include "print/TestSheetJob.h"
#include "render/RecordingCanvas.h"
#include "session/SessionModel.h"

#include "support/FakePrompts.h"
#include "support/NoSpooler.h"
#include "support/PdfProbe.h"
#include "ui/SaveTarget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct Measured {
    double x1, y1, x2, y2;
};

void Measure(PrinterCorrection& c, const Measured& m) {
    c.XFact1 = m.x1;
    c.YFact1 = m.y1;
    c.XFact2 = m.x2;
    c.YFact2 = m.y2;
}

} // namespace

TEST(PrinterCorrection, FromNoCorrectionTheMeasuredShiftIsTheCorrection) {
    struct Case {
        const char* what;
        Measured m;
        bool cross2Only;
        float xcorr, ycorr;
    } cases[] = {
        {"defaults, both marks", {50, 50, 120, 120}, false, 0.0f, 0.0f},
        {"defaults, mark 2", {50, 50, 120, 120}, true, 0.0f, 0.0f},
        {"both marks averaged", {51.0, 49.6, 121.0, 119.4}, false, -1.0f, 0.5f},
        {"mark 2 whatever mark 1 says", {57.3, 12.0, 121.0, 118.8}, true, -1.0f, 1.2f},
        {"both marks disagree", {52.0, 50.0, 120.0, 121.0}, false, -1.0f, -0.5f},
    };
    for (const Case& c : cases) {
        PrinterCorrection correction;
        correction.NoteTestSheetPrinted(); // printed with no correction
        Measure(correction, c.m);
        correction.SetCross2Only(c.cross2Only);
        correction.Calculate();
        EXPECT_FLOAT_EQ(correction.Xcorr(), c.xcorr) << c.what;
        EXPECT_FLOAT_EQ(correction.Ycorr(), c.ycorr) << c.what;
    }
}

TEST(PrinterCorrection, ZeroPrintMeasureGivesTheMeasuredShiftWhateverWasInForce) {
    PrinterCorrection correction;
    correction.SetCorrection(2.0f, -3.0f);
    correction.Calculate(); // fixes a base of (2, -3) with nothing printed yet
    correction.Zero();
    EXPECT_EQ(correction.Xcorr(), 0.0f);
    EXPECT_EQ(correction.Ycorr(), 0.0f);
    EXPECT_EQ(correction.XFact1, 50.0);
    EXPECT_EQ(correction.XFact2, 120.0);
    EXPECT_EQ(correction.YFact1, 50.0);
    EXPECT_EQ(correction.YFact2, 120.0);
    correction.NoteTestSheetPrinted();
    Measure(correction, {51.0, 49.6, 121.0, 119.4});
    correction.SetCross2Only(false);
    correction.Calculate();
    EXPECT_FLOAT_EQ(correction.Xcorr(), -1.0f);
    EXPECT_FLOAT_EQ(correction.Ycorr(), 0.5f);
}

TEST(PrinterCorrection, RemeasuringAddsTheRemainingErrorToTheCorrectionThePrintHad) {
    // A printer that shifts by (+1.3, -0.7): each sheet printed with correction c lands at nominal + shift +
    // c.
    const double shiftX = 1.3, shiftY = -0.7;
    PrinterCorrection correction;
    for (int round = 0; round < 3; ++round) {
        correction.NoteTestSheetPrinted();
        Measure(correction, {50 + shiftX + correction.Xcorr(), 50 + shiftY + correction.Ycorr(),
                             120 + shiftX + correction.Xcorr(), 120 + shiftY + correction.Ycorr()});
        correction.Calculate();
        // Every round lands on the compensation, instead of swinging between it and 0.
        EXPECT_NEAR(correction.Xcorr(), -shiftX, 1e-5) << "round " << round;
        EXPECT_NEAR(correction.Ycorr(), -shiftY, 1e-5) << "round " << round;
    }
    // A sheet printed with the correction measures a remaining error of (0.2, -0.1): it is added.
    correction.NoteTestSheetPrinted();
    Measure(correction, {50, 50, 120.2, 119.9});
    correction.Calculate();
    EXPECT_NEAR(correction.Xcorr(), -shiftX - 0.2, 1e-5);
    EXPECT_NEAR(correction.Ycorr(), -shiftY + 0.1, 1e-5);
}

TEST(PrinterCorrection, RepeatedCalculationsGiveTheSameCorrection) {
    for (bool printed : {true, false}) {
        PrinterCorrection correction;
        correction.SetCorrection(0.8f, -0.4f);
        if (printed)
            correction.NoteTestSheetPrinted();
        Measure(correction, {50, 50, 119.5, 121.0});
        correction.Calculate();
        const float x = correction.Xcorr(), y = correction.Ycorr();
        EXPECT_NEAR(x, 0.8f + 0.5f, 1e-6) << printed;
        EXPECT_NEAR(y, -0.4f - 1.0f, 1e-6) << printed;
        for (int i = 0; i < 4; ++i)
            correction.Calculate();
        EXPECT_EQ(correction.Xcorr(), x) << printed;
        EXPECT_EQ(correction.Ycorr(), y) << printed;
        // A new sheet printed with the new correction is the next base.
        correction.NoteTestSheetPrinted();
        correction.Calculate();
        EXPECT_NEAR(correction.Xcorr(), x + 0.5f, 1e-5) << printed;
    }
}

TEST(PrinterCorrection, LabelsUseWidthFourOneDecimalAndTheLocaleSeparator) {
    const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Case {
        float value;
        const QLocale& locale;
        const char* text;
    } cases[] = {
        {0.0f, uk, " 0,0"},   {0.5f, uk, " 0,5"},    {-1.0f, uk, "-1,0"}, {-0.04f, uk, " 0,0"},
        {12.34f, uk, "12,3"}, {-12.5f, uk, "-12,5"}, {0.5f, us, " 0.5"},  {0.25f, uk, " 0,2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectionTexts::FormatMm(c.value, c.locale), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(CorrectionTexts::HorizontalLabel(0.0f, uk), QStringLiteral("Корекція по горизонталі:  0,0 мм"));
    EXPECT_EQ(CorrectionTexts::VerticalLabel(-1.0f, uk), QStringLiteral("Корекція по вертикалі: -1,0 мм"));
}

TEST(TestSheet, MarksNumbersAndInstructionsAtTheirMillimetres) {
    QFont subj(QStringLiteral("Times New Roman"));
    subj.setPointSize(12);
    const double s = 12 * 0.409;
    for (const auto& [cross2Only, face] :
         {std::pair(true, TestSheetFace::Spread), std::pair(false, TestSheetFace::Spread),
          std::pair(true, TestSheetFace::Back)}) {
        RecordingCanvas canvas(CanvasMapping::ForPrinter(PrinterMapping{}));
        DrawTestSheet(canvas, subj, cross2Only, face);
        std::vector<std::tuple<double, double, double, double>> strokes;
        for (const RecordedItem& item : canvas.items())
            if (item.kind == RecordedItem::Kind::Stroke)
                strokes.emplace_back(item.Xmm, item.Ymm, item.X2mm, item.Y2mm);
        // The orientation square (and the back's bar) as strokes as tall as they are.
        std::vector<std::tuple<double, double, double, double>> expected = {{14, 19, 24, 19}};
        if (face == TestSheetFace::Back)
            expected.emplace_back(14, 28, 24, 28);
        if (!cross2Only)
            expected.insert(expected.end(), {{40, 50, 60, 50}, {50, 40, 50, 60}});
        expected.insert(expected.end(), {{110, 120, 130, 120}, {120, 110, 120, 130}});
        EXPECT_EQ(strokes, expected) << cross2Only;
        const RecordedItem* label = canvas.findText(
            face == TestSheetFace::Back ? QStringLiteral("задня частина") : QStringLiteral("розворот"));
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->Xmm, 28);
        EXPECT_DOUBLE_EQ(label->Ymm, 23);

        EXPECT_EQ(canvas.findText(QStringLiteral("1")) != nullptr, !cross2Only);
        struct Text {
            const char* text;
            double x, y;
        } texts[] = {{"2", 115, 115},
                     {"Виміряйте в міліметрах", 60, 60},
                     {"відстані до центрів міток", 60, 60 + s},
                     {"від лівого та від верхнього країв паперу", 60, 60 + 2 * s}};
        for (const Text& t : texts) {
            const RecordedItem* item = canvas.findText(QString::fromUtf8(t.text));
            ASSERT_NE(item, nullptr) << t.text;
            EXPECT_EQ(item->anchor, RecordedItem::Anchor::Left);
            EXPECT_DOUBLE_EQ(item->Xmm, t.x) << t.text;
            EXPECT_DOUBLE_EQ(item->Ymm, t.y) << t.text;
            EXPECT_EQ(item->font, subj) << t.text;
        }
        if (const RecordedItem* one = canvas.findText(QStringLiteral("1"))) {
            EXPECT_DOUBLE_EQ(one->Xmm, 45);
            EXPECT_DOUBLE_EQ(one->Ymm, 45);
        }
    }
}

TEST(AdaptToPrinterPanel, BoxesButtonsAndLabels) {
    SessionModel session;
    const PrinterCorrection& correction = session.correction();
    QAction toggle;
    toggle.setCheckable(true);
    toggle.setChecked(true);
    AdaptToPrinterPanel panel(session, &toggle);
    panel.setLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    panel.prepareToShow();
    auto* x1 = panel.findChild<QDoubleSpinBox*>(QStringLiteral("edXFact1"));
    auto* y1 = panel.findChild<QDoubleSpinBox*>(QStringLiteral("edYFact1"));
    auto* x2 = panel.findChild<QDoubleSpinBox*>(QStringLiteral("edXFact2"));
    auto* y2 = panel.findChild<QDoubleSpinBox*>(QStringLiteral("edYFact2"));
    auto* cross2 = panel.findChild<QCheckBox*>(QStringLiteral("cbCross2Only"));
    auto* lblX = panel.findChild<QLabel*>(QStringLiteral("lblXcorr"));
    auto* lblY = panel.findChild<QLabel*>(QStringLiteral("lblYcorr"));
    ASSERT_TRUE(x1 && y1 && x2 && y2 && cross2 && lblX && lblY);
    EXPECT_EQ(x1->value(), 50.0);
    EXPECT_EQ(x2->value(), 120.0);
    EXPECT_EQ(x1->decimals(), 1);
    EXPECT_EQ(x1->singleStep(), 0.1);
    EXPECT_TRUE(cross2->isChecked());
    EXPECT_EQ(lblX->text(), QStringLiteral("Корекція по горизонталі:  0,0 мм"));
    EXPECT_EQ(lblY->text(), QStringLiteral("Корекція по вертикалі:  0,0 мм"));

    cross2->setChecked(false);
    x1->setValue(51.0);
    x2->setValue(121.0);
    y1->setValue(49.6);
    y2->setValue(119.4);
    panel.findChild<QPushButton*>(QStringLiteral("btnCalcCorrection"))->click();
    EXPECT_FLOAT_EQ(correction.Xcorr(), -1.0f);
    EXPECT_FLOAT_EQ(correction.Ycorr(), 0.5f);
    EXPECT_EQ(lblX->text(), QStringLiteral("Корекція по горизонталі: -1,0 мм"));
    EXPECT_EQ(lblY->text(), QStringLiteral("Корекція по вертикалі:  0,5 мм"));

    panel.findChild<QPushButton*>(QStringLiteral("btnZeroCorrection"))->click();
    EXPECT_EQ(correction.Xcorr(), 0.0f);
    EXPECT_EQ(x1->value(), 50.0);
    EXPECT_EQ(y2->value(), 120.0);
    EXPECT_EQ(lblX->text(), QStringLiteral("Корекція по горизонталі:  0,0 мм"));
    EXPECT_EQ(panel.findChild<QPushButton*>(QStringLiteral("btnZeroCorrection"))->text(),
              QStringLiteral("Скасувати корекцию"));

    QSignalSpy print(&panel, &AdaptToPrinterPanel::testPrintRequested);
    panel.findChild<QPushButton*>(QStringLiteral("btnTestPrint"))->click();
    EXPECT_EQ(print.count(), 1);
    panel.findChild<QPushButton*>(QStringLiteral("btnCloseAdaptToPrinterPanel"))->click();
    EXPECT_FALSE(toggle.isChecked());
}

// The panel writes through the session and follows it: a correction set elsewhere (a settings
// import) shows in the open panel without anyone telling it to look again.
TEST(AdaptToPrinterPanel, FollowsTheSessionsCorrection) {
    SessionModel session;
    AdaptToPrinterPanel panel(session, nullptr);
    panel.setLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    panel.prepareToShow();
    QSignalSpy changed(&session, &SessionModel::correctionChanged);
    auto* x1 = panel.findChild<QDoubleSpinBox*>(QStringLiteral("edXFact1"));
    auto* cross2 = panel.findChild<QCheckBox*>(QStringLiteral("cbCross2Only"));
    auto* lblX = panel.findChild<QLabel*>(QStringLiteral("lblXcorr"));
    ASSERT_TRUE(x1 && cross2 && lblX);
    x1->setValue(52.5);
    EXPECT_EQ(session.correction().XFact1, 52.5);
    EXPECT_EQ(changed.count(), 1);

    PrinterCorrection imported;
    imported.XFact1 = 47.0;
    imported.SetCross2Only(false);
    imported.SetCorrection(-2.0f, 1.0f);
    session.setCorrection(imported);
    EXPECT_EQ(x1->value(), 47.0);
    EXPECT_FALSE(cross2->isChecked());
    EXPECT_EQ(lblX->text(), QStringLiteral("Корекція по горизонталі: -2,0 мм"));
}

// Each face keeps its own measurements and correction once the back has its own; unticked, the
// one correction prints both faces, and ticking it again finds the back's values as they were.
TEST(PrinterCorrection, TheBackHasItsOwnCorrectionOnlyWhileTicked) {
    PrinterCorrection correction;
    correction.XFact2 = 121.0;
    correction.YFact2 = 119.4;
    correction.Calculate();
    EXPECT_EQ(&correction.ForFace(true), &correction) << "unticked: one correction for both faces";

    correction.SeparateBack = true;
    PrinterCorrection& back = correction.ForFace(true);
    ASSERT_NE(&back, &correction);
    EXPECT_FLOAT_EQ(back.Xcorr(), -1.0f) << "the back starts where both faces were";
    back.XFact2 = 118.0; // printed with -1,0 in force, the back still lands 2 mm left
    back.YFact2 = 122.5;
    back.NoteTestSheetPrinted();
    back.Calculate();
    EXPECT_FLOAT_EQ(back.Xcorr(), 1.0f);
    EXPECT_FLOAT_EQ(back.Ycorr(), 0.6f - 2.5f);
    EXPECT_FLOAT_EQ(correction.ForFace(false).Xcorr(), -1.0f) << "the spread keeps its own";
    EXPECT_FLOAT_EQ(correction.ForFace(false).Ycorr(), 0.6f);

    const PrinterCorrection copy = correction;
    back.SetCorrection(9.0f, 9.0f);
    EXPECT_FLOAT_EQ(copy.ForFace(true).Xcorr(), 1.0f) << "a copy holds its own back face";

    correction.SeparateBack = false;
    EXPECT_FLOAT_EQ(correction.ForFace(true).Xcorr(), -1.0f);
    correction.SeparateBack = true;
    EXPECT_FLOAT_EQ(correction.ForFace(true).Xcorr(), 9.0f);
}

// The panel shows, calculates and prints the test sheet with the face chosen beside the box.
TEST(AdaptToPrinterPanel, TheChosenFaceIsCalculatedAndItsTestSheetCarriesItsCorrection) {
    SessionModel session;
    PrinterCorrection start;
    start.SetCorrection(0.5f, 0.5f);
    session.setCorrection(start);
    const PrinterCorrection& correction = session.correction();
    AdaptToPrinterPanel panel(session, nullptr);
    panel.setLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    panel.prepareToShow();
    auto* separate = panel.findChild<QCheckBox*>(QStringLiteral("cbSeparateBack"));
    auto* faceBox = panel.findChild<QComboBox*>(QStringLiteral("cbCorrectionFace"));
    auto* x2 = panel.findChild<QDoubleSpinBox*>(QStringLiteral("edXFact2"));
    auto* lblX = panel.findChild<QLabel*>(QStringLiteral("lblXcorr"));
    ASSERT_TRUE(separate && faceBox && x2 && lblX);
    EXPECT_EQ(separate->text(), QStringLiteral("Окрема корекція для задньої частини"));
    EXPECT_FALSE(separate->isChecked());
    EXPECT_FALSE(faceBox->isEnabled());

    faceBox->setCurrentIndex(1);
    EXPECT_EQ(&panel.face(), &correction) << "unticked, the face chooser chooses nothing";
    separate->setChecked(true);
    EXPECT_TRUE(faceBox->isEnabled());
    ASSERT_TRUE(panel.backChosen());
    x2->setValue(122.0);
    panel.findChild<QPushButton*>(QStringLiteral("btnCalcCorrection"))->click();
    EXPECT_FLOAT_EQ(correction.BackFace().Xcorr(), 0.5f - 2.0f);
    EXPECT_FLOAT_EQ(correction.Xcorr(), 0.5f) << "the spread's correction stays";
    EXPECT_EQ(lblX->text(), QStringLiteral("Корекція по горизонталі: -1,5 мм"));

    faceBox->setCurrentIndex(0);
    EXPECT_EQ(x2->value(), 120.0) << "the spread's measurements";
    EXPECT_EQ(lblX->text(), QStringLiteral("Корекція по горизонталі:  0,5 мм"));
    faceBox->setCurrentIndex(1);
    EXPECT_EQ(x2->value(), 122.0);

    // The test sheet of the chosen face, into a PDF: mark 2 with the back's correction.
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
    QFont subj(QStringLiteral("Times New Roman"));
    subj.setPointSize(12);
    PrinterCorrection face = panel.face();
    ASSERT_TRUE(PrintTestSheet(printer, 210, 148, subj, face).printed());
    session.noteTestSheetPrinted(panel.backChosen());
    const auto pages = PdfProbe::WordsByPage(dir.filePath(QStringLiteral("sheet.pdf")));
    ASSERT_EQ(pages.size(), 1u);
    const auto two = std::find_if(pages[0].begin(), pages[0].end(),
                                  [](const PdfProbe::Word& w) { return w.text == QLatin1String("2"); });
    ASSERT_NE(two, pages[0].end());
    EXPECT_NEAR(two->xMin * PdfProbe::MmPerPt, 115 - 1.5, 0.05);
    EXPECT_NEAR(two->yMax * PdfProbe::MmPerPt, 115 + 0.5, 0.05);
    ASSERT_TRUE(correction.BackFace().Base());
    EXPECT_FLOAT_EQ(correction.BackFace().Base()->first, -1.5f) << "the back's sheet is the back's base";
    EXPECT_FALSE(correction.Base()) << "the spread's base is untouched";
}

// Measurements that would move the print by more than any printer errs are refused, the correction
// kept; the panel's boxes take only distances on a paper.
TEST(PrinterCorrection, AMismeasuredSheetLeavesTheCorrection) {
    PrinterCorrection correction;
    correction.SetCorrection(1.0f, 1.0f);
    correction.XFact2 = 300.0; // 180 mm off: a slip, not a printer
    EXPECT_FALSE(correction.Calculate());
    EXPECT_EQ(correction.Xcorr(), 1.0f);
    correction.XFact2 = 119.0;
    EXPECT_TRUE(correction.Calculate());
    EXPECT_FLOAT_EQ(correction.Xcorr(), 2.0f);

    SessionModel session;
    session.setCorrection(correction);
    AdaptToPrinterPanel panel(session, nullptr);
    auto* x2 = panel.findChild<QDoubleSpinBox*>(QStringLiteral("edXFact2"));
    ASSERT_TRUE(x2);
    x2->setValue(-20.0);
    EXPECT_EQ(session.correction().XFact2, CorrectionBounds::MinMeasuredMm);
    x2->setValue(1e6);
    EXPECT_EQ(session.correction().XFact2, CorrectionBounds::MaxMeasuredMm);
    EXPECT_TRUE(CorrectionBounds::CorrectionOk(-100.0));
    EXPECT_FALSE(CorrectionBounds::CorrectionOk(3e38));
    EXPECT_FALSE(CorrectionBounds::MeasuredOk(-0.5));
}

// The test sheet goes into a PDF as onto the printer: with the correction in force, and the made
// sheet is the base of the next calculation.
TEST(TestSheetJob, TheTestSheetGoesToAPdfWithTheCorrection) {
    if (PdfProbe::Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is missing (Debian package poppler-utils)";
    QTemporaryDir dir;
    FakePrompts prompts;
    prompts.fileNames.push_back(dir.filePath(QStringLiteral("розмітка")));
    PrinterCorrection correction;
    correction.SetCorrection(-1.5f, 2.0f);
    QFont subj(QStringLiteral("Times New Roman"));
    subj.setPointSize(12);
    ASSERT_TRUE(RunTestSheetPdfJob(prompts, nullptr, 210, 148, subj, correction).printed());
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, TestSheetTexts::PdfCaption());
    EXPECT_EQ(prompts.asked[1].text, SaveTexts::Saved(dir.filePath(QStringLiteral("розмітка.pdf"))))
        << "the saved file is said, with where it is";
    const auto pages = PdfProbe::WordsByPage(dir.filePath(QStringLiteral("розмітка.pdf")));
    ASSERT_EQ(pages.size(), 1u);
    const auto two = std::find_if(pages[0].begin(), pages[0].end(),
                                  [](const PdfProbe::Word& w) { return w.text == QLatin1String("2"); });
    ASSERT_NE(two, pages[0].end());
    EXPECT_NEAR(two->xMin * PdfProbe::MmPerPt, 115 - 1.5, 0.05);
    EXPECT_NEAR(two->yMax * PdfProbe::MmPerPt, 115 + 2.0, 0.05);
    ASSERT_TRUE(correction.Base());
    EXPECT_FLOAT_EQ(correction.Base()->first, -1.5f);

    // Cancelled, nothing is made and nothing is said.
    prompts.asked.clear();
    EXPECT_EQ(RunTestSheetPdfJob(prompts, nullptr, 210, 148, subj, correction).ending,
              PrintOutcome::Ending::Declined);
    EXPECT_EQ(prompts.messages().size(), 0u);
}

namespace {

struct CountingChooser : PrinterChooser {
    int shown = 0;
    bool choose(QWidget*, QPrinter&) override {
        ++shown;
        return false;
    }
};

} // namespace

// With no printer in the system the user hears so, and where the sheet can go instead.
TEST(TestSheetJob, NoPrinterIsSaid) {
    const NoSpooler noSpooler;
    if (SystemHasPrinter())
        GTEST_SKIP() << "this system has a printer without a spooler";
    FakePrompts prompts;
    CountingChooser chooser;
    QPrinter printer(QPrinter::HighResolution);
    PrinterCorrection correction;
    const PrintOutcome outcome =
        RunTestSheetJob(prompts, chooser, nullptr, printer, 210, 148, QFont(), correction);
    EXPECT_EQ(outcome.ending, PrintOutcome::Ending::Declined);
    EXPECT_EQ(chooser.shown, 0);
    EXPECT_EQ(prompts.lastMessage(), PrinterMessages::NoPrinter());
    EXPECT_TRUE(PrinterMessages::NoPrinter().contains(QStringLiteral("PDF")));
}
