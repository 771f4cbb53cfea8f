#pragma once

#include "data/ClassMode.h"
#include "data/GradeSheet.h"
#include "data/SharedSchoolData.h"
#include "layout/Layout.h"
#include "layout/MarkerRules.h"
#include "render/FieldFonts.h"
#include "render/MmCanvas.h"

#include <QHash>
#include <QPointF>
#include <QString>

#include <optional>

// The face of the supplement shown and printed.
enum class TBlankSide { bsSpread, bsBack };
constexpr TBlankSide bsSpread = TBlankSide::bsSpread;
constexpr TBlankSide bsBack = TBlankSide::bsBack;

// The nine print groups; a group switched off is neither shown nor printed.
struct PrintGroups {
    bool SeriaNumb = true;
    bool FIO = true;
    bool SchoolName = true;
    bool Marks = true;
    bool DPAMarks = true;
    bool Facults = true;
    bool Awards = true;
    bool Chief = true;
    bool DateRegNum = true;

    bool AllOn() const {
        return SeriaNumb && FIO && SchoolName && Marks && DPAMarks && Facults && Awards && Chief &&
               DateRegNum;
    }
};

// Every switch the drawing reads besides the data.
struct RenderOptions {
    TClassMode ClassMode = cm9;
    TBlankSide Side = bsSpread;
    bool BlankShown = true; // "Показати бланк"
    PrintGroups Groups;
    bool ShowAvg9 = false;
    bool ShowAvg12 = false;
    bool ShowAvg200 = false;
    bool TwoRowsAvg = false;
    bool ShowDpaFreeGenderEnding = true;
    bool ShowMedalGenderEnding = true;
    bool AllowDopBottomRow = false; // an extra mark row below the left page
    bool AllowDopTopRow = false;    // an extra mark row above the right page
};

// Everything one drawing of a face reads. `pupil` is null when no graduate is selected;
// `hasPupils` tells whether the list holds any graduate at all.
struct SupplementInput {
    const Layout& layout;
    const GradeSheet& sheet;
    const TPupil* pupil;
    bool hasPupils;
    const SharedSchoolData& shared;
    const FieldFonts& fonts;
    const RenderOptions& options;
};

// The DPA block's verdict, DrawEffects::DpaState.
namespace DpaStates {
enum : int {
    MarkWord = 0,   // a mark word other than "звільнен"
    Exempt = 1,     // "звільнен"
    FreeText = 2,   // free text in a DPA cell
    TypedLines = 3, // the lines typed on the preview
    Nothing = 4,    // no DPA entry at all
};
} // namespace DpaStates

// What a drawing decides besides its pixels; the window applies it to the preview's widgets.
struct DrawEffects {
    // One of DpaStates; carried over from the previous drawing, MarkWord before the first.
    int DpaState = DpaStates::MarkWord;
    // Markers whose visibility the drawing sets (SchoolTopDopLine, SchoolLowDopLine, DopAwardLine,
    // DopAward11Line), by line key.
    QHash<QString, bool> MarkerVisible;
    // The data image's hint: set when the DPA block ran (empty text clears it).
    std::optional<QString> DataHint;
    // The DPA entry box's top-left corner in millimetres, set by the spread imitation.
    std::optional<QPointF> DpaBoxTopLeftMm;
};

// Whether a face in a class mode stands on the 9th class's lines (else the 11th class's): the pre-2013
// blank has the 9th class's spread and the 11th class's back. The markers' rule, which every drawing
// follows.
inline bool UsesNinthClassLines(TClassMode mode, TBlankSide side) {
    return MarkerRules::ClassShown(cn9, mode, side == bsBack);
}

// A layout line's geometry, to be stepped from row to row without touching the line.
inline TLineGeom LineGeomOf(const TImgLine& line) {
    return TLineGeom{line.X, line.Length, line.Y};
}

// The school name and the year, alone: also drawn on an empty preview.
void DrawSchoolGroup(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects);
// The inner spread's data (series, name, school, marks, DPA, averages).
void DrawSpreadData(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects);
// The back side's data (courses, distinctions, awards, head of school, date, registration number).
void DrawBackSide(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects);
// The grey imitation of the blank, preview only.
void DrawSpreadBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects);
void DrawBackBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects);

// The grey imitation of the face `in.options.Side`: the preview's background, a proof's underlay and
// the captions the layout warnings measure against.
void DrawFaceBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects);
// A proof's underlay: the face's imitation and, as strokes, the layout lines the preview shows as
// markers over it (the lines the name, the school, the series and the year stand on), so a proof on
// paper shows whether each text sits on its line.
void DrawProofBlank(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects);
// Whether a line is one the face uses: every line, but the school name's extra top and bottom
// lines (not on the standard blank) only while the shown class's name has that line. The
// preview's markers and the proof's rules follow it alike.
bool LineInUse(const SupplementInput& in, const TImgLine& line);

// The data of the face `in.options.Side`: what the preview's data layer and a printed page show.
inline void DrawFaceData(MmCanvas& canvas, const SupplementInput& in, DrawEffects& effects) {
    if (in.options.Side == bsBack)
        DrawBackSide(canvas, in, effects);
    else
        DrawSpreadData(canvas, in, effects);
}
