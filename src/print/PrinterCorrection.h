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

    PrinterCorrection() = default;
    // A copy is a plain value of its own; a copied back face takes its owner's Cross2Only.
    PrinterCorrection(const PrinterCorrection& other);
    PrinterCorrection& operator=(const PrinterCorrection& other);

    // edXFact1, edYFact1, edXFact2, edYFact2.
    double XFact1 = Mark1;
    double YFact1 = Mark1;
    double XFact2 = Mark2;
    double YFact2 = Mark2;

    // cbCross2Only: mark 1 is neither printed nor used. One switch for both faces: the back face
    // reads and sets its owner's, so nothing (a settings import included) can split it.
    bool Cross2Only() const { return owner_ ? owner_->cross2Only_ : cross2Only_; }
    void SetCross2Only(bool on) { (owner_ ? owner_->cross2Only_ : cross2Only_) = on; }

    float Xcorr() const { return xcorr_; }
    float Ycorr() const { return ycorr_; }

    // A correction from elsewhere (the settings store at start-up).
    void SetCorrection(float xcorr, float ycorr);
    // A test sheet went to the printer with the correction now in force.
    void NoteTestSheetPrinted();
    // btnCalcCorrection. False, with the correction unchanged, when the measurements would give a
    // correction beyond MaxCorrectionMm: a mismeasured sheet, not a printer's error.
    bool Calculate();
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
    bool cross2Only_ = true;
    std::optional<std::pair<float, float>> base_;
    BackHolder back_;
    // The back face's: the correction it belongs to.
    PrinterCorrection* owner_ = nullptr;
};

// The bounds of what the settings store, a settings import and the panel take, in millimetres. No
// printer is off by more than a few millimetres; a value past these is a typing or measuring slip
// (or a damaged file) and would move every text off the blank.
namespace CorrectionBounds {

constexpr double MaxCorrectionMm = 100.0;
// A mark's distance from a paper edge: on the paper, and the paper is no longer than this.
constexpr double MinMeasuredMm = 0.0;
constexpr double MaxMeasuredMm = 300.0;

bool CorrectionOk(double mm);
bool MeasuredOk(double mm);

} // namespace CorrectionBounds

namespace CorrectionTexts {

// "%4.1F": width four, one decimal, the locale's decimal separator; -0,0 shows as 0,0.
QString FormatMm(float value, const QLocale& locale);
QString HorizontalLabel(float xcorr, const QLocale& locale);
QString VerticalLabel(float ycorr, const QLocale& locale);

QString PanelTitle();
// A calculation refused by CorrectionBounds.
QString OutOfBounds();
QString Instructions();

} // namespace CorrectionTexts

// Which face's correction a test sheet is printed with and measures.
enum class TestSheetFace { Spread, Back };

// Where the test sheet puts what a scan of it is searched for, millimetres from the paper's
// left and top edges before the correction.
namespace TestSheetGeometry {
// The arms reach this far from a cross's centre.
constexpr double ArmMm = 10.0;
// A filled square in the top left corner tells the sheet's orientation; no other corner of the
// paper holds ink. The back's sheet has a bar under it besides its label.
constexpr int CornerLeft = 14;
constexpr int CornerRight = 24;
constexpr double CornerTop = 14.0;
constexpr double CornerBottom = 24.0;
constexpr double BackBarTop = 27.0;
constexpr double BackBarBottom = 29.0;
constexpr int LabelLeft = 28;
constexpr double LabelBottom = 23.0;
} // namespace TestSheetGeometry

QString TestSheetFaceLabel(TestSheetFace face);

// The test sheet: mark 2 (and mark 1 unless `cross2Only`), their numbers and three lines of
// instructions, in the subjects-and-marks font, at positions in millimetres from the paper's edges;
// the orientation square, the face's label and, on the back's, its bar. On a printer canvas the
// mapping adds the correction in force like on every printed page. The crosses are drawn with a
// 0.2 mm pen centred on their lines, thin enough to measure and thick enough for any printer to
// show.
void DrawTestSheet(MmCanvas& canvas, const QFont& subjMarkFont, bool cross2Only,
                   TestSheetFace face = TestSheetFace::Spread);
