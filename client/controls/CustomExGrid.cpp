/*
 * Implements the grid core's sizes, pixel geometry, settings and editor switches. Column and row
 * counts and per-index extents feed CalcAxis, which walks one axis from its fixed cells through
 * the first scrolled cell to the viewport edge. Hit testing, cell and box rectangles, visible
 * counts and the largest top-left all recompute that walk on each call instead of caching it.
 * Every count change goes through ChangeSize, which pulls the current cell, anchor and top-left
 * back into range, then refreshes the scroll range and drops cached footer sums. The column
 * objects in FCols are kept in step with FColCount by EnsureColObjects and SyncColLayout.
 */
#include "CustomExGrid.h"

#include "GridHeaderControl.h"
#include "MoneyStyle.h"

#include <QApplication>
#include <QScrollBar>
#include <algorithm>

#include "CustomExGridParts.h"

namespace {
// Upper bound on column and row counts; ChangeSize throws for anything larger before it touches
// any state.
constexpr int kMaxExtentEntries = 134217725;
using GridParts::Span;
} // namespace

// FCols is a reference into the header control's sections, so FHeaderControl must be constructed
// first; its earlier declaration in the class ensures that.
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
    // The paint code fills the whole viewport, so Qt is told to skip erasing the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyBorder();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Any change to the column collection repaints the grid.
    connect(&FCols, &TGridCols::OnUpdate, this, [this] { viewport()->update(); });
    connect(FCurrencyStyle, &TMoneyStyle::OnChange, this, [this] { viewport()->update(); });
    // While running, the timer calls OnTimer every 60 ms.
    FTimer.setInterval(60);
    connect(&FTimer, &QTimer::timeout, this, &TCustomExGrid::OnTimer);
    // (1, 1) is the first non-fixed cell for the default one fixed column and one fixed row.
    FCurrent = FAnchor = FTopLeft = TGridCoord{1, 1};
    // Scrolling follows the thumb only when it is released; SetOptions turns tracking on with
    // goThumbTracking.
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    // FColCount starts at 0, so this takes the growing branch and creates two column objects; the
    // one fixed column stays below the count.
    SetColCount(2);
    UpdateScrollRange();
}

TCustomExGrid::~TCustomExGrid() = default;

// ---- sizes ------------------------------------------------------------------------------

void TCustomExGrid::SetColCount(int count)
{
    if (count == FColCount)
        return;
    // Shrinking deletes column objects from the end and always keeps at least one column. For
    // example, with 5 objects and count 0, all 5 are deleted, ChangeSize sets one column, and
    // EnsureColObjects recreates one object. ChangeSize also clamps the fixed-column count.
    if (count < FCols.Count()) {
        while (FCols.Count() > std::max(count, 0))
            FCols.Delete(FCols.Count() - 1);
        ChangeSize(std::max(FCols.Count(), 1), FRowCount);
        EnsureColObjects();
        viewport()->update();
        return;
    }
    count = std::max(count, 1);
    if (FFixedCols >= count)
        FFixedCols = count - 1;
    ChangeSize(count, FRowCount);
    EnsureColObjects();
    // Under row selection the anchor is stretched to the last column, so the whole current row
    // stays selected.
    if (HasOption(goRowSelect)) {
        FAnchor.X = FColCount - 1;
        viewport()->update();
    }
}

void TCustomExGrid::SetRowCount(int count)
{
    if (count == FRowCount)
        return;
    // A grid always keeps at least one row, and the fixed rows stay strictly fewer than the rows.
    count = std::max(count, 1);
    if (FFixedRows >= count)
        FFixedRows = count - 1;
    ChangeSize(FColCount, count);
}

// Used after the fixed counts change, because the old top-left, current cell or anchor could now
// lie inside the fixed area. All three restart at the first non-fixed cell.
void TCustomExGrid::ResetToFixed()
{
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
    // Both checks throw before FFixedCols is assigned, so a refused count leaves the grid
    // unchanged.
    if (count < 0)
        throw EGridError(GridParts::IndexError());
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
        throw EGridError(GridParts::IndexError());
    if (count >= FRowCount)
        throw EGridError(QStringLiteral("Fixed row count must be less than row count"));
    // More than one fixed row is refused; RowHeights gives the header height to row 0 only.
    if (count > 1)
        throw EGridError(QStringLiteral("固定行数暂时只支持 0 或 1 ！"));
    FFixedRows = count;
    ResetToFixed();
}

int TCustomExGrid::ColWidths(int col) const
{
    // Never throws. It falls back to the default width for an index out of range, and for every
    // column while no custom width has been stored.
    if (col < 0 || col >= FColCount || static_cast<size_t>(col) >= FColWidths.size())
        return FDefaultColWidth;
    return FColWidths[static_cast<size_t>(col)];
}

void TCustomExGrid::SetColWidths(int col, int width)
{
    // The first custom width turns the empty vector into one entry per column, each filled with
    // the default width.
    if (FColWidths.size() != static_cast<size_t>(FColCount))
        FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
    if (col < 0 || col >= FColCount)
        throw EGridError(GridParts::IndexError());
    int &entry = FColWidths[static_cast<size_t>(col)];
    if (entry == width)
        return;
    entry = width;
    // The column object, when it exists, gets the same width so header and layout agree.
    if (col < FCols.Count())
        FCols[col]->Width = width;
    viewport()->update();
    ColWidthsChanged();
}

int TCustomExGrid::RowHeights(int row) const
{
    // With a fixed row, row 0 always reports HeaderHeight, whatever FRowHeights holds for it.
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
        throw EGridError(GridParts::IndexError());
    int &entry = FRowHeights[static_cast<size_t>(row)];
    if (entry == height)
        return;
    entry = height;
    viewport()->update();
    RowHeightsChanged();
}

void TCustomExGrid::SetDefaultColWidth(int width)
{
    // Clearing the stored widths makes every column take the new default, and each column object
    // is rewritten to match.
    FDefaultColWidth = width;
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
    // The pixel edge after the last drawn column. It is capped at the viewport width once a column
    // runs past it.
    return info.Horz.GridBoundary;
}

int TCustomExGrid::ColCountV() const
{
    int n = 0;
    // A column with zero or negative width is hidden and is not counted.
    for (int i = 0; i < FColCount; ++i)
        n += ColWidths(i) > 0;
    return n;
}

int TCustomExGrid::VisibleColCount() const
{
    const TDrawInfo info = CalcDrawInfo();
    // Counts the fully visible scrolled columns from LeftCol. CalcAxis sets LastFullVisibleCell to
    // at least LeftCol, so this is 1 even when the first column is wider than the viewport.
    return std::max(info.Horz.LastFullVisibleCell - FTopLeft.X + 1, 0);
}

int TCustomExGrid::VisibleRowCount() const
{
    const TDrawInfo info = CalcDrawInfo();
    return std::max(info.Vert.LastFullVisibleCell - FTopLeft.Y + 1, 0);
}

void TCustomExGrid::ChangeSize(int newColCount, int newRowCount)
{
    // All validation comes before any assignment, so a thrown EGridError leaves the counts and
    // positions as they were.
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
    // A stored size vector is only resized if it has already been materialised; an empty one keeps
    // meaning "all defaults".
    if (!FColWidths.empty())
        FColWidths.resize(static_cast<size_t>(newColCount), FDefaultColWidth);
    if (!FRowHeights.empty())
        FRowHeights.resize(static_cast<size_t>(newRowCount), FDefaultRowHeight);

    TGridCoord cell = FCurrent;
    // The current cell is pulled back only when it falls off the new range. For example, shrinking
    // from 10 rows to 4 with row 7 current gives a target of row 3.
    if (cell.Y >= newRowCount && cell.Y >= FFixedRows)
        cell.Y = newRowCount - 1;
    if (cell.X >= newColCount && cell.X >= FFixedCols)
        cell.X = newColCount - 1;
    // The top-left stays on existing cells.
    const TGridCoord maxTL = MaxTopLeft();
    // The top-left is kept between the fixed count and the largest top-left that still shows the
    // last cell.
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(maxTL.X, FFixedCols));
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(maxTL.Y, FFixedRows));
    FAnchor.X = std::min(FAnchor.X, newColCount - 1);
    FAnchor.Y = std::min(FAnchor.Y, newRowCount - 1);
    // MoveCurrent is asked first so its checks and scrolling apply. If the cell still lies past
    // the new counts afterwards, current and anchor are forced onto the target.
    if (!(cell == FCurrent) && cell.X >= 0 && cell.Y >= 0) {
        MoveCurrent(cell.X, cell.Y, true, true);
        if (FCurrent.X >= newColCount || FCurrent.Y >= newRowCount)
            FCurrent = FAnchor = cell;  // refused (a hidden last column): stay in range anyway
    }
    // Without row selection, a selection range collapses onto the current cell after a resize.
    if (!(FAnchor == FCurrent) && !HasOption(goRowSelect) && FAnchor.X >= 0)
        MoveAnchor(FCurrent);
    viewport()->update();
    UpdateScrollRange();
    // Cached footer sums are dropped, then the SizeChanged hook receives the counts from before
    // the change.
    DataChanged();
    SizeChanged(oldCols, oldRows);
}

void TCustomExGrid::EnsureColObjects()
{
    // The running x starts after the existing objects. Each column adds its width plus one pixel
    // when vertical lines are on. For example, two 64-pixel columns with lines put a new third
    // column at DrawLeft 130.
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
    // This works in the opposite direction to EnsureColObjects: here the column count follows the
    // number of column objects.
    if (FCols.Count() != FColCount)
        FColCount = FCols.Count();
    const int step = HasOption(goVertLine) ? 1 : 0;
    int x = 0;
    for (int i = 0; i < FCols.Count(); ++i) {
        TGridCol *c = FCols[i];
        c->Width = ColWidths(i);
        c->DrawTop = 0;
        // Only fixed columns and columns from LeftCol on get fresh consecutive positions. Columns
        // scrolled off to the left keep their previous DrawLeft. A negative width adds neither
        // width nor a line.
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
    const bool lines = horizontal ? (FOptions & (goFixedVertLine | goVertLine)) != 0
                                  : (FOptions & (goFixedHorzLine | goHorzLine)) != 0;
    // One line width applies to the whole axis when either the fixed or the normal lines are
    // enabled.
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
        // The extra LineWidth lets the last cell's trailing line fall just outside the viewport
        // and still count the cell as fully visible. A cell that is cut off caps GridBoundary at
        // the extent and ends the walk.
        if (a.GridBoundary > extent + a.LineWidth) {
            a.GridBoundary = extent;
            break;
        }
        a.LastFullVisibleCell = i;
        a.FullVisBoundary = a.GridBoundary;
    }
    // A page is at least one cell, so paging and visible counts never reach zero, even when one
    // cell is larger than the viewport.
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
    // A drawn footer takes FFooterHeight minus 4 pixels off the bottom. For example, a height of
    // 300 with a footer of 30 puts the footer top at 274.
    return viewport()->height() - (FDrawFooter ? FFooterHeight - 4 : 0);
}

TGridCoord TCustomExGrid::MaxTopLeft() const
{
    // Starting from the last cell, earlier cells are added while their spans still fit in the
    // space after the fixed cells. The result is the first cell of the last full page, never below
    // the fixed count.
    auto axisMax = [this](bool horizontal, int extent) {
        const TAxisInfo a = CalcAxis(horizontal, extent, horizontal ? FTopLeft.X : FTopLeft.Y);
        const int available = extent + a.LineWidth - a.FixedBoundary;
        int t = a.GridCellCount - 1;
        int used = Span(Extent(horizontal, t), a.LineWidth);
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
    // Returns -1 left of or above the grid, past the last cell, and past the viewport extent.
    // Fixed cells are searched from 0, scrolled cells from FirstGridCell.
    if (pos < 0)
        return -1;
    int b = 0;
    if (pos < a.FixedBoundary) {
        for (int i = 0; i < a.FixedCellCount; ++i) {
            b += Span(Extent(horizontal, i), a.LineWidth);
            if (pos < b)
                return i;
        }
        return -1;
    }
    b = a.FixedBoundary;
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
        // A scrolled cell before the top-left, or one starting at or past the viewport edge, has
        // no rectangle.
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
    // An out-of-range, scrolled-off or zero-size (hidden) cell gives an empty rect. The rectangle
    // excludes the grid line after the cell.
    if (x < 0 || y < 0 || w <= 0 || h <= 0)
        return QRect();
    return QRect(x, y, w, h);
}

QRect TCustomExGrid::BoxRect(const TGridRect &cells) const
{
    const TDrawInfo info = CalcDrawInfo();
    // Only the part on screen matters: clamp the range to the visible cells.
    auto clampAxis = [](int lo, int hi, int fixed, int first, int last, int &a, int &b) {
        // A range start inside the fixed area is kept; otherwise it is raised to the first
        // scrolled cell. The end may be one past the last fully visible cell, so a partly shown
        // cell is still repainted.
        a = lo < fixed ? lo : std::max(lo, first);
        b = std::min(hi, last + 1);
        return a <= b;
    };
    int l, r, t, bt;
    if (!clampAxis(cells.Left, cells.Right, FFixedCols, FTopLeft.X, info.Horz.LastFullVisibleCell, l, r) ||
        !clampAxis(cells.Top, cells.Bottom, FFixedRows, FTopLeft.Y, info.Vert.LastFullVisibleCell, t, bt))
        return QRect();
    QRect box;
    // The box is the union of the four corner cells, each widened by one grid line. A corner
    // without a rectangle adds nothing.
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
    if (FDrawFooter)  // the column's sum may have changed
        viewport()->update(QRect(0, viewport()->height() - FFooterHeight - 1, viewport()->width(), FFooterHeight + 1));
}

void TCustomExGrid::InvalidateRow(int row)
{
    // The whole row across all columns, clipped to what is on screen.
    const QRect r = BoxRect(TGridRect{0, row, FColCount - 1, row});
    if (!r.isEmpty())
        viewport()->update(r);
}

void TCustomExGrid::InvalidateGrid()
{
    viewport()->update();
}

// ---- settings -----------------------------------------------------------------------------

void TCustomExGrid::SetOptions(TGridOptions options)
{
    if (options == FOptions)
        return;
    // Row selection excludes the always-shown editor. Draw-focus-selected is then set exactly when
    // the editor is not always shown.
    if (options & goRowSelect)
        options &= ~goAlwaysShowEditor;
    // Turning on multi-row marks pre-marks the first data row, if there is one.
    if ((options & goMoreRowSelect) && FRowCount > FFixedRows)
        FRowMarks.insert(FFixedRows);
    if (options & goAlwaysShowEditor)
        options &= ~goDrawFocusSelected;
    else
        options |= goDrawFocusSelected;
    FOptions = options;
    // Without thumb tracking the grid follows the thumb only when it is let go.
    horizontalScrollBar()->setTracking(options & goThumbTracking);
    verticalScrollBar()->setTracking(options & goThumbTracking);
    // Editor visibility follows the new options only while no edit is in progress.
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
    // These write FOptions directly, so SetOptions' side effects (editor, scroll range, repaint)
    // do not run.
    if (value) {
        HideEditor();
        FOptions &= ~goEditing;
    } else {
        FOptions |= goEditing;
    }
}

void TCustomExGrid::SetColumnEditing(bool on)
{
    if (FReadOnly)
        return;
    if (on)
        FOptions |= goEditing;
    else
        FOptions &= ~goEditing;
}

// Each generated setter does nothing when the value is unchanged. Otherwise it stores the value,
// recomputes the scroll range and repaints.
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
    if (v < 0 || v > 3 || v == FCtl3DThickNess)
        return;
    FCtl3DThickNess = v;
    viewport()->update();
}

void TCustomExGrid::SetScrollBars(TScrollStyle v)
{
    FScrollBars = v;
    // A scroll bar not named by the style is always off; a named one appears only when needed.
    setHorizontalScrollBarPolicy((v == ssHorizontal || v == ssBoth) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((v == ssVertical || v == ssBoth) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TCustomExGrid::DrawsMoney() const
{
    return FCurrencyStyle->DrawCurrency();
}

// ---- update brackets and editor seams ------------------------------------------------------

void TCustomExGrid::BeginUpdate()
{
    // Must be paired with EndUpdate. Painting is suspended, the editor is hidden and a wait cursor
    // is pushed; each call pushes one more override cursor.
    viewport()->setUpdatesEnabled(false);
    FUpdating = true;
    HideEditor();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TCustomExGrid::EndUpdate()
{
    // Re-running ChangeSize with the current counts re-clamps the positions, refreshes the scroll
    // range and drops sums after a batch of changes. Then one cursor is popped.
    ChangeSize(FColCount, FRowCount);
    QApplication::restoreOverrideCursor();
    FUpdating = false;
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
}

bool TCustomExGrid::CanEditShow() const
{
    // All of these must hold: editing allowed, no row selection, editor mode on, and either an
    // always-shown editor or focus within the grid.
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
    // Every call re-places the editor and emits OnEditing, even when editor mode was already on;
    // HideEditor emits OnEdited only on a real change.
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
    Q_UNUSED(col);
    Q_UNUSED(row);
    // Every cell is accepted. With a footer, the whole viewport is repainted when the current cell
    // moves.
    if (FDrawFooter)
        viewport()->update();
    return true;
}

bool TCustomExGrid::IsActiveControl() const
{
    // Focus on a child widget, such as an in-place editor, also counts as the grid being active.
    return hasFocus() || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()));
}

void TCustomExGrid::ForEachColumnText(int col, const std::function<void(const QString &)> &fn) const
{
    for (int r = 1; r < FRowCount; ++r) {
        const QString t = GetEditText(col, r);
        if (!t.isEmpty())
            fn(t);
    }
}
