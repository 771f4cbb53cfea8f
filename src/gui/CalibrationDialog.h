#pragma once

#include "calibrate/SheetMeasure.h"

#include <QDialog>
#include <QImage>

// What was found on a scanned test sheet, for the user to check before it is used: the image with
// the paper's edges and the crosses' centres drawn over it, and the measured distances.
class CalibrationDialog : public QDialog {
    Q_OBJECT

public:
    CalibrationDialog(const QImage& image, const SheetMeasure::Result& measured, QWidget* parent = nullptr);
};

// The image scaled into `box` with the found edges (green) and cross centres (red) over it.
QImage CalibrationOverlay(const QImage& image, const SheetMeasure::Result& measured, const QSize& box);
