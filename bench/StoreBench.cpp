#include "session/StoredSettings.h"
#include "store/SettingsStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The whole read and write of the settings store as the window does them at start-up, on OK and
// at shut-down: file, secret box, INI text and every key's conversion into the model objects.

namespace {

StoredSettings Filled() {
    StoredSettings s;
    s.Shared.FSchoolName_9 = {"Житомирської міської ради", "Житомирський ліцей № 3 \"Успіх\"", "", ""};
    s.Shared.FSchoolName_11 = {"Житомирської міської ради", "Житомирському ліцеї № 3", "", ""};
    s.Shared.Director = "Ганна КОВАЛЬ";
    s.Shared.God = "24";
    s.LastFileName = "/home/secretary/Документи/макет.blf";
    s.Correction.SetCorrection(-1.5f, 0.5f);
    return s;
}

struct DataFolderGuard {
    QTemporaryDir dir;
    DataFolderGuard() { qputenv("MARVUTA_DATA_DIR", dir.path().toUtf8()); }
    ~DataFolderGuard() { qunsetenv("MARVUTA_DATA_DIR"); }
};

void BM_WriteStore(benchmark::State& state) {
    DataFolderGuard folder;
    const StoredSettings s = Filled();
    for (auto _ : state) {
        QString error;
        if (!WriteStoredSettings(s, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_WriteStore)->Unit(benchmark::kMillisecond);

void BM_ReadStore(benchmark::State& state) {
    DataFolderGuard folder;
    QString error;
    if (!WriteStoredSettings(Filled(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        StoredSettings s = ReadStoredSettings();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ReadStore)->Unit(benchmark::kMillisecond);

} // namespace
