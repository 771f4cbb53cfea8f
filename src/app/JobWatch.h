#pragma once

#include "print/PrintJob.h"

class BusyGuard;
class WaitPanel;

// The wait panel and the busy guard around one print job. A batch shows its progress and Stop
// from its first page and holds the window until its end; a single page shows the panel (and holds the
// window) only while the spooler holds it. At its end the window is free and Stop forgotten.
class JobWatch {
public:
    JobWatch(WaitPanel& panel, BusyGuard& busy, bool& stopRequested, bool batch);
    ~JobWatch();
    JobWatch(const JobWatch&) = delete;
    JobWatch& operator=(const JobWatch&) = delete;

    const PrintProgress& progress() const { return progress_; }

private:
    WaitPanel& panel_;
    BusyGuard& busy_;
    bool& stopRequested_;
    bool batch_;
    bool held_ = false;
    PrintProgress progress_;
};
