#include "app/PrintCommand.h"

#include "journal/Journal.h"
#include "journal/JournaledPrint.h"
#include "session/CommandArgs.h"
#include "session/RunSettings.h"

#include <QPrinter>
#include <QTextStream>

std::optional<PrintOutcome> PrintOnQueue(const QueueJob& job, QTextStream& err) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(job.printer);
    // Qt keeps its previous printer when the name is unknown; that one must not print instead.
    if (printer.printerName() != job.printer) {
        ReportError(err, QStringLiteral("Принтер «%1» не знайдено.").arg(job.printer));
        return std::nullopt;
    }
    // Every face sent to a printer goes into the year's journal, as from the window.
    const StoredSettings& stored = job.run.settings;
    const JournalYearChoice year = ChooseJournalYear(stored.Shared, job.run.storeLost);
    if (!year.notice.isEmpty())
        err << "Увага: " << year.notice << "\n";
    Journal journal(JournalPath(year.year));
    if (const QString notice = journal.takeNotice(); !notice.isEmpty())
        err << "Увага: " << TerminalText(notice) << "\n";
    const JournalJobInfo info{job.printer, !job.layoutOverride.isEmpty() ? job.layoutOverride
                                           : job.run.layoutFromFile      ? stored.LastFileName
                                                                         : QString()};
    return RunJob(printer, job.ctx, job.pages, job.confirm, job.progress,
                  [&](QPrinter& p, const PrintContext& c, std::span<const PrintPage> pp,
                      const PrintProgress& pr) { return PrintRecorded(p, c, pp, pr, journal, info); });
}
