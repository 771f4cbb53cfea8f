#include "BenchSheets.h"
#include "journal/Journal.h"
#include "journal/JournaledPrint.h"
#include "print/PrintJob.h"
#include "print/SpoolerJob.h"

#include "../tests/support/PrivateCups.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

// A class onto a printer queue of a private spooler (root needed): both faces of N graduates, every
// face recorded in the journal, against the same pages sent as one job in the same run. Each run ends
// when the spooler says its last job is finished. The old path is run too: one job per face, each
// followed to its end with 100 ms polls before the next is drawn.
//
// Two queues: a PDF queue, whose filters and backend run ghostscript for every job as a printer's
// driver runs its own, and a queue with the same paper that takes PDF as it comes into /dev/null,
// where a job costs only the spooler's own handling: what is left there between one job and one a
// face is the program's part.

namespace {

// One spooler for the whole program, its journal in a data folder of its own.
struct Spooler {
    QTemporaryDir data;
    PrivateCups cups{QStringLiteral("MarvutaBench%1").arg(QCoreApplication::applicationPid())};
    QString error;
    bool running = false;
    Spooler() {
        qputenv("MARVUTA_DATA_DIR", data.path().toUtf8());
        QFile stock(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
        const QByteArray ppd = stock.open(QIODevice::ReadOnly) ? stock.readAll() : QByteArray();
        running = !ppd.isEmpty() && cups.start(ppd, &error);
        const QString nullPpd = data.filePath(QStringLiteral("null.ppd"));
        QFile copy(nullPpd);
        running = running && copy.open(QIODevice::WriteOnly) &&
                  copy.write(QByteArray(ppd).replace(
                      "*% cupsFilter:", "*cupsFilter2: \"application/pdf application/pdf 0 -\"\n*% ")) > 0;
        copy.close();
        if (running) {
            QProcess admin;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CUPS_SERVER"), cups.path() + QStringLiteral("/cups.sock"));
            admin.setProcessEnvironment(env);
            admin.start(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), rawQueue(), QStringLiteral("-E"), QStringLiteral("-v"),
                         QStringLiteral("file:/dev/null"), QStringLiteral("-P"), nullPpd});
            running = admin.waitForFinished(30000) && admin.exitCode() == 0;
            if (!running)
                error = QStringLiteral("lpadmin: no queue into /dev/null");
        }
    }
    QString rawQueue() const { return cups.queue() + QStringLiteral("Null"); }
    static Spooler& get() {
        static Spooler spooler;
        return spooler;
    }
};

enum class Way { OneJob, Recorded, OldPerFace };

void PrintQueue(benchmark::State& state, Way way) {
    Spooler& spooler = Spooler::get();
    if (!spooler.running) {
        state.SkipWithError(("no private spooler: " + spooler.error).toStdString().c_str());
        return;
    }
    const GradeSheet sheet = EleventhClassOf(int(state.range(0)));
    const Layout layout;
    const FieldFonts fonts;
    SharedSchoolData shared;
    shared.FSchoolName_11.FLine1 = QStringLiteral("Житомирському ліцеї № 25");
    shared.God = QStringLiteral("23");
    PrintContext ctx{layout, sheet, shared, fonts, RenderOptions{}};
    ctx.options.ClassMode = cm11;
    const std::vector<PrintPage> pages = BatchPages(int(sheet.Pupils.size()), bsSpread, true);
    const QString queue = state.range(1) == 0 ? spooler.cups.queue() : spooler.rawQueue();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    const JournalJobInfo info{queue, QString()};
    for (auto _ : state) {
        QFile::remove(JournalPath(QStringLiteral("2023")));
        Journal journal(JournalPath(QStringLiteral("2023")));
        PrintOutcome outcome;
        switch (way) {
        case Way::OneJob:
            outcome = PrintPages(printer, ctx, pages);
            break;
        case Way::Recorded:
            outcome = PrintRecorded(printer, ctx, pages, {}, journal, info);
            break;
        case Way::OldPerFace:
            for (const PrintPage& page : pages) {
                std::unique_ptr<SpoolerJob> job;
                PrintProgress one;
                one.takeJob = [&](std::unique_ptr<SpoolerJob> j) { job = std::move(j); };
                outcome = PrintPages(printer, ctx, {&page, 1}, one);
                while (job && job->poll().phase == SpoolerStatus::Phase::Waiting)
                    QThread::msleep(100);
                PrintOutcome printed;
                printed.ending = PrintOutcome::Ending::Printed;
                printed.followed = true;
                journal.append(PrintEntry(ctx, page, info, printed), nullptr);
            }
            break;
        }
        if (!outcome.printed()) {
            state.SkipWithError(outcome.error.toStdString().c_str());
            break;
        }
    }
    state.counters["faces"] = double(pages.size());
    state.counters["faces_per_s"] =
        benchmark::Counter(double(pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// A class of 36 on both queues and a school's 1,500 on the raw one, both faces each, in the three
// ways (1,500 through ghostscript take a quarter of an hour a way).
[[maybe_unused]] const bool kRegistered = [] {
    for (const auto& [name, way] : {std::pair{"OneJob", Way::OneJob}, std::pair{"Recorded", Way::Recorded},
                                    std::pair{"OldPerFace", Way::OldPerFace}})
        benchmark::RegisterBenchmark((std::string("PrintQueue/") + name).c_str(), PrintQueue, way)
            ->ArgNames({"graduates", "null"})
            ->Args({36, 0})
            ->Args({36, 1})
            ->Args({1500, 1})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    return true;
}();
