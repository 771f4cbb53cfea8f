#pragma once

#include "data/SheetGrid.h"

#include <QString>

#include <optional>

// Reads the active worksheet's used range from A1. On failure returns std::nullopt and sets *error
// to a Ukrainian message for the user.
//
// The reader is chosen by the file's content (.xlsx family, .ods, BIFF8 .xls/.xlt), not by its
// name. Cells become texts as the grade-sheet import wants them: numbers with 15 significant digits
// and the default QLocale's decimal separator, dates as dd.MM.yyyy[ hh:mm:ss], booleans as
// True/False, errors as their text, formulas as their cached results.
std::optional<SheetGrid> ReadActiveSheet(const QString& path, QString* error);

// What every read costs before any cell becomes text: the active sheet's parts unpacked and their
// XML tokenised, or the Workbook stream's records walked. Returns the number of tokens or records
// seen, or -1 when the file cannot be read. Kept for the benchmark's floor.
qint64 ScanActiveSheetBare(const QString& path);
