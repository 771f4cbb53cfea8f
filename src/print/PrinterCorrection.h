#pragma once

#include <QString>

#include <memory>
#include <optional>

class MmCanvas;
class QFont;
class QLocale;

// The user's printer correction and the four distances measured on a test sheet.
//
// A test sheet is printed with the correction in force, so what the ruler shows is the error that
// correction left. The new correction therefore adds that error to the correction the sheet was
// printed with (the base), instead of replacing it: printing again with the new correction and
// measuring converges instead of swinging back. The base is the correction in force at this run's
// last test-sheet print; before any print this run, the one in force at the first calculation.
// Repeated calculations from the same measurements give the same correction.
class PrinterCorrection {
public:
    // The centres of the two marks, millimetres from the paper's left and top edges.
    static constexpr double Mark1 = 50.0;
    static constexpr double Mark2 = 120.0;

    // edXFact1, edYFact1, edXFact2, edYFact2.
    double XFact1 = Mark1;
    double YFact1 = Mark1;
    double XFact2 = Mark2;
    double YFact2 = Mark2;
    // cbCross2Only: mark 1 is neither printed nor used.
    bool Cross2Only = true;

    float Xcorr() const { return xcorr_; }
    float Ycorr() const { return ycorr_; }

    // A correction from elsewhere (the settings store at start-up).
    void SetCorrection(float xcorr, float ycorr);
    // A test sheet went to the printer with the correction now in force.
    void NoteTestSheetPrinted();
    // btnCalcCorrection.
    void Calculate();
    // btnZeroCorrection: the boxes back to the nominal centres and no correction.
    void Zero();

    // The correction a measurement is relative to, once fixed.
    std::optional<std::pair<float, float>> Base() const { return base_; }

    // "Окрема корекція для задньої частини": a sheet fed again for its back side shifts otherwise
    // than on its first pass, so the back may have measurements and a correction of its own. This
    // object is then the spread's; unticked, it serves both faces.
    bool SeparateBack = false;
    // The back's own; made on first use from this one's values, so it starts where both were.
    PrinterCorrection& BackFace();
    const PrinterCorrection& BackFace() const;
    // The correction that prints a face.
    const PrinterCorrection& ForFace(bool back) const { return back && SeparateBack ? BackFace() : *this; }
    PrinterCorrection& ForFace(bool back) { return back && SeparateBack ? BackFace() : *this; }

private:
    // Copies deeply: a correction is a plain value.
    struct BackHolder {
        BackHolder();
        ~BackHolder();
        BackHolder(const BackHolder& other);
        BackHolder& operator=(const BackHolder& other);
        std::unique_ptr<PrinterCorrection> face;
    };

    float xcorr_ = 0.0f;
    float ycorr_ = 0.0f;
    std::optional<std::pair<float, float>> base_;
    BackHolder back_;
};

namespace CorrectionTexts {

// "%4.1F": width four, one decimal, the locale's decimal separator; -0,0 shows as 0,0.
QString FormatMm(float value, const QLocale& locale);
QString HorizontalLabel(float xcorr, const QLocale& locale);
QString VerticalLabel(float ycorr, const QLocale& locale);

QString PanelTitle();
QString Instructions();

} // namespace CorrectionTexts

// The test sheet: mark 2 (and mark 1 unless `cross2Only`), their numbers and three lines of
// instructions, in the subjects-and-marks font, at positions in millimetres from the paper's edges.
// On a printer canvas the mapping adds the correction in force like on every printed page. The
// crosses are drawn with a 0.2 mm pen centred on their lines, thin enough to measure and thick
// enough for any printer to show.
void DrawTestSheet(MmCanvas& canvas, const QFont& subjMarkFont, bool cross2Only);
