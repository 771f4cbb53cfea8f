#include "data/WorkbookReader.h"

#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

// Crafted small files that once cost seconds and hundreds of megabytes, each read or refused;
// and the whole `marvuta check` process on a class's grade sheet, start-up included.

namespace {

void HostileRead(benchmark::State& state, const char* file) {
    const QString path =
        QStringLiteral(MARVUTA_SOURCE_DIR "/tests/fixtures/reader/hostile/") + QString::fromLatin1(file);
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(ReadActiveSheet(path, &error));
    }
}

void CheckProcess(benchmark::State& state) {
    const QString sheet = QStringLiteral(MARVUTA_SOURCE_DIR "/tests/fixtures/bench/gradesheet_36.xlsx");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(MARVUTA_BINARY), {QStringLiteral("check"), sheet});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("marvuta check failed");
            break;
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(HostileRead, empty_shared_strings, "empty_shared_strings.xlsx")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileRead, empty_cells, "empty_cells.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileRead, repeated_rows, "repeated_rows.ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileRead, nested_text, "nested_text.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileRead, escapes, "escapes.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileRead, blanks, "blanks.ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileRead, nested_runs, "nested_runs.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileRead, many_values, "many_values.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK(CheckProcess)->Unit(benchmark::kMillisecond);
