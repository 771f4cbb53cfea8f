#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "render/LayoutWarnings.h"

#include <benchmark/benchmark.h>

// The layout warnings of both faces of a class of 40, as `check` and the batch question compute
// them: the 11th-class example's graduates repeated.
static void BM_LayoutWarnings40(benchmark::State& state) {
    QString error;
    const auto grid = ReadActiveSheet(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx"), &error);
    if (!grid) {
        state.SkipWithError("the example sheet does not read");
        return;
    }
    const ImportOutcome imported = ImportGradeSheet(*grid, false, cm9);
    GradeSheet sheet = imported.sheet;
    while (sheet.Pupils.size() < 40)
        sheet.Pupils.push_back(sheet.Pupils[sheet.Pupils.size() % imported.sheet.Pupils.size()]);
    const Layout layout;
    const FieldFonts fonts;
    SharedSchoolData shared;
    shared.FSchoolName_11.FLine1 = QStringLiteral("Житомирському ліцеї № 3");
    shared.FSchoolName_11.FLine2 = QStringLiteral("Житомирської міської ради");
    shared.Director = QStringLiteral("Ганна КОВАЛЬ");
    RenderOptions options;
    options.ClassMode = imported.classMode;
    options.ShowAvg12 = options.ShowAvg200 = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindClassLayoutWarnings(layout, sheet, shared, fonts, options));
}
BENCHMARK(BM_LayoutWarnings40)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
