#include "app/StatusStrip.h"

#include "app/OptionSwitches.h"
#include "app/StatusPanel.h"
#include "render/FaceNames.h"

#include <QAction>
#include <QCheckBox>
#include <QSlider>
#include <QToolButton>

StatusStrip::StatusStrip(QAction& sideSwitch, QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("sStatusBar"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);
    const struct {
        int width;
        Qt::Alignment align;
    } panels[] = {{100, Qt::AlignCenter}, {100, Qt::AlignLeft},   {250, Qt::AlignCenter},
                  {300, Qt::AlignLeft},   {120, Qt::AlignCenter}, {400, Qt::AlignRight}};
    for (const auto& entry : panels) {
        // Every panel gives way on a narrow screen rather than push the window past it; the last
        // one takes what is left.
        const bool last = panels_.size() == Job;
        auto* panel = new StatusPanel(last ? 0 : entry.width, entry.align, this);
        addWidget(panel, last ? 1 : 0);
        panels_.append(panel);
    }
    // A line's position is read from its end: cut short, the millimetres stay.
    panels_[ActiveLine]->setElideMode(Qt::ElideLeft);
    // The last job's word is what the user waits for, and the class and the zoom are short: on a
    // narrow screen the line panels, mostly empty, give way first.
    panels_[Job]->setMinimumWidth(JobPanelMinWidth);
    panels_[Class]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("11-й клас")) + 12);
    panels_[Zoom]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Масштаб 150%")) + 12);

    // The side switch lies over the first panel.
    toggleSwitch_ = new QCheckBox(QStringLiteral("с. 2-3"), panels_[Side]);
    toggleSwitch_->setObjectName(QStringLiteral("ToggleSwitch1"));
    panels_[Side]->setMinimumWidth(toggleSwitch_->sizeHint().width());
    connect(toggleSwitch_, &QCheckBox::clicked, &sideSwitch, [&sideSwitch] { sideSwitch.trigger(); });
    // The pages of the folded supplement name the face; the hint says it in words.
    const auto showSide = [this](bool back) {
        toggleSwitch_->setChecked(back);
        toggleSwitch_->setText(back ? QStringLiteral("с. 1-4") : QStringLiteral("с. 2-3"));
        toggleSwitch_->setToolTip(
            QStringLiteral("Показано: %1").arg(FaceNames::Name(back ? bsBack : bsSpread)));
    };
    showSide(false);
    connect(&sideSwitch, &QAction::toggled, this, showSide);
    connect(&sideSwitch, &QAction::changed, this,
            [this, &sideSwitch] { toggleSwitch_->setEnabled(sideSwitch.isEnabled()); });

    zoom_ = new QSlider(Qt::Horizontal, this);
    zoom_->setObjectName(QStringLiteral("ZoomTrackBar"));
    zoom_->setRange(ZoomRange::Lowest, ZoomRange::Highest);
    zoom_->setValue(100);
    zoom_->setFixedWidth(120);
    connect(zoom_, &QSlider::valueChanged, this, &StatusStrip::zoomChosen);
    fit_ = new QToolButton(this);
    fit_->setObjectName(QStringLiteral("btnZoomFit"));
    fit_->setText(QStringLiteral("⤢"));
    fit_->setToolTip(QStringLiteral("За розміром вікна (Ctrl+0)"));
    fit_->setAutoRaise(true);
    connect(fit_, &QToolButton::clicked, this, &StatusStrip::fitChosen);
    addPermanentWidget(zoom_);
    addPermanentWidget(fit_);

    const auto box = [this](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
        addPermanentWidget(b);
        return b;
    };
    avg9_ = box("cbShowAvg9", QStringLiteral("Показувати середній бал (9 кл.)"));
    avg12_ = box("cbShowAvg12", QStringLiteral("Показувати середній бал (11 кл.)"));
    avg200_ = box("cbShowAvg200", QStringLiteral("Показувати 200-бальну шкалу"));
}

AverageBoxes StatusStrip::averageBoxes() const {
    return {.avg9 = avg9_, .avg12 = avg12_, .avg200 = avg200_};
}

void StatusStrip::setText(Panel panel, const QString& text) {
    panels_[panel]->setText(text);
    panels_[panel]->setToolTip(text); // whole, where the panel cuts it short
}

QString StatusStrip::text(int panel) const {
    const StatusPanel* shown = panels_.value(panel);
    return shown ? shown->text() : QString();
}

void StatusStrip::showZoom(const QString& zoomText, int percent, ZoomRange range) {
    panels_[Zoom]->setText(zoomText);
    zoom_->setToolTip(zoomText);
    const QSignalBlocker blocker(zoom_);
    zoom_->setRange(range.Min, range.Max);
    zoom_->setValue(percent);
}
