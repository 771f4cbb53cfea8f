#include "ChildBench.h"

#include "data/Pupil.h"
#include "journal/Journal.h"
#include "journal/PrintedState.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// What a journal adds to opening the window and marking its list: a big school's year of printing
// (3,000 entries: both faces of about 1,000 graduates and some failures and spoiled blanks) read,
// indexed, and a class of 90 marked. The same with no journal file is the floor.

namespace {

JournalEntry Entry(int n) {
    JournalEntry e;
    e.id = NewEntryId();
    e.when = QDateTime::currentDateTimeUtc();
    e.FIO = QStringLiteral("Прізвищенко Ім'я По-батькові %1").arg(n / 3);
    e.RegNum = QString::number(n / 3);
    e.Seria = QStringLiteral("ВК");
    e.Number = QString::number(10000000 + n / 3);
    e.face = n % 2 ? bsBack : bsSpread;
    e.groups = PrintedGroupNames(PrintGroups{}, e.face);
    e.printer = QStringLiteral("Кабінет директора");
    e.layoutFile = QStringLiteral("/home/secretary/Документи/макет 2024.blf");
    e.issueDate = QDate(2024, 6, 28);
    e.result = n % 17 == 0 ? JournalEntry::Result::Failed : JournalEntry::Result::Printed;
    if (e.result == JournalEntry::Result::Failed)
        e.reason = QStringLiteral("Принтер «Кабінет директора» не надрукував додаток: закінчився папір.");
    return e;
}

std::vector<TPupil> Class(int first) {
    std::vector<TPupil> pupils(90);
    for (int i = 0; i < 90; ++i) {
        pupils[size_t(i)].FIO = QStringLiteral("Прізвищенко Ім'я По-батькові %1").arg(first + i);
        pupils[size_t(i)].RegNum = QString::number(first + i);
        pupils[size_t(i)].Seria = QStringLiteral("ВК");
        pupils[size_t(i)].Number = QString::number(10000000 + first + i);
    }
    return pupils;
}

// A journal of `entries` entries at `path`; false (the benchmark skipped) when it cannot be written.
bool WriteJournal(benchmark::State& state, const QString& path, int entries) {
    Journal journal(path);
    std::vector<JournalEntry> all;
    for (int n = 0; n < entries; ++n)
        all.push_back(Entry(n));
    if (QString error; !all.empty() && !journal.append(all, &error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

void OpenAndMark(benchmark::State& state, int entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal-2024.dat"));
    if (!WriteJournal(state, path, entries))
        return;
    const std::vector<TPupil> pupils = Class(500);
    int printed = 0;
    for (auto _ : state) {
        Journal journal(path);
        const PrintedState marks(journal.entries());
        for (const TPupil& p : pupils)
            printed += marks.marksFor(p).spread.printed ? 1 : 0;
    }
    benchmark::DoNotOptimize(printed);
    state.counters["entries"] = entries;
}

void BM_OpenJournalAndMarkAClass(benchmark::State& state) {
    OpenAndMark(state, int(state.range(0)));
}
BENCHMARK(BM_OpenJournalAndMarkAClass)
    ->Arg(0)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// `marvuta journal show --json` of a big school's year as a whole process, next to the same command
// on a year without a journal (the program's start and its settings). Medians of the child's
// processor time, old and new builds back to back, before and after the JSON was streamed with its
// strings escaped in place and the command started without Widgets, the print module and Network:
//   no journal      16.2 ms -> 12.5 ms
//   3,000 entries   77.1 ms -> 38.6 ms   (reading and checking the journal is most of what is left)
// Then with `journal show` started as a core application (no platform, no fonts), the store's key
// hashed once rather than per record, the records opened in place, the times formatted by hand and
// the JSON handed to the output as UTF-8 without a round trip through QString (three runs each):
//   no journal      11.5 ms -> 6.9, 7.2, 6.9 ms
//   3,000 entries   36.2 ms -> 25.2, 24.8, 24.4 ms
void JournalShowJson(benchmark::State& state) {
    const int entries = int(state.range(0));
    QTemporaryDir data;
    if (!WriteJournal(state, data.filePath(QStringLiteral("journal-2024.dat")), entries))
        return;
    RunChildBenchmark(state,
                      {QStringLiteral("journal"), QStringLiteral("show"), QStringLiteral("--json"),
                       QStringLiteral("--year"), QStringLiteral("2024")},
                      1, "ms_cpu", {}, data.path());
}
BENCHMARK(JournalShowJson)->Arg(0)->Arg(3000)->Apply([](auto* b) { ChildRuns(b, 9); });

// One entry appended and synced, as after each printed face.
void BM_AppendEntry(benchmark::State& state) {
    QTemporaryDir dir;
    Journal journal(dir.filePath(QStringLiteral("journal-2024.dat")));
    int n = 0;
    for (auto _ : state)
        if (QString error; !journal.append(Entry(n++), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
}
BENCHMARK(BM_AppendEntry)->Unit(benchmark::kMillisecond);

} // namespace
