#include "data/WorkbookReadTask.h"

#include "data/WorkbookReader.h"
#include "data/workbook/ReadFailure.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

WorkbookReadTask::Result WorkbookReadTask::run(const QString& path, const StopToken& stopRequested,
                                               int lastRow) {
    Result result;
    std::atomic_bool stop{false};
    bool stopped = false;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        // An exception leaving a thread ends the program: whatever the readers did not foresee
        // is an unreadable file, as it was when the read ran on the window's thread.
        try {
            result.grid = ReadActiveSheet(path, &result.error, &stop, &stopped, lastRow);
        } catch (...) {
            result.grid.reset();
            result.error = workbook::CorruptMessage();
        }
    }));

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stopRequested.requested())
            stop = true;
    });
    poll.start();
    worker->start();
    // The worker may finish before the loop starts; its finished signal is queued to this
    // thread, so the loop still hears it.
    loop.exec();
    worker->wait();
    result.stopped = stopped;
    return result;
}
