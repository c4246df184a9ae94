/*
 * Rearranges, hides and shows the grid's columns and moves its rows, keeping each per-column and
 * per-row table, the current cell and the selection anchor in step with the new order. MoveColumn
 * is the guarded entry point for column moves. It refuses moves into or out of the locked block,
 * keeps visible columns ahead of hidden ones and can regroup columns that share a caption top
 * line. It hands the reorder itself to MoveColumnPlain. HideCol, ShowCol, FixColumn and
 * UnfixColumn each change a width or a count and then call MoveColumn; FixColumn and UnfixColumn
 * set FShifting around that call so the lock check and the regrouping are skipped.
 */
#include "CustomExGrid.h"

#include "GridHeaderControl.h"

#include <algorithm>

namespace {
// Position after moving one entry from `from` to `to`, the entries between shifting.
inline int ShiftedIndex(int i, int from, int to)
{
    // Example with from=2, to=5: entry 2 becomes 5, entries 3..5 slide down to 2..4, and anything
    // below 2 or above 5 keeps its index; a move to the left shifts the entries between up by one
    // instead.
    if (i == from)
        return to;
    if (from < to && i > from && i <= to)
        return i - 1;
    if (from > to && i >= to && i < from)
        return i + 1;
    return i;
}

template <typename T> void MoveEntry(std::vector<T> &v, int from, int to)
{
    // A table shorter than the larger index is padded with default values so the rotation has both
    // ends, unless it does not even reach the smaller index, in which case there is nothing to
    // carry.
    const int need = std::max(from, to) + 1;
    if (static_cast<int>(v.size()) < need) {
        if (static_cast<int>(v.size()) <= std::min(from, to))
            return;  // neither entry exists
        v.resize(static_cast<size_t>(need));
    }
    auto first = v.begin();
    // Rotating by one slot matches ShiftedIndex: for [a,b,c,d] with from=1, to=3 the range b..d
    // becomes c,d,b, giving [a,c,d,b].
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}
} // namespace

// ---- columns ----------------------------------------------------------------------------------

int TCustomExGrid::ColByName(const QString &name) const
{
    // Matching is case-insensitive and returns the first hit; an empty name never matches.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < FCols.Count(); ++i)
        if (FCols[i]->ColName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TCustomExGrid::ColByCaption(const QString &caption) const
{
    // Same rule as ColByName, compared against the displayed caption.
    if (caption.isEmpty())
        return -1;
    for (int i = 0; i < FCols.Count(); ++i)
        if (FCols[i]->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Linear search for the position whose column carries this ColIndex; -1 when none does.
int TCustomExGrid::ColIndexToPos(int colIndex) const
{
    for (int i = 0; i < FCols.Count(); ++i)
        if (FCols[i]->ColIndex == colIndex)
            return i;
    return -1;
}

void TCustomExGrid::MoveColumnPlain(int from, int to)
{
    // Widths are moved only when a per-column width table is in use, so an empty table stays
    // empty; colours and fonts always go through MoveEntry, which may pad them.
    if (!FColWidths.empty())
        MoveEntry(FColWidths, from, to);
    // The column objects are moved only when both positions exist in FCols.
    if (from < FCols.Count() && to < FCols.Count())
        FCols.Move(from, to);
    MoveEntry(FColColors, from, to);
    MoveEntry(FColFonts, from, to);
    // The current cell and the anchor follow the same shift, so the focused column stays the same
    // column after the reorder.
    FCurrent.X = ShiftedIndex(FCurrent.X, from, to);
    FAnchor.X = ShiftedIndex(FAnchor.X, from, to);
    ColumnMoved(from, to);
    if (!FColWidths.empty())
        ColWidthsChanged();
    UpdateEdit();
}

void TCustomExGrid::MoveColumn(int from, int to, bool keepBands)
{
    if (from == to || from < 0 || to < 0 || from >= FColCount || to >= FColCount)
        return;
    // Unless FixColumn or UnfixColumn has set FShifting, no column may leave or enter the locked
    // block, which spans FLockedColCount positions starting at FTopLeft.X.
    if (FLockedColCount > 0 && !FShifting) {
        auto inBlock = [this](int p) { return p >= FTopLeft.X && p < FTopLeft.X + FLockedColCount; };
        if (inBlock(from) || inBlock(to))
            return;
    }
    // For a visible column the target is clamped to just before the first hidden one; with hidden
    // columns at 4 and 5, a move from 1 to 5 becomes a move to 3. A hidden column skips this,
    // which lets HideCol send it to the end.
    if (ColWidths(from) > 0) {
        // Hidden columns stay behind the visible ones.
        int barrier = -1;
        for (int i = 0; i < FColCount; ++i)
            if (ColWidths(i) <= 0) {
                barrier = i;
                break;
            }
        if (barrier >= 0 && to >= barrier) {
            to = barrier - 1;
            if (to == from || to < 0)
                return;
        }
    }
    MoveColumnPlain(from, to);
    // Bands are regrouped only for ordinary moves; the nested moves RegroupBands makes pass false,
    // so it never recurses.
    if (keepBands && !FShifting)
        RegroupBands(to < from);
    viewport()->update();
}

// Gathers visible columns whose caption top lines match into adjacent runs. After a move to the
// left it scans left to right and pulls later matches in behind the first one; otherwise it scans
// right to left and pulls earlier matches in before the last one. For top lines A,B,A after the
// fixed columns, a left move brings the second A next to the first, giving A,A,B.
void TCustomExGrid::RegroupBands(bool movedLeft)
{
    const int n = FCols.Count();
    auto visible = [this](int i) { return ColWidths(i) > 0; };
    if (movedLeft) {
        for (int i = FFixedCols; i < n; ++i) {
            const QString top = CaptionTopLine(FCols[i]);
            if (top.isEmpty() || !visible(i))
                continue;
            int dest = i + 1;
            for (int j = i + 1; j < n; ++j)
                if (visible(j) && CaptionTopLine(FCols[j]) == top) {
                    if (j != dest)
                        MoveColumn(j, dest, false);
                    ++dest;
                }
            // Skips past the run just built so its members are not examined again.
            i = dest - 1;
        }
    } else {
        for (int i = n - 1; i >= FFixedCols; --i) {
            const QString top = CaptionTopLine(FCols[i]);
            if (top.isEmpty() || !visible(i))
                continue;
            int dest = i - 1;
            for (int j = i - 1; j >= FFixedCols; --j)
                if (visible(j) && CaptionTopLine(FCols[j]) == top) {
                    if (j != dest)
                        MoveColumn(j, dest, false);
                    --dest;
                }
            i = dest + 1;
        }
    }
}

void TCustomExGrid::MoveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= FRowCount || to >= FRowCount)
        return;
    if (!FRowHeights.empty())
        MoveEntry(FRowHeights, from, to);
    // Row colours, fonts and marks travel with their rows.
    auto remap = [from, to](auto &hash) {
        // Keys are rewritten into a fresh container rather than in place, so a shifted row never
        // overwrites an entry that has not been moved yet.
        std::remove_reference_t<decltype(hash)> moved;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            moved.insert(ShiftedIndex(it.key(), from, to), it.value());
        hash = std::move(moved);
    };
    remap(FRowColors);
    remap(FRowTextColors);
    remap(FRowFonts);
    QSet<int> marks;
    for (int r : std::as_const(FRowMarks))
        marks.insert(ShiftedIndex(r, from, to));
    FRowMarks = std::move(marks);
    FCurrent.Y = ShiftedIndex(FCurrent.Y, from, to);
    FAnchor.Y = ShiftedIndex(FAnchor.Y, from, to);
    // Notifications follow the bookkeeping: layout listeners first, then the data side through
    // RowMovedData and DataChanged.
    RowMoved(from, to);
    if (!FRowHeights.empty())
        RowHeightsChanged();
    UpdateEdit();
    RowMovedData(from, to);
    DataChanged();
    viewport()->update();
}

void TCustomExGrid::HideCol(int pos)
{
    // Only visible, non-fixed columns outside the locked block can be hidden.
    if (pos < 0 || pos >= FColCount || pos < FFixedCols || pos >= FCols.Count())
        return;
    if (FLockedColCount > 0 && pos >= FTopLeft.X && pos < FTopLeft.X + FLockedColCount)
        return;
    if (ColWidths(pos) < 1)
        return;
    TGridCol *c = FCols[pos];
    // The width is kept in KeptWidth for ShowCol; with the width now -1, the hidden-column barrier
    // in MoveColumn no longer applies, so the column goes to the last position.
    c->KeptWidth = ColWidths(pos);
    SetColWidths(pos, -1);
    MoveColumn(pos, FColCount - 1, false);
}

void TCustomExGrid::ShowCol(int pos)
{
    // Acts only on a column that is hidden both in the width table and in its own Width.
    if (pos < 0 || pos >= FCols.Count() || ColWidths(pos) > 0 || FCols[pos]->Width > 0)
        return;
    TGridCol *c = FCols[pos];
    SetColWidths(pos, c->KeptWidth);
    AutoSizeCol(pos);
    // The column returns to its ColIndex position, clamped to the grid; because it is visible
    // again, MoveColumn keeps it ahead of any remaining hidden column.
    MoveColumn(pos, std::clamp(c->ColIndex, 0, FColCount - 1), false);
}

void TCustomExGrid::LockCols(int count)
{
    // Refuses counts that would leave fewer than two scrollable columns outside the lock: with 10
    // columns and 1 fixed, counts 0 to 7 are accepted.
    if (count < 0 || count + FFixedCols >= FColCount - 1)
        return;
    if (count < FColCount - FFixedCols) {
        FLockedColCount = count;
        viewport()->update();
    }
}

void TCustomExGrid::FixColumn(int pos)
{
    if (FFixedCols + FLockedColCount >= FColCount - 1 || pos < FFixedCols || pos >= FColCount)
        return;
    // A column taken from the locked block shrinks that block by one.
    if (FLockedColCount > 0 && pos >= FTopLeft.X && pos < FTopLeft.X + FLockedColCount)
        --FLockedColCount;
    // FShifting lets the move cross the locked block and skips band regrouping.
    FShifting = true;
    MoveColumn(pos, FFixedCols, false);
    FShifting = false;
    SetFixedCols(FFixedCols + 1);
}

void TCustomExGrid::UnfixColumn(int pos)
{
    if (FColCount - 1 < FFixedCols + FLockedColCount || pos < 0 || pos >= FFixedCols)
        return;
    const int oldFixed = FFixedCols, oldLeft = FTopLeft.X;
    FShifting = true;
    // The column goes to the last locked position, or to the position just before FTopLeft.X when
    // there is no locked block; FFixedCols is then lowered directly and ResetToFixed applies the
    // change.
    MoveColumn(pos, std::max(oldLeft + FLockedColCount - 1, 0), false);
    FShifting = false;
    FFixedCols = oldFixed - 1;
    ResetToFixed();
}
