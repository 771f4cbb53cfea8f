#include "data/GradeSheetImport.h"
#include "data/WorkbookReader.h"
#include "layout/Layout.h"
#include "render/CanvasMapping.h"
#include "render/PainterCanvas.h"
#include "render/SupplementDrawing.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

// A full preview redraw of a filled spread: the grey imitation, then the graduate's data, at the
// start-up fit (about 3.5 px/mm on a laptop) and at the largest zoom.

namespace {

void Redraw(benchmark::State& state, float zoom) {
    QString error;
    const auto grid = ReadActiveSheet(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/9-клас.xlsx"), &error);
    const ImportOutcome outcome = ImportGradeSheet(*grid, false, cm9);
    Layout layout;
    FieldFonts fonts;
    SharedSchoolData shared;
    shared.FSchoolName_9.FLine1 = QStringLiteral("Житомирський ліцей № 3");
    shared.FSchoolName_9.FLine2 = QStringLiteral("Житомирської міської ради");
    shared.God = QStringLiteral("24");
    RenderOptions options;
    options.ShowAvg9 = true;
    const PreviewScale scale = PreviewScale::FromPxPerMm(zoom * 96 / 25.4f, 96);
    const SupplementInput in{layout, outcome.sheet, &outcome.sheet.Pupils[0], true, shared, fonts, options};
    QImage blank(scale.PxX(210), scale.PxY(148), QImage::Format_ARGB32_Premultiplied);
    QImage data(blank.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DrawEffects effects;
        blank.fill(Qt::white);
        {
            QPainter painter(&blank);
            PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale));
            canvas.setCenterXmm(layout.CenterXmm);
            canvas.setPen(QPen(QColor(192, 192, 192)));
            canvas.setTextColor(QColor(192, 192, 192));
            DrawSpreadBlank(canvas, in, effects);
        }
        data.fill(Qt::transparent);
        {
            QPainter painter(&data);
            PainterCanvas canvas(painter, CanvasMapping::ForPreview(scale));
            canvas.setCenterXmm(layout.CenterXmm);
            DrawFaceData(canvas, in, effects);
        }
        benchmark::DoNotOptimize(data.constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(Redraw, fit_92, 0.926f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Redraw, zoom_150, 1.5f)->Unit(benchmark::kMillisecond);
