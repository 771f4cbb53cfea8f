#pragma once

#include "journal/Journal.h"
#include "journal/JournalDocuments.h"
#include "journal/PrintedState.h"
#include "print/LeftJobs.h"
#include "print/PrintJob.h"
#include "session/StoredSettings.h"

#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class Prompts;
class SessionModel;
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

    // Where the act's commission is remembered; without one, only while the controller lives.
    void useSession(SessionModel* session) { session_ = session; }

    // The journal of the school year of `shared` (ChooseJournalYear, with `storeLost`), opened again
    // only when the year changed. Returns what the user must be told about it (kept aside as
    // damaged), once; else an empty text. A face a crash left unsettled is asked about when the
    // journal opens (askAboutOrphans).
    QString useYearOf(const SharedSchoolData& shared, bool storeLost = false);
    QString year() const { return year_; }
    // Which year's journal a lost store left in use, in words; empty when the year is the settings'.
    QString yearNotice() const { return yearNotice_; }
    const std::vector<JournalEntry>& entries() const;
    PupilMarks marksFor(const TPupil& pupil) const;

    // The job that sends the pages to the printer face by face and records each; the pages go through
    // pagesToSend first.
    PrinterJob recordingJob(const QString& layoutFile);

    // Every face whose writer is gone without settling it (OrphanedPrints): the user says what became
    // of each blank, one question a face: printed (settled so), spoiled (settled printed and its sheet
    // written off) or not printed (settled stopped). A closed question leaves it and the rest unknown;
    // false then. Not printed first takes the face's job out of the printer's queue, where a crash may
    // have left it waiting to print later; a face whose job is being printed stays unknown, said.
    bool askAboutOrphans(QWidget* parent);
    // How a face's left jobs are looked for and taken out; TakeOutLeftJobs on its printer by default.
    using LeftJobsLookup = std::function<LeftJobs(const JournalEntry& print)>;
    void setLeftJobsLookup(LeftJobsLookup lookup) { leftJobs_ = std::move(lookup); }

    // Before pages go to a printer: a face the journal has as printed (or unknown: it was asked about
    // when the journal opened) is not sent again without a word. The user skips those, or prints them again
    // and says whether the earlier blanks are written off as spoiled (one mark a sheet, written here) or stay
    // issued. The pages to send, in their order; nullopt when the user cancelled.
    std::optional<std::vector<PrintPage>> pagesToSend(QWidget* parent, const GradeSheet& sheet,
                                                      std::span<const PrintPage> pages);

    // "Друкувати ненадруковані": the face of every graduate whose face is not printed yet, after the
    // question about faces left unknown; one still unknown is not among them.
    std::vector<PrintPage> unprintedPages(const GradeSheet& sheet, TBlankSide face);

    // "Позначити бланк як зіпсований" for the graduate: the sheet of the latest print of either face
    // not yet written off, whatever became of it, after a question that takes an optional note. False
    // when nothing was marked.
    bool markSpoiled(QWidget* parent, const TPupil& pupil);
    // The same for any print entry of the journal: its whole sheet is written off.
    bool markSpoiledEntry(QWidget* parent, int entryIndex);

    // The register (.pdf or .xlsx) and the act of spoiled blanks (.pdf) into a file the user picks. The
    // act asks its number and the commission, offering what was typed last time.
    bool exportRegister(QWidget* parent, const SharedSchoolData& shared);
    bool exportSpoiledAct(QWidget* parent, const SharedSchoolData& shared);

    // A graduate's marks in the list: a small two-part sign (spread left, back right: green printed,
    // red failed, yellow unknown, empty not yet) and the words for its hint.
    static QIcon MarkIcon(const PupilMarks& marks);
    QString markHint(const PupilMarks& marks) const;
    // The sign and the hint on every row of the graduate list, row i being graduate i.
    void markList(QListWidget& list, const GradeSheet& sheet) const;

Q_SIGNALS:
    // The journal gained an entry or another journal was opened: the marks are to be shown again.
    void changed();

private:
    bool record(QWidget* parent, std::span<const JournalEntry> entries);
    // A spoiled mark writing off the sheet of `print`.
    static JournalEntry SpoiledMark(const JournalEntry& print, const QString& note);
    QWidget* dialogParent() const;
    std::optional<ActDetails> askActDetails(QWidget* parent);
    // useYearOf, with its notice said over `parent`.
    void openYear(const SharedSchoolData& shared, QWidget* parent);
    void reindex();

    Prompts& prompts_;
    QString year_;
    QString yearNotice_;
    std::unique_ptr<Journal> journal_;
    std::unique_ptr<PrintedState> state_;
    SessionModel* session_ = nullptr;
    ActCommission commission_; // when there is no session
    LeftJobsLookup leftJobs_;
};

namespace JournalTexts {
QString NothingToSpoil(const QString& fio);
QString SpoilQuestion(const JournalEntry& print);
QString AlreadySpoiled();
QString NoUnprinted(TBlankSide face);
QString OrphanQuestion(const JournalEntry& print);
QStringList OrphanChoices();
QString OrphanStillPrinting(const JournalEntry& print);
QString TakenOutOfQueue();
QString ReprintQuestion(const QStringList& faces);
QStringList ReprintChoices();
QString NothingLeftToPrint();
QString StillPrinting();
QString NotWritten(const QString& reason);
} // namespace JournalTexts
