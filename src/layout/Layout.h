#pragma once

#include "layout/ImgLine.h"
#include "layout/LayoutFields.h"

#include <QAnyStringView>

#include <span>
#include <vector>

// The 41 lines in catalogue order, as created at start-up. Each linked line's linked field is
// already its master's. Positions are the construction ones (X 10, Y 10), not yet the defaults.
std::vector<TImgLine> CreateLayoutLines();

// The printed layout: the 41 lines, the page size, the centring axis and the texts of the layout
// fields. Values pass between lines and fields only through ApplySettings and DisplaySettings;
// that is what makes a linked line follow its master.
class Layout {
public:
    static constexpr int LineCount = 41;
    static constexpr int SpreadLineCount = 20;

    // The catalogue at its defaults: the fields at their initial texts, applied.
    Layout();

    // The catalogue puts every spread line before every back-side line, so the two ordered lists
    // are the two halves of Lines().
    std::span<TImgLine> Lines() { return lines_; }
    std::span<const TImgLine> Lines() const { return lines_; }
    std::span<TImgLine> SpreadLines() { return Lines().first(SpreadLineCount); }
    std::span<const TImgLine> SpreadLines() const { return Lines().first(SpreadLineCount); }
    std::span<TImgLine> BackLines() { return Lines().subspan(SpreadLineCount); }
    std::span<const TImgLine> BackLines() const { return Lines().subspan(SpreadLineCount); }

    // Null for a key outside the catalogue.
    TImgLine* Find(QAnyStringView key);
    const TImgLine* Find(QAnyStringView key) const;
    // The line with this key, which must be a catalogue key.
    TImgLine& Line(QAnyStringView key);
    const TImgLine& Line(QAnyStringView key) const;
    // The master of a linked line, null for a plain one.
    const TImgLine* Master(const TImgLine& line) const;

    int PageWidth = 210;
    int PageHeight = 148;
    // The axis of the centred texts: Fio1Line's X plus half its Length.
    int CenterXmm = 54;

    LayoutFields Fields;

    static int CenterOf(int x, int length);

    // Fields to lines: page size, spread lines, centring axis, back-side lines.
    void ApplySettings();
    // Lines to fields.
    void DisplaySettings();

    // Takes another layout's values while every line keeps its address: the preview's markers
    // point at the lines.
    void AssignValues(const Layout& other);

private:
    std::vector<TImgLine> lines_;
};

// X from the integer in the line's X field, Y from the number in its Y field (either decimal
// separator); each from the field's fallback when the text is not a number. Unbound coordinates
// stay.
void SetFromEdits(TImgLine& line, const LayoutFields& fields);

// The line's own coordinates into their fields; the linked coordinate is the master's to write.
void DisplayToEdits(const TImgLine& line, LayoutFields& fields);
