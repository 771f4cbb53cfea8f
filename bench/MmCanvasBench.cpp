#include "render/FieldFonts.h"
#include "render/PainterCanvas.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

// A thousand texts on a fitted preview image: about what the richest redraw asks for.
static void BM_TextLeftOnPreview(benchmark::State& state) {
    QImage img(735, 518, QImage::Format_ARGB32_Premultiplied);
    const CanvasMapping m = CanvasMapping::ForPreview(PreviewScale::FromPxPerMm(3.5f, 96));
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter painter(&img);
        PainterCanvas canvas(painter, m);
        canvas.setFont(TFontSubjMark());
        for (int i = 0; i < 1000; ++i)
            canvas.TextLeft(5 + i % 150, QStringLiteral("дев'ять"), 10 + (i % 130));
    }
}
BENCHMARK(BM_TextLeftOnPreview)->Unit(benchmark::kMillisecond);
