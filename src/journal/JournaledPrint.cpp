#include "journal/JournaledPrint.h"

#include "journal/Journal.h"

#include <QDateTime>

namespace JournalTexts {

QString NotRecorded(const QString& fio, TBlankSide face, const QString& reason) {
    return QStringLiteral("%1 (%2) надруковано, але до журналу друку не записано: %3\r\rДрук зупинено.")
        .arg(fio, Face(face), reason);
}

QString BatchEndedAfter(int printed, int total) {
    return QStringLiteral("Надруковано сторінок: %1 з %2.").arg(printed).arg(total);
}

} // namespace JournalTexts

JournalEntry PrintEntry(const PrintContext& ctx, const PrintPage& page, const JournalJobInfo& info,
                        const PrintOutcome& outcome) {
    const TPupil& pupil = ctx.sheet.Pupils.at(size_t(page.pupilIndex));
    JournalEntry e;
    e.kind = JournalEntry::Kind::Print;
    e.id = NewEntryId();
    e.when = QDateTime::currentDateTimeUtc();
    e.FIO = pupil.FIO;
    e.RegNum = pupil.RegNum;
    e.Seria = pupil.Seria;
    e.Number = pupil.Number;
    e.face = page.side;
    e.groups = PrintedGroupNames(ctx.options.Groups, page.side);
    e.printer = info.printer;
    e.layoutFile = info.layoutFile;
    e.issueDate = ctx.shared.IssueDate;
    switch (outcome.ending) {
    case PrintOutcome::Ending::Printed:
        e.result = outcome.followed ? JournalEntry::Result::Printed : JournalEntry::Result::Handed;
        break;
    case PrintOutcome::Ending::LeftInQueue:
        e.result = JournalEntry::Result::Handed;
        e.reason = outcome.error;
        break;
    case PrintOutcome::Ending::Stopped:
    case PrintOutcome::Ending::Declined:
        e.result = JournalEntry::Result::Stopped;
        break;
    case PrintOutcome::Ending::Failed:
        e.result = JournalEntry::Result::Failed;
        e.reason = outcome.error;
        break;
    }
    return e;
}

PrintOutcome PrintRecorded(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const PrintProgress& progress, Journal& journal, const JournalJobInfo& info) {
    PrintOutcome total;
    total.ending = PrintOutcome::Ending::Printed;
    total.followed = true;
    if (pages.empty()) {
        total.ending = PrintOutcome::Ending::Failed;
        total.error = PrintTexts::NoPages();
        return total;
    }
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        if (progress.stopRequested && progress.stopRequested()) {
            total.ending = PrintOutcome::Ending::Stopped;
            return total;
        }
        PrintProgress one = progress;
        one.onStart = nullptr;
        one.onFinish = nullptr;
        one.onPage = [&](int, int) {
            if (progress.onPage)
                progress.onPage(i + 1, count);
        };
        const PrintPage& page = pages[size_t(i)];
        const PrintOutcome outcome = PrintPages(printer, ctx, std::span(&page, 1), one);
        // A face that was never begun (no such graduate, a refused printer) is no print to record.
        const bool sent = outcome.pagesDrawn > 0 || outcome.ending != PrintOutcome::Ending::Failed;
        if (sent) {
            QString error;
            const JournalEntry entry = PrintEntry(ctx, page, info, outcome);
            if (!journal.append(entry, &error)) {
                total.ending = PrintOutcome::Ending::Failed;
                total.error = JournalTexts::NotRecorded(entry.FIO, page.side, error);
                if (entry.countsAsPrinted())
                    ++total.pagesDrawn;
                return total;
            }
        }
        if (outcome.ending == PrintOutcome::Ending::Printed) {
            ++total.pagesDrawn;
            total.followed = total.followed && outcome.followed;
            // One face only handed to the system makes the batch's report say so.
            total.handedOver = total.handedOver || outcome.handedOver;
            continue;
        }
        if (outcome.ending == PrintOutcome::Ending::LeftInQueue)
            ++total.pagesDrawn;
        total.ending = outcome.ending;
        total.error = outcome.error;
        return total;
    }
    return total;
}
