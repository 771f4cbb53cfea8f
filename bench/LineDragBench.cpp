#include "app/MainWindow.h"
#include "app/PreviewPanel.h"
#include "app/PreviewView.h"
#include "gui/LineMarker.h"
#include "gui/MarkerSet.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Dragging a line on the preview of the 11th-class spread at the largest zoom, in the real window:
// each pointer move moves the marker and the window repaints what changed. Counters give the
// median and the worst of all moves (a frame is 16 ms); "commit" is the release, which rebuilds
// the imitation and redraws the graduate's data.

namespace {

struct SilentPrompts : Prompts {
    void message(QWidget*, Icon, const QString&) override {}
    Answer ask(QWidget*, Icon, const QString&, Buttons) override { return Answer::No; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QFont> chooseFont(QWidget*, int, const QFont&,
                                    const std::function<void(const QFont&)>&) override {
        return std::nullopt;
    }
    std::optional<QString> askText(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};

// Counts the paints of the preview panel, to show that every move was painted.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void Send(LineMarker* marker, QEvent::Type type, QPoint inParent, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    const QPointF local = inParent - marker->pos();
    QMouseEvent event(type, local, marker->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(marker, &event);
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(benchmark::State& state, std::vector<double> times, const char* prefix) {
    std::sort(times.begin(), times.end());
    state.counters[std::string(prefix) + "median_ms"] = times[times.size() / 2];
    state.counters[std::string(prefix) + "worst_ms"] = times.back();
}

void DragOnEleventhSpread(benchmark::State& state) {
    SilentPrompts prompts;
    TMainF window(prompts);
    window.resize(1600, 900);
    window.show();
    QCoreApplication::processEvents();
    window.ImportGradeSheetFile(QStringLiteral(MARVUTA_SOURCE_DIR "/examples/11-клас.xlsx"));
    window.View().setZoomPercent(150);
    QCoreApplication::processEvents();
    LineMarker* marker = window.View().markers()->Marker(u"Fio1Line");
    PaintCounter counter;
    window.View().panel()->installEventFilter(&counter);
    const double px = window.View().scale().PxPerMmX;
    std::vector<double> moves;
    std::vector<double> commits;
    int step = 0;
    for (auto _ : state) {
        // One drag: press, ten moves of a millimetre each way, release.
        const QPoint grab = marker->pos() + QPoint(10, 4);
        Send(marker, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        for (int i = 1; i <= 10; ++i) {
            const int dx = static_cast<int>(std::lround(((step++ % 2) ? -1 : 1) * i * px));
            const auto start = Clock::now();
            Send(marker, QEvent::MouseMove, grab + QPoint(dx, static_cast<int>(px)), Qt::NoButton,
                 Qt::LeftButton);
            QCoreApplication::processEvents(); // the repaint of what the move uncovered and covered
            moves.push_back(Ms(Clock::now() - start));
        }
        const auto start = Clock::now();
        Send(marker, QEvent::MouseButtonRelease, grab + QPoint(0, static_cast<int>(px)), Qt::LeftButton, {});
        QCoreApplication::processEvents();
        commits.push_back(Ms(Clock::now() - start));
        window.command(Command::Undo)->trigger();
        QCoreApplication::processEvents();
    }
    state.counters["panel_paints_per_move"] =
        double(counter.paints) / double(moves.size() + 2 * commits.size());
    Report(state, moves, "move_");
    Report(state, commits, "commit_");
}

} // namespace

BENCHMARK(DragOnEleventhSpread)->Unit(benchmark::kMillisecond)->Iterations(30);
