#pragma once

#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>

class QObject;
class QWidget;

// Long work (an import, a batch print, a download) lets events run; meanwhile every command and
// every part of the window waits, so nothing changes the data under it. Only what `keepLive`
// holds (the Stop button's panel) stays live. Nested work is one busy span; at its end each
// command and widget gets back the state it had at the start, and `settled` runs so that what
// changed meanwhile shows.
class BusyGuard {
public:
    BusyGuard(QWidget& window, QWidget* keepLive, std::function<void()> settled = {});

    bool busy() const { return depth_ > 0; }
    void begin();
    void end();

    // Busy for one scope.
    class Scope {
    public:
        explicit Scope(BusyGuard& guard) : guard_(guard) { guard_.begin(); }
        ~Scope() { guard_.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BusyGuard& guard_;
    };

private:
    QWidget& window_;
    QPointer<QWidget> keepLive_;
    std::function<void()> settled_;
    int depth_ = 0;
    QList<QPair<QPointer<QObject>, bool>> held_;
};
