#pragma once

#include "data/ClassMode.h"
#include "data/GradeSheet.h"

#include <QMainWindow>
#include <QPointer>

class Prompts;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QStatusBar;

// The main window: owns the program's state for the whole run and wires the commands to the
// classes that do the work.
class TMainF : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainF(Prompts& prompts, QWidget* parent = nullptr);
    ~TMainF() override;

    // State read by every drawing and printing routine.
    const GradeSheet& Sheet() const { return sheet_; }
    TClassMode ClassMode() const { return classMode_; }
    // The record at the list's item index, or null when nothing is selected.
    const TPupil* SelectedPupil() const;
    int SelectedIndex() const;

    bool StopRequested = false;
    bool StartupInProgress = true;
    QString ImportedWorkbookPath;
    QString LastFileName;

    void UpdateCaption();
    void SwitchClass();
    // Sets the mode an import or a test asks for, through SwitchClass as the window does.
    void SetClassMode(TClassMode mode);
    // Replaces the graduates, fills the list and selects the first graduate.
    void SetGradeSheet(GradeSheet sheet);
    void SelectPupil(int index);

    QString StatusPanelText(int panel) const;

Q_SIGNALS:
    // Emitted after a graduate was selected and the preview redrawn.
    void pupilSelected(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void deferredStartup();
    void onPupilClicked();
    void onOldBlankClicked();
    void redrawBlank();
    void redrawData();

    Prompts& prompts_;
    GradeSheet sheet_;
    TClassMode classMode_ = cm9;
    bool shownOnce_ = false;

    QListWidget* lbPupils_ = nullptr;
    QStatusBar* sStatusBar_ = nullptr;
    QList<QLabel*> statusPanels_;
    QAction* acSetClass_ = nullptr;
    QAction* acSaveBlankSettings_ = nullptr;
    QCheckBox* cbOldBlank_ = nullptr;
    QCheckBox* cbShowAvg9_ = nullptr;
    QCheckBox* cbShowAvg12_ = nullptr;
};
