#pragma once

#include "data/SheetGrid.h"

#include <QString>

#include <vector>

namespace workbook {

// Collects a sheet's cells in any order and yields the dense grid from A1 to the used range's far
// corner. Every position is checked against the bounds before anything is allocated for it.
class SheetBuilder {
public:
    // A cell holding a value (an empty text included, as a formula's empty result).
    void setValue(qint64 row, qint64 column, const QString& text);
    // A block of equal cells, as a repeated row or column of a table.
    void setValues(qint64 row, qint64 column, qint64 rows, qint64 columns, const QString& text);
    // A cell without a value that still belongs to the used range (it carries a format).
    void touch(qint64 row, qint64 column);

    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    SheetGrid build() const;

private:
    struct Entry {
        int row;
        int column;
        QString text;
    };
    void extend(qint64 lastRow, qint64 lastColumn);

    int rows_ = 0;
    int columns_ = 0;
    std::vector<Entry> entries_;
};

} // namespace workbook
