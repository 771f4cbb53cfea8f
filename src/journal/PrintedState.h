#pragma once

#include "journal/JournalEntry.h"

#include <QHash>
#include <QString>

#include <vector>

struct TPupil;

// What the journal says about one face of one graduate.
struct FaceMark {
    bool printed = false;   // a print that counts: printed or handed over, and not written off
    int lastPrint = -1;     // the latest print entry of the face, any outcome (index into the entries)
    int countingPrint = -1; // the latest print that counts, the one a spoiled mark writes off
    JournalEntry::Result lastResult = JournalEntry::Result::Printed;
    QString lastReason;
    bool writtenOff = false; // the face's latest print went with a blank written off as spoiled
    // The face's latest print was sent and never settled: whether a blank came out is unknown.
    bool unknown() const {
        return !printed && !writtenOff && lastPrint >= 0 && lastResult == JournalEntry::Result::Pending;
    }

    // The face's last attempt failed and nothing since made it printed.
    bool failed() const {
        return !printed && !writtenOff && lastPrint >= 0 && lastResult != JournalEntry::Result::Printed &&
               lastResult != JournalEntry::Result::Handed && lastResult != JournalEntry::Result::Pending;
    }
};

struct PupilMarks {
    FaceMark spread;
    FaceMark back;
    const FaceMark& face(TBlankSide side) const { return side == bsBack ? back : spread; }
    // The graduate's sheet carries both faces: the supplement is whole and can be issued.
    bool whole() const { return spread.printed && back.printed; }
    // The latest print of either face, any outcome, that no spoiled mark wrote off; -1 for none.
    int latestOnSheet() const;
};

// The journal's entries indexed by graduate, so marking a whole list costs a few hash look-ups per
// graduate. A graduate is matched by series and number when both the entry and the graduate have
// them, else by registration number and name.
class PrintedState {
public:
    explicit PrintedState(const std::vector<JournalEntry>& entries);
    PupilMarks marksFor(const TPupil& pupil) const;

private:
    QHash<QString, PupilMarks> bySeriaNumber_;
    QHash<QString, PupilMarks> byNameNoSeria_; // entries without series and number
    QHash<QString, PupilMarks> byName_;        // every entry
};

// A sheet, not a face, is the unit of account: a spoiled mark writes off the graduate's whole blank,
// every print of either face made on it before the mark, whatever became of it (a jammed or stopped
// face has used up its blank as surely as a printed one). For each entry, the index of the spoiled
// mark that wrote it off, else -1. A mark that finds nothing left to write off (a second mark of an
// older journal, one per face) writes off nothing.
std::vector<int> WriteOffs(const std::vector<JournalEntry>& entries);

// One graduate's identity in a journal: the series and number when both are there, else the
// registration number and the name; blanks and the case of letters do not count.
QString GraduateKey(const JournalEntry& entry);

// Whether an entry is about the graduate, by the rule above.
bool EntryMatches(const JournalEntry& entry, const TPupil& pupil);

struct GradeSheet;
struct PrintPage;
// The print entries left unsettled by a writer that is gone (a crash, a kill, a lost power): what
// became of each blank is for the user to say. A batch still running in another copy of the program
// on this computer is not among them; one on another computer is, once it is older than an hour.
// A print whose blank was written off since is no longer in question.
std::vector<int> OrphanedPrints(const std::vector<JournalEntry>& entries);

// "Друкувати ненадруковані": the face of every graduate, in list order, whose face is not printed.
// A face whose last print is unknown is not sent again: the user must first say what became of it.
std::vector<PrintPage> UnprintedPages(const GradeSheet& sheet, const PrintedState& state, TBlankSide face);
