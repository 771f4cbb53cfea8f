#pragma once

#include <QString>

#include <vector>

// One cell that holds something. An error value keeps its text ("#DIV/0!") but is no text the
// import may use; a formula saved without its result reads as empty and is worth a word.
struct SheetCell {
    enum class Kind : quint8 { Value, Error, FormulaWithoutValue };
    QString text;
    Kind kind = Kind::Value;
};

// The active worksheet's used range from A1: its extent and the cells that hold something, what
// the import reads. Rows and columns count from 1 as on the sheet; any other cell reads as an
// empty text. Memory follows the cells held, never the extent: a stray formatted cell at the
// sheet's far corner costs two numbers.
class SheetGrid {
public:
    SheetGrid() = default;
    SheetGrid(int rows, int columns) : rows_(rows), columns_(columns) {}

    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    bool isEmpty() const { return rows_ == 0 || columns_ == 0; }

    // The cell's text; an error cell gives its error's text.
    const QString& cell(int row, int column) const {
        static const QString empty;
        const SheetCell* found = at(row, column);
        return found != nullptr ? found->text : empty;
    }
    // The cell held at the position, or nullptr.
    const SheetCell* at(int row, int column) const;

    void setCell(int row, int column, const QString& text) { setCell(row, column, SheetCell{text}); }
    // Returns the entry's number, by which a reader may fill in its text later, before any lookup.
    qsizetype setCell(int row, int column, SheetCell cell);
    // Orders the single cells by position, the last entry of a position winning; files list
    // their cells in order, so this is mostly a check. A lookup settles a grid not yet settled;
    // a reader settles it when done, so the cost stays on the reading thread.
    void settle() const;
    void setEntryText(qsizetype entry, const QString& text) {
        cells_[static_cast<size_t>(entry)].cell.text = text;
    }
    // The same cell over a rectangle, as a repeated row or column of a table: one entry whatever
    // its size. Blocks come row band by row band from the top, left to right within a band; a
    // block out of that order is refused (false), since kept cell by cell it could cost the
    // whole sheet's extent.
    bool setBlock(int row, int column, int rows, int columns, const SheetCell& cell);
    // Room for that many single cells ahead, so that the array is not moved as it grows.
    void reserve(qsizetype cells) { cells_.reserve(static_cast<size_t>(cells)); }
    // Widens the used range without a value (a formatted empty cell).
    void extend(int lastRow, int lastColumn);

    // How many entries hold the cells: single cells plus blocks.
    qsizetype storedEntries() const;

private:
    struct Block {
        int firstRow, lastRow, firstColumn, lastColumn;
        SheetCell cell;
    };
    struct Entry {
        quint64 key;
        SheetCell cell;
    };
    static quint64 key(int row, int column) {
        return (static_cast<quint64>(static_cast<quint32>(row)) << 32) | static_cast<quint32>(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    // Single cells in the order they came, settled into position order before a lookup: a
    // plain array costs a third of a hash table per cell.
    mutable std::vector<Entry> cells_;
    mutable bool settled_ = true;
    mutable size_t lastFound_ = 0; // where the last lookup ended, for the next along the row
    std::vector<Block> blocks_;
};

// "H5" for row 5, column 8.
QString CellName(int row, int column);
