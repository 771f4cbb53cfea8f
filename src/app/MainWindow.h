#pragma once

#include "data/ClassMode.h"
#include "data/GradeSheet.h"
#include "data/SharedSchoolData.h"
#include "layout/Layout.h"
#include "layout/LayoutDialog.h"
#include "render/CanvasMapping.h"
#include "render/FieldFonts.h"
#include "render/SupplementDrawing.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class AdaptToPrinterPanel;
class BannerMenu;
class PartialPrintPanel;
class PrinterChooser;
class PrinterCorrection;
class QPrinter;
struct PrintOutcome;
struct PrintPage;
class LineEditor;
class MarkerSet;
class QPlainTextEdit;
class PreviewPanel;
class Prompts;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QSlider;
class QStatusBar;
class QToolButton;
class Ribbon;
class SharedDataPanel;
struct StoredSettings;
class TAboutBox;
class UpdateDialogue;
class WaitPanel;

// The main window: owns the program's state for the whole run and wires the commands to the
// classes that do the work.
class TMainF : public QMainWindow, private LayoutFileActions {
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
    // Sets the mode an import asks for, through SwitchClass as the window does.
    void SetClassMode(TClassMode mode);
    // Replaces the graduates, fills the list and selects the first graduate.
    void SetGradeSheet(GradeSheet sheet);
    void SelectPupil(int index);

    void ShowHelp(const QStringList& texts);
    void ShowWaitPanel(bool visible, const QString& status);
    // Enables and shows what follows from the state; run after every change of that state.
    void UpdateCommandStates();

    // Opens a file as if it had been dropped onto the window.
    void OpenDroppedFile(const QString& path);
    // A file named on the command line: opened as if dropped, once the start-up has run.
    void OpenAfterStartup(const QString& path);
    // Long work (an import, a batch print) lets events run; meanwhile every command, the list and
    // drops wait, so nothing changes the data under it. Only Stop stays live.
    bool IsBusy() const { return busy_ > 0; }
    void OpenTemplate();
    void ImportGradeSheetFile(const QString& path);
    QString CurrentTab() const;
    QMenu* MainPopupMenu() const { return mainPopupMenu_; }

    const SharedSchoolData& Shared() const { return shared_; }
    // Replaces the shared data (start-up, a settings file) and shows them in the panel's boxes.
    void SetSharedData(const SharedSchoolData& data);

    const Layout& CurrentLayout() const { return layout_; }
    Layout& MutableLayout() { return layout_; }
    const FieldFonts& Fonts() const { return fonts_; }
    const PreviewScale& Scale() const { return scale_; }
    // The switches the drawing reads, as the commands and boxes stand now.
    RenderOptions CurrentOptions() const;
    int DpaState() const { return dpaState_; }
    PreviewPanel* Preview() const { return panelPreview_; }
    MarkerSet* Markers() const { return markers_.get(); }
    LineEditor& Editor() const { return *editor_; }
    TBlankSettingsF* BlankSettings() const { return blankSettings_; }

    // Fits the paper into the preview area and applies the scale.
    void FitPreview();
    // A new scale: the panel's size, the markers, the zoom texts; then both layers are redrawn.
    void ApplyScale(const PreviewScale& scale, bool fromTrackBar = false);
    void PreparePreview();
    void RedrawBlank();
    void RedrawData();
    // Zoom in percent of the paper's natural size, 15 to 150.
    void SetZoomPercent(int percent);

    // Layout files: open by name (the command, a drop, the command line), save, defaults.
    void OpenLayoutFile(const QString& path);
    bool SaveLayout(bool askName);
    void RestoreDefaultLayout();
    // Sets the mark of the line editor's history: not modified means the layout equals its file.
    void SetLayoutModified(bool modified);

    // Printing: the shown face of the selected graduate, every graduate, or into a PDF file.
    void PrintSelected();
    void PrintAll(bool toPdf);
    void PrintSelectedToPdf();
    // Tests put a scripted printer dialog in.
    void SetPrinterChooser(std::unique_ptr<PrinterChooser> chooser);
    QPrinter& Printer();
    PrinterCorrection& Correction() { return *correction_; }

    // The settings store: read in full at start-up, the school data alone when the shared-data
    // panel closes without OK; written on OK and at shut-down, a failure said once per write.
    void ReadSettingsStore(bool schoolDataOnly);
    bool WriteSettingsStore();
    // The window's state as the store keeps it, and back (boxes, fonts, layout, preview).
    StoredSettings CollectSettings() const;
    void ApplyStoredSettings(const StoredSettings& settings, bool startup);
    void ExportSettings();
    void ImportSettings();

    QAction* command(const QString& name) const { return commands_.value(name); }
    QString StatusPanelText(int panel) const;
    QString HelpText() const { return helpText_; }

    // Where the template is looked for: the executable's folder unless a test says otherwise.
    QString ProgramFolder;
    // Hands a file to the desktop; tests replace it.
    std::function<bool(const QUrl&)> OpenUrl;
    // An address in the default browser or mail program; "Cannot run default browser!" otherwise.
    void OpenInBrowser(const QUrl& url);
    // The update check and download, with the site and folder they use.
    UpdateDialogue& Updates() const { return *updates_; }
    TAboutBox* AboutBox() const { return aboutBox_; }

Q_SIGNALS:
    // Emitted after a graduate was selected and the preview redrawn.
    void pupilSelected(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createCommands();
    void createMenus();
    void createRibbon();
    void createCentre();
    void createStatusBar();
    void disableUnwiredCommands();
    void deferredStartup();
    void onPupilSelected();
    void onOldBlankClicked();
    void redrawBlank() { RedrawBlank(); }
    void redrawData() { RedrawData(); }
    void updateMarkerVisibility();
    void applyEffects(const DrawEffects& effects);
    // Redraws the imitation (blank) or the graduate's data into its layer.
    void drawLayer(QImage& image, bool blank);
    void onPreviewClicked();
    // Stores the DPA box's lines into the graduate it was opened for and closes it.
    void closeDpaBox(bool store);
    void onSchoolLineEdited(int tag, const QString& text);
    // The name a save dialog gave, with the suffix the file must have; empty when the user would
    // rather not replace an existing file of that name.
    QString WithSuffix(const QString& path, const QString& suffix);
    void showFontsMenu();
    void chooseFont(int number);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void importGradeSheet(const QString& path);
    void createSharedDataPanel();
    void createPreview();
    void createLayoutCommands();
    void createPrinting();
    void createSettingsCommands();
    void createUpdates();
    // The context of a print job, from the window's state as it stands.
    PrintOutcome runJob(const std::vector<PrintPage>& pages, const QString& pdfPath, bool withProgress);
    void afterLayoutChanged();
    // After a committed move or an undo: the dialog's boxes, the markers, both layers.
    void afterLineEdit();
    void showModified(bool modified);
    bool SaveLayoutFile(bool askName) override;
    bool OpenLayoutFileAsked() override;
    void onSharedDataToggled(bool open);
    void onSharedDataOk();

    Prompts& prompts_;
    GradeSheet sheet_;
    SharedSchoolData shared_;
    QString directorAtOpen_;
    SharedDataPanel* sharedPanel_ = nullptr;
    TClassMode classMode_ = cm9;
    bool shownOnce_ = false;
    int busy_ = 0;
    QList<QPair<QPointer<QObject>, bool>> enabledBeforeBusy_;
    void beginBusy();
    void endBusy();
    QString pendingFile_;
    Layout layout_;
    FieldFonts fonts_;
    PreviewScale scale_;
    std::unique_ptr<MarkerSet> markers_;
    std::unique_ptr<LineEditor> editor_;
    TBlankSettingsF* blankSettings_ = nullptr;
    DrawEffects lastEffects_;
    int dpaState_ = 0;
    QPlainTextEdit* mmDPA_ = nullptr;
    int dpaPupil_ = -1; // the graduate the DPA box was opened for; -1 while it is closed
    QString prevSchoolText_;
    QMenu* fontsMenu_ = nullptr;
    QString fontWarning_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrinterCorrection> correction_;
    std::unique_ptr<PrinterChooser> chooser_;
    PartialPrintPanel* partialPanel_ = nullptr;
    AdaptToPrinterPanel* adaptPanel_ = nullptr;
    UpdateDialogue* updates_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    QString helpText_;
    QHash<QString, QAction*> commands_;
    QSet<QString> wired_;

    Ribbon* ribbon_ = nullptr;
    BannerMenu* mainMenu_ = nullptr;
    QMenu* mainPopupMenu_ = nullptr;
    QMenu* backPopupMenu_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QListWidget* lbPupils_ = nullptr;
    QLabel* lblHelp1_ = nullptr;
    QLabel* lblLayoutWarnings_ = nullptr;
    bool pdfProof_ = false; // "З імітацією бланка", kept for the session
    QLabel* lblHelp2_ = nullptr;
    QScrollArea* sScrollBox_ = nullptr;
    PreviewPanel* panelPreview_ = nullptr;
    QStatusBar* sStatusBar_ = nullptr;
    QList<QLabel*> statusPanels_;
    QCheckBox* toggleSwitch_ = nullptr;
    QCheckBox* cbOldBlank_ = nullptr;
    QCheckBox* cbAutoNext_ = nullptr;
    QCheckBox* cbAutoCheckUpdate_ = nullptr;
    QCheckBox* cbShowAvg9_ = nullptr;
    QCheckBox* cbShowAvg12_ = nullptr;
    QCheckBox* cbShowAvg200_ = nullptr;
    QSlider* zoomTrackBar_ = nullptr;
    QLabel* lblModified_ = nullptr;
    WaitPanel* waitPanel_ = nullptr;
    QAction* mAllowDopBottomRow_ = nullptr;
    QAction* mAllowDopTopRow_ = nullptr;
};
