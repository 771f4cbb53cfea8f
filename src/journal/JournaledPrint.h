#pragma once

#include "journal/JournalEntry.h"
#include "print/PrintJob.h"

#include <QDate>
#include <QString>

#include <functional>

class Journal;
struct SharedSchoolData;

// What a journal entry says besides the page itself.
struct JournalJobInfo {
    QString printer;    // as the user knows it
    QString layoutFile; // empty for the built-in layout
};

// The entry for one face: the graduate, the face's print groups, the printer, the layout, the issue
// date and what became of it.
JournalEntry PrintEntry(const PrintContext& ctx, const PrintPage& page, const JournalJobInfo& info,
                        const PrintOutcome& outcome);

// The pages onto a printer with every face recorded in the journal, each face a spooler job of its
// own. Nothing is sent unless the journal takes a write first (Journal::readyToWrite). Each face is
// recorded Pending and synced before it is handed to the spooler, and settled after: printed when
// the spooler finished its job (SpoolerJob.h says what that does and does not prove), failed with
// the spooler's reason, stopped when taken out of the queue before the spooler began it, or handed
// over when it was left in the queue or the spooler could not tell (with why). A crash between the two leaves
// the face "невідомо", never missing.
//
// A face is handed over while the one before it is still being processed (a small window of jobs
// in flight), so the queue does not run empty between blanks; faces still settle in order, each on
// its own job's end. The first face that does not come out ends the batch: nothing more is handed
// over, and what the spooler has not begun is taken out and recorded stopped. A queue that fails at
// face 13 leaves exactly faces 1 to 12 printed. A face whose end cannot be recorded ends the batch
// too (Failed, said). pagesDrawn counts the faces that count as printed, pagesQueued those of them
// only left in the queue.
PrintOutcome PrintRecorded(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const PrintProgress& progress, Journal& journal, const JournalJobInfo& info);

// How a recorded batch puts one face onto the printer: PrintPagesOnPrepared, or in a test a stand-in
// that hands over a job of a scripted spooler.
using FacePrinter = std::function<PrintOutcome(QPrinter&, const PrinterMapping&, const PrintContext&,
                                               std::span<const PrintPage>, const PrintProgress&)>;
PrintOutcome PrintRecorded(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const PrintProgress& progress, Journal& journal, const JournalJobInfo& info,
                           const FacePrinter& printFace);

// The year of the journal a run records into, and what the user is told about it.
struct JournalYearChoice {
    QString year;
    QString notice; // empty when the year is the settings' own
};
// JournalYear, unless the store is lost (RunSettings::storeLost) and gives no year of graduation
// (`God`): then the newest journal in the data folder, the year the school was recording in, or
// with none the graduation of the school year under way (from September the next summer's), so
// the lost store does not start a calendar year's journal beside the school year's.
JournalYearChoice ChooseJournalYear(const SharedSchoolData& shared, bool storeLost,
                                    const QDate& today = QDate::currentDate());

namespace JournalTexts {
// The intent of a face could not be written: the face was not sent.
QString NotRecordedBefore(const QString& fio, TBlankSide face, const QString& reason);
// A face was handed over and its end could not be written.
QString NotSettled(const QString& fio, TBlankSide face, const QString& reason);
// The journal refused before the first blank.
QString NotWritable(const QString& reason);
} // namespace JournalTexts
