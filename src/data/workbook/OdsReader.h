#pragma once

#include <QtGlobal>

namespace workbook {

class SheetBuilder;
class ZipArchive;

// OpenDocument spreadsheets (.ods, .ots). The used range is bounded by the cells that hold a value
// and by formatted or merged cells, except the long formatted runs an office suite writes to the
// sheet's edge when a whole row or column is formatted: those never count.
bool IsOdsPackage(const ZipArchive& zip);
void ReadOds(const ZipArchive& zip, SheetBuilder& sheet);
qint64 ScanOdsBare(const ZipArchive& zip);

} // namespace workbook
