#include "BenchSheets.h"
#include "print/PrintJob.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>

// A batch into one PDF, as "Друкувати всіх..." with both faces: every spread, then every back side,
// of graduates of the 11th-class example sheet repeated to the size asked. Pages per second, and
// how far the peak resident memory rose above where the batch started.

namespace {

#ifdef __linux__
long StatusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0)
            kb = std::atol(line + std::strlen(key));
    std::fclose(f);
    return kb;
}

// Peak resident memory starts again from the current one, after the heap has handed back what
// the previous run freed, so each run's growth is its own.
void ResetPeak() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
#else
long StatusKb(const char*) {
    return 0;
}
void ResetPeak() {}
#endif

void PrintBatch(benchmark::State& state) {
    const int pages = int(state.range(0));
    const GradeSheet sheet = EleventhClassOf(pages / 2);
    const Layout layout;
    const FieldFonts fonts;
    SharedSchoolData shared;
    shared.FSchoolName_9.FLine1 = QStringLiteral("Житомирського ліцею № 25");
    shared.FSchoolName_11.FLine1 = QStringLiteral("Житомирському ліцеї № 25");
    shared.God = QStringLiteral("23");
    shared.Director = QStringLiteral("Олена КОВАЛЬЧУК");
    PrintContext ctx{layout, sheet, shared, fonts, RenderOptions{}, 0.4f, -0.3f};
    ctx.options.ClassMode = cm11;
    ctx.options.ShowAvg12 = ctx.options.ShowAvg200 = true;
    const std::vector<PrintPage> batch = BatchPages(int(sheet.Pupils.size()), bsSpread, true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));

    double growthMb = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        const PrintOutcome outcome = PrintToPdf(pdf, ctx, batch);
        const long peak = StatusKb("VmHWM:");
        if (!outcome.printed()) {
            state.SkipWithError(outcome.error.toStdString().c_str());
            break;
        }
        growthMb = std::max(growthMb, double(peak - before) / 1024);
        bytes = QFile(pdf).size();
        QFile::remove(pdf);
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(batch.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_growth_MB"] = growthMb;
    state.counters["pdf_kB_per_page"] = double(bytes) / 1024 / double(batch.size());
}

} // namespace

// 15, 300 and 1,500 supplements, both faces each.
BENCHMARK(PrintBatch)
    ->Arg(30)
    ->Arg(600)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
