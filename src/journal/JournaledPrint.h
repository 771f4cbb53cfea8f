#pragma once

#include "journal/JournalEntry.h"
#include "print/PrintJob.h"

#include <QString>

class Journal;

// What a journal entry says besides the page itself.
struct JournalJobInfo {
    QString printer;    // as the user knows it
    QString layoutFile; // empty for the built-in layout
};

// The entry for one face: the graduate, the face's print groups, the printer, the layout, the issue
// date and what became of it.
JournalEntry PrintEntry(const PrintContext& ctx, const PrintPage& page, const JournalJobInfo& info,
                        const PrintOutcome& outcome);

// The pages onto a printer with every face recorded in the journal. Each face is a spooler job of its
// own, followed to its end before the next is sent: a queue that fails in the middle of a class then
// leaves exactly the faces that came out marked printed, and the rest is not sent at all. The first
// face that does not come out ends the batch; a face printed but not recorded ends it too (the
// outcome is Failed and says so). pagesDrawn counts the faces printed.
PrintOutcome PrintRecorded(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const PrintProgress& progress, Journal& journal, const JournalJobInfo& info);

namespace JournalTexts {
QString NotRecorded(const QString& fio, TBlankSide face, const QString& reason);
// A batch that ended early: how many faces came out of how many.
QString BatchEndedAfter(int printed, int total);
} // namespace JournalTexts
