/*
 * Implements the geometry, navigation and column and row bookkeeping of a scrolling cell grid
 * built on QAbstractScrollArea. Column widths and row heights live in vectors that stay empty
 * until one size is set, so an empty vector means every cell has the default. CalcAxis() turns
 * sizes, fixed counts and the top-left cell into per-axis boundaries, from which CellRect(),
 * MouseCoord(), BoxRect(), MaxTopLeft() and the scroll bars are all derived. The current cell and
 * the anchor span the selection; MoveCurrent(), MoveAnchor() and MoveTopLeft() keep both and the
 * top-left in range, repaint the old and new selection boxes and resync the scroll bars. FCols'
 * column objects follow the column count and move with their widths, colours and fonts, and a
 * block of FLockedColCount columns after the top-left is dragged along when the grid scrolls
 * sideways.
 */
#include "CustomExGrid.h"

#include "GridHeaderControl.h"
#include "MoneyStyle.h"

#include <QApplication>
#include <QDateTime>
#include <QScrollBar>
#include <algorithm>

namespace {
// Shared text of the range errors that SetFixedCols, SetFixedRows, SetColWidths, SetRowHeights and
// MoveCurrent throw.
const char *const kIndexError = "Grid index out of range";
// ChangeSize() refuses any column or row count above this.
constexpr int kMaxExtentEntries = 134217725;

// Pixels a cell takes with its line; a hidden cell (extent -1) takes none.
inline int Span(int extent, int lineWidth) { return extent < 0 ? 0 : extent + lineWidth; }

// Position after moving one entry from `from` to `to`, the entries between shifting.
inline int ShiftedIndex(int i, int from, int to)
{
    // From 2 to 5, entry 2 becomes 5 and entries 3, 4 and 5 become 2, 3 and 4; from 5 to 2, entry
    // 5 becomes 2 and entries 2 to 4 become 3 to 5; every other index stays.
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
    // Per-column and per-row vectors may be shorter than the count. When only the farther end lies
    // past the end, the vector grows with value-initialised entries to reach it; when both lie
    // past it, there is nothing to move.
    const int need = std::max(from, to) + 1;
    if (static_cast<int>(v.size()) < need) {
        if (static_cast<int>(v.size()) <= std::min(from, to))
            return;  // neither entry exists
        v.resize(static_cast<size_t>(need));
    }
    auto first = v.begin();
    // The same shift as ShiftedIndex on the data: [a,b,c,d] moving 1 to 3 becomes [a,c,d,b], and
    // moving 3 to 1 becomes [a,d,b,c].
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}
} // namespace

// FCols is initialised from FHeaderControl, which needs FHeaderControl declared before FCols in
// the class so it is built first.
TCustomExGrid::TCustomExGrid(QWidget *parent)
    : QAbstractScrollArea(parent),
      FOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
               goDrawFocusSelected | goColSizing | goColMoving | goEditing),
      FColor(Qt::white), FFixedColor(palette().color(QPalette::Button)),
      FHeaderColor(palette().color(QPalette::Button)), FCurrencyStyle(new TMoneyStyle(this)),
      FHeaderControl(std::make_unique<TGridHeaderControl>()), FCols(FHeaderControl->Sections())
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyBorder();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(&FCols, &TGridCols::OnUpdate, this, [this] { viewport()->update(); });
    connect(FCurrencyStyle, &TMoneyStyle::OnChange, this, [this] { viewport()->update(); });
    FTimer.setInterval(60);
    connect(&FTimer, &QTimer::timeout, this, &TCustomExGrid::OnTimer);
    // Current cell, anchor and top-left all start at (1,1). Later size and fixed-count changes
    // clamp them through ChangeSize() and ResetToFixed().
    FCurrent = FAnchor = FTopLeft = TGridCoord{1, 1};
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    // Going through SetColCount rather than setting the field runs ChangeSize() and creates the
    // column objects for the two starting columns.
    SetColCount(2);
    UpdateScrollRange();
}

TCustomExGrid::~TCustomExGrid() = default;

// ---- sizes ------------------------------------------------------------------------------

void TCustomExGrid::SetColCount(int count)
{
    // Shrinking deletes column objects from the end down to the count, but never below zero. A
    // count of 0 deletes them all, ChangeSize keeps one column anyway, and EnsureColObjects()
    // recreates its object.
    if (count == FColCount)
        return;
    if (count < FCols.Count()) {
        while (FCols.Count() > std::max(count, 0))
            FCols.Delete(FCols.Count() - 1);
        ChangeSize(std::max(FCols.Count(), 1), FRowCount);
        EnsureColObjects();
        viewport()->update();
        return;
    }
    // Growing keeps at least one column and at least one non-fixed column; under row select the
    // anchor is stretched to the new last column.
    count = std::max(count, 1);
    if (FFixedCols >= count)
        FFixedCols = count - 1;
    ChangeSize(count, FRowCount);
    EnsureColObjects();
    if (HasOption(goRowSelect)) {
        FAnchor.X = FColCount - 1;
        viewport()->update();
    }
}

void TCustomExGrid::SetRowCount(int count)
{
    // At least one row is kept, and the fixed rows are cut back so that one row stays non-fixed.
    if (count == FRowCount)
        return;
    count = std::max(count, 1);
    if (FFixedRows >= count)
        FFixedRows = count - 1;
    ChangeSize(FColCount, count);
}

void TCustomExGrid::ResetToFixed()
{
    // Top-left, current cell and anchor all jump to the first non-fixed cell, since a changed
    // fixed count can leave them inside the fixed area.
    FTopLeft = FCurrent = FAnchor = TGridCoord{FFixedCols, FFixedRows};
    if (HasOption(goRowSelect))
        FAnchor.X = FColCount - 1;
    UpdateScrollRange();
    viewport()->update();
}

void TCustomExGrid::SetFixedCols(int count)
{
    if (count == FFixedCols)
        return;
    if (count < 0)
        throw EGridError(QString::fromLatin1(kIndexError));
    if (count >= FColCount)
        throw EGridError(QStringLiteral("Fixed column count must be less than column count"));
    FFixedCols = count;
    ResetToFixed();
}

void TCustomExGrid::SetFixedRows(int count)
{
    if (count == FFixedRows)
        return;
    if (count < 0)
        throw EGridError(QString::fromLatin1(kIndexError));
    if (count >= FRowCount)
        throw EGridError(QStringLiteral("Fixed row count must be less than row count"));
    // RowHeights() gives a fixed row 0 the header height, so layout only handles a single fixed
    // row.
    if (count > 1)
        throw EGridError(QStringLiteral("固定行数暂时只支持 0 或 1 ！"));
    FFixedRows = count;
    ResetToFixed();
}

int TCustomExGrid::ColWidths(int col) const
{
    // Columns without a stored width, and indices out of range, read as the default. This is what
    // lets FColWidths stay empty.
    if (col < 0 || col >= FColCount || static_cast<size_t>(col) >= FColWidths.size())
        return FDefaultColWidth;
    return FColWidths[static_cast<size_t>(col)];
}

void TCustomExGrid::SetColWidths(int col, int width)
{
    // The first explicit width fills the vector with defaults for every column, so from then on
    // each column has its own entry; this happens before the range check.
    if (FColWidths.size() != static_cast<size_t>(FColCount))
        FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
    if (col < 0 || col >= FColCount)
        throw EGridError(QString::fromLatin1(kIndexError));
    int &entry = FColWidths[static_cast<size_t>(col)];
    if (entry == width)
        return;
    entry = width;
    // The column object's Width mirrors the stored width; -1 marks a hidden column that Span()
    // gives no pixels.
    if (col < FCols.Count())
        FCols[col]->Width = width;
    viewport()->update();
    ColWidthsChanged();
}

int TCustomExGrid::RowHeights(int row) const
{
    // A fixed row 0 always takes the header height, whatever FRowHeights holds for it.
    if (row == 0 && FFixedRows > 0)
        return FHeaderHeight;
    if (row < 0 || row >= FRowCount || static_cast<size_t>(row) >= FRowHeights.size())
        return FDefaultRowHeight;
    return FRowHeights[static_cast<size_t>(row)];
}

void TCustomExGrid::SetRowHeights(int row, int height)
{
    if (FRowHeights.size() != static_cast<size_t>(FRowCount))
        FRowHeights.resize(static_cast<size_t>(FRowCount), FDefaultRowHeight);
    if (row < 0 || row >= FRowCount)
        throw EGridError(QString::fromLatin1(kIndexError));
    int &entry = FRowHeights[static_cast<size_t>(row)];
    if (entry == height)
        return;
    entry = height;
    viewport()->update();
    RowHeightsChanged();
}

void TCustomExGrid::SetDefaultColWidth(int width)
{
    FDefaultColWidth = width;
    // Clearing the vector puts every column back to the default, hidden ones (-1) included, and
    // the column objects follow.
    FColWidths.clear();
    for (int i = 0; i < FCols.Count(); ++i)
        FCols[i]->Width = width;
    ColWidthsChanged();
    viewport()->update();
}

void TCustomExGrid::SetDefaultRowHeight(int height)
{
    FDefaultRowHeight = height;
    FRowHeights.clear();
    RowHeightsChanged();
    viewport()->update();
}

void TCustomExGrid::ColWidthsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomExGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

int TCustomExGrid::GridWidth() const
{
    const TDrawInfo info = CalcDrawInfo();
    return info.Horz.GridBoundary;
}

int TCustomExGrid::ColCountV() const
{
    int n = 0;
    // Only widths above zero count, so hidden (-1) and zero-width columns are left out.
    for (int i = 0; i < FColCount; ++i)
        n += ColWidths(i) > 0;
    return n;
}

int TCustomExGrid::VisibleColCount() const
{
    const TDrawInfo info = CalcDrawInfo();
    return std::max(info.Horz.LastFullVisibleCell - FTopLeft.X + 1, 0);
}

int TCustomExGrid::VisibleRowCount() const
{
    const TDrawInfo info = CalcDrawInfo();
    return std::max(info.Vert.LastFullVisibleCell - FTopLeft.Y + 1, 0);
}

// Geometry depends on the new counts, so the counts and fixed counts are set first. The size
// vectors are trimmed or padded only if they were ever filled, then the current cell, top-left and
// anchor are brought back into range before the scroll range is recomputed.
void TCustomExGrid::ChangeSize(int newColCount, int newRowCount)
{
    if (newColCount > kMaxExtentEntries || newRowCount > kMaxExtentEntries)
        throw EGridError(QStringLiteral("Grid too large for operation"));
    if (newColCount < 0 || newRowCount < 0)
        throw EGridError(QStringLiteral("Too many rows or columns deleted"));
    const int oldCols = FColCount, oldRows = FRowCount;
    FColCount = newColCount;
    FRowCount = newRowCount;
    if (FFixedCols >= newColCount)
        FFixedCols = newColCount - 1;
    if (FFixedRows >= newRowCount)
        FFixedRows = newRowCount - 1;
    if (!FColWidths.empty())
        FColWidths.resize(static_cast<size_t>(newColCount), FDefaultColWidth);
    if (!FRowHeights.empty())
        FRowHeights.resize(static_cast<size_t>(newRowCount), FDefaultRowHeight);

    // Only a current cell past the new end moves, to the last remaining row or column; one still
    // inside is left where it is.
    TGridCoord cell = FCurrent;
    if (cell.Y >= newRowCount && cell.Y >= FFixedRows)
        cell.Y = newRowCount - 1;
    if (cell.X >= newColCount && cell.X >= FFixedCols)
        cell.X = newColCount - 1;
    // The top-left stays on existing cells.
    const TGridCoord maxTL = MaxTopLeft();
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(maxTL.X, FFixedCols));
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(maxTL.Y, FFixedRows));
    FAnchor.X = std::min(FAnchor.X, newColCount - 1);
    FAnchor.Y = std::min(FAnchor.Y, newRowCount - 1);
    // A count of 0 leaves the clamped cell at -1, and then no move is tried.
    if (!(cell == FCurrent) && cell.X >= 0 && cell.Y >= 0) {
        MoveCurrent(cell.X, cell.Y, true, true);
        if (FCurrent.X >= newColCount || FCurrent.Y >= newRowCount)
            FCurrent = FAnchor = cell;  // refused (a hidden last column): stay in range anyway
    }
    // Outside row select, a selection that no longer reaches the current cell is collapsed onto
    // it.
    if (!(FAnchor == FCurrent) && !HasOption(goRowSelect) && FAnchor.X >= 0)
        MoveAnchor(FCurrent);
    viewport()->update();
    UpdateScrollRange();
    DataChanged();
    // Derived grids get the counts from before the change.
    SizeChanged(oldCols, oldRows);
}

void TCustomExGrid::EnsureColObjects()
{
    // Starting x after the existing columns lets new columns continue the run. With two columns of
    // width 64 and vertical lines on, the third gets DrawLeft 130.
    int x = 0;
    for (int i = 0; i < FCols.Count(); ++i)
        x += FCols[i]->Width + (HasOption(goVertLine) ? 1 : 0);
    while (FCols.Count() < FColCount) {
        const int pos = FCols.Count();
        TGridCol *c = FCols.Add();
        c->ColName = QStringLiteral("GridCol") + QString::number(pos);
        c->Width = ColWidths(pos);
        c->Alignment = taLeftJustify;
        c->DataType = ftString;
        c->SetDataWidth(6);
        c->SetReadOnly(false);
        c->DrawTop = 0;
        c->DrawLeft = x;
        x += c->Width + (HasOption(goVertLine) ? 1 : 0);
    }
}

void TCustomExGrid::SyncColLayout()
{
    // The column objects are the authority here: the count follows FCols, not the other way round.
    if (FCols.Count() != FColCount)
        FColCount = FCols.Count();
    const int step = HasOption(goVertLine) ? 1 : 0;
    int x = 0;
    for (int i = 0; i < FCols.Count(); ++i) {
        TGridCol *c = FCols[i];
        c->Width = ColWidths(i);
        c->DrawTop = 0;
        // Columns scrolled off between the fixed ones and the top-left keep their old DrawLeft and
        // take no room; a hidden column takes neither pixels nor a line.
        if (i < FFixedCols || i >= FTopLeft.X) {
            c->DrawLeft = x;
            x += std::max(c->Width, 0) + (c->Width < 0 ? 0 : step);
        }
    }
}

// ---- draw information and geometry ------------------------------------------------------

int TCustomExGrid::Extent(bool horizontal, int i) const
{
    return horizontal ? ColWidths(i) : RowHeights(i);
}

TCustomExGrid::TAxisInfo TCustomExGrid::CalcAxis(bool horizontal, int extent, int first) const
{
    TAxisInfo a;
    // Either the fixed or the normal line option puts a line after every cell of the axis.
    const bool lines = horizontal ? (FOptions & (goFixedVertLine | goVertLine)) != 0
                                  : (FOptions & (goFixedHorzLine | goHorzLine)) != 0;
    a.LineWidth = lines ? FGridLineWidth : 0;
    a.FixedCellCount = horizontal ? FFixedCols : FFixedRows;
    a.GridCellCount = horizontal ? FColCount : FRowCount;
    a.FirstGridCell = first;
    a.GridExtent = extent;
    for (int i = 0; i < a.FixedCellCount; ++i)
        a.FixedBoundary += Span(Extent(horizontal, i), a.LineWidth);
    a.GridBoundary = a.FullVisBoundary = a.FixedBoundary;
    a.LastFullVisibleCell = first - 1;
    for (int i = first; i < a.GridCellCount; ++i) {
        a.GridBoundary += Span(Extent(horizontal, i), a.LineWidth);
        if (a.GridBoundary > extent + a.LineWidth) {
            a.GridBoundary = extent;
            break;
        }
        a.LastFullVisibleCell = i;
        a.FullVisBoundary = a.GridBoundary;
    }
    if (a.LastFullVisibleCell < first)
        a.LastFullVisibleCell = first;  // a page is at least one cell
    return a;
}

TCustomExGrid::TDrawInfo TCustomExGrid::CalcDrawInfo() const
{
    TDrawInfo info;
    info.Horz = CalcAxis(true, viewport()->width(), FTopLeft.X);
    info.Vert = CalcAxis(false, FooterTop(), FTopLeft.Y);
    return info;
}

int TCustomExGrid::FooterTop() const
{
    return viewport()->height() - (FDrawFooter ? FFooterHeight - 4 : 0);
}

TGridCoord TCustomExGrid::MaxTopLeft() const
{
    auto axisMax = [this](bool horizontal, int extent) {
        const TAxisInfo a = CalcAxis(horizontal, extent, horizontal ? FTopLeft.X : FTopLeft.Y);
        const int available = extent + a.LineWidth - a.FixedBoundary;
        int t = a.GridCellCount - 1;
        int used = Span(Extent(horizontal, t), a.LineWidth);
        // CalcAxis was asked only for the line width, fixed boundary and counts; the walk itself
        // ignores the current top-left.
        while (t - 1 >= a.FixedCellCount && used + Span(Extent(horizontal, t - 1), a.LineWidth) <= available) {
            --t;
            used += Span(Extent(horizontal, t), a.LineWidth);
        }
        return std::max(t, a.FixedCellCount);
    };
    return TGridCoord{axisMax(true, viewport()->width()), axisMax(false, FooterTop())};
}

int TCustomExGrid::CellAt(const TAxisInfo &a, bool horizontal, int pos) const
{
    if (pos < 0)
        return -1;
    int b = 0;
    // In the fixed area the index is counted from 0; beyond it the count starts at the first
    // scrolled cell. A hidden cell adds nothing to b, so it is never returned.
    if (pos < a.FixedBoundary) {
        for (int i = 0; i < a.FixedCellCount; ++i) {
            b += Span(Extent(horizontal, i), a.LineWidth);
            if (pos < b)
                return i;
        }
        return -1;
    }
    b = a.FixedBoundary;
    // Past the last cell, or past the viewport, the position is in no cell and -1 comes back.
    for (int i = a.FirstGridCell; i < a.GridCellCount && b <= a.GridExtent; ++i) {
        b += Span(Extent(horizontal, i), a.LineWidth);
        if (pos < b)
            return i;
    }
    return -1;
}

TGridCoord TCustomExGrid::MouseCoord(int x, int y) const
{
    const TDrawInfo info = CalcDrawInfo();
    const int c = CellAt(info.Horz, true, x);
    const int r = CellAt(info.Vert, false, y);
    if (c < 0 || r < 0)
        return TGridCoord{-1, -1};
    return TGridCoord{c, r};
}

// Positions are found as CellAt() finds them. Cells scrolled off before the top-left, starting
// beyond the viewport, hidden, or out of range give an empty rectangle. The rectangle excludes the
// grid line after the cell.
QRect TCustomExGrid::CellRect(int col, int row) const
{
    const TDrawInfo info = CalcDrawInfo();
    auto start = [this](const TAxisInfo &a, bool horizontal, int i) {
        int p = 0;
        if (i < a.FixedCellCount) {
            for (int k = 0; k < i; ++k)
                p += Span(Extent(horizontal, k), a.LineWidth);
            return p;
        }
        if (i < a.FirstGridCell)
            return -1;
        p = a.FixedBoundary;
        for (int k = a.FirstGridCell; k < i; ++k) {
            p += Span(Extent(horizontal, k), a.LineWidth);
            if (p >= a.GridExtent)
                return -1;
        }
        return p;
    };
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount)
        return QRect();
    const int x = start(info.Horz, true, col), y = start(info.Vert, false, row);
    const int w = ColWidths(col), h = RowHeights(row);
    // A width of -1 or 0 means the column is hidden, so it has no rectangle even when it lies in
    // range.
    if (x < 0 || y < 0 || w <= 0 || h <= 0)
        return QRect();
    return QRect(x, y, w, h);
}

QRect TCustomExGrid::BoxRect(const TGridRect &cells) const
{
    const TDrawInfo info = CalcDrawInfo();
    // Only the part on screen matters: clamp the range to the visible cells.
    auto clampAxis = [](int lo, int hi, int fixed, int first, int last, int &a, int &b) {
        a = lo < fixed ? lo : std::max(lo, first);
        b = std::min(hi, last + 1);
        return a <= b;
    };
    int l, r, t, bt;
    if (!clampAxis(cells.Left, cells.Right, FFixedCols, FTopLeft.X, info.Horz.LastFullVisibleCell, l, r) ||
        !clampAxis(cells.Top, cells.Bottom, FFixedRows, FTopLeft.Y, info.Vert.LastFullVisibleCell, t, bt))
        return QRect();
    QRect box;
    // The four corner cells bound the box; each is grown by the line widths so the lines around
    // the selection repaint too.
    for (int c : {l, r})
        for (int rr : {t, bt}) {
            const QRect cr = CellRect(c, rr);
            if (!cr.isEmpty())
                box = box.united(cr.adjusted(0, 0, info.Horz.LineWidth, info.Vert.LineWidth));
        }
    return box;
}

void TCustomExGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    if (!r.isEmpty())
        viewport()->update(r);
    // Any cell edit may change a column sum, so the whole footer strip is repainted with it.
    if (FDrawFooter)  // the column's sum may have changed
        viewport()->update(QRect(0, viewport()->height() - FFooterHeight - 1, viewport()->width(), FFooterHeight + 1));
}

void TCustomExGrid::InvalidateRow(int row)
{
    const QRect r = BoxRect(TGridRect{0, row, FColCount - 1, row});
    if (!r.isEmpty())
        viewport()->update(r);
}

void TCustomExGrid::InvalidateGrid()
{
    viewport()->update();
}

// ---- current cell and scrolling ---------------------------------------------------------

TGridRect TCustomExGrid::Selection() const
{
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

void TCustomExGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    emit OnClick();
}

void TCustomExGrid::NormaliseDateCell(int col, int row)
{
    // Only non-fixed cells of columns with a full date kind are touched; month-only columns keep
    // their text.
    if (col < 0 || col >= FCols.Count() || row < FFixedRows)
        return;
    const TDataTypePro kind = FCols[col]->DataTypePro();
    if (!IsDateKind(kind) || kind == dpDateMonth)
        return;
    const QString text = GetEditText(col, row).trimmed();
    if (text.isEmpty())
        return;
    QDateTime dt;
    // Formats are tried in order and the first that parses wins, so a date with a time is read
    // with its time before the date-only forms are tried.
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
    // Text no format could read gives an empty result, so it is cleared; a date written with
    // slashes or dots comes back with "-" and two-digit month and day.
    if (result != text)
        SetEditText(col, row, result);
}

void TCustomExGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    // The last row is RowCount - 1: a current row past it would address no row.
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount)
        throw EGridError(QString::fromLatin1(kIndexError));
    // The cell being left is normalised before the editor hides and before SelectCell() may refuse
    // the move.
    if (col != FCurrent.X || row != FCurrent.Y)
        NormaliseDateCell(FCurrent.X, FCurrent.Y);
    if (!HasOption(goAlwaysShowEditor))
        HideEditor();
    // SelectCell() can veto the move; the editor has already been hidden by then.
    if (!SelectCell(col, row))
        return;
    FRememberedLeftCol = FTopLeft.X;
    // Stepping left from the column just after the locked block scrolls one column left, so the
    // block comes along and stays in front of the current cell.
    if (FLockedColCount > 0 && FLeftKey && col < FCurrent.X && FTopLeft.X > FFixedCols &&
        FCurrent.X == FTopLeft.X + FLockedColCount) {
        MoveTopLeft(FTopLeft.X - 1, FTopLeft.Y);
        FLeftKey = false;
    }
    // The old selection box is taken before the cell changes, so both the old and the new
    // selection get repainted.
    const QRect oldBox = BoxRect(Selection());
    FCurrent = TGridCoord{col, row};
    if (moveAnchor || !HasOption(goRangeSelect)) {
        FAnchor = FCurrent;
        if (HasOption(goRowSelect))
            FAnchor.X = FColCount - 1;
    }
    // Row select keeps the current column at the first non-fixed one and the anchor at the last,
    // so the selection always spans whole rows.
    if (HasOption(goRowSelect))
        FCurrent.X = FFixedCols;
    if (show)
        ClampInView(FCurrent);
    viewport()->update(oldBox);
    viewport()->update(BoxRect(Selection()));
    MarkSelectionRows();
}

void TCustomExGrid::MarkSelectionRows()
{
    if (!HasOption(goMoreRowSelect))
        return;
    // Marks in the fixed rows survive; every data-row mark is replaced by the selection's rows.
    // With one fixed row and rows 3 to 5 selected, the marks become 3, 4 and 5 plus any mark on
    // row 0.
    for (auto it = FRowMarks.begin(); it != FRowMarks.end();)
        it = *it >= FFixedRows ? FRowMarks.erase(it) : std::next(it);
    const TGridRect sel = Selection();
    for (int r = std::max(sel.Top, FFixedRows); r <= sel.Bottom; ++r)
        FRowMarks.insert(r);
    viewport()->update();
}

void TCustomExGrid::MoveAnchor(TGridCoord cell)
{
    // Without range select, or while editing, there is no separate anchor to move: the current
    // cell moves and the anchor follows it.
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
    // Fixed cells never cause scrolling. A cell before the top-left becomes the new top-left; a
    // cell past the last fully visible one scrolls only as far as needed to show it whole.
    auto clampAxis = [this](const TAxisInfo &a, bool horizontal, int c, int &first) {
        if (c < a.FixedCellCount)
            return;
        if (c < first) {
            first = c;
        } else if (c > a.LastFullVisibleCell) {
            // The largest top-left that still shows the cell completely.
            const int available = a.GridExtent + a.LineWidth - a.FixedBoundary;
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
    // Keeps the top-left between the first non-fixed cell and the highest top-left that leaves no
    // blank space, even when MaxTopLeft() is below the fixed count.
    col = std::clamp(col, FFixedCols, std::max(maxTL.X, FFixedCols));
    row = std::clamp(row, FFixedRows, std::max(maxTL.Y, FFixedRows));
    if (col == FTopLeft.X && row == FTopLeft.Y)
        return;
    // With a locked block, a horizontal move goes one column whatever column was asked for;
    // FShifting lets MoveColumn() move into the block, which it otherwise refuses.
    if (FLockedColCount > 0 && col != FTopLeft.X) {
        // The locked block moves along one column at a time.
        FShifting = true;
        // Leftwards, the column just before the block goes to the block's end and the top-left
        // moves one left. With top-left 4 and two locked columns, column 3 moves to 5 and the
        // block then sits at 3 and 4.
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
            // Rightwards, the column after the block goes in front of it, so the block slides one
            // right; when the block already reaches the last column, no horizontal move happens.
            MoveColumn(FTopLeft.X + FLockedColCount, FTopLeft.X, false);
            col = FTopLeft.X + 1;
        }
        FShifting = false;
        // Resetting the remembered column stops TopLeftChanged() from moving the block a second
        // time.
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
    // After a jump to the right that did not come from the scroll bar, each column passed moves in
    // front of the block. Remembered 2, top-left 4, two locked: column 4 moves to 2, then column 5
    // to 3, so the block ends at 4 and 5.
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
    // Setting the bar values would otherwise call back into scrollContentsBy() and move the
    // top-left again; the flag makes that call return at once.
    FSettingScroll = true;
    const TGridCoord maxTL = MaxTopLeft();
    const TDrawInfo info = CalcDrawInfo();
    QScrollBar *h = horizontalScrollBar(), *v = verticalScrollBar();
    // Bar values count from the first non-fixed cell, and a page is the number of fully visible
    // cells, at least one.
    h->setRange(0, std::max(maxTL.X - FFixedCols, 0));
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
    // A horizontal scroll-bar move already carried the locked block in MoveTopLeft(), so
    // TopLeftChanged() must not move it again.
    if (dx != 0)
        FMouseFlag = true;
    const TGridCoord maxTL = MaxTopLeft();
    const int col = std::clamp(horizontalScrollBar()->value() + FFixedCols, FFixedCols, std::max(maxTL.X, FFixedCols));
    const int row = std::clamp(verticalScrollBar()->value() + FFixedRows, FFixedRows, std::max(maxTL.Y, FFixedRows));
    MoveTopLeft(col, row);
}

// ---- settings -----------------------------------------------------------------------------

void TCustomExGrid::SetOptions(TGridOptions options)
{
    if (options == FOptions)
        return;
    // The options are compared with the current ones before this normalising, so a call differing
    // only in bits that are overridden here still gets through.
    if (options & goRowSelect)
        options &= ~goAlwaysShowEditor;
    // Turning on multi-row select marks the first data row, if there is one.
    if ((options & goMoreRowSelect) && FRowCount > FFixedRows)
        FRowMarks.insert(FFixedRows);
    if (options & goAlwaysShowEditor)
        options &= ~goDrawFocusSelected;
    else
        options |= goDrawFocusSelected;
    FOptions = options;
    // Without thumb tracking the grid follows the thumb only when it is let go.
    horizontalScrollBar()->setTracking(options & goThumbTracking);
    // Both bars follow the thumb live only with thumb tracking on.
    verticalScrollBar()->setTracking(options & goThumbTracking);
    if (!FEditorMode) {
        if (options & goAlwaysShowEditor)
            ShowEditor();
        else
            HideEditor();
    }
    if (options & goRowSelect)
        MoveCurrent(FCurrent.X, FCurrent.Y, true, false);
    UpdateScrollRange();
    viewport()->update();
}

void TCustomExGrid::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    // Leaving read-only turns editing on, whatever editing state the grid had before.
    if (value) {
        HideEditor();
        FOptions &= ~goEditing;
    } else {
        FOptions |= goEditing;
    }
}

void TCustomExGrid::SetColumnEditing(bool on)
{
    // While read-only, SetColumnEditing leaves the editing option alone.
    if (FReadOnly)
        return;
    if (on)
        FOptions |= goEditing;
    else
        FOptions &= ~goEditing;
}

// Each generated setter returns early when the value is unchanged, and otherwise recomputes the
// scroll range and repaints the whole viewport, colour-only fields included.
#define LEDRA_GRID_SETTER(Name, Type, Field)                                                  \
    void TCustomExGrid::Set##Name(Type v)                                                     \
    {                                                                                         \
        if (Field == v)                                                                       \
            return;                                                                           \
        Field = v;                                                                            \
        UpdateScrollRange();                                                                  \
        viewport()->update();                                                                 \
    }
LEDRA_GRID_SETTER(HeaderHeight, int, FHeaderHeight)
LEDRA_GRID_SETTER(GridLineWidth, int, FGridLineWidth)
LEDRA_GRID_SETTER(FixedColor, const QColor &, FFixedColor)
LEDRA_GRID_SETTER(HeaderColor, const QColor &, FHeaderColor)
LEDRA_GRID_SETTER(LineColor, const QColor &, FLineColor)
LEDRA_GRID_SETTER(BKColor, const QColor &, FBKColor)
LEDRA_GRID_SETTER(LineStyle, Qt::PenStyle, FLineStyle)
LEDRA_GRID_SETTER(DefaultDrawing, bool, FDefaultDrawing)
LEDRA_GRID_SETTER(DrawFooter, bool, FDrawFooter)
LEDRA_GRID_SETTER(FooterHeight, int, FFooterHeight)
LEDRA_GRID_SETTER(FooterColor, const QColor &, FFooterColor)
LEDRA_GRID_SETTER(CaptionSumCol, int, FCaptionSumCol)
LEDRA_GRID_SETTER(DrawZebra, bool, FDrawZebra)
LEDRA_GRID_SETTER(EditFocusColor, const QColor &, FEditFocusColor)
LEDRA_GRID_SETTER(FixedRadixPoint, bool, FFixedRadixPoint)
LEDRA_GRID_SETTER(FixQuantityDecimal, bool, FFixQuantityDecimal)
LEDRA_GRID_SETTER(FixPriceDecimal, bool, FFixPriceDecimal)
LEDRA_GRID_SETTER(FixTotalDecimal, bool, FFixTotalDecimal)
LEDRA_GRID_SETTER(FixTotal2Decimal, bool, FFixTotal2Decimal)
LEDRA_GRID_SETTER(ShowLock, bool, FShowLock)

// An invalid colour (a look not read yet, a cleared colour) is the window's background, never
// the black an invalid QColor paints.
void TCustomExGrid::SetColor(const QColor &v)
{
    FColor = v.isValid() ? v : palette().color(QPalette::Base);
    viewport()->update();
}

void TCustomExGrid::SetZebraColor(const QColor &v)
{
    FZebraColor = v.isValid() ? v : palette().color(QPalette::Base);
    viewport()->update();
}
#undef LEDRA_GRID_SETTER

void TCustomExGrid::SetCtl3DThickNess(int v)
{
    // Only thicknesses 0 to 3 are taken; other values leave the current one.
    if (v < 0 || v > 3 || v == FCtl3DThickNess)
        return;
    FCtl3DThickNess = v;
    viewport()->update();
}

void TCustomExGrid::SetScrollBars(TScrollStyle v)
{
    FScrollBars = v;
    // ssBoth shows each bar when needed; any style not naming a direction turns that bar off.
    setHorizontalScrollBarPolicy((v == ssHorizontal || v == ssBoth) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((v == ssVertical || v == ssBoth) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TCustomExGrid::DrawsMoney() const
{
    return FCurrencyStyle->DrawCurrency();
}

// ---- columns ----------------------------------------------------------------------------------

int TCustomExGrid::ColByName(const QString &name) const
{
    // Matching ignores case and returns the first match; an empty name matches nothing.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < FCols.Count(); ++i)
        if (FCols[i]->ColName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TCustomExGrid::ColByCaption(const QString &caption) const
{
    if (caption.isEmpty())
        return -1;
    for (int i = 0; i < FCols.Count(); ++i)
        if (FCols[i]->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Finds where the column whose stored ColIndex is given now stands, or -1 when none has it.
int TCustomExGrid::ColIndexToPos(int colIndex) const
{
    for (int i = 0; i < FCols.Count(); ++i)
        if (FCols[i]->ColIndex == colIndex)
            return i;
    return -1;
}

void TCustomExGrid::MoveColumnPlain(int from, int to)
{
    // No range or lock checks happen here: callers have done them. The current cell and anchor
    // follow the moved column through ShiftedIndex.
    if (!FColWidths.empty())
        MoveEntry(FColWidths, from, to);
    if (from < FCols.Count() && to < FCols.Count())
        FCols.Move(from, to);
    MoveEntry(FColColors, from, to);
    MoveEntry(FColFonts, from, to);
    // Column objects move only when both positions exist in FCols; widths, colours and fonts move
    // regardless.
    FCurrent.X = ShiftedIndex(FCurrent.X, from, to);
    FAnchor.X = ShiftedIndex(FAnchor.X, from, to);
    ColumnMoved(from, to);
    if (!FColWidths.empty())
        ColWidthsChanged();
    UpdateEdit();
}

void TCustomExGrid::MoveColumn(int from, int to, bool keepBands)
{
    // Moves within the locked block, in either direction, are refused unless a block shift is
    // running with FShifting set.
    if (from == to || from < 0 || to < 0 || from >= FColCount || to >= FColCount)
        return;
    if (FLockedColCount > 0 && !FShifting) {
        auto inBlock = [this](int p) { return p >= FTopLeft.X && p < FTopLeft.X + FLockedColCount; };
        if (inBlock(from) || inBlock(to))
            return;
    }
    // Hidden columns sit at the end, so a visible column may go no further than just before the
    // first hidden one. With column 4 of 0 to 5 hidden, moving column 1 to 5 puts it at 3.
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
    // Band regrouping is skipped during block shifts, which move single columns on purpose.
    if (keepBands && !FShifting)
        RegroupBands(to < from);
    viewport()->update();
}

void TCustomExGrid::RegroupBands(bool movedLeft)
{
    const int n = FCols.Count();
    auto visible = [this](int i) { return ColWidths(i) > 0; };
    // Columns sharing the top line of their caption are gathered behind the first one met in the
    // scan. Moving left scans left to right and pulls later members right after it; moving right
    // scans right to left and pulls earlier members just before it.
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
            // The scan goes on after the gathered group, so a band is regrouped only once.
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
    // Stored heights, colours, fonts and marks are keyed by row, so each is rebuilt with shifted
    // keys; the current cell and anchor shift the same way.
    if (!FRowHeights.empty())
        MoveEntry(FRowHeights, from, to);
    // Row colours, fonts and marks travel with their rows.
    auto remap = [from, to](auto &hash) {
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
    RowMoved(from, to);
    if (!FRowHeights.empty())
        RowHeightsChanged();
    UpdateEdit();
    // RowMovedData gives the cell data the chance to follow; DataChanged then signals the new
    // order.
    RowMovedData(from, to);
    DataChanged();
    viewport()->update();
}

void TCustomExGrid::HideCol(int pos)
{
    // Fixed columns, columns in the locked block and already hidden ones are not hidden.
    if (pos < 0 || pos >= FColCount || pos < FFixedCols || pos >= FCols.Count())
        return;
    if (FLockedColCount > 0 && pos >= FTopLeft.X && pos < FTopLeft.X + FLockedColCount)
        return;
    if (ColWidths(pos) < 1)
        return;
    TGridCol *c = FCols[pos];
    c->KeptWidth = ColWidths(pos);
    // The width becomes -1 before the move, so MoveColumn() sees a hidden column and does not stop
    // it at the hidden ones; it goes to the last position. KeptWidth keeps the old width for
    // ShowCol().
    SetColWidths(pos, -1);
    MoveColumn(pos, FColCount - 1, false);
}

void TCustomExGrid::ShowCol(int pos)
{
    // Only a column whose stored width and object width are both not above zero counts as hidden.
    if (pos < 0 || pos >= FCols.Count() || ColWidths(pos) > 0 || FCols[pos]->Width > 0)
        return;
    TGridCol *c = FCols[pos];
    // The width comes back before the move, so MoveColumn() treats the column as visible and keeps
    // it before the still-hidden ones; it returns to its ColIndex, clamped into range.
    SetColWidths(pos, c->KeptWidth);
    AutoSizeCol(pos);
    MoveColumn(pos, std::clamp(c->ColIndex, 0, FColCount - 1), false);
}

void TCustomExGrid::LockCols(int count)
{
    // At least two columns must remain outside the fixed and locked ones: with six columns and one
    // fixed, at most three can be locked.
    if (count < 0 || count + FFixedCols >= FColCount - 1)
        return;
    if (count < FColCount - FFixedCols) {
        FLockedColCount = count;
        viewport()->update();
    }
}

void TCustomExGrid::FixColumn(int pos)
{
    // The column moves to just after the fixed ones and the fixed count grows by one; if it came
    // from the locked block, the block loses it.
    if (FFixedCols + FLockedColCount >= FColCount - 1 || pos < FFixedCols || pos >= FColCount)
        return;
    if (FLockedColCount > 0 && pos >= FTopLeft.X && pos < FTopLeft.X + FLockedColCount)
        --FLockedColCount;
    // FShifting lets the move cross the locked block, which MoveColumn() otherwise refuses.
    FShifting = true;
    MoveColumn(pos, FFixedCols, false);
    FShifting = false;
    SetFixedCols(FFixedCols + 1);
}

void TCustomExGrid::UnfixColumn(int pos)
{
    // The column goes to the last locked position, or to the last fixed position when nothing is
    // locked; once the fixed count drops by one it is the first scrolling column.
    if (FColCount - 1 < FFixedCols + FLockedColCount || pos < 0 || pos >= FFixedCols)
        return;
    const int oldFixed = FFixedCols, oldLeft = FTopLeft.X;
    FShifting = true;
    // FShifting again lets the move cross the locked block.
    MoveColumn(pos, std::max(oldLeft + FLockedColCount - 1, 0), false);
    FShifting = false;
    // The fixed count is set directly; ResetToFixed() then puts the top-left, current cell and
    // anchor back on the first non-fixed cell.
    FFixedCols = oldFixed - 1;
    ResetToFixed();
}

// ---- update brackets and editor seams ------------------------------------------------------

void TCustomExGrid::BeginUpdate()
{
    // BeginUpdate and EndUpdate must be paired: repaints stay off and the wait cursor stays up
    // until EndUpdate.
    viewport()->setUpdatesEnabled(false);
    FUpdating = true;
    HideEditor();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TCustomExGrid::EndUpdate()
{
    // Rerunning ChangeSize with the current counts clamps the cells and the scroll range and sends
    // the change notices for whatever was done during the update.
    ChangeSize(FColCount, FRowCount);
    QApplication::restoreOverrideCursor();
    FUpdating = false;
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
}

bool TCustomExGrid::CanEditShow() const
{
    // The editor shows only when editing is on, the grid is not in row select and editor mode is
    // on, and either the editor always shows or the grid or a child of it has focus.
    return HasOption(goEditing) && !HasOption(goRowSelect) && FEditorMode &&
           (HasOption(goAlwaysShowEditor) || IsActiveControl());
}

void TCustomExGrid::SetEditorMode(bool on)
{
    if (on)
        ShowEditor();
    else
        HideEditor();
}

void TCustomExGrid::ShowEditor()
{
    FEditorMode = true;
    UpdateEdit();
    emit OnEditing();
}

void TCustomExGrid::HideEditor()
{
    if (!FEditorMode)
        return;
    FEditorMode = false;
    viewport()->update();
    emit OnEdited();
}

void TCustomExGrid::ShowEditorChar(QChar ch)
{
    Q_UNUSED(ch);  // the in-place editor takes the character
    ShowEditor();
}

bool TCustomExGrid::SelectCell(int col, int row)
{
    // The base grid accepts every cell; with a footer it repaints everything so the sums follow
    // the new cell.
    Q_UNUSED(col);
    Q_UNUSED(row);
    if (FDrawFooter)
        viewport()->update();
    return true;
}

bool TCustomExGrid::IsActiveControl() const
{
    // Focus inside a child, such as the in-place editor, still counts as the grid being active.
    return hasFocus() || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()));
}

void TCustomExGrid::ForEachColumnText(int col, const std::function<void(const QString &)> &fn) const
{
    // Rows are read from 1, so row 0 is always skipped whatever the fixed count; empty texts are
    // not passed to `fn`.
    for (int r = 1; r < FRowCount; ++r) {
        const QString t = GetEditText(col, r);
        if (!t.isEmpty())
            fn(t);
    }
}
