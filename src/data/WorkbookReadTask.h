#pragma once

#include "data/SheetGrid.h"
#include "data/StopToken.h"

#include <QString>

#include <functional>
#include <limits>
#include <optional>

// Reads a workbook on a worker thread while the calling thread keeps running its events, so a
// window stays live and its Stop button is heard. Nothing of the caller is touched from the
// worker: the sheet comes back when the read is over.
class WorkbookReadTask {
public:
    struct Result {
        std::optional<SheetGrid> grid;
        QString error;        // the user's message when the file could not be read
        bool stopped = false; // stopRequested said yes before the read was over
    };

    // `stopRequested` is asked on the calling thread every kPollMs; once it says yes the read
    // ends within a few milliseconds and the result is stopped, without a grid or a message.
    // Rows past `lastRow` are not read (ReadActiveSheet).
    static Result run(const QString& path, const StopToken& stopRequested = {},
                      int lastRow = std::numeric_limits<int>::max());

    static constexpr int kPollMs = 20;
};
