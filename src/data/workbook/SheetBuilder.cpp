#include "data/workbook/SheetBuilder.h"

#include "data/workbook/ReadFailure.h"

namespace workbook {

void SheetBuilder::check(qint64 lastRow, qint64 lastColumn) const {
    if (lastRow < 1 || lastColumn < 1 || lastRow > kMaxRows || lastColumn > kMaxColumns)
        FailCorrupt();
}

void SheetBuilder::setValue(qint64 row, qint64 column, const QString& text) {
    check(row, column);
    grid_.setCell(static_cast<int>(row), static_cast<int>(column), SheetCell{text});
}

qsizetype SheetBuilder::setValueLater(qint64 row, qint64 column) {
    check(row, column);
    return grid_.setCell(static_cast<int>(row), static_cast<int>(column), SheetCell{});
}

void SheetBuilder::setError(qint64 row, qint64 column, const QString& text) {
    check(row, column);
    grid_.setCell(static_cast<int>(row), static_cast<int>(column), SheetCell{text, SheetCell::Kind::Error});
}

void SheetBuilder::setFormulaWithoutValue(qint64 row, qint64 column) {
    check(row, column);
    grid_.setCell(static_cast<int>(row), static_cast<int>(column),
                  SheetCell{QString(), SheetCell::Kind::FormulaWithoutValue});
}

void SheetBuilder::setValues(qint64 row, qint64 column, qint64 rows, qint64 columns, const SheetCell& cell) {
    if (rows < 1 || columns < 1)
        return;
    check(row + rows - 1, column + columns - 1);
    if (!grid_.setBlock(static_cast<int>(row), static_cast<int>(column), static_cast<int>(rows),
                        static_cast<int>(columns), cell))
        FailCorrupt();
}

void SheetBuilder::touch(qint64 row, qint64 column) {
    check(row, column);
    grid_.extend(static_cast<int>(row), static_cast<int>(column));
}

} // namespace workbook
