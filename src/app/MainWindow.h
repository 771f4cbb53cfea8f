#pragma once

#include "app/Commands.h"
#include "app/MainMenus.h"
#include "gui/LayoutDialog.h"

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>

class BusyGuard;
class HelpColumn;
class LayoutDocument;
class LayoutFiles;
class OptionSwitches;
class PreviewView;
class PrintCommands;
class PrinterChooser;
class Prompts;
class QListWidget;
class QPrinter;
class SessionModel;
class StatusStrip;
class TAboutBox;
class UpdateCommands;
class UpdateDialogue;
class WaitPanel;
struct RunSettings;

// The import's open dialog: every kind of workbook the import reads.
QString ImportFilter();

// What a caller may set before the window is built.
struct MainWindowSetup {
    int autoCheckIntervalMs = 5000; // the automatic update check after the window shows
};

// The main window: shows the session and the layout document and forwards the user's commands
// to them and to the classes that do the work.
class TMainF : public QMainWindow {
    Q_OBJECT

public:
    using Setup = MainWindowSetup;
    explicit TMainF(Prompts& prompts, QWidget* parent = nullptr, Setup setup = {});
    ~TMainF() override;

    SessionModel& Session() const { return *session_; }
    LayoutDocument& Document() const { return *document_; }
    PreviewView& View() const { return *preview_; }
    TBlankSettingsF* BlankSettings() const { return blankSettings_; }

    bool StopRequested = false;
    // Where the template is looked for: the executable's folder unless a test says otherwise.
    QString ProgramFolder;
    // Hands a file or an address to the desktop; tests replace it.
    std::function<bool(const QUrl&)> OpenUrl;
    // The system's default print queue, empty when there is none; tests replace it.
    std::function<QString()> SystemDefaultPrinter;

    void UpdateCaption();
    void ShowHelp(const QStringList& texts);
    QString HelpText() const { return helpText_; }
    void ShowWaitPanel(bool visible, const QString& status);
    // Enables what follows from the session and the layout; nothing while long work runs.
    void UpdateCommandStates();
    // Long work (an import, a batch print, a download) lets events run; meanwhile every command,
    // the list and drops wait, so nothing changes the data under it. Only Stop stays live.
    bool IsBusy() const;

    // Opens a file as if it had been dropped onto the window.
    void OpenDroppedFile(const QString& path);
    // A file named on the command line: opened as if dropped, once the start-up has run.
    void OpenAfterStartup(const QString& path);
    void OpenTemplate();
    void ImportGradeSheetFile(const QString& path);
    QString CurrentTab() const;
    QMenu* MainPopupMenu() const { return menus_.spreadPopup; }

    // Layout files: open by name (the command, a drop, the command line), save, defaults. Unsaved
    // line moves are never dropped without the question closing asks.
    bool OpenLayoutFile(const QString& path);
    bool SaveLayout(bool askName);
    void RestoreDefaultLayout();

    // Printing: the shown face of the selected graduate, every graduate, or into a PDF file.
    void PrintSelected();
    void PrintAll(bool toPdf);
    void PrintSelectedToPdf();
    // Tests put a scripted printer dialog in.
    void SetPrinterChooser(std::unique_ptr<PrinterChooser> chooser);
    QPrinter& Printer();
    // A printer chosen by name, as the printer dialog chooses one: jobs then go there unasked.
    void UsePrinter(const QString& name);

    // The settings store: read in full at start-up, written on OK of the shared data, after an
    // import of settings and at shut-down; a failure is said once per write.
    bool WriteSettingsStore();
    // The session and the layout as a run's settings give them; their notices are said once.
    void ApplyRunSettings(const RunSettings& run);
    void ExportSettings();
    void ImportSettings();

    QAction* command(Command command) const { return commands_[command]; }
    QAction* command(bool PrintGroups::*group) const { return commands_.group(group); }
    QString StatusPanelText(int panel) const;

    // An address in the default browser or mail program; a message in Ukrainian otherwise.
    void OpenInBrowser(const QUrl& url);
    UpdateDialogue& Updates() const;
    TAboutBox* AboutBox() const;

Q_SIGNALS:
    // Emitted after a graduate was selected and the preview redrawn.
    void pupilSelected(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createCentre();
    void createSharedDataPanel();
    void wireSession();
    void wireOptions();
    void showClass();
    void createLayoutCommands();
    void createFonts();
    void createPrinting();
    void createSettingsCommands();
    void createUpdates(const Setup& setup);
    void deferredStartup();
    void showNotices();
    void importGradeSheet(const QString& path);
    // After a change of the whole layout or of one line: markers, dialog, status, preview.
    void afterLayoutChanged(bool pageMayChange);

    Prompts& prompts_;
    SessionModel* session_;
    LayoutDocument* document_;
    LayoutFiles* layoutFiles_ = nullptr;
    Commands commands_;
    MainMenus menus_;
    PreviewView* preview_ = nullptr;
    OptionSwitches* options_ = nullptr;
    QListWidget* lbPupils_ = nullptr;
    HelpColumn* help_ = nullptr;
    StatusStrip* status_ = nullptr;
    WaitPanel* waitPanel_ = nullptr;
    std::unique_ptr<BusyGuard> busy_;
    TBlankSettingsF* blankSettings_ = nullptr;
    QString fontWarning_;
    QString helpText_;
    QString pendingFile_;
    QStringList notices_;
    bool shownOnce_ = false;
    PrintCommands* print_ = nullptr;
    UpdateCommands* updates_ = nullptr;
};
