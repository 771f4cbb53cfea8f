#pragma once

#include "data/ClassMode.h"

#include <QAnyStringView>

#include <vector>

class Layout;
class LineEditor;
class LineMarker;
class QWidget;

// The 41 markers of a layout, children of the preview panel, in catalogue order. The panel owns
// the widgets; the set must not outlive it, and the layout must outlive both.
class MarkerSet {
public:
    MarkerSet(Layout& layout, QWidget* parent);

    const std::vector<LineMarker*>& Markers() const { return markers_; }
    // Null for a key outside the catalogue.
    LineMarker* Marker(QAnyStringView key) const;

    // The markers drive the editor and show what it does: the mouse on a marker selects and drags
    // its line, the selected marker turns black and takes the keyboard through the preview panel,
    // whose arrow keys then step the line while its marker is shown. The editor must outlive
    // the markers.
    void Attach(LineEditor& editor);

    // A new preview scale: every spread marker, then every back-side one.
    void ReScale(double sx, double sy);
    // The layout's positions changed: place every marker and refresh its hint.
    void Sync();

    // Hides every spread marker when `show` is false; otherwise shows those of the mode's
    // classes.
    void ShowSpreadMarkers(bool show, TClassMode mode);
    // Shows the back-side markers of the mode's classes when the back side is shown with the
    // blank imitation; the award continuation rows stay hidden.
    void ShowBackMarkers(TClassMode mode, bool backShown, bool blankShown);
    // What the data drawing decides after the passes (the extra school-name rows, the award
    // continuation rows).
    void SetMarkerVisible(QAnyStringView key, bool visible);

private:
    LineMarker* markerOf(const void* line) const;

    std::vector<LineMarker*> markers_;
    QWidget* parent_;
    LineEditor* editor_ = nullptr;
};
