/*
 * Stores a grid's cell texts sparsely. Each written row is one packed block of 32-bit words
 * holding its cell keys, end offsets and UTF-16 text, and unwritten rows are null slots. Every
 * write rebuilds the whole row block through PutCells. PutCells drops empty texts and clears the
 * row when none remain, so a stored block always holds at least one cell. Rows can also be moved,
 * permuted, truncated, or copied out and put back whole as raw word vectors.
 */
#include "GridCellStore.h"

#include <algorithm>
#include <cstring>

// Block layout, in 32-bit words: [count] [key x count] [end x count] [UTF-16 text...];
// end[i] is the offset in characters just past cell i's text.
namespace {
inline uint32_t Count(const uint32_t *b) { return b[0]; }
inline const int32_t *Keys(const uint32_t *b) { return reinterpret_cast<const int32_t *>(b + 1); }
inline const uint32_t *Ends(const uint32_t *b) { return b + 1 + Count(b); }
// The text starts after the count, keys and ends; for example, 2 cells put it at word 5.
inline const char16_t *Text(const uint32_t *b) { return reinterpret_cast<const char16_t *>(b + 1 + 2 * Count(b)); }
// Cell i's text runs from the previous cell's end (0 for the first cell) to its own end.
inline uint32_t Start(const uint32_t *b, int i) { return i == 0 ? 0 : Ends(b)[i - 1]; }
}

// Linear search; with duplicate keys, the first one wins.
int TGridCellStore::Find(const uint32_t *block, int key)
{
    const int32_t *keys = Keys(block);
    for (uint32_t i = 0, n = Count(block); i < n; ++i)
        if (keys[i] == key)
            return static_cast<int>(i);
    return -1;
}

QStringView TGridCellStore::TextAt(const uint32_t *block, int i)
{
    const uint32_t start = Start(block, i);
    return QStringView(Text(block) + start, static_cast<qsizetype>(Ends(block)[i] - start));
}

QString TGridCellStore::Get(int row, int key) const
{
    // Rows past the stored range, and rows never written, read as empty.
    if (row < 0 || static_cast<size_t>(row) >= FRows.size() || !FRows[static_cast<size_t>(row)])
        return QString();
    const uint32_t *block = FRows[static_cast<size_t>(row)].get();
    const int i = Find(block, key);
    return i < 0 ? QString() : TextAt(block, i).toString();
}

void TGridCellStore::Put(int row, int key, const QString &text)
{
    if (row < 0)
        return;
    const size_t r = static_cast<size_t>(row);
    // Erasing in a row beyond the stored range has nothing to remove.
    if (r >= FRows.size() && text.isEmpty())
        return;
    // The cells that stay, then the new one.
    Cells cells;
    // These views point into the old block. It stays alive until PutCells has built and stored the
    // new one.
    if (r < FRows.size())
        if (const uint32_t *old = FRows[r].get())
            for (uint32_t i = 0, n = Count(old); i < n; ++i)
                if (Keys(old)[i] != key)
                    cells.emplace_back(Keys(old)[i], TextAt(old, static_cast<int>(i)));
    // An empty text is dropped by PutCells, which is how writing it removes the cell.
    cells.emplace_back(key, QStringView(text));
    PutCells(row, cells);
}

void TGridCellStore::PutCells(int row, const Cells &cells)
{
    if (row < 0)
        return;
    const size_t r = static_cast<size_t>(row);
    size_t n = 0, chars = 0;
    for (const auto &c : cells)
        if (!c.second.isEmpty()) {
            ++n;
            chars += static_cast<size_t>(c.second.size());
        }
    // With no non-empty cells, the row is cleared rather than stored empty.
    if (n == 0) {
        ClearRow(row);
        return;
    }
    if (r >= FRows.size())
        FRows.resize(r + 1);
    // Text is padded to whole words. Cells "ab" and "xyz" make 5 characters, or 3 words, so the
    // block is 1 + 4 + 3 = 8 words with ends {2, 5}.
    Block block(new uint32_t[1 + 2 * n + (chars + 1) / 2]);
    block[0] = static_cast<uint32_t>(n);
    auto *keys = reinterpret_cast<int32_t *>(block.get() + 1);
    uint32_t *ends = block.get() + 1 + n;
    auto *out = reinterpret_cast<char16_t *>(block.get() + 1 + 2 * n);
    uint32_t at = 0;
    size_t i = 0;
    for (const auto &c : cells) {
        if (c.second.isEmpty())
            continue;
        keys[i] = c.first;
        std::memcpy(out + at, c.second.utf16(), sizeof(char16_t) * static_cast<size_t>(c.second.size()));
        at += static_cast<uint32_t>(c.second.size());
        ends[i++] = at;
    }
    // The old block is freed only here, after everything has been copied out of it.
    FRows[r] = std::move(block);
}

void TGridCellStore::ClearRow(int row)
{
    if (row >= 0 && static_cast<size_t>(row) < FRows.size())
        FRows[static_cast<size_t>(row)].reset();
}

void TGridCellStore::MoveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0)
        return;
    const size_t need = static_cast<size_t>(std::max(from, to)) + 1;
    if (need > FRows.size()) {
        if (static_cast<size_t>(std::min(from, to)) >= FRows.size())
            return;  // both rows lie beyond everything stored
        FRows.resize(need);
    }
    auto first = FRows.begin();
    // For from < to, row from goes to to and the rows between move up. Rows A B C D with from 1,
    // to 3 become A C D B.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

void TGridCellStore::Truncate(int count)
{
    // Only shrinks; a count at or past the size keeps every row.
    if (count >= 0 && static_cast<size_t>(count) < FRows.size())
        FRows.resize(static_cast<size_t>(count));
}

TGridCellStore::RowCopy TGridCellStore::CopyRow(int row) const
{
    if (!HasRow(row))
        return {};
    const uint32_t *b = FRows[static_cast<size_t>(row)].get();
    const uint32_t n = Count(b);
    // The last end is the total text length. A stored block never has zero cells, so n - 1 is a
    // valid index.
    const size_t words = 1 + 2 * n + (Ends(b)[n - 1] + 1) / 2;
    return RowCopy(b, b + words);
}

void TGridCellStore::PutRow(int row, const RowCopy &cells)
{
    if (row < 0)
        return;
    const size_t r = static_cast<size_t>(row);
    if (cells.empty()) {
        ClearRow(row);
        return;
    }
    if (r >= FRows.size())
        FRows.resize(r + 1);
    // The words are stored exactly as given, so they must be a block taken from CopyRow.
    Block block(new uint32_t[cells.size()]);
    std::memcpy(block.get(), cells.data(), cells.size() * sizeof(uint32_t));
    FRows[r] = std::move(block);
}

QStringView TGridCellStore::TextIn(const RowCopy &cells, int key)
{
    if (cells.empty())
        return {};
    const int i = Find(cells.data(), key);
    return i < 0 ? QStringView() : TextAt(cells.data(), i);
}

void TGridCellStore::PermuteRows(int first, const std::vector<int> &order)
{
    if (first < 0 || order.empty())
        return;
    const size_t end = static_cast<size_t>(first) + order.size();
    // Makes the slots up to first + order.size() exist.
    if (end > FRows.size())
        FRows.resize(end);
    // Blocks are moved out first and back second, so no row is overwritten before it is read. For
    // example, first 2 with order {1, 0} swaps rows 2 and 3.
    std::vector<Block> moved(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        moved[i] = std::move(FRows[static_cast<size_t>(first + order[i])]);
    for (size_t i = 0; i < order.size(); ++i)
        FRows[static_cast<size_t>(first) + i] = std::move(moved[i]);
}
