#pragma once
// Sparse text store of a grid: rows that were never written take no memory beyond
// one pointer slot up to the highest written row, and a written row keeps all its
// texts packed in one block (key, end offset and UTF-16 text per cell).
// Cells are keyed by the column's ColIndex, so moving columns never touches them.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TGridCellStore {
public:
    QString Get(int row, int key) const;
    // Writing an empty text removes the cell.
    void Put(int row, int key, const QString &text);
    // Replaces all cells of a row with these (key, text) pairs in one write; empty texts
    // are left out.
    using Cells = std::vector<std::pair<int32_t, QStringView>>;
    void PutCells(int row, const Cells &cells);
    void ClearRow(int row);
    void Clear() { FRows.clear(); }
    // Moves one row's cells; the rows between shift by one.
    void MoveRow(int from, int to);
    // Rows from `count` on are dropped.
    void Truncate(int count);
    // Calls fn(row, text) for every non-empty cell of a key, rows in order.
    template <typename Fn> void ForEachInColumn(int key, Fn fn) const
    {
        for (size_t r = 0; r < FRows.size(); ++r)
            if (const uint32_t *block = FRows[r].get()) {
                const int i = Find(block, key);
                if (i >= 0)
                    fn(static_cast<int>(r), TextAt(block, i));
            }
    }
    bool HasRow(int row) const
    {
        return row >= 0 && static_cast<size_t>(row) < FRows.size() && FRows[static_cast<size_t>(row)];
    }

    // A row's cells as one value, to take rows out and put them back whole
    // (sorting, filtering); empty for a row without cells.
    using RowCopy = std::vector<uint32_t>;
    RowCopy CopyRow(int row) const;
    void PutRow(int row, const RowCopy &cells);
    static QStringView TextIn(const RowCopy &cells, int key);
    // Row first + i takes the cells of old row first + order[i].
    void PermuteRows(int first, const std::vector<int> &order);

private:
    using Block = std::unique_ptr<uint32_t[]>;
    static int Find(const uint32_t *block, int key);
    static QStringView TextAt(const uint32_t *block, int i);
    std::vector<Block> FRows;
};
