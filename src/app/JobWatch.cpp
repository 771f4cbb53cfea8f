#include "app/JobWatch.h"

#include "app/WaitPanel.h"
#include "gui/BusyGuard.h"

#include <QCoreApplication>

JobWatch::JobWatch(WaitPanel& panel, BusyGuard& busy, bool& stopRequested, bool batch)
    : panel_(panel), busy_(busy), stopRequested_(stopRequested), batch_(batch) {
    progress_.onWaiting = [this](const QString& state) {
        if (!held_)
            busy_.begin();
        held_ = true;
        // A batch keeps its line of which page is on its way; the queue's state goes under it.
        if (batch_) {
            panel_.showDetails(true);
            panel_.setDetails(state);
        } else {
            panel_.showStatus(true, state);
        }
        QCoreApplication::processEvents();
        return !stopRequested_;
    };
    progress_.onFinish = [this] {
        panel_.showDetails(false);
        if (held_)
            panel_.showStatus(false, {});
    };
    if (!batch_)
        return;
    // After the questions: the window is held only for the pages.
    progress_.onStart = [this] {
        busy_.begin();
        held_ = true;
        panel_.showStatus(true, QStringLiteral("Друк..."));
    };
    progress_.onPage = [this](int done, int total) { panel_.setProgress(done, total); };
    progress_.stopRequested = [this] {
        QCoreApplication::processEvents();
        return stopRequested_;
    };
}

JobWatch::~JobWatch() {
    if (!held_)
        return;
    stopRequested_ = false;
    busy_.end();
}
