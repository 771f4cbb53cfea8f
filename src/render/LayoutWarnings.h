#pragma once

#include "render/SupplementDrawing.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// A printed text that will not sit well on the blank, found from the drawing itself.
struct LayoutWarning {
    enum class Kind {
        Overrun, // more than 2 mm past the end of its layout line, or a left-page text over the fold
        Offpage, // leaves the paper
        Overlap, // its ink meets another printed text's or a caption of the blank
        Margin,  // lies in the printer's unprintable margin (only when printing)
    };
    Kind kind = Kind::Overrun;
    QString text;
    QRectF inkMm;  // the glyphs' tight box, millimetres from the paper's corner
    QString other; // Overlap: the text it meets

    bool operator==(const LayoutWarning&) const = default;
};

class QPainter;
struct PreviewScale;

namespace LayoutWarningTexts {
// "overrun", "offpage", "overlap", "margin"
QString KindName(LayoutWarning::Kind kind);
// «Іваненко…» виходить за край паперу
QString Describe(const LayoutWarning& warning);
// The help panel's paragraph listing them; empty for none.
QString HelpParagraph(const std::vector<LayoutWarning>& warnings);
// The question before a face with warnings is printed.
QString FaceQuestion(const std::vector<LayoutWarning>& warnings);
// The question before a batch: how many graduates, and the first few of them.
QString BatchQuestion(const QStringList& numberedNames);
} // namespace LayoutWarningTexts

// A red frame round each text with a warning, on the preview's data layer only: never printed.
void FrameWarnings(QPainter& painter, const PreviewScale& scale, const std::vector<LayoutWarning>& warnings);

// The warnings of the face `in.options.Side` of `in.pupil`: its data drawn as a printer draws them,
// the texts judged by their ink against their layout lines, the paper, each other and the blank's
// own captions (its imitation). `printableMm`, the printer's printable area in paper millimetres,
// adds the margin check; without it there is none. Each text is reported once per kind.
std::vector<LayoutWarning> FindLayoutWarnings(const SupplementInput& in,
                                              const std::optional<QRectF>& printableMm = std::nullopt);

// A warning with the graduate and face it belongs to.
struct PupilLayoutWarning {
    int pupilIndex = 0; // into GradeSheet::Pupils
    TBlankSide side = bsSpread;
    LayoutWarning warning;
};

// The warnings of the given faces of the given graduates, in that order (every graduate's spread,
// then every back side, when `pages` is empty: both faces of all).
struct FacePage {
    int pupilIndex = 0;
    TBlankSide side = bsSpread;
};
namespace LayoutWarningTexts {
// "3. Іваненко Олена Петрівна, розворот: «…» виходить за край паперу"
QString DescribeWithPupil(const PupilLayoutWarning& warning, const GradeSheet& sheet);
} // namespace LayoutWarningTexts

// `printableMm` as for FindLayoutWarnings. The blank's captions and the layout lines are worked
// out once per face for all the graduates.
std::vector<PupilLayoutWarning>
FindClassLayoutWarnings(const Layout& layout, const GradeSheet& sheet, const SharedSchoolData& shared,
                        const FieldFonts& fonts, const RenderOptions& options,
                        const std::vector<FacePage>& pages = {},
                        const std::optional<QRectF>& printableMm = std::nullopt);
