#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "render/LayoutWarnings.h"

#include <benchmark/benchmark.h>

// The layout warnings of both faces of a class of 40, as `check` and the batch question compute
// them: the 11th-class example's graduates repeated. Texts are measured once per process, so after
// the first run this is the cost of a class whose every text was seen before; the Fresh variant
// gives each run's graduates names never measured, as a new class brings them.
//
// Medians of CPU time here (2 cores, shared): 28.3 ms before the measures were kept (every run
// alike), 2.3 ms after; Fresh 2.4 ms.
// Then, before and after the faces were drawn on one canvas that keeps only what is measured, with
// overlaps held within the height window, each turn's text compared with the last face's before
// hashing, a new text hashed once, plain marks read by their value and layout keys compared without
// decoding (the build before and this one back to back, same loaded machine, two sessions):
//   LayoutWarnings40        1.23, 1.16 ms -> 0.56, 0.55 ms
//   LayoutWarnings40Fresh   1.32, 1.22 ms -> 0.60, 0.56 ms

namespace {

struct ClassOf40 {
    GradeSheet sheet;
    Layout layout;
    FieldFonts fonts;
    SharedSchoolData shared;
    RenderOptions options;

    ClassOf40() {
        QString error;
        const auto grid =
            ReadActiveSheet(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx"), &error);
        if (!grid)
            return;
        const ImportOutcome imported = ImportGradeSheet(*grid, false, cm9);
        sheet = imported.sheet;
        while (sheet.Pupils.size() < 40)
            sheet.Pupils.push_back(sheet.Pupils[sheet.Pupils.size() % imported.sheet.Pupils.size()]);
        shared.FSchoolName_11.FLine1 = QStringLiteral("Житомирському ліцеї № 3");
        shared.FSchoolName_11.FLine2 = QStringLiteral("Житомирської міської ради");
        shared.Director = QStringLiteral("Ганна КОВАЛЬ");
        options.ClassMode = imported.classMode;
        options.ShowAvg12 = options.ShowAvg200 = true;
    }
};

void BM_LayoutWarnings40(benchmark::State& state) {
    ClassOf40 c;
    if (c.sheet.Pupils.empty()) {
        state.SkipWithError("the example sheet does not read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FindClassLayoutWarnings(c.layout, c.sheet, c.shared, c.fonts, c.options));
}

void BM_LayoutWarnings40Fresh(benchmark::State& state) {
    ClassOf40 c;
    if (c.sheet.Pupils.empty()) {
        state.SkipWithError("the example sheet does not read");
        return;
    }
    const GradeSheet base = c.sheet;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        for (size_t i = 0; i < c.sheet.Pupils.size(); ++i)
            c.sheet.Pupils[i].FIO = base.Pupils[i].FIO + QStringLiteral(" %1-%2").arg(run).arg(i);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FindClassLayoutWarnings(c.layout, c.sheet, c.shared, c.fonts, c.options));
    }
}

} // namespace

BENCHMARK(BM_LayoutWarnings40)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LayoutWarnings40Fresh)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
