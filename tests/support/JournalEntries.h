#pragma once

#include "data/Pupil.h"
#include "data/SharedSchoolData.h"
#include "journal/Journal.h"
#include "journal/JournalEntry.h"

// A print of the graduate's face on the printer "Кабінет" at `when`; a failure carries `reason`.
inline JournalEntry PrintOf(const TPupil& p, TBlankSide face, const QDateTime& when,
                            JournalEntry::Result result,
                            const QString& reason = QStringLiteral("закінчився папір")) {
    JournalEntry e;
    e.id = NewEntryId();
    e.when = when;
    e.FIO = p.FIO;
    e.RegNum = p.RegNum;
    e.Seria = p.Seria;
    e.Number = p.Number;
    e.face = face;
    e.printer = QStringLiteral("Кабінет");
    e.issueDate = QDate(2024, 6, 28);
    e.result = result;
    if (result == JournalEntry::Result::Failed)
        e.reason = reason;
    return e;
}

// The journal the window opens: the year of the stored shared data, none stored here.
inline QString ThisYearsJournal() {
    return JournalPath(JournalYear(SharedSchoolData{}));
}
