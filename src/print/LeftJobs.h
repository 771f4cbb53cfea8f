#pragma once

#include <QDateTime>
#include <QString>

// A face's jobs that a crash left in a printer's queue, looked for when the user says its blank did
// not come out: left there, the job could still print later onto whatever sheet lies in the tray.
struct LeftJobs {
    int takenOut = 0; // not being printed, taken out of the queue
    int printing = 0; // being printed now (or the spooler refused to take it out): left alone
};

// The jobs titled `title` on `printer` that the spooler has not ended, created between `from` and
// `to`, taken out of the queue unless being printed. A platform or a spooler that cannot be asked
// gives nothing found.
LeftJobs TakeOutLeftJobs(const QString& printer, const QString& title, const QDateTime& from,
                         const QDateTime& to);
