#pragma once

#include "data/SheetGrid.h"

#include <QString>

#include <atomic>
#include <limits>
#include <optional>

// Reads the active worksheet's used range from A1. On failure returns std::nullopt and sets *error
// to a Ukrainian message for the user.
//
// The reader is chosen by the file's content (.xlsx family, .ods, BIFF8 .xls/.xlt), not by its
// name. Cells become texts as the grade-sheet import wants them: numbers with 15 significant digits
// and the default QLocale's decimal separator, dates as dd.MM.yyyy[ hh:mm:ss], booleans as
// True/False, formulas as their cached results; error values and formulas saved without a result
// are marked as such (SheetCell::Kind).
//
// `stop`, when given, may be set from another thread: the read then ends soon after with
// std::nullopt, no message, and *stopped set.
//
// Rows past `lastRow` are not read: the read ends at the first one met, so a sheet's length costs
// no more than the rows its reader wants. Whatever the file says, the read keeps to the budgets of
// workbook/ReadFailure.h and otherwise fails with a message naming the one exceeded.
std::optional<SheetGrid> ReadActiveSheet(const QString& path, QString* error,
                                         const std::atomic_bool* stop = nullptr, bool* stopped = nullptr,
                                         int lastRow = std::numeric_limits<int>::max());

// What every read costs at the least: the active sheet's parts unpacked and their tags found, or
// the Workbook stream's records walked. Returns the number of tags or records seen, or -1 when the
// file cannot be read. Kept for the benchmark's floor.
qint64 ScanActiveSheetBare(const QString& path);
