#pragma once

#include "render/PreviewZoom.h"

#include <QStatusBar>

class QAction;
class QCheckBox;
class QSlider;
class QToolButton;
class StatusPanel;
struct AverageBoxes;

// The status bar: six panels (side, class, layout modified, active line, zoom, last job), the
// side switch over the first, the zoom track bar with its return to the fit, and the average
// boxes.
class StatusStrip : public QStatusBar {
    Q_OBJECT

public:
    enum Panel { Side, Class, Modified, ActiveLine, Zoom, Job };
    // The narrowest the last job's panel becomes on a small screen.
    static constexpr int JobPanelMinWidth = 240;

    StatusStrip(QAction& sideSwitch, QWidget* parent);

    void setText(Panel panel, const QString& text);
    QString text(int panel) const;
    StatusPanel* panel(Panel panel) const { return panels_.value(panel); }
    // Shown by OptionSwitches, as the class offers them.
    AverageBoxes averageBoxes() const;

    // The zoom as applied, and the range the track bar offers.
    void showZoom(const QString& zoomText, int percent, ZoomRange range);

Q_SIGNALS:
    void zoomChosen(int percent);
    void fitChosen();

private:
    QList<StatusPanel*> panels_;
    QCheckBox* toggleSwitch_ = nullptr;
    QSlider* zoom_ = nullptr;
    QToolButton* fit_ = nullptr;
    QCheckBox* avg9_ = nullptr;
    QCheckBox* avg12_ = nullptr;
    QCheckBox* avg200_ = nullptr;
};
