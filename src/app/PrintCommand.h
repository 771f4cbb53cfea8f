#pragma once

#include "print/PrintJob.h"

#include <QStringList>

#include <optional>
#include <span>

class QTextStream;
struct RunSettings;

// What `print --printer` hands to the queue: the run settled, the pages and how the job is said.
struct QueueJob {
    const QString& printer;
    const RunSettings& run;
    const QString& layoutOverride; // --layout, or empty
    const PrintContext& ctx;
    std::span<const PrintPage> pages;
    const ConfirmJob& confirm;
    const PrintProgress& progress;
};
// Sends a QueueJob to its printer; nullopt when it did not start, the reason said on `err`.
using QueuePrinter = std::optional<PrintOutcome> (*)(const QueueJob& job, QTextStream& err);

// `print --printer`: the job on the named queue, each face recorded in the year's journal as from
// the window. Lives with the window, in the module that holds Qt's print module.
std::optional<PrintOutcome> PrintOnQueue(const QueueJob& job, QTextStream& err);

// `marvuta print SHEET (--out FILE.pdf | --printer NAME) [--side spread|back|both] [--layout FILE.blf]
// [--shared FILE.ini] [--pupil N] [--old-blank]`: prints graduates' supplements without a window,
// with the window's own drawing. Exit status 0 when every page was printed, 1 when nothing was
// (the reason in Ukrainian on `err`), 2 for a usage error. A PDF is written through Qt's own PDF
// writer; `--printer` goes to `toQueue` (PrintOnQueue), which the program's start without the
// window's module does not have: it passes `--printer` runs to the module.
int RunPrintCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                    QueuePrinter toQueue = nullptr);

// The command's help text.
QString PrintCommandUsage();
