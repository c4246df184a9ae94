/*
 * Keeps per-row colours, text colours, fonts and marks in maps keyed by row number, and per-column
 * colours and fonts in vectors indexed by column; the painting code reads these stores to decide
 * each cell's look. Every setter repaints the viewport; RowFont and ColFont do not, because they
 * hand back a reference for the caller to edit. RowLook and SetRowLook read or replace all four
 * row stores for one row at once. PermuteRowLooks moves the row stores along when rows are
 * reordered, and ClearRowLooks drops them from a given row down. A font change empties both font
 * stores, so the next RowFont or ColFont read rebuilds them from the new grid font.
 */
#include "CustomExGrid.h"

#include <QEvent>
#include <algorithm>

// ---- per-row and per-column stores ----------------------------------------------------------

QColor TCustomExGrid::ColColor(int col) const
{
    // An unset slot holds a default, invalid QColor, so unset columns and columns past the
    // vector's end both fall back to the grid colour.
    if (col >= 0 && col < static_cast<int>(FColColors.size()) && FColColors[static_cast<size_t>(col)].isValid())
        return FColColors[static_cast<size_t>(col)];
    return FColor;
}

void TCustomExGrid::SetColColor(int col, const QColor &c)
{
    if (col < 0)
        return;
    // Growing the vector fills the new slots with invalid colours, which ColColor treats as unset.
    if (static_cast<int>(FColColors.size()) <= col)
        FColColors.resize(static_cast<size_t>(col) + 1);
    FColColors[static_cast<size_t>(col)] = c;
    viewport()->update();
}

QColor TCustomExGrid::RowColor(int row) const
{
    // Rows with no entry take the grid colour.
    return FRowColors.value(row, FColor);
}

void TCustomExGrid::SetRowColor(int row, const QColor &c)
{
    // An invalid colour gives the row the grid's colour back.
    if (c.isValid())
        FRowColors.insert(row, c);
    else
        FRowColors.remove(row);
    viewport()->update();
}

void TCustomExGrid::SetRowSelected(int row, bool marked)
{
    if (marked)
        FRowMarks.insert(row);
    else
        FRowMarks.remove(row);
    viewport()->update();
}

QFont &TCustomExGrid::RowFont(int row)
{
    // Reading a row font creates an entry holding the grid font. From then on DrawCells sets that
    // font for the row, even if the caller never edits it.
    auto it = FRowFonts.find(row);
    if (it == FRowFonts.end())
        it = FRowFonts.insert(row, font());
    return *it;
}

void TCustomExGrid::SetRowTextColor(int row, const QColor &c)
{
    if (c.isValid())
        FRowTextColors.insert(row, c);
    else
        FRowTextColors.remove(row);
    viewport()->update();
}

void TCustomExGrid::SetRowFont(int row, const QFont &f)
{
    FRowFonts.insert(row, f);
    viewport()->update();
}

TCustomExGrid::TRowLook TCustomExGrid::RowLook(int row) const
{
    TRowLook look;
    // Missing entries come back as invalid colours and an empty Font, which SetRowLook treats as
    // "remove".
    look.Color = FRowColors.value(row);
    look.TextColor = FRowTextColors.value(row);
    const auto f = FRowFonts.constFind(row);
    if (f != FRowFonts.cend())
        look.Font = *f;
    look.Marked = FRowMarks.contains(row);
    return look;
}

void TCustomExGrid::SetRowLook(int row, const TRowLook &look)
{
    if (look.Color.isValid())
        FRowColors.insert(row, look.Color);
    else
        FRowColors.remove(row);
    if (look.TextColor.isValid())
        FRowTextColors.insert(row, look.TextColor);
    else
        FRowTextColors.remove(row);
    if (look.Font)
        FRowFonts.insert(row, *look.Font);
    else
        FRowFonts.remove(row);
    if (look.Marked)
        FRowMarks.insert(row);
    else
        FRowMarks.remove(row);
    viewport()->update();
}

void TCustomExGrid::PermuteRowLooks(int first, const std::vector<int> &order)
{
    // order[i] is the offset from first of the row that ends up at first + i, so newPlace inverts
    // it. With first = 2 and order = {1, 0}, newPlace[1] = 2 and newPlace[0] = 3: the look of row
    // 3 moves to row 2 and the look of row 2 moves to row 3. order must hold each offset 0..size-1
    // exactly once.
    const int last = first + static_cast<int>(order.size());
    std::vector<int> newPlace(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newPlace[static_cast<size_t>(order[i])] = first + static_cast<int>(i);
    auto remap = [&](int r) { return r >= first && r < last ? newPlace[static_cast<size_t>(r - first)] : r; };
    // The map is rebuilt into a fresh one. Rewriting keys in place would overwrite entries that
    // have not been moved yet.
    auto remapHash = [&](auto &hash) {
        std::remove_reference_t<decltype(hash)> moved;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            moved.insert(remap(it.key()), it.value());
        hash = std::move(moved);
    };
    remapHash(FRowColors);
    remapHash(FRowTextColors);
    remapHash(FRowFonts);
    QSet<int> marks;
    for (int r : std::as_const(FRowMarks))
        marks.insert(remap(r));
    FRowMarks = std::move(marks);
    viewport()->update();
}

void TCustomExGrid::ClearRowLooks(int first)
{
    // Every look from row first onwards is removed, in all four stores.
    FRowColors.removeIf([first](auto it) { return it.key() >= first; });
    FRowTextColors.removeIf([first](auto it) { return it.key() >= first; });
    FRowFonts.removeIf([first](auto it) { return it.key() >= first; });
    FRowMarks.removeIf([first](int r) { return r >= first; });
    viewport()->update();
}

void TCustomExGrid::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Row and column fonts are made again from the new font when next read.
        FRowFonts.clear();
        FColFonts.clear();
        UpdateEdit();
        viewport()->update();
    }
}

// Slots are allocated lazily. A vector of unique_ptr keeps a returned reference valid when a later
// call resizes the vector.
QFont &TCustomExGrid::ColFont(int col)
{
    if (static_cast<int>(FColFonts.size()) <= col)
        FColFonts.resize(static_cast<size_t>(col) + 1);
    auto &slot = FColFonts[static_cast<size_t>(col)];
    if (!slot)
        slot = std::make_unique<QFont>(font());
    return *slot;
}

