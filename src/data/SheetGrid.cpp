/*
 * Stores a sparse grid of 1-based positions in two forms: single cells, appended freely and sorted
 * by key only when first read, and rectangular blocks, which must arrive in band order. at()
 * answers from a single cell set at the position, else from the block covering it. The extent
 * grows with each cell and block stored and bounds every lookup.
 */
#include "data/SheetGrid.h"

#include <algorithm>

const SheetCell* SheetGrid::at(int row, int column) const {
    if (row < 1 || column < 1 || row > rows_ || column > columns_)
        return nullptr;
    settle();
    const quint64 k = key(row, column);
    // The import reads along rows: the entry after the last one found is the likely next, and a
    // cell between the two holds no single entry.
    const size_t after = lastFound_ + 1;
    // With lastFound_ on key 10 and the next entry on 14, a lookup of 14 returns at once and one
    // of 12 is known missing without a binary search.
    const bool between = after < cells_.size() && cells_[lastFound_].key < k && k <= cells_[after].key;
    if (between && cells_[after].key == k) {
        lastFound_ = after;
        return &cells_[after].cell;
    }
    if (!between) {
        const auto found = std::lower_bound(cells_.cbegin(), cells_.cend(), k,
                                            [](const Entry& e, quint64 x) { return e.key < x; });
        if (found != cells_.cend() && found->key == k) {
            lastFound_ = static_cast<size_t>(found - cells_.cbegin());
            return &found->cell;
        }
    }
    // A single cell at the position has already been returned: it wins over any block covering it.
    if (blocks_.empty())
        return nullptr;
    // The band: the last block starting at or above the row; its band's blocks share firstRow.
    auto band = std::upper_bound(blocks_.cbegin(), blocks_.cend(), row,
                                 [](int r, const Block& b) { return r < b.firstRow; });
    if (band == blocks_.cbegin())
        return nullptr;
    const int bandRow = std::prev(band)->firstRow;
    // setBlock starts a new band only below the last one's rows, so bands share no rows and a row
    // past this band's end lies in no block.
    if (row > std::prev(band)->lastRow)
        return nullptr;
    const auto bandBegin = std::lower_bound(blocks_.cbegin(), band, bandRow,
                                            [](const Block& b, int r) { return b.firstRow < r; });
    // Within a band blocks run left to right, so only the one with the largest starting column not
    // past the column can cover it.
    auto next =
        std::upper_bound(bandBegin, band, column, [](int c, const Block& b) { return c < b.firstColumn; });
    if (next == bandBegin)
        return nullptr;
    const Block& b = *std::prev(next);
    return column <= b.lastColumn ? &b.cell : nullptr;
}

qsizetype SheetGrid::setCell(int row, int column, SheetCell cell) {
    if (row < 1 || column < 1)
        return -1;
    extend(row, column);
    const quint64 k = key(row, column);
    // An entry not past the last one breaks the order; the next read sorts.
    if (!cells_.empty() && cells_.back().key >= k)
        settled_ = false;
    cells_.push_back({k, std::move(cell)});
    return static_cast<qsizetype>(cells_.size()) - 1;
}

void SheetGrid::settle() const {
    if (settled_)
        return;
    // Stable, so entries for one position keep the order they were set in.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Of the entries for one position the last one stands.
    auto out = cells_.begin();
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        if (std::next(it) != cells_.end() && std::next(it)->key == it->key)
            continue;
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    cells_.erase(out, cells_.end());
    settled_ = true;
}

qsizetype SheetGrid::storedEntries() const {
    settle();
    return static_cast<qsizetype>(cells_.size() + blocks_.size());
}

bool SheetGrid::setBlock(int row, int column, int rows, int columns, const SheetCell& cell) {
    // Nothing to store is not a refusal, so true comes back.
    if (row < 1 || column < 1 || rows < 1 || columns < 1)
        return true;
    if (rows == 1 && columns == 1) {
        setCell(row, column, cell);
        return true;
    }
    const int lastRow = row + rows - 1;
    const int lastColumn = column + columns - 1;
    // A block goes below the last block's rows, or in the same band of rows to its right; at()
    // relies on this order.
    const bool inOrder = blocks_.empty() || row > blocks_.back().lastRow ||
                         (row == blocks_.back().firstRow && lastRow == blocks_.back().lastRow &&
                          column > blocks_.back().lastColumn);
    if (!inOrder)
        return false;
    extend(lastRow, lastColumn);
    blocks_.push_back({row, lastRow, column, lastColumn, cell});
    return true;
}

void SheetGrid::extend(int lastRow, int lastColumn) {
    rows_ = std::max(rows_, lastRow);
    columns_ = std::max(columns_, lastColumn);
}

QString CellName(int row, int column) {
    QString letters;
    // Bijective base 26: 26 gives "Z", 28 gives "B" then "A" in front, "AB"; a column below 1
    // leaves only the row number.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}
