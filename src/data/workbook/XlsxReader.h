#pragma once

#include <QtGlobal>

namespace workbook {

class SheetBuilder;
class ZipArchive;

// Office Open XML workbooks (.xlsx, .xlsm, .xltx, .xltm). Cells that hold no value but carry a
// format other than the default count for the used range, as the spreadsheet program's own used
// range counts them; row and column formats do not.
bool IsXlsxPackage(const ZipArchive& zip);
void ReadXlsx(const ZipArchive& zip, SheetBuilder& sheet);
qint64 ScanXlsxBare(const ZipArchive& zip);

} // namespace workbook
