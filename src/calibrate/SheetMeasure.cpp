#include "calibrate/SheetMeasure.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace SheetMeasure {
namespace {

namespace G = TestSheetGeometry;

// The gray image with bilinear reads at sub-pixel positions; outside the image a read fails.
class Gray {
public:
    explicit Gray(const QImage& image) : img_(image.convertToFormat(QImage::Format_Grayscale8)) {}

    int width() const { return img_.width(); }
    int height() const { return img_.height(); }
    const uchar* row(int y) const { return img_.constScanLine(y); }

    bool at(double x, double y, double& value) const {
        if (!(x >= 0 && y >= 0 && x <= width() - 1.001 && y <= height() - 1.001))
            return false;
        const int x0 = int(x);
        const int y0 = int(y);
        const double fx = x - x0;
        const double fy = y - y0;
        const uchar* r0 = row(y0);
        const uchar* r1 = row(y0 + 1);
        value = (r0[x0] * (1 - fx) + r0[x0 + 1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x0 + 1] * fx) * fy;
        return true;
    }

private:
    QImage img_;
};

// Paper millimetres to image pixels.
struct Homography {
    double h[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    QPointF map(double X, double Y) const {
        const double w = h[6] * X + h[7] * Y + h[8];
        return {(h[0] * X + h[1] * Y + h[2]) / w, (h[3] * X + h[4] * Y + h[5]) / w};
    }

    // From four point pairs; false when they are degenerate.
    static std::optional<Homography> FromPoints(const std::array<QPointF, 4>& from,
                                                const std::array<QPointF, 4>& to) {
        double a[8][9] = {};
        for (int i = 0; i < 4; ++i) {
            const double X = from[i].x(), Y = from[i].y(), u = to[i].x(), v = to[i].y();
            const double r0[9] = {X, Y, 1, 0, 0, 0, -u * X, -u * Y, u};
            const double r1[9] = {0, 0, 0, X, Y, 1, -v * X, -v * Y, v};
            std::copy(r0, r0 + 9, a[2 * i]);
            std::copy(r1, r1 + 9, a[2 * i + 1]);
        }
        for (int c = 0; c < 8; ++c) {
            int pivot = c;
            for (int r = c + 1; r < 8; ++r)
                if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                    pivot = r;
            if (std::abs(a[pivot][c]) < 1e-12)
                return std::nullopt;
            std::swap(a[c], a[pivot]);
            for (int r = 0; r < 8; ++r) {
                if (r == c)
                    continue;
                const double f = a[r][c] / a[c][c];
                for (int k = c; k < 9; ++k)
                    a[r][k] -= f * a[c][k];
            }
        }
        Homography H;
        for (int i = 0; i < 8; ++i)
            H.h[i] = a[i][8] / a[i][i];
        H.h[8] = 1;
        return H;
    }
};

QString NoEdges() {
    // Most often the sheet lies against the glass's edge, or the white lid hides the paper's edge.
    return QStringLiteral(
        "Краї аркуша не знайдено: скануйте з відкритою кришкою або підкладіть темний аркуш. "
        "Покладіть аркуш не впритул до країв скла, щоб було видно всі чотири його краї");
}

QString CrookedEdges() {
    return QStringLiteral(
        "Краї аркуша не прямі: аркуш зігнутий або знімок викривлений. Покладіть аркуш рівно "
        "на скло сканера або сфотографуйте його здалеку на рівній поверхні");
}

QString NoSheet() {
    return QStringLiteral("На аркуші не знайдено тестової розмітки: надрукуйте її кнопкою «Роздрукувати "
                          "тестову розмітку» цієї версії програми і скануйте надрукований бік");
}

QString NotA5() {
    return QStringLiteral("Аркуш на зображенні не формату A5: тестову розмітку треба друкувати на аркуші A5 "
                          "і сканувати весь аркуш");
}

QString MarkCut(int mark) {
    return QStringLiteral("Мітку %1 видно не повністю: перевірте, чи надрукувалася вона вся, і скануйте "
                          "весь аркуш, без тіней і складок на мітках")
        .arg(mark);
}

QString NoMark(int mark) {
    return QStringLiteral("Мітку %1 не знайдено: скануйте аркуш з тестовою розміткою чіткіше (не менше 150 "
                          "точок на дюйм, без розмиття)")
        .arg(mark);
}

QString FaceUnclear() {
    return QStringLiteral(
        "Не вдалося визначити, розворот чи задня частина на аркуші: скануйте аркуш чіткіше");
}

// Otsu's threshold of a histogram.
int Otsu(const std::array<double, 256>& hist) {
    double total = 0, sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += hist[i];
        sum += i * hist[i];
    }
    double wB = 0, sumB = 0, best = -1;
    int threshold = 128;
    for (int t = 0; t < 256; ++t) {
        wB += hist[t];
        if (wB == 0)
            continue;
        const double wF = total - wB;
        if (wF == 0)
            break;
        sumB += t * hist[t];
        const double mB = sumB / wB;
        const double mF = (sum - sumB) / wF;
        const double between = wB * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

struct Coarse {
    int factor = 1;
    int w = 0, h = 0;
    std::vector<float> v;
};

Coarse Shrink(const Gray& gray) {
    Coarse c;
    c.factor = std::max(1, int(std::ceil(std::max(gray.width(), gray.height()) / 500.0)));
    c.w = gray.width() / c.factor;
    c.h = gray.height() / c.factor;
    c.v.assign(size_t(c.w) * c.h, 0.0f);
    std::vector<double> acc(c.w);
    for (int cy = 0; cy < c.h; ++cy) {
        std::fill(acc.begin(), acc.end(), 0.0);
        for (int y = cy * c.factor; y < (cy + 1) * c.factor; ++y) {
            const uchar* r = gray.row(y);
            for (int cx = 0; cx < c.w; ++cx) {
                int s = 0;
                for (int x = cx * c.factor; x < (cx + 1) * c.factor; ++x)
                    s += r[x];
                acc[cx] += s;
            }
        }
        for (int cx = 0; cx < c.w; ++cx)
            c.v[size_t(cy) * c.w + cx] = float(acc[cx] / (c.factor * c.factor));
    }
    return c;
}

// The paper's corners in the image, roughly: the largest bright region clear of the image's border.
std::optional<std::array<QPointF, 4>> RoughCorners(const Coarse& c) {
    if (c.w < 40 || c.h < 40)
        return std::nullopt;
    std::array<double, 256> hist{};
    for (float v : c.v)
        hist[std::clamp(int(v), 0, 255)] += 1;
    const int t = Otsu(hist);
    double lo = 0, nlo = 0, hi = 0, nhi = 0;
    for (int i = 0; i < 256; ++i) {
        (i <= t ? lo : hi) += i * hist[i];
        (i <= t ? nlo : nhi) += hist[i];
    }
    if (nlo == 0 || nhi == 0 || hi / nhi - lo / nlo < 30)
        return std::nullopt;
    const float threshold = static_cast<float>(t); // a grey level, exact in a float
    std::vector<int> label(c.v.size(), 0);
    int bestLabel = 0;
    size_t bestSize = 0;
    bool bestTouches = false;
    int next = 0;
    std::vector<int> stack;
    for (size_t start = 0; start < c.v.size(); ++start) {
        if (label[start] || c.v[start] <= threshold)
            continue;
        ++next;
        size_t size = 0;
        int touching = 0;
        stack.assign(1, int(start));
        label[start] = next;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++size;
            const int x = i % c.w, y = i / c.w;
            if (x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1)
                ++touching;
            const int nb[4] = {x > 0 ? i - 1 : -1, x < c.w - 1 ? i + 1 : -1, y > 0 ? i - c.w : -1,
                               y < c.h - 1 ? i + c.w : -1};
            for (int n : nb)
                if (n >= 0 && !label[n] && c.v[n] > threshold) {
                    label[n] = next;
                    stack.push_back(n);
                }
        }
        if (size > bestSize) {
            bestSize = size;
            bestLabel = next;
            bestTouches = touching > (c.w + c.h) / 100;
        }
    }
    if (bestSize < c.v.size() / 10 || bestTouches)
        return std::nullopt;
    double best[4] = {1e18, -1e18, -1e18, 1e18}; // min x+y, max x-y, max x+y, min x-y
    std::array<QPointF, 4> corners;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (label[size_t(y) * c.w + x] != bestLabel)
                continue;
            const QPointF p((x + 0.5) * c.factor, (y + 0.5) * c.factor);
            if (x + y < best[0]) {
                best[0] = x + y;
                corners[0] = p;
            }
            if (x - y > best[1]) {
                best[1] = x - y;
                corners[1] = p;
            }
            if (x + y > best[2]) {
                best[2] = x + y;
                corners[2] = p;
            }
            if (x - y < best[3]) {
                best[3] = x - y;
                corners[3] = p;
            }
        }
    return corners;
}

struct Line {
    // Points p with n·p = d, n of unit length.
    QPointF n;
    double d = 0;
};

std::optional<QPointF> Intersect(const Line& a, const Line& b) {
    const double det = a.n.x() * b.n.y() - a.n.y() * b.n.x();
    if (std::abs(det) < 1e-9)
        return std::nullopt;
    return QPointF((a.d * b.n.y() - b.d * a.n.y()) / det, (a.n.x() * b.d - b.n.x() * a.d) / det);
}

Line FitLine(const std::vector<QPointF>& pts, const std::vector<char>& use) {
    double n = 0, mx = 0, my = 0;
    for (size_t i = 0; i < pts.size(); ++i)
        if (use[i]) {
            mx += pts[i].x();
            my += pts[i].y();
            ++n;
        }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0, syy = 0;
    for (size_t i = 0; i < pts.size(); ++i)
        if (use[i]) {
            const double dx = pts[i].x() - mx, dy = pts[i].y() - my;
            sxx += dx * dx;
            sxy += dx * dy;
            syy += dy * dy;
        }
    // The normal is the eigenvector of the smaller eigenvalue.
    const double theta = 0.5 * std::atan2(2 * sxy, sxx - syy);
    const QPointF normal(-std::sin(theta), std::cos(theta));
    return {normal, normal.x() * mx + normal.y() * my};
}

struct EdgeFit {
    Line line;
    double paperLevel = 0;
    bool straight = true;
    bool found = false;
};

// One side of the paper from `a` to `b` (clockwise in the image, so the outside is on the left of
// the direction of travel): the crossing of the half level between paper and background across
// the edge at many places along it, a line through them with outliers dropped, and how far the
// edge bends away from that line.
EdgeFit FitEdge(const Gray& gray, QPointF a, QPointF b, double reach, double pxPerMm) {
    EdgeFit fit;
    const QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    if (length < 20)
        return fit;
    const QPointF dir = along / length;
    const QPointF out(dir.y(), -dir.x());
    const int samples = std::clamp(int(length / 3), 20, 600);
    const double step = 0.5;
    const int half = int(reach / step);
    std::vector<double> profile(2 * half + 1);
    std::vector<QPointF> points;
    std::vector<double> ts;
    std::vector<double> levels;
    for (int k = 0; k < samples; ++k) {
        const double t = 0.08 + 0.84 * (k + 0.5) / samples;
        const QPointF p = a + along * t;
        bool inside = true;
        for (int j = -half; j <= half && inside; ++j) {
            double s = 0;
            for (int m = -1; m <= 1 && inside; ++m) {
                double v = 0;
                const QPointF q = p + out * (j * step) + dir * double(m);
                inside = gray.at(q.x(), q.y(), v);
                s += v;
            }
            profile[j + half] = s / 3;
        }
        if (!inside)
            continue;
        const int guard = std::max(2, int(1.5 / step));
        double paper = 0, back = 0;
        for (int j = 0; j < guard; ++j) {
            paper += profile[j];
            back += profile[2 * half - j];
        }
        paper /= guard;
        back /= guard;
        if (paper - back < 20)
            continue;
        const double mid = (paper + back) / 2;
        // The steepest fall, then the half level's crossing next to it.
        int steepest = 1;
        double fall = -1e9;
        for (int j = 1; j + 1 < int(profile.size()); ++j)
            if (profile[j - 1] - profile[j + 1] > fall) {
                fall = profile[j - 1] - profile[j + 1];
                steepest = j;
            }
        int j = steepest;
        while (j > 0 && profile[j] < mid)
            --j;
        while (j + 1 < int(profile.size()) && profile[j + 1] >= mid)
            ++j;
        if (j + 1 >= int(profile.size()) || profile[j] < mid)
            continue;
        const double frac = (profile[j] - mid) / (profile[j] - profile[j + 1]);
        const double s = (j + frac - half) * step;
        points.push_back(p + out * s);
        ts.push_back(t);
        levels.push_back(paper);
    }
    if (points.size() < size_t(samples) / 2)
        return fit;
    std::vector<char> use(points.size(), 1);
    Line line = FitLine(points, use);
    for (int round = 0; round < 3; ++round) {
        std::vector<double> r;
        for (const QPointF& p : points)
            r.push_back(std::abs(line.n.x() * p.x() + line.n.y() * p.y() - line.d));
        std::vector<double> sorted = r;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double limit = std::max(3 * 1.4826 * sorted[sorted.size() / 2], 0.5);
        for (size_t i = 0; i < points.size(); ++i)
            use[i] = r[i] <= limit;
        line = FitLine(points, use);
    }
    const auto kept = std::count(use.begin(), use.end(), 1);
    if (kept < samples / 2)
        return fit;
    // A bent edge: the residuals, averaged over a stretch, stray from the line.
    const int window = std::max(5, int(points.size() / 12));
    double worst = 0;
    for (size_t i = 0; i + window <= points.size(); i += std::max(1, window / 2)) {
        double s = 0;
        int n = 0;
        for (size_t k = i; k < i + window; ++k)
            if (use[k]) {
                s += line.n.x() * points[k].x() + line.n.y() * points[k].y() - line.d;
                ++n;
            }
        if (n > window / 2)
            worst = std::max(worst, std::abs(s / n));
    }
    fit.straight = worst <= 0.25 * pxPerMm;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    fit.paperLevel = levels[levels.size() / 2];
    fit.line = line;
    fit.found = true;
    return fit;
}

// A patch of the paper resampled square to the millimetre grid: darkness against the paper.
struct Patch {
    double originX = 0, originY = 0; // mm of sample (0, 0)
    double perMm = 10;               // samples per mm
    int size = 0;
    std::vector<float> dark;

    float at(int x, int y) const { return dark[size_t(y) * size + x]; }
    double mmX(double x) const { return originX + x / perMm; }
    double mmY(double y) const { return originY + y / perMm; }
};

std::optional<Patch> Resample(const Gray& gray, const Homography& H, double cx, double cy, double halfMm,
                              double perMm) {
    Patch p;
    p.perMm = perMm;
    p.originX = cx - halfMm;
    p.originY = cy - halfMm;
    p.size = int(2 * halfMm * perMm) + 1;
    p.dark.resize(size_t(p.size) * p.size);
    std::vector<float> values(p.dark.size());
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) {
            const QPointF q = H.map(p.mmX(x), p.mmY(y));
            double v = 0;
            if (!gray.at(q.x(), q.y(), v))
                return std::nullopt;
            values[size_t(y) * p.size + x] = float(v);
        }
    std::vector<float> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const float paper = sorted[sorted.size() / 2];
    // The paper's noise would pull every centroid towards the middle of its window: only what is
    // darker than the noise counts.
    for (float& v : sorted)
        v = std::abs(v - paper);
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const float floor = 2.5f * 1.4826f * sorted[sorted.size() / 2];
    for (size_t i = 0; i < values.size(); ++i)
        p.dark[i] = std::max(0.0f, paper - floor - values[i]);
    return p;
}

// Share of the rectangle's millimetre grid (0.5 mm) darker than half the paper.
double DarkShare(const Gray& gray, const Homography& H, double paper, double x1, double y1, double x2,
                 double y2) {
    int dark = 0, all = 0;
    for (double y = y1; y <= y2; y += 0.5)
        for (double x = x1; x <= x2; x += 0.5) {
            const QPointF q = H.map(x, y);
            double v = 0;
            if (!gray.at(q.x(), q.y(), v))
                continue;
            ++all;
            dark += v < paper * 0.55;
        }
    return all ? double(dark) / all : 0.0;
}

struct Arm {
    // The arm's line as across = slope · along + offset, patch samples.
    double slope = 0, offset = 0;
    bool complete = false;
    // The share of the samples along the arm's two halves where it shows.
    double shown = 0;
};

// One arm pair of a cross (both halves of a straight line through it): centroids across the arm
// at every sample along it, clear of the other arm, then a weighted line through them. `alongX`:
// the arm runs along the patch's x (the horizontal arm).
Arm FitArm(const Patch& p, bool alongX, double at, double otherAt, double expectedPerSample) {
    Arm arm;
    const int reach = int(std::round(0.8 * p.perMm));
    const int clear = int(std::round(1.5 * p.perMm));
    const int far = int(std::round((G::ArmMm - 1.0) * p.perMm));
    const int centre = int(std::round(otherAt));
    const int across0 = int(std::round(at));
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    int halves[2] = {0, 0}, found[2] = {0, 0};
    for (int a = centre - far; a <= centre + far; ++a) {
        if (std::abs(a - centre) < clear)
            continue;
        const int half = a > centre;
        ++halves[half];
        if (a < 0 || a >= p.size)
            continue;
        double w = 0, m = 0;
        for (int c = across0 - reach; c <= across0 + reach; ++c) {
            if (c < 0 || c >= p.size)
                continue;
            const double d = alongX ? p.at(a, c) : p.at(c, a);
            w += d;
            m += d * c;
        }
        if (w < 0.3 * expectedPerSample)
            continue;
        ++found[half];
        const double y = m / w;
        sw += w;
        sx += w * a;
        sy += w * y;
        sxx += w * a * a;
        sxy += w * a * y;
    }
    arm.complete = found[0] >= 0.85 * halves[0] && found[1] >= 0.85 * halves[1];
    arm.shown = double(found[0] + found[1]) / std::max(1, halves[0] + halves[1]);
    const double det = sw * sxx - sx * sx;
    if (!arm.complete || std::abs(det) < 1e-9)
        return arm;
    arm.slope = (sw * sxy - sx * sy) / det;
    arm.offset = (sy - arm.slope * sx) / sw;
    return arm;
}

enum class CrossState { Absent, Found, Cut };

struct Cross {
    CrossState state = CrossState::Absent;
    QPointF mm;
};

Cross FindCross(const Gray& gray, const Homography& H, double nominal, double pxPerMm) {
    // The centre lies within MaxShiftMm of its place; the patch holds the whole cross wherever
    // it is, the search for its arms keeps to the core, clear of the texts beside.
    constexpr double MaxShiftMm = 7.0;
    const double halfMm = G::ArmMm + MaxShiftMm;
    const double perMm = std::clamp(pxPerMm, 4.0, 12.0);
    Cross cross;
    const auto patch = Resample(gray, H, nominal, nominal, halfMm, perMm);
    if (!patch)
        return cross;
    const Patch& p = *patch;
    const int core0 = int(std::round((halfMm - MaxShiftMm - 1) * perMm));
    const int core1 = p.size - 1 - core0;
    std::vector<double> rows(p.size, 0.0), cols(p.size, 0.0);
    for (int y = core0; y <= core1; ++y)
        for (int x = core0; x <= core1; ++x) {
            rows[y] += p.at(x, y);
            cols[x] += p.at(x, y);
        }
    const auto band = [&](const std::vector<double>& sums, int i) {
        double s = 0;
        const int r = std::max(1, int(std::round(0.4 * perMm)));
        for (int k = std::max(0, i - r); k <= std::min(p.size - 1, i + r); ++k)
            s += sums[k];
        return s;
    };
    int row = 0, col = 0;
    double rowBand = 0, colBand = 0;
    for (int i = core0; i <= core1; ++i) {
        if (const double b = band(rows, i); b > rowBand) {
            rowBand = b;
            row = i;
        }
        if (const double b = band(cols, i); b > colBand) {
            colBand = b;
            col = i;
        }
    }
    // Within the core an arm shows at least this much of a 0.2 mm line at least half as dark as
    // the paper is light.
    const double contrast = 0.5 * 200;
    const double leastInCore = G::ArmMm + 1;
    const double armInk = leastInCore * 0.2 * perMm * perMm * contrast;
    if (rowBand < 0.3 * armInk && colBand < 0.3 * armInk)
        return cross;
    cross.state = CrossState::Cut;
    const double perSample = 0.2 * perMm * contrast;
    const Arm horizontal = FitArm(p, true, row, col, perSample);
    const Arm vertical = FitArm(p, false, col, row, perSample);
    if (!horizontal.complete || !vertical.complete) {
        // Ink that is no cross (a text a large shift brought near) leaves most of the arms'
        // places empty; a cross cut off shows most of them.
        if ((horizontal.shown + vertical.shown) / 2 < 0.5)
            cross.state = CrossState::Absent;
        return cross;
    }
    // y = a·x + b and x = c·y + e.
    const double a = horizontal.slope, b = horizontal.offset, c = vertical.slope, e = vertical.offset;
    if (std::abs(1 - a * c) < 1e-6)
        return cross;
    const double x = (c * b + e) / (1 - a * c);
    const double y = a * x + b;
    cross.state = CrossState::Found;
    cross.mm = QPointF(p.mmX(x), p.mmY(y));
    return cross;
}

} // namespace

Result Measure(const QImage& image) {
    Result result;
    if (image.isNull()) {
        result.refusal = NoEdges();
        return result;
    }
    const Gray gray(image);
    const Coarse coarse = Shrink(gray);
    const auto rough = RoughCorners(coarse);
    if (!rough) {
        result.refusal = NoEdges();
        return result;
    }
    const std::array<QPointF, 4>& q = *rough;
    const auto side = [&](int i) {
        const QPointF d = q[(i + 1) % 4] - q[i];
        return std::hypot(d.x(), d.y());
    };
    const double longPair =
        side(0) + side(2) > side(1) + side(3) ? (side(0) + side(2)) / 2 : (side(1) + side(3)) / 2;
    const double pxPerMm = longPair / PaperWidthMm;
    const double reach = 2.5 * coarse.factor + 3;
    std::array<Line, 4> lines;
    double paperLevel = 0;
    for (int i = 0; i < 4; ++i) {
        const EdgeFit fit = FitEdge(gray, q[i], q[(i + 1) % 4], reach, pxPerMm);
        if (!fit.found) {
            result.refusal = NoEdges();
            return result;
        }
        if (!fit.straight) {
            result.refusal = CrookedEdges();
            return result;
        }
        lines[i] = fit.line;
        paperLevel += fit.paperLevel / 4;
    }
    std::array<QPointF, 4> corners;
    for (int i = 0; i < 4; ++i) {
        const auto c = Intersect(lines[(i + 3) % 4], lines[i]);
        if (!c) {
            result.refusal = NoEdges();
            return result;
        }
        corners[i] = *c;
    }
    const auto len = [&](int i) {
        const QPointF d = corners[(i + 1) % 4] - corners[i];
        return std::hypot(d.x(), d.y());
    };
    // Which image corner is the sheet's top left, and whether the image is mirrored: the long
    // sides are the paper's top and bottom, the orientation square says the rest.
    const bool longFirst = len(0) + len(2) > len(1) + len(3);
    const double ratio =
        longFirst ? (len(0) + len(2)) / (len(1) + len(3)) : (len(1) + len(3)) / (len(0) + len(2));
    if (std::abs(ratio / (PaperWidthMm / PaperHeightMm) - 1) > 0.12) {
        result.refusal = NotA5();
        return result;
    }
    const std::array<QPointF, 4> paper = {QPointF(0, 0), QPointF(PaperWidthMm, 0),
                                          QPointF(PaperWidthMm, PaperHeightMm), QPointF(0, PaperHeightMm)};
    struct Candidate {
        Homography H;
        std::array<QPointF, 4> corners;
        double share = 0;
    };
    std::vector<Candidate> candidates;
    for (int start = 0; start < 4; ++start)
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            std::array<QPointF, 4> to;
            for (int i = 0; i < 4; ++i)
                to[i] = corners[((mirrored ? start - i : start + i) % 4 + 4) % 4];
            const QPointF top = to[1] - to[0];
            const QPointF left = to[3] - to[0];
            if (std::hypot(top.x(), top.y()) < std::hypot(left.x(), left.y()))
                continue;
            const auto H = Homography::FromPoints(paper, to);
            if (!H)
                continue;
            const double window = G::CornerLeft - 6.0;
            const double share =
                DarkShare(gray, *H, paperLevel, window, window, G::CornerRight + 6.0, G::CornerBottom + 6.0);
            candidates.push_back({*H, to, share});
        }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.share > b.share; });
    if (candidates.size() < 2 || candidates[0].share < 0.08 || candidates[1].share > 0.03) {
        result.refusal = NoSheet();
        return result;
    }
    const Homography& H = candidates[0].H;
    const Cross mark2 = FindCross(gray, H, PrinterCorrection::Mark2, pxPerMm);
    if (mark2.state != CrossState::Found) {
        result.refusal = mark2.state == CrossState::Cut ? MarkCut(2) : NoMark(2);
        return result;
    }
    const Cross mark1 = FindCross(gray, H, PrinterCorrection::Mark1, pxPerMm);
    if (mark1.state == CrossState::Cut) {
        result.refusal = MarkCut(1);
        return result;
    }
    // The face: the back's bar under the square, where the crosses' shift puts it.
    const QPointF shift = mark2.mm - QPointF(PrinterCorrection::Mark2, PrinterCorrection::Mark2);
    const double bar =
        DarkShare(gray, H, paperLevel, G::CornerLeft + 1 + shift.x(), G::BackBarTop + 0.5 + shift.y(),
                  G::CornerRight - 1 + shift.x(), G::BackBarBottom - 0.5 + shift.y());
    if (bar > 0.1 && bar < 0.6) {
        result.refusal = FaceUnclear();
        return result;
    }
    result.face = bar >= 0.6 ? TestSheetFace::Back : TestSheetFace::Spread;
    result.mark2 = mark2.mm;
    if (mark1.state == CrossState::Found)
        result.mark1 = mark1.mm;
    result.corners = candidates[0].corners;
    for (int i = 0; i < 4; ++i)
        result.edges[i] = QLineF(result.corners[i], result.corners[(i + 1) % 4]);
    if (result.mark1)
        result.crossCentres.push_back(H.map(result.mark1->x(), result.mark1->y()));
    result.crossCentres.push_back(H.map(result.mark2.x(), result.mark2.y()));
    return result;
}

QImage ReadImage(const QString& path, QString* refusal) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() && refusal)
        *refusal =
            QStringLiteral("Не вдалося прочитати зображення «%1»: потрібен файл PNG, JPEG, TIFF або BMP "
                           "зі сканера чи фотоапарата")
                .arg(QFileInfo(path).fileName());
    return image;
}

Result MeasureFile(const QString& path) {
    Result result;
    const QImage image = ReadImage(path, &result.refusal);
    return image.isNull() ? result : Measure(image);
}

QStringList DistanceLines(const Result& measured, const QLocale& locale) {
    const auto line = [&](int mark, const QPointF& mm) {
        return QStringLiteral("Мітка %1: зліва %2 мм, зверху %3 мм")
            .arg(mark)
            .arg(CorrectionTexts::FormatMm(float(mm.x()), locale).trimmed(),
                 CorrectionTexts::FormatMm(float(mm.y()), locale).trimmed());
    };
    QStringList lines;
    if (measured.mark1)
        lines << line(1, *measured.mark1);
    lines << line(2, measured.mark2);
    return lines;
}

bool IntoCorrection(const Result& measured, PrinterCorrection& correction) {
    const auto boxed = [](double mm) { return std::round(mm * 10) / 10; };
    PrinterCorrection trial = correction;
    trial.XFact2 = boxed(measured.mark2.x());
    trial.YFact2 = boxed(measured.mark2.y());
    if (measured.mark1) {
        trial.XFact1 = boxed(measured.mark1->x());
        trial.YFact1 = boxed(measured.mark1->y());
    }
    // A copy stands alone, so trying changes nothing of the correction's owner.
    trial.SetCross2Only(!measured.mark1);
    if (!trial.Calculate())
        return false;
    correction = trial;
    // The back face's switch is its owner's, which an assignment leaves alone.
    correction.SetCross2Only(!measured.mark1);
    return true;
}

} // namespace SheetMeasure
