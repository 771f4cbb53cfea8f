#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include "../tests/support/ChildCost.h"

// A whole process as one iteration, timed by the processor time the child used: the figure a
// loaded machine changes least. The child gets `data` as its data folder (an empty one unless
// given), so no stored layout or setting of the machine takes part. MARVUTA_BENCH_BINARY names
// another build of the program to time instead of this one, such as the one before a change;
// `binary` runs another program altogether. The counters: processor time per `unit` (a graduate,
// an entry) in milliseconds, and the child's peak memory.
inline void RunChildBenchmark(benchmark::State& state, const QStringList& args, int units,
                              const char* counter = "ms_cpu_per_graduate", QByteArray binary = {},
                              const QString& data = {}) {
#ifdef __linux__
    if (binary.isEmpty())
        binary = qgetenv("MARVUTA_BENCH_BINARY");
    if (binary.isEmpty())
        binary = QByteArrayLiteral(MARVUTA_BINARY);
    QTemporaryDir empty;
    const QStringList env{QStringLiteral("MARVUTA_DATA_DIR=") + (data.isEmpty() ? empty.path() : data),
                          QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    double total = 0;
    long peakKb = 0;
    for (auto _ : state) {
        const ChildCost cost = RunInChild(args, env, 600, binary);
        if (cost.exitCode != 0) {
            state.SkipWithError("the command failed");
            break;
        }
        state.SetIterationTime(cost.cpuSeconds);
        total += cost.cpuSeconds;
        peakKb = std::max(peakKb, cost.peakKb);
    }
    state.counters[counter] = total * 1e3 / double(state.iterations()) / units;
    state.counters["peak_MiB"] = double(peakKb) / 1024;
#else
    state.SkipWithError("the child's processor time is read with wait4");
#endif
}

// Processor time of the child (manual time), one run a repetition, only the aggregates shown.
inline void ChildRuns(benchmark::internal::Benchmark* b, int repetitions) {
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
}
