#include "data/workbook/SheetBuilder.h"

namespace workbook {

// Every stored entry passes here: its position checked, the row bound applied, the cell counted.
void SheetBuilder::check(qint64 row, qint64 lastRow, qint64 lastColumn) {
    if (row < 1 || lastRow < row || lastColumn < 1 || lastRow > kMaxRows || lastColumn > kMaxColumns)
        FailCorrupt();
    startRow(row);
    if (++cells_ > kMaxCells)
        FailTooManyCells();
}

void SheetBuilder::keepText(qsizetype characters) {
    characters_ += characters;
    if (characters_ > kMaxSheetText)
        FailTooMuchText();
}

void SheetBuilder::setValue(qint64 row, qint64 column, const QString& text) {
    check(row, row, column);
    keepText(text.size());
    grid_.setCell(static_cast<int>(row), static_cast<int>(column), SheetCell{text});
}

void SheetBuilder::setSharedString(qint64 row, qint64 column, qint64 index) {
    check(row, row, column);
    sharedCells_.push_back(
        {grid_.setCell(static_cast<int>(row), static_cast<int>(column), SheetCell{}), index});
}

QHash<qint64, QString> SheetBuilder::wantedSharedStrings() const {
    QHash<qint64, QString> wanted;
    for (const auto& [entry, index] : sharedCells_)
        wanted.insert(index, QString());
    return wanted;
}

void SheetBuilder::fillSharedStrings(const QHash<qint64, QString>& strings) {
    for (const auto& [entry, index] : sharedCells_)
        grid_.setEntryText(entry, strings.value(index));
    sharedCells_.clear();
}

void SheetBuilder::setError(qint64 row, qint64 column, const QString& text) {
    check(row, row, column);
    keepText(text.size());
    grid_.setCell(static_cast<int>(row), static_cast<int>(column), SheetCell{text, SheetCell::Kind::Error});
}

void SheetBuilder::setFormulaWithoutValue(qint64 row, qint64 column) {
    check(row, row, column);
    grid_.setCell(static_cast<int>(row), static_cast<int>(column),
                  SheetCell{QString(), SheetCell::Kind::FormulaWithoutValue});
}

void SheetBuilder::setValues(qint64 row, qint64 column, qint64 rows, qint64 columns, const SheetCell& cell) {
    if (rows < 1 || columns < 1)
        return;
    check(row, row + rows - 1, column + columns - 1);
    keepText(cell.text.size());
    if (!grid_.setBlock(static_cast<int>(row), static_cast<int>(column), static_cast<int>(rows),
                        static_cast<int>(columns), cell))
        FailCorrupt();
}

void SheetBuilder::touch(qint64 row, qint64 column) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns)
        FailCorrupt();
    startRow(row);
    grid_.extend(static_cast<int>(row), static_cast<int>(column));
}

} // namespace workbook
