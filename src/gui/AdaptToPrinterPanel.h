#pragma once

#include "calibrate/SheetMeasure.h"

#include <QFrame>

#include <functional>
#include <memory>

class PrinterCorrection;
class Prompts;
class SessionModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

// The floating panel of the printer adaptation, over the session's printer correction. The boxes
// hand the measured values to the session and the buttons compute or cancel the correction there;
// the panel follows the session's correction whoever changed it. Printing the test sheet needs
// the printer and the fonts, which the window has: the panel asks for it with testPrintRequested.
class AdaptToPrinterPanel : public QFrame {
    Q_OBJECT

public:
    // `toggleAction`: acAdaptToPrinter, which both close buttons execute (the panel only hides
    // itself without it).
    AdaptToPrinterPanel(SessionModel& session, QAction* toggleAction, QWidget* parent = nullptr);
    ~AdaptToPrinterPanel() override;

    // On opening: the boxes and labels from the correction, the focus in edXFact1.
    void prepareToShow();

    void calculate();
    void zero();
    void updateLabels();

    // The correction the panel shows, calculates and prints the test sheet with: the chosen face's
    // while the back has its own, else the one of both faces.
    const PrinterCorrection& face() const;
    bool backChosen() const;

    // Where the file chooser and the refusals go; without it, the system's dialogs.
    void setPrompts(Prompts* prompts) { prompts_ = prompts; }
    // Shows what was measured and says whether the user accepts it; the overlay dialog unless a
    // test puts its own answer here.
    using MeasureConfirm = std::function<bool(QWidget*, const QImage&, const SheetMeasure::Result&)>;
    void setMeasureConfirm(MeasureConfirm confirm) { confirm_ = std::move(confirm); }
    // btnMeasureScan and a dropped file: the image measured and, once accepted, its values in the
    // boxes of the sheet's face and the correction calculated from them; refused or rejected,
    // nothing changes.
    void measureFromFile(const QString& path);

Q_SIGNALS:
    void testPrintRequested();
    // btnTestPdf: the test sheet of face() into a PDF (RunTestSheetPdfJob).
    void testPdfRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showValues();
    // The session's correction changed by `change` and given back to it; the panel shows only
    // what the change itself does not already show.
    void edit(const std::function<void(PrinterCorrection&)>& change);
    void closePanel();
    void measureChosenFile();
    Prompts& prompts();

    SessionModel& session_;
    bool editing_ = false;
    QAction* toggleAction_ = nullptr;
    QWidget* titleBar_ = nullptr;
    QDoubleSpinBox* edXFact1_ = nullptr;
    QDoubleSpinBox* edYFact1_ = nullptr;
    QDoubleSpinBox* edXFact2_ = nullptr;
    QDoubleSpinBox* edYFact2_ = nullptr;
    QCheckBox* cbCross2Only_ = nullptr;
    QCheckBox* cbSeparateBack_ = nullptr;
    QComboBox* cbCorrectionFace_ = nullptr;
    QLabel* lblXcorr_ = nullptr;
    QLabel* lblYcorr_ = nullptr;
    QPoint dragOffset_;
    Prompts* prompts_ = nullptr;
    std::unique_ptr<Prompts> ownPrompts_;
    MeasureConfirm confirm_;
};
