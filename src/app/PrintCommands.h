#pragma once

#include "print/PrinterChoice.h"

#include <QObject>

#include <functional>
#include <memory>

class BusyGuard;
class JournalController;
class LayoutDocument;
class PreviewView;
class PrintController;
class Commands;
class PrinterChooser;
class Prompts;
class QAction;
class QLabel;
class QListWidget;
class QPrinter;
class QToolButton;
class QWidget;
class SessionModel;
class StatusStrip;
class WaitPanel;
struct PrintContext;
struct PrintOutcome;

// What the print commands work with in the window.
struct PrintCommandsParts {
    Prompts& prompts;
    SessionModel& session;
    LayoutDocument& document;
    PreviewView& preview;
    WaitPanel& waitPanel;
    BusyGuard& busy;
    bool& stopRequested;             // the wait panel's Stop; a job forgets it when it ends
    StatusStrip& status;             // the last job's line
    QLabel& printerLabel;            // the current printer, on the print tab
    QListWidget& pupils;             // the graduates, marked by the journal; the panels open level with it
    QToolButton& partialPrintButton; // marked while some print groups are off
    const Commands& commands;
    // The system's default print queue, empty when there is none.
    std::function<QString()> systemDefaultPrinter;
    // A notice of the journal's year, said once the window shows.
    std::function<void(const QString&)> notice;
};

// The window's print side: the current printer (chosen once, asked for while only guessed), the
// print commands with the wait panel around their jobs, the partial-print and printer adaptation
// panels, and the print journal's commands and marks. The jobs' flows are PrintController's.
class PrintCommands : public QObject {
    Q_OBJECT

public:
    PrintCommands(QWidget& window, PrintCommandsParts parts);
    ~PrintCommands() override;

    // Made on first use: asking the system for its default printer can take a moment.
    QPrinter& printer();
    // A printer chosen by name, as the printer dialog chooses one: jobs then go there unasked.
    void usePrinter(const QString& name);
    void setChooser(std::unique_ptr<PrinterChooser> chooser);
    void showPrinter();

    void printSelected();
    void printSelectedToPdf();
    void printAll(bool toPdf);

    JournalController& journal() const { return *journal_; }
    // The settings store was lost at start: blanks wait for the user's word that the defaults may
    // print, asked again after every start.
    void setStoreLost(bool lost);

private:
    void wireJournal();
    void createTestSheets();
    // The context of a job from the session as it stands; the DPA box closes as a job starts so
    // that the screen shows what is printed.
    PrintContext context();
    // Whether a job may go to the current printer: one the toolkit only guessed is chosen first.
    bool printerReady();
    // The status bar's word on the last job, which replaces the one before.
    void showJobEnd(const PrintOutcome& outcome);

    QWidget& window_;
    PrintCommandsParts parts_;
    std::unique_ptr<QPrinter> printer_;
    PrinterChoice printerChoice_;
    std::unique_ptr<PrinterChooser> chooser_;
    std::unique_ptr<PrintController> print_;
    JournalController* journal_ = nullptr;
    bool storeLost_ = false;
    bool defaultsConfirmed_ = false;
};
