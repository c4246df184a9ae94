/*
 * Keeps the grid's current cell, its selection anchor and its top-left visible cell in step.
 * SetCol and SetRow go through FocusCell to MoveCurrent, which checks bounds, tidies the date in
 * the cell being left, hides the editor, lets SelectCell refuse, then moves FCurrent and FAnchor,
 * scrolls the cell into view with ClampInView and repaints the old and new selection boxes.
 * Top-left changes end in TopLeftMoved, which rewrites the scroll bars and calls TopLeftChanged;
 * scroll-bar moves come back through scrollContentsBy, which FSettingScroll silences while
 * UpdateScrollRange writes the bars. With locked columns, horizontal scrolling physically moves
 * columns so the locked block follows the view.
 */
#include "CustomExGrid.h"

#include "CustomExGridParts.h"

#include <QDateTime>
#include <QScrollBar>
#include <algorithm>

using GridParts::Span;

// ---- current cell and scrolling ---------------------------------------------------------

TGridRect TCustomExGrid::Selection() const
{
    // Current cell and anchor in either order: current (5,2) and anchor (3,7) give left 3, top 2,
    // right 5, bottom 7.
    return TGridRect{std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y),
                     std::max(FCurrent.X, FAnchor.X), std::max(FCurrent.Y, FAnchor.Y)};
}

void TCustomExGrid::SetCol(int col)
{
    if (col != FCurrent.X)
        FocusCell(col, FCurrent.Y, true);
}

void TCustomExGrid::SetRow(int row)
{
    if (row != FCurrent.Y)
        FocusCell(FCurrent.X, row, true);
}

void TCustomExGrid::SetLeftCol(int col)
{
    if (col != FTopLeft.X)
        MoveTopLeft(col, FTopLeft.Y);
}

void TCustomExGrid::SetTopRow(int row)
{
    if (row != FTopLeft.Y)
        MoveTopLeft(FTopLeft.X, row);
}

// Every SetCol or SetRow that changes the cell ends here, so each one scrolls the cell into view
// and raises OnClick.
void TCustomExGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    emit OnClick();
}

// Rewrites a date typed in any accepted layout as "yyyy-MM-dd", plus the time for dpDateTime;
// fixed rows, unknown columns, month cells and blank text are left as they are.
void TCustomExGrid::NormaliseDateCell(int col, int row)
{
    if (col < 0 || col >= FCols.Count() || row < FFixedRows)
        return;
    const TDataTypePro kind = FCols[col]->DataTypePro();
    if (!IsDateKind(kind) || kind == dpDateMonth)
        return;
    const QString text = GetEditText(col, row).trimmed();
    if (text.isEmpty())
        return;
    QDateTime dt;
    // The first format that parses wins: "2024/3/5" matches "yyyy/M/d" and becomes "2024-03-05";
    // text that matches none yields an empty result, which clears the cell.
    for (const char *f : {"yyyy-M-d H:m:s", "yyyy/M/d H:m:s", "yyyy.M.d H:m:s", "yyyy-M-d H:m",
                          "yyyy/M/d H:m", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        dt = QDateTime::fromString(text, QString::fromLatin1(f));
        if (dt.isValid())
            break;
    }
    // Dates are written with the program's date separator "-".
    const QString result = !dt.isValid() ? QString()
                           : kind == dpDateTime ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                : dt.toString(QStringLiteral("yyyy-MM-dd"));
    if (result != text)
        SetEditText(col, row, result);
}

void TCustomExGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    // The last row is RowCount - 1: a current row past it would address no row.
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount)
        throw EGridError(GridParts::IndexError());
    // Reads FCurrent, so it must run before FCurrent is replaced below.
    if (col != FCurrent.X || row != FCurrent.Y)
        NormaliseDateCell(FCurrent.X, FCurrent.Y);
    if (!HasOption(goAlwaysShowEditor))
        HideEditor();
    // A refusal returns after the date tidy and the hidden editor have already happened.
    if (!SelectCell(col, row))
        return;
    // TopLeftChanged compares against this to let the locked block follow a rightward scroll
    // caused by the move.
    FRememberedLeftCol = FTopLeft.X;
    if (FLockedColCount > 0 && FLeftKey && col < FCurrent.X && FTopLeft.X > FFixedCols &&
        FCurrent.X == FTopLeft.X + FLockedColCount) {
        MoveTopLeft(FTopLeft.X - 1, FTopLeft.Y);
        FLeftKey = false;
    }
    // Taken before FCurrent changes so the old selection is repainted away as well as the new one
    // drawn.
    const QRect oldBox = BoxRect(Selection());
    FCurrent = TGridCoord{col, row};
    // Without range select the anchor always follows, so the selection is one cell; row select
    // stretches it from the first scrollable column to the last column.
    if (moveAnchor || !HasOption(goRangeSelect)) {
        FAnchor = FCurrent;
        if (HasOption(goRowSelect))
            FAnchor.X = FColCount - 1;
    }
    if (HasOption(goRowSelect))
        FCurrent.X = FFixedCols;
    if (show)
        ClampInView(FCurrent);
    viewport()->update(oldBox);
    viewport()->update(BoxRect(Selection()));
    MarkSelectionRows();
}

// Row marks at or past FFixedRows are replaced by the rows of the current selection; marks on
// fixed rows survive.
void TCustomExGrid::MarkSelectionRows()
{
    if (!HasOption(goMoreRowSelect))
        return;
    for (auto it = FRowMarks.begin(); it != FRowMarks.end();)
        it = *it >= FFixedRows ? FRowMarks.erase(it) : std::next(it);
    const TGridRect sel = Selection();
    for (int r = std::max(sel.Top, FFixedRows); r <= sel.Bottom; ++r)
        FRowMarks.insert(r);
    viewport()->update();
}

// Extends the selection to cell while the current cell stays; without range select, or while
// editing, it simply moves the current cell.
void TCustomExGrid::MoveAnchor(TGridCoord cell)
{
    if (!HasOption(goRangeSelect) || HasOption(goEditing)) {
        MoveCurrent(cell.X, cell.Y, true, true);
        return;
    }
    const QRect oldBox = BoxRect(Selection());
    FAnchor = cell;
    if (HasOption(goRowSelect))
        FAnchor.X = FColCount - 1;
    ClampInView(cell);
    viewport()->update(oldBox);
    viewport()->update(BoxRect(Selection()));
    MarkSelectionRows();
}

void TCustomExGrid::ClampInView(TGridCoord cell)
{
    const TDrawInfo info = CalcDrawInfo();
    TGridCoord tl = FTopLeft;
    // Per axis: fixed cells never scroll; a cell before the first visible becomes first; a cell
    // past the last full one is shown at the right or bottom edge.
    auto clampAxis = [this](const TAxisInfo &a, bool horizontal, int c, int &first) {
        if (c < a.FixedCellCount)
            return;
        if (c < first) {
            first = c;
        } else if (c > a.LastFullVisibleCell) {
            // The largest top-left that still shows the cell completely.
            const int available = a.GridExtent + a.LineWidth - a.FixedBoundary;
            // Walks back from the cell while the spans still fit: with 200 pixels and cells of 63
            // plus a 1-pixel line, c takes 64, c-1 128, c-2 192, and c-3 would need 256, so first
            // is c-2; hidden cells add nothing.
            int t = c, used = Span(Extent(horizontal, c), a.LineWidth);
            while (t - 1 >= a.FixedCellCount && used + Span(Extent(horizontal, t - 1), a.LineWidth) <= available)
                used += Span(Extent(horizontal, --t), a.LineWidth);
            first = t;
        }
    };
    clampAxis(info.Horz, true, cell.X, tl.X);
    clampAxis(info.Vert, false, cell.Y, tl.Y);
    if (tl == FTopLeft)
        return;
    FTopLeft = tl;
    TopLeftMoved();
}

void TCustomExGrid::MoveTopLeft(int col, int row)
{
    const TGridCoord maxTL = MaxTopLeft();
    // Upper bound at least the fixed count, for a grid whose MaxTopLeft lies inside the fixed
    // area.
    col = std::clamp(col, FFixedCols, std::max(maxTL.X, FFixedCols));
    row = std::clamp(row, FFixedRows, std::max(maxTL.Y, FFixedRows));
    if (col == FTopLeft.X && row == FTopLeft.Y)
        return;
    // Whatever distance was asked, the view moves one column: leftwards the column before the
    // block is moved to its end, rightwards the column after it is moved to its front.
    if (FLockedColCount > 0 && col != FTopLeft.X) {
        // The locked block moves along one column at a time.
        FShifting = true;
        if (col < FTopLeft.X) {
            if (FTopLeft.X - 1 >= FFixedCols) {
                MoveColumn(FTopLeft.X - 1, FTopLeft.X + FLockedColCount - 1, false);
                col = FTopLeft.X - 1;
            } else {
                col = FTopLeft.X;
            }
        } else if (FTopLeft.X + FLockedColCount >= FColCount) {
            col = FTopLeft.X;
        } else {
            MoveColumn(FTopLeft.X + FLockedColCount, FTopLeft.X, false);
            col = FTopLeft.X + 1;
        }
        FShifting = false;
        FRememberedLeftCol = -1;  // the block has already followed
    }
    const TGridCoord tl{col, row};
    if (tl == FTopLeft)
        return;
    FTopLeft = tl;
    TopLeftMoved();
}

void TCustomExGrid::TopLeftMoved()
{
    UpdateScrollRange();
    viewport()->update();
    TopLeftChanged();
}

void TCustomExGrid::TopLeftChanged()
{
    if (FEditorMode)
        UpdateEdit();
    // After a move to the right that was not a scroll-bar drag, each column passed is moved in
    // front of the block: remembered 3, top-left 5, two locked columns gives MoveColumn(5,3) then
    // (6,4).
    if (!FMouseFlag && FLockedColCount > 0 && FRememberedLeftCol >= FFixedCols &&
        FTopLeft.X > FRememberedLeftCol) {
        FShifting = true;
        for (int c = FRememberedLeftCol; c < FTopLeft.X; ++c)
            MoveColumn(c + FLockedColCount, c, false);
        FShifting = false;
    }
    FMouseFlag = false;
    FRememberedLeftCol = -1;
}

void TCustomExGrid::UpdateScrollRange()
{
    // setValue below would call scrollContentsBy, which returns early while this is set.
    FSettingScroll = true;
    const TGridCoord maxTL = MaxTopLeft();
    const TDrawInfo info = CalcDrawInfo();
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    h->setRange(0, std::max(maxTL.X - FFixedCols, 0));
    // A page is the full scrollable cells now visible, never under 1; bar value 0 is the first
    // non-fixed cell.
    h->setPageStep(std::max(info.Horz.LastFullVisibleCell - FTopLeft.X + 1, 1));
    h->setValue(FTopLeft.X - FFixedCols);
    v->setRange(0, std::max(maxTL.Y - FFixedRows, 0));
    v->setPageStep(std::max(info.Vert.LastFullVisibleCell - FTopLeft.Y + 1, 1));
    v->setValue(FTopLeft.Y - FFixedRows);
    FSettingScroll = false;
}

void TCustomExGrid::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dy);
    if (FSettingScroll)
        return;
    // A horizontal bar move stops TopLeftChanged from moving locked columns once more.
    if (dx != 0)
        FMouseFlag = true;
    const TGridCoord maxTL = MaxTopLeft();
    // The bar values, not dx and dy, decide the new top-left.
    const int col = std::clamp(horizontalScrollBar()->value() + FFixedCols, FFixedCols, std::max(maxTL.X, FFixedCols));
    const int row = std::clamp(verticalScrollBar()->value() + FFixedRows, FFixedRows, std::max(maxTL.Y, FFixedRows));
    MoveTopLeft(col, row);
}
