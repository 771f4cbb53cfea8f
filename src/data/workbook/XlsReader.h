#pragma once

#include <QtGlobal>

namespace workbook {

class CompoundFile;
class SheetBuilder;

// BIFF8 workbooks (.xls, .xlt of Excel 97 and later) read record by record: the active sheet from
// WINDOW1, strings from the SST, formulas as their cached results, dates through the cells'
// number formats. Formatted blank cells (BLANK, MULBLANK) count for the used range, as the
// spreadsheet program counts them.
void ReadXls(const CompoundFile& file, SheetBuilder& sheet);
qint64 ScanXlsBare(const CompoundFile& file);

} // namespace workbook
