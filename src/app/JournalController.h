#pragma once

#include "journal/Journal.h"
#include "journal/PrintedState.h"
#include "print/PrintJob.h"

#include <QIcon>
#include <QObject>

#include <memory>

class Prompts;
class QAction;
class QListWidget;
class QWidget;

// The print journal as the window uses it: the year's journal, the printed marks of the list, the
// recording of every face sent to a printer, spoiled blanks and the two documents. No widget of its
// own: the window shows what it says and forwards the commands.
class JournalController : public QObject {
    Q_OBJECT
public:
    explicit JournalController(Prompts& prompts, QObject* parent = nullptr);
    ~JournalController() override;

    // The journal of the school year of `shared` (ChooseJournalYear, with `storeLost`), opened again
    // only when the year changed. Returns what the user must be told about it (kept aside as
    // damaged), once; else an empty text.
    QString useYearOf(const SharedSchoolData& shared, bool storeLost = false);
    QString year() const { return year_; }
    // Which year's journal a lost store left in use, in words; empty when the year is the settings'.
    QString yearNotice() const { return yearNotice_; }
    const std::vector<JournalEntry>& entries() const;
    PupilMarks marksFor(const TPupil& pupil) const;

    // The job that sends the pages to the printer face by face and records each.
    PrinterJob recordingJob(const QString& layoutFile);

    // "Друкувати ненадруковані": the face of every graduate whose face is not printed yet.
    std::vector<PrintPage> unprintedPages(const GradeSheet& sheet, TBlankSide face) const;

    // "Позначити бланк як зіпсований" for the graduate: the latest print of either face that still
    // counts, after a question that takes an optional note. False when nothing was marked.
    bool markSpoiled(QWidget* parent, const TPupil& pupil);
    // The same for any print entry of the journal.
    bool markSpoiledEntry(QWidget* parent, int entryIndex);

    // The register (.pdf or .xlsx) and the act of spoiled blanks (.pdf) into a file the user picks.
    bool exportRegister(QWidget* parent, const SharedSchoolData& shared);
    bool exportSpoiledAct(QWidget* parent, const SharedSchoolData& shared);

    // A graduate's marks in the list: a small two-part sign (spread left, back right: green printed,
    // red failed, empty not yet) and the words for its hint.
    static QIcon MarkIcon(const PupilMarks& marks);
    QString markHint(const PupilMarks& marks) const;
    // The sign and the hint on every row of the graduate list, row i being graduate i.
    void markList(QListWidget& list, const GradeSheet& sheet) const;

Q_SIGNALS:
    // The journal gained an entry or another journal was opened: the marks are to be shown again.
    void changed();

private:
    bool record(QWidget* parent, const JournalEntry& entry);
    // useYearOf, with its notice said over `parent`.
    void openYear(const SharedSchoolData& shared, QWidget* parent);
    void reindex();

    Prompts& prompts_;
    QString year_;
    QString yearNotice_;
    std::unique_ptr<Journal> journal_;
    std::unique_ptr<PrintedState> state_;
};

// The journal's commands, named: acPrintUnprinted, acMarkSpoiled, acPrintJournal, acIssuedRegister,
// acSpoiledAct. The window connects them.
QList<QAction*> CreateJournalActions(QObject* parent);

namespace JournalTexts {
QString NothingToSpoil(const QString& fio);
QString SpoilQuestion(const JournalEntry& print);
QString AlreadySpoiled();
QString NoUnprinted(TBlankSide face);
} // namespace JournalTexts
