#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"

#include <QLocale>
#include <QString>

#include <benchmark/benchmark.h>

// The whole import of a grade sheet (reading plus the import's rules) next to the bare read of
// the same file, which every import pays before any cell becomes text.
//
// Medians of processor time here, 2,000 graduates, before and after the scanner (floor: unpacking
// and finding the tags): xlsx 134 -> 64 ms (0.067 -> 0.032 ms a graduate; floor 7 ms),
// ods 170 -> 84 ms (0.085 -> 0.042; floor 8 ms), xls 10.2 -> 9.8 ms (0.005; floor 0.2 ms).
// Then with the cells of .xlsx and .ods read in lanes of their own and the attribute count checked
// as the scanner reads (the build before them, d14c09d, and after, in turn, two runs of three):
//   xlsx 34.7, 34.9 ms -> 19.9, 20.6 ms (floor 5.6 ms), ods 55.1, 55.6 ms -> 33.1, 35.3 ms
//   (floor 5.8 ms), xls 9.2, 9.5 ms -> 9.0, 9.1 ms (untouched).
// Then with a cell read before taken again by its bytes and room for a part's cells made once
// (75fe8fd and this build in turn, two runs of five): xlsx 20.6, 20.2 ms -> 13.1, 13.2 ms (floor
// 5.55 ms), ods 36.1, 36.1 ms -> 17.0, 16.7 ms (floor 5.75 ms), xls 8.9 ms (untouched).

namespace {

QString SheetPath(int graduates, const char* format) {
    return QStringLiteral(MARVUTA_SOURCE_DIR "/tests/fixtures/bench/gradesheet_%1.%2")
        .arg(graduates)
        .arg(QString::fromLatin1(format));
}

void Import(benchmark::State& state, int graduates, const char* format) {
    QLocale::setDefault(QLocale(QStringLiteral("uk_UA")));
    const QString path = SheetPath(graduates, format);
    for (auto _ : state) {
        QString error;
        const auto grid = ReadActiveSheet(path, &error);
        if (!grid) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const ImportOutcome outcome = ImportGradeSheet(*grid, false, cm9);
        if (static_cast<int>(outcome.sheet.Pupils.size()) != graduates) {
            state.SkipWithError("wrong graduate count");
            break;
        }
        benchmark::DoNotOptimize(outcome.sheet.Pupils.back().Award);
    }
}

void Floor(benchmark::State& state, int graduates, const char* format) {
    const QString path = SheetPath(graduates, format);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanActiveSheetBare(path));
}

} // namespace

BENCHMARK_CAPTURE(Import, xlsx_36, 36, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, xlsx_36, 36, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, xlsx_2000, 2000, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, xlsx_2000, 2000, "xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, ods_36, 36, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, ods_36, 36, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, ods_2000, 2000, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, ods_2000, 2000, "ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, xls_36, 36, "xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, xls_36, 36, "xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, xls_2000, 2000, "xls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, xls_2000, 2000, "xls")->Unit(benchmark::kMillisecond);
