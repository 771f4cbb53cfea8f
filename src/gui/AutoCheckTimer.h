#pragma once

#include <QObject>

class QTimer;
class QWidget;

// The timer of the automatic update check, `UpdateTimer`: started when the window is first shown
// and again whenever one of the program's own modal windows closes (message boxes, file, print and
// font dialogs are not the program's own); it fires once per start.
class AutoCheckTimer : public QObject {
    Q_OBJECT

public:
    explicit AutoCheckTimer(QWidget* window, int intervalMs = 5000);
    QTimer* timer() const { return timer_; }

    // A dialog of the program's own classes shown modally.
    static bool IsOwnModalWindow(const QObject* object);

Q_SIGNALS:
    void fired();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QTimer* timer_;
    bool shownOnce_ = false;
};
