/*
 * Creates one LineMarker for each layout line, then applies scale, sync and visibility changes to
 * all of them in one loop, or to a single marker found by its line's key. The spread pass touches
 * only lines that are not back-side and the back pass only back-side lines, so neither pass
 * changes markers the other one set. The visibility rules themselves come from MarkerRules.
 */
#include "layout/MarkerSet.h"

#include "layout/Layout.h"
#include "layout/LineMarker.h"
#include "layout/MarkerRules.h"

MarkerSet::MarkerSet(Layout& layout, QWidget* parent) {
    markers_.reserve(Layout::LineCount);
    for (TImgLine& line : layout.Lines())
        markers_.push_back(new LineMarker(line, parent));
}

// A linear search that returns the first marker whose line has this key, or null when none has it.
// Because of that, SetMarkerVisible does nothing for an unknown key.
LineMarker* MarkerSet::Marker(QAnyStringView key) const {
    for (LineMarker* marker : markers_)
        if (marker->Line().Key == key)
            return marker;
    return nullptr;
}

void MarkerSet::ReScale(double sx, double sy) {
    for (LineMarker* marker : markers_)
        marker->ReScale(sx, sy);
}

void MarkerSet::Sync() {
    for (LineMarker* marker : markers_)
        marker->Sync();
}

void MarkerSet::ShowSpreadMarkers(bool show, TClassMode mode) {
    for (LineMarker* marker : markers_)
        if (!marker->Line().IsBackSide)
            marker->setVisible(MarkerRules::SpreadMarkerVisible(marker->Line(), mode, show));
}

void MarkerSet::ShowBackMarkers(TClassMode mode, bool backShown, bool blankShown) {
    for (LineMarker* marker : markers_)
        if (marker->Line().IsBackSide)
            marker->setVisible(MarkerRules::BackMarkerVisible(marker->Line(), mode, backShown, blankShown));
}

void MarkerSet::SetMarkerVisible(QAnyStringView key, bool visible) {
    if (LineMarker* marker = Marker(key))
        marker->setVisible(visible);
}
