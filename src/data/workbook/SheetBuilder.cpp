#include "data/workbook/SheetBuilder.h"

#include "data/workbook/ReadFailure.h"

namespace workbook {

void SheetBuilder::extend(qint64 lastRow, qint64 lastColumn) {
    if (lastRow < 1 || lastColumn < 1)
        FailCorrupt();
    if (lastRow > kMaxRows)
        FailTooManyRows(lastRow);
    if (lastColumn > kMaxColumns)
        FailTooManyColumns(lastColumn);
    const qint64 rows = std::max<qint64>(rows_, lastRow);
    const qint64 columns = std::max<qint64>(columns_, lastColumn);
    if (rows * columns > kMaxCells)
        FailTooManyCells(rows * columns);
    rows_ = static_cast<int>(rows);
    columns_ = static_cast<int>(columns);
}

void SheetBuilder::setValue(qint64 row, qint64 column, const QString& text) {
    extend(row, column);
    // A malformed file may name one cell many times; the entries never outgrow the grid's bound.
    if (static_cast<qint64>(entries_.size()) >= kMaxCells)
        FailTooManyCells(static_cast<qint64>(entries_.size()) + 1);
    entries_.push_back({static_cast<int>(row), static_cast<int>(column), text});
}

void SheetBuilder::setValues(qint64 row, qint64 column, qint64 rows, qint64 columns, const QString& text) {
    if (rows < 1 || columns < 1)
        return;
    extend(row + rows - 1, column + columns - 1);
    if (static_cast<qint64>(entries_.size()) + rows * columns > kMaxCells)
        FailTooManyCells(static_cast<qint64>(entries_.size()) + rows * columns);
    for (qint64 r = row; r < row + rows; ++r)
        for (qint64 c = column; c < column + columns; ++c)
            entries_.push_back({static_cast<int>(r), static_cast<int>(c), text});
}

void SheetBuilder::touch(qint64 row, qint64 column) {
    extend(row, column);
}

SheetGrid SheetBuilder::build() const {
    SheetGrid grid(rows_, columns_);
    for (const Entry& e : entries_)
        grid.setCell(e.row, e.column, e.text);
    return grid;
}

} // namespace workbook
