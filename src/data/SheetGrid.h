#pragma once

#include <QString>

#include <algorithm>
#include <vector>

// The active worksheet's used range from A1, as texts: what the import reads. Rows and columns
// count from 1 as on the sheet; a cell outside the range reads as an empty text.
class SheetGrid {
public:
    SheetGrid() = default;
    SheetGrid(int rows, int columns) { resize(rows, columns); }

    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    bool isEmpty() const { return rows_ == 0 || columns_ == 0; }

    const QString& cell(int row, int column) const {
        static const QString empty;
        if (row < 1 || column < 1 || row > rows_ || column > columns_)
            return empty;
        return cells_[index(row, column)];
    }

    void setCell(int row, int column, const QString& text) {
        if (row < 1 || column < 1)
            return;
        if (row > rows_ || column > columns_)
            resize(std::max(row, rows_), std::max(column, columns_));
        cells_[index(row, column)] = text;
    }

    void resize(int rows, int columns) {
        std::vector<QString> cells(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        for (int r = 1; r <= std::min(rows, rows_); ++r)
            for (int c = 1; c <= std::min(columns, columns_); ++c)
                cells[static_cast<size_t>(r - 1) * static_cast<size_t>(columns) +
                      static_cast<size_t>(c - 1)] = std::move(cells_[index(r, c)]);
        cells_ = std::move(cells);
        rows_ = rows;
        columns_ = columns;
    }

private:
    size_t index(int row, int column) const {
        return static_cast<size_t>(row - 1) * static_cast<size_t>(columns_) + static_cast<size_t>(column - 1);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<QString> cells_;
};
