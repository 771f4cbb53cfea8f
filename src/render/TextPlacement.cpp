#include "render/TextPlacement.h"

#include <QString>

namespace TextPlacement {

using RenderMath::Round;

std::optional<QPointF> TextLeft(const CanvasMapping& m, int X, double Y, double W, double H) {
    Q_UNUSED(W);
    switch (m.Target) {
    case rtPreview:
        return QPointF(m.Preview.PxX(X), m.Preview.PxY(Y) - H);
    case rtPrinter:
        return QPointF(m.Printer.PX(X), m.Printer.PY(Y) - H);
    }
    return std::nullopt;
}

std::optional<QPointF> TextCentered(const CanvasMapping& m, int X, double Y, double W, double H) {
    switch (m.Target) {
    case rtPreview:
        return QPointF(Round(X * double(m.Preview.PxPerMmX) - W / 2), m.Preview.PxY(Y) - H);
    case rtPrinter:
        return QPointF(m.Printer.PX(X) - Round(W / 2), m.Printer.PY(Y) - H);
    }
    return std::nullopt;
}

std::optional<QPointF> TextInLine(const CanvasMapping& m, const TLineGeom& g, double W, double H) {
    switch (m.Target) {
    case rtPreview: {
        const double k = m.Preview.PxPerMmX;
        return QPointF(Round(g.Xmm * k + g.Lmm * k / 2 - W / 2), m.Preview.PxY(g.Ymm) - H);
    }
    case rtPrinter: {
        // The half length is a distance: it takes the resolution but not the printable offset.
        const double half = g.Lmm / 2.0 / 25.4 * m.Printer.PrinterDpiX;
        return QPointF(m.Printer.PX(g.Xmm) + Round(half - W / 2), m.Printer.PY(g.Ymm) - H);
    }
    }
    return std::nullopt;
}

std::optional<DeviceBox> EraseBand(const CanvasMapping& m, int X1, int X2, double Y, int lHeight) {
    if (m.Target != rtPreview)
        return std::nullopt;
    const int bottom = m.Preview.PxY(Y);
    return DeviceBox{m.Preview.PxX(X1), bottom - lHeight, m.Preview.PxX(X2), bottom};
}

std::optional<DeviceBox> EraseTextLeft(const CanvasMapping& m, int X, double Y, int WT, int HT) {
    if (m.Target != rtPreview)
        return std::nullopt;
    const int left = m.Preview.PxX(X);
    const int bottom = m.Preview.PxY(Y);
    return DeviceBox{left, bottom - HT, left + WT, bottom};
}

std::optional<DeviceBox> EraseTextCentered(const CanvasMapping& m, int X, double Y, int WT, int HT) {
    if (m.Target != rtPreview)
        return std::nullopt;
    // Unlike the text primitives, the erase halves the width as an integer (toward zero).
    const int left = Round(X * double(m.Preview.PxPerMmX) - WT / 2);
    const int bottom = m.Preview.PxY(Y);
    return DeviceBox{left, bottom - HT, left + WT, bottom};
}

QString EraseText(const QString& text) {
    return text + QStringLiteral("  ");
}

} // namespace TextPlacement
