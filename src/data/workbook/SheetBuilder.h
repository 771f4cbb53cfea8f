#pragma once

#include "data/SheetGrid.h"
#include "data/workbook/ReadFailure.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace workbook {

// Thrown by the builder at the first row past the last one wanted: the reader ends the sheet there,
// keeping what it has, so whatever follows costs nothing.
struct PastLastRow {};

// Collects a sheet's cells in any order into the sparse grid. Every position is checked against
// the largest sheet a spreadsheet program holds before anything is stored for it, and every cell
// and character kept against the sheet's budgets (kMaxCells, kMaxSheetText) as it comes.
class SheetBuilder {
public:
    explicit SheetBuilder(int lastRow = kMaxRows) : lastRow_(lastRow) {}

    // Rows past this one are not wanted; files list their rows in order, so the first cell or row
    // met beyond it ends the read (PastLastRow).
    int lastRow() const { return lastRow_; }
    void startRow(qint64 row) const {
        if (row > lastRow_)
            throw PastLastRow{};
    }
    // Characters kept outside the cells, as the shared strings some cell uses.
    void keepText(qsizetype characters);
    // The characters kept so far, and a return to such a count when a part is read again.
    qint64 keptText() const { return characters_; }
    void resetKeptText(qint64 characters) { characters_ = characters; }

    // A cell holding a value (an empty text included, as a formula's empty result).
    void setValue(qint64 row, qint64 column, const QString& text);
    // A cell holding the shared string `index`. Both binary and XML workbooks keep their shared
    // string table apart from the sheet; the cells wait for their texts until the reader has walked
    // the table once, keeping only the strings some cell uses.
    void setSharedString(qint64 row, qint64 column, qint64 index);
    bool hasSharedStrings() const { return !sharedCells_.empty(); }
    // The indices the cells use, each once, mapped to empty texts for the reader to fill.
    QHash<qint64, QString> wantedSharedStrings() const;
    // Gives each waiting cell its string; an index the table lacked gives an empty text.
    void fillSharedStrings(const QHash<qint64, QString>& strings);
    // A cell holding an error value such as "#DIV/0!".
    void setError(qint64 row, qint64 column, const QString& text);
    // A formula cell saved without its result.
    void setFormulaWithoutValue(qint64 row, qint64 column);
    // A block of equal cells, as a repeated row or column of a table.
    void setValues(qint64 row, qint64 column, qint64 rows, qint64 columns, const SheetCell& cell);
    // A cell without a value that still belongs to the used range (it carries a format).
    void touch(qint64 row, qint64 column);

    // Room for the cells a part of that many bytes may hold, each written in `bytesPerCell` or
    // more: most of a sheet's part is its cells, and an array moved as it grows costs each cell a
    // copy and the memory twice. Bounded by the cells a sheet may hold.
    void reserveFor(qsizetype bytes, qsizetype bytesPerCell) {
        grid_.reserve(std::min<qsizetype>(bytes / bytesPerCell + 16, kMaxCells));
    }

    int rowCount() const { return grid_.rowCount(); }
    int columnCount() const { return grid_.columnCount(); }
    SheetGrid build() {
        grid_.settle();
        return std::move(grid_);
    }

private:
    void check(qint64 row, qint64 lastRow, qint64 lastColumn);

    int lastRow_;
    qint64 cells_ = 0;
    qint64 characters_ = 0;
    SheetGrid grid_;
    // The grid's entry of each cell waiting for a shared string, and the string's index. A later
    // entry for the same cell wins over an earlier one, as in the sheet itself.
    std::vector<std::pair<qsizetype, qint64>> sharedCells_;
};

} // namespace workbook
