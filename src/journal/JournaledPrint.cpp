#include "journal/JournaledPrint.h"

#include "data/SharedSchoolData.h"
#include "journal/Journal.h"

#include "print/PrinterSetup.h"
#include "print/SpoolerJob.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <memory>

namespace JournalTexts {

QString NotRecordedBefore(const QString& fio, TBlankSide face, const QString& reason) {
    return QStringLiteral(
               "%1 (%2) не надіслано на принтер: до журналу друку не записано: %3\r\rДрук зупинено.")
        .arg(fio, Face(face), reason);
}

QString NotSettled(const QString& fio, TBlankSide face, const QString& reason) {
    return QStringLiteral("%1 (%2) передано на принтер, але що з ним сталося, до журналу друку не записано: "
                          "%3\r\rУ журналі цей бланк лишиться «невідомо». Друк зупинено.")
        .arg(fio, Face(face), reason);
}

QString NotWritable(const QString& reason) {
    return QStringLiteral("%1\r\rЖурнал друку не записується, тож нічого не надруковано: без запису в "
                          "журналі бланк не друкується.")
        .arg(reason);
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
    e.mode = ctx.options.ClassMode;
    switch (outcome.ending) {
    case PrintOutcome::Ending::Printed:
        e.result = outcome.followed ? JournalEntry::Result::Printed : JournalEntry::Result::Handed;
        e.reason = outcome.handedWhy;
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

JournalYearChoice ChooseJournalYear(const SharedSchoolData& shared, bool storeLost, const QDate& today) {
    const QString god = shared.God.trimmed();
    const bool godKnown = god.size() == 2 && god.at(0).isDigit() && god.at(1).isDigit();
    if (!storeLost || godKnown)
        return {JournalYear(shared), QString()};
    int newest = 0;
    const QFileInfo probe(JournalPath(QStringLiteral("0000")));
    for (const QString& name : probe.dir().entryList({QStringLiteral("journal-????.dat")}, QDir::Files)) {
        bool ok = false;
        const int year = name.mid(8, 4).toInt(&ok);
        if (ok)
            newest = std::max(newest, year);
    }
    if (newest > 0)
        return {QString::number(newest),
                QStringLiteral("Рік випуску невідомий (налаштування пошкоджено): записи йдуть до журналу "
                               "друку %1 року випуску, найновішого в теці даних.")
                    .arg(newest)};
    const int year = today.month() >= 9 ? today.year() + 1 : today.year();
    return {QString::number(year),
            QStringLiteral("Рік випуску невідомий (налаштування пошкоджено): записи йдуть до журналу "
                           "друку %1 року випуску, за навчальним роком, що триває.")
                .arg(year)};
}

namespace {

// The faces handed to the spooler and not yet settled, at most kInFlight at once.
//
// Why a window of jobs and not the batch as one job: a job of many faces could only be settled from
// the spooler's count of pages, and that count is of pages its filters passed on, not of sheets out:
// a queue that jams at face 13 would leave faces the printer never took marked printed. One job per
// face keeps each face's end the spooler's own word.
//
// Measured (bench/QueueBench.cpp, a private spooler, on a shared and busy machine): on a PDF queue
// that runs ghostscript for every job, as a printer's driver runs its own, 36 graduates both faces
// took 1.2-1.9 s as one job, 28-31 s as this window and 34-38 s one face at a time with 100 ms polls.
// On a queue that takes the PDF as it comes into /dev/null, so that a job costs only the spooler's
// own handling: 0.08-0.16 s as one job, 2.0-2.8 s as this window (our own work 7 ms a face), 2.5-3.1 s
// with eight in flight, 3.3 s one at a time. So what keeps a face per job from one job's time is the
// spooler's cost per job, which it pays one job of a queue at a time; no window of ours can hide it, and the
// blank's promise of one job a face (its own end, its own failure) is worth it. What the window gives is that
// the next face is already queued when the spooler finishes one, so the queue never runs empty between
// blanks. An office printer that sees its queue empty may cool down and warm up for every blank; that could
// not be tried here. Two in flight are enough to keep the queue fed; more would put faces in the queue that a
// failure then has to take out again (a backend that cancels its failed job, instead of stopping the queue,
// lets the spooler begin the next face before the failure is known).
constexpr size_t kInFlight = 2;

struct InFlight {
    int page;   // into the batch
    QString id; // the Pending entry
    std::unique_ptr<SpoolerJob> job;
};

class RecordedBatch {
public:
    RecordedBatch(const PrintContext& ctx, std::span<const PrintPage> pages, const PrintProgress& progress,
                  Journal& journal, const JournalJobInfo& info, const FacePrinter& printFace)
        : ctx_(ctx), pages_(pages), progress_(progress), journal_(journal), info_(info),
          printFace_(printFace) {
        total_.ending = PrintOutcome::Ending::Printed;
        total_.followed = true;
    }

    PrintOutcome run(QPrinter& printer);

private:
    const TPupil& pupilOf(int page) const {
        return ctx_.sheet.Pupils.at(size_t(pages_[size_t(page)].pupilIndex));
    }
    // The face's end into the journal; false (and the batch ended) when the journal refused it.
    bool settle(int page, const QString& id, JournalEntry::Result result, const QString& reason);
    // A face the spooler finished, or can tell no more of (handed over), into the journal and the
    // count; false when the journal refused it.
    bool settleEnded(const InFlight& face, const SpoolerStatus& status);
    // Waits for the oldest face in flight and settles it; false when the batch is to end.
    bool settleOldest();
    // What becomes of the faces in flight when the batch ends early.
    struct WindDown {
        bool cancelUnbegun; // take out what the spooler has not begun, recorded stopped
        bool follow;        // wait for the rest to end; else they are recorded handed over
        bool leaveFirst;    // the oldest stays in the queue whatever its state (the wait was stopped)
    };
    void windDown(const WindDown& how);
    // settleOldest, and when the batch is to end, the faces still in flight wound down.
    bool advance();
    void end(PrintOutcome::Ending ending, const QString& error) {
        if (ended_)
            return;
        ended_ = true;
        total_.ending = ending;
        total_.error = error;
    }
    void counted(bool queued) {
        ++total_.pagesDrawn;
        if (queued)
            ++total_.pagesQueued;
    }

    const PrintContext& ctx_;
    std::span<const PrintPage> pages_;
    const PrintProgress& progress_;
    Journal& journal_;
    const JournalJobInfo& info_;
    const FacePrinter& printFace_;
    PrintOutcome total_;
    std::deque<InFlight> flight_;
    bool ended_ = false;
    bool unsettled_ = false; // a face's end could not be recorded
};

bool RecordedBatch::settle(int page, const QString& id, JournalEntry::Result result, const QString& reason) {
    QString error;
    if (journal_.settle(id, result, reason, &error))
        return true;
    // The face was handed over and its end is not on record: it stays "невідомо", and nothing more
    // may be sent onto blanks that could not be accounted for. The first such face is the batch's
    // word to the user, over any failure said before.
    if (!unsettled_) {
        unsettled_ = true;
        ended_ = false;
        end(PrintOutcome::Ending::Failed,
            JournalTexts::NotSettled(pupilOf(page).FIO, pages_[size_t(page)].side, error));
    }
    return false;
}

bool RecordedBatch::settleEnded(const InFlight& face, const SpoolerStatus& status) {
    const bool handed = status.phase == SpoolerStatus::Phase::Handed;
    if (!settle(face.page, face.id, handed ? JournalEntry::Result::Handed : JournalEntry::Result::Printed,
                handed ? status.reason : QString()))
        return false;
    counted(false);
    if (handed) {
        total_.followed = false;
        total_.handedOver = true;
        if (total_.handedWhy.isEmpty())
            total_.handedWhy = status.reason;
    }
    return true;
}

bool RecordedBatch::settleOldest() {
    InFlight& face = flight_.front();
    PollPause pause;
    for (;;) {
        const SpoolerStatus status = face.job->poll();
        if (status.phase == SpoolerStatus::Phase::Done || status.phase == SpoolerStatus::Phase::Handed) {
            const bool ok = settleEnded(face, status);
            flight_.pop_front();
            return ok;
        }
        if (status.phase == SpoolerStatus::Phase::Failed) {
            const QString error = SpoolerTexts::Failed(face.job->printerName(), status.reason,
                                                       status.jobEnded || face.job->cancel());
            const int page = face.page;
            const QString id = face.id;
            flight_.pop_front();
            end(PrintOutcome::Ending::Failed, error);
            settle(page, id, JournalEntry::Result::Failed, error);
            return false;
        }
        if (progress_.onWaiting &&
            !progress_.onWaiting(SpoolerTexts::Waiting(face.job->printerName(), status.queueState)))
            return false;
        pause();
    }
}

void RecordedBatch::windDown(const WindDown& how) {
    bool first = true;
    while (!flight_.empty()) {
        InFlight face = std::move(flight_.front());
        flight_.pop_front();
        const bool leave = first && how.leaveFirst;
        first = false;
        const QString printerName = face.job->printerName();
        PollPause pause;
        for (;;) {
            const SpoolerStatus status = face.job->poll();
            if (status.phase == SpoolerStatus::Phase::Done || status.phase == SpoolerStatus::Phase::Handed) {
                settleEnded(face, status);
                break;
            }
            if (!status.begun && (how.cancelUnbegun || status.phase == SpoolerStatus::Phase::Failed) &&
                !leave && face.job->cancel()) {
                // Taken out before the spooler began it: the blank stays in the tray.
                settle(face.page, face.id, JournalEntry::Result::Stopped, QString());
                break;
            }
            if (status.phase == SpoolerStatus::Phase::Failed) {
                settle(
                    face.page, face.id, JournalEntry::Result::Failed,
                    SpoolerTexts::Failed(printerName, status.reason, status.jobEnded || face.job->cancel()));
                break;
            }
            const bool wait = how.follow && !leave &&
                              (!progress_.onWaiting ||
                               progress_.onWaiting(SpoolerTexts::Waiting(printerName, status.queueState)));
            if (!wait) {
                // Begun, or not to be taken out: it may still come out, so it counts as handed over.
                if (settle(face.page, face.id, JournalEntry::Result::Handed,
                           SpoolerTexts::LeftInQueue(printerName)))
                    counted(true);
                break;
            }
            pause();
        }
    }
}

bool RecordedBatch::advance() {
    if (settleOldest())
        return true;
    if (ended_) {
        // A failure: nothing more is handed over, and what the spooler has not begun is taken out.
        windDown({true, true, false});
        return false;
    }
    // The user stopped waiting for the oldest face.
    if (progress_.cancelWhenStopped) {
        end(PrintOutcome::Ending::Stopped, QString());
        windDown({true, false, false});
    } else {
        end(PrintOutcome::Ending::LeftInQueue, SpoolerTexts::LeftInQueue(flight_.front().job->printerName()));
        windDown({true, false, true});
    }
    return false;
}

PrintOutcome RecordedBatch::run(QPrinter& printer) {
    if (const std::optional<PrintOutcome> problem = PagesProblem(ctx_, pages_)) {
        end(PrintOutcome::Ending::Failed, problem->error);
        return total_;
    }
    QString error;
    if (!journal_.readyToWrite(&error)) {
        end(PrintOutcome::Ending::Failed, JournalTexts::NotWritable(error));
        return total_;
    }
    const std::optional<PrinterMapping> mapping =
        SetupPrinterPage(printer, ctx_.layout.PageWidth, ctx_.layout.PageHeight, &error);
    if (!mapping) {
        end(PrintOutcome::Ending::Failed, error);
        return total_;
    }
    const int count = int(pages_.size());
    for (int i = 0; i < count; ++i) {
        if (flight_.size() >= kInFlight && !advance())
            return total_;
        if (progress_.stopRequested && progress_.stopRequested()) {
            end(PrintOutcome::Ending::Stopped, QString());
            // Ctrl+C takes out what has not begun; the window's stop lets the faces already handed
            // over come out, as they would have one at a time.
            windDown({progress_.cancelWhenStopped, !progress_.cancelWhenStopped, false});
            return total_;
        }
        const PrintPage& page = pages_[size_t(i)];
        PrintOutcome pending;
        pending.ending = PrintOutcome::Ending::Printed;
        JournalEntry intent = PrintEntry(ctx_, page, info_, pending);
        intent.result = JournalEntry::Result::Pending;
        intent.writer = WriterTag();
        // The intent is on the disk before the spooler gets the face: a crash after the hand-over
        // leaves the face "невідомо", never missing.
        if (!journal_.append(intent, &error)) {
            end(PrintOutcome::Ending::Failed, JournalTexts::NotRecordedBefore(intent.FIO, page.side, error));
            windDown({true, true, false});
            return total_;
        }

        PrintProgress one = progress_;
        one.onStart = nullptr;
        one.onFinish = nullptr;
        one.onPage = [&](int, int) {
            if (progress_.onPage)
                progress_.onPage(i + 1, count);
        };
        one.title = PrintTexts::FaceTitle(intent.FIO, page.side);
        std::unique_ptr<SpoolerJob> handed;
        if (progress_.followJob)
            one.takeJob = [&](std::unique_ptr<SpoolerJob> job) { handed = std::move(job); };
        const PrintOutcome outcome = printFace_(printer, *mapping, ctx_, std::span(&page, 1), one);
        if (handed) {
            flight_.push_back({i, intent.id, std::move(handed)});
            continue;
        }
        // Not followed (handed over as on Windows), or it never reached the spooler.
        const JournalEntry settled = PrintEntry(ctx_, page, info_, outcome);
        if (!settle(i, intent.id, settled.result, settled.reason)) {
            windDown({true, true, false});
            return total_;
        }
        if (outcome.ending == PrintOutcome::Ending::Printed) {
            counted(false);
            total_.followed = total_.followed && outcome.followed;
            // One face only handed to the system makes the batch's report say so.
            total_.handedOver = total_.handedOver || outcome.handedOver;
            if (total_.handedWhy.isEmpty())
                total_.handedWhy = outcome.handedWhy;
            continue;
        }
        end(outcome.ending, outcome.error);
        windDown({true, true, false});
        return total_;
    }
    while (!flight_.empty())
        if (!advance())
            break;
    return total_;
}

} // namespace

PrintOutcome PrintRecorded(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const PrintProgress& progress, Journal& journal, const JournalJobInfo& info) {
    return PrintRecorded(printer, ctx, pages, progress, journal, info, PrintPagesOnPrepared);
}

PrintOutcome PrintRecorded(QPrinter& printer, const PrintContext& ctx, std::span<const PrintPage> pages,
                           const PrintProgress& progress, Journal& journal, const JournalJobInfo& info,
                           const FacePrinter& printFace) {
    return RecordedBatch(ctx, pages, progress, journal, info, printFace).run(printer);
}
