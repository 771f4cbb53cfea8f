#include "support/ScannedSheet.h"

#include "calibrate/SheetMeasure.h"
#include "render/PainterCanvas.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace ScannedSheet {
namespace {

constexpr int PageDpi = 600;
constexpr double PagePxPerMm = PageDpi / 25.4;
// What the paper and the toner look like to a sensor.
constexpr double PaperLevel = 235;
constexpr double InkLevel = 30;

QPointF TrueCentre(const PrinterMapping& mapping, double nominal) {
    // An antialiased stroke is centred on the device position the mapping rounded to.
    return {mapping.PX(nominal) / PagePxPerMm, mapping.PY(nominal) / PagePxPerMm};
}

} // namespace

Printed Print(double shiftX, double shiftY, bool cross2Only, TestSheetFace face) {
    const QSize size(int(std::ceil(SheetMeasure::PaperWidthMm * PagePxPerMm)),
                     int(std::ceil(SheetMeasure::PaperHeightMm * PagePxPerMm)));
    // Painted gray at once: a colour page of this size would be four times the memory, and the
    // suite's peak memory is what a child process started by a later test inherits in its count.
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(255);
    const PrinterMapping mapping{PageDpi, PageDpi, 0, 0, float(shiftX), float(shiftY)};
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        PainterCanvas canvas(painter, CanvasMapping::ForPrinter(mapping));
        QFont subj(QStringLiteral("Times New Roman"));
        subj.setPointSize(12);
        subj.setBold(true);
        subj.setItalic(true);
        DrawTestSheet(canvas, subj, cross2Only, face);
    }
    Printed printed;
    printed.page = page;
    if (!cross2Only)
        printed.mark1 = TrueCentre(mapping, PrinterCorrection::Mark1);
    printed.mark2 = TrueCentre(mapping, PrinterCorrection::Mark2);
    return printed;
}

Printed Blank() {
    Printed printed = Print(0, 0);
    printed.page.fill(255);
    return printed;
}

void CutMark2(Printed& printed, double fromMm) {
    QPainter painter(&printed.page);
    const QPointF c = printed.mark2 * PagePxPerMm;
    painter.fillRect(
        QRectF(c.x() + fromMm * PagePxPerMm, c.y() - 2 * PagePxPerMm, 15 * PagePxPerMm, 4 * PagePxPerMm),
        Qt::white);
}

Shot Scan(int dpi, double angleDeg, int quarterTurns) {
    // A bed a little larger than A4, the paper laid near its middle.
    const double bedW = 230, bedH = 300;
    Shot shot;
    const double pxPerMm = dpi / 25.4;
    shot.size = QSize(int(bedW * pxPerMm), int(bedH * pxPerMm));
    QTransform place;
    place.translate(bedW / 2 * pxPerMm, bedH / 2 * pxPerMm);
    place.rotate(quarterTurns * 90 + angleDeg);
    place.scale(pxPerMm, pxPerMm);
    place.translate(-SheetMeasure::PaperWidthMm / 2, -SheetMeasure::PaperHeightMm / 2);
    const double w = SheetMeasure::PaperWidthMm, h = SheetMeasure::PaperHeightMm;
    shot.paper = place.map(QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}));
    return shot;
}

Shot Photo(int width, int height, double tiltDeg) {
    Shot shot;
    shot.size = QSize(width, height);
    const double cx = width / 2.0, cy = height / 2.0;
    const double a = 0.36 * width;
    const double b = a * SheetMeasure::PaperHeightMm / SheetMeasure::PaperWidthMm;
    // Seen from below its middle: the far edge shorter, the sheet a little turned.
    const double k = std::tan(tiltDeg * std::numbers::pi / 180) * 0.6;
    QTransform turn;
    turn.translate(cx, cy);
    turn.rotate(4);
    turn.translate(-cx, -cy);
    shot.paper = turn.map(QPolygonF(
        {QPointF(cx - a * (1 - k), cy - b * (1 - k / 2)), QPointF(cx + a * (1 - k), cy - b * (1 - k / 2)),
         QPointF(cx + a * (1 + k), cy + b * (1 + k / 2)), QPointF(cx - a * (1 + k), cy + b * (1 + k / 2))}));
    shot.blurPx = 1.2;
    shot.noise = 4;
    shot.unevenLight = 0.3;
    shot.background = 90;
    shot.jpegQuality = 85;
    return shot;
}

QImage Take(const Printed& printed, const Shot& shot) {
    const double w = SheetMeasure::PaperWidthMm, h = SheetMeasure::PaperHeightMm;
    QPolygonF paper({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
    if (shot.mirrored)
        paper = QPolygonF({QPointF(w, 0), QPointF(0, 0), QPointF(0, h), QPointF(w, h)});
    QTransform toImage;
    QTransform::quadToQuad(paper, shot.paper, toImage);
    const QTransform t = toImage.inverted();
    const QPointF unit = toImage.map(QPointF(w / 2 + 1, h / 2)) - toImage.map(QPointF(w / 2, h / 2));
    const int ss = std::hypot(unit.x(), unit.y()) < PagePxPerMm / 1.5 ? 2 : 1;
    const QImage& page = printed.page;
    const auto sample = [&](double px, double py) {
        px = std::clamp(px, 0.0, page.width() - 1.001);
        py = std::clamp(py, 0.0, page.height() - 1.001);
        const int x0 = int(px), y0 = int(py);
        const double fx = px - x0, fy = py - y0;
        const uchar* r0 = page.constScanLine(y0);
        const uchar* r1 = page.constScanLine(y0 + 1);
        return (r0[x0] * (1 - fx) + r0[x0 + 1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x0 + 1] * fx) * fy;
    };
    const int W = shot.size.width(), H = shot.size.height();
    // One byte a pixel throughout, for the memory's sake (see Print).
    QImage image(shot.size, QImage::Format_Grayscale8);
    for (int v = 0; v < H; ++v) {
        uchar* row = image.scanLine(v);
        for (int u = 0; u < W; ++u) {
            double acc = 0;
            for (int sv = 0; sv < ss; ++sv)
                for (int su = 0; su < ss; ++su) {
                    const double x = u + (su + 0.5) / ss;
                    const double y =
                        v + (sv + 0.5) / ss -
                        (shot.bendPx != 0 ? shot.bendPx * std::sin(std::numbers::pi * x / W) : 0.0);
                    const double d = t.m13() * x + t.m23() * y + t.m33();
                    const double X = (t.m11() * x + t.m21() * y + t.m31()) / d;
                    const double Y = (t.m12() * x + t.m22() * y + t.m32()) / d;
                    if (X >= 0 && Y >= 0 && X < w && Y < h)
                        acc += InkLevel + sample(X * PagePxPerMm - 0.5, Y * PagePxPerMm - 0.5) / 255 *
                                              (PaperLevel - InkLevel);
                    else
                        acc += shot.background;
                }
            const double light = 1 - shot.unevenLight * (0.6 * u / W + 0.4 * v / H);
            row[u] = uchar(std::clamp(int(std::lround(acc / (ss * ss) * light)), 0, 255));
        }
    }
    if (shot.blurPx > 0) {
        const int r = int(std::ceil(3 * shot.blurPx));
        std::vector<float> kernel(2 * r + 1);
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += kernel[i + r] = float(std::exp(-i * i / (2 * shot.blurPx * shot.blurPx)));
        for (float& k : kernel)
            k /= sum;
        // Each line through a copy of itself: rows, then columns.
        const auto blurLine = [&](int n, const std::function<uchar&(int)>& at) {
            std::vector<float> line(n);
            for (int i = 0; i < n; ++i)
                line[i] = at(i);
            for (int i = 0; i < n; ++i) {
                float s = 0;
                for (int k = -r; k <= r; ++k)
                    s += kernel[k + r] * line[std::clamp(i + k, 0, n - 1)];
                at(i) = uchar(std::clamp(int(std::lround(s)), 0, 255));
            }
        };
        for (int v = 0; v < H; ++v) {
            uchar* row = image.scanLine(v);
            blurLine(W, [row](int i) -> uchar& { return row[i]; });
        }
        for (int u = 0; u < W; ++u)
            blurLine(H, [&image, u](int i) -> uchar& { return image.scanLine(i)[u]; });
    }
    if (shot.noise > 0) {
        std::mt19937 random(shot.seed);
        std::normal_distribution<float> noise(0.0f, float(shot.noise));
        for (int v = 0; v < H; ++v) {
            uchar* row = image.scanLine(v);
            for (int u = 0; u < W; ++u)
                row[u] = uchar(std::clamp(int(std::lround(row[u] + noise(random))), 0, 255));
        }
    }
    if (shot.jpegQuality > 0) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", shot.jpegQuality);
        image = QImage::fromData(buffer.data(), "JPG");
    }
    return image;
}

} // namespace ScannedSheet
