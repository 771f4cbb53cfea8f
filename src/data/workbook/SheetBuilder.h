#pragma once

#include "data/SheetGrid.h"

#include <QString>

namespace workbook {

// Collects a sheet's cells in any order into the sparse grid. Every position is checked against
// the largest sheet a spreadsheet program holds before anything is stored for it.
class SheetBuilder {
public:
    // A cell holding a value (an empty text included, as a formula's empty result).
    void setValue(qint64 row, qint64 column, const QString& text);
    // A cell whose text comes later (a shared string): its entry, for setLaterText.
    qsizetype setValueLater(qint64 row, qint64 column);
    void setLaterText(qsizetype entry, const QString& text) { grid_.setEntryText(entry, text); }
    // A cell holding an error value such as "#DIV/0!".
    void setError(qint64 row, qint64 column, const QString& text);
    // A formula cell saved without its result.
    void setFormulaWithoutValue(qint64 row, qint64 column);
    // A block of equal cells, as a repeated row or column of a table.
    void setValues(qint64 row, qint64 column, qint64 rows, qint64 columns, const SheetCell& cell);
    // A cell without a value that still belongs to the used range (it carries a format).
    void touch(qint64 row, qint64 column);

    int rowCount() const { return grid_.rowCount(); }
    int columnCount() const { return grid_.columnCount(); }
    SheetGrid build() {
        grid_.settle();
        return std::move(grid_);
    }

private:
    void check(qint64 lastRow, qint64 lastColumn) const;

    SheetGrid grid_;
};

} // namespace workbook
