// Rows of the string grid: row and column views, adding, deleting and clearing rows,
// the companion grid that follows them, and the header popup.
#include "StringExGrid.h"

#include "GridExport.h"

#include <QMenu>

// ---- row and column views -----------------------------------------------------------------------

int TStringExGridStrings::Count() const
{
    // A row view spans the columns and a column view spans the rows, so the count follows ColCount
    // or RowCount as they change.
    return FIsRow ? FGrid.ColCount() : FGrid.RowCount();
}

QString TStringExGridStrings::Get(int i) const
{
    // Items are display positions: item i of a row view is position i of row FIndex, while a
    // column view swaps the arguments and walks the rows of position FIndex.
    return FIsRow ? FGrid.GetCellAt(i, FIndex) : FGrid.GetCellAt(FIndex, i);
}

void TStringExGridStrings::Put(int i, const QString &text)
{
    FIsRow ? FGrid.SetCellAt(i, FIndex, text) : FGrid.SetCellAt(FIndex, i, text);
}

int TStringExGridStrings::Add(const QString &text)
{
    // Count() is read on each pass; with cells "a", "", "b", Add("x") writes position 1 and
    // returns 1, and with no empty cell nothing is written.
    for (int i = 0; i < Count(); ++i)
        if (Get(i).isEmpty()) {
            Put(i, text);
            return i;
        }
    return -1;
}

void TStringExGridStrings::Clear()
{
    BeginUpdate();
    // Every position gets empty text between BeginUpdate and EndUpdate, so the viewport repaints
    // once; on the header row of a grid with a fixed row this goes through SetCellAt and empties
    // the captions.
    for (int i = 0; i < Count(); ++i)
        Put(i, QString());
    EndUpdate();
}

void TStringExGridStrings::Insert(int, const QString &)
{
    throw EGridError(QStringLiteral("Cannot insert or delete rows from grid"));
}

void TStringExGridStrings::Delete(int)
{
    throw EGridError(QStringLiteral("Cannot insert or delete rows from grid"));
}

void TStringExGridStrings::Assign(const QStringList &texts)
{
    BeginUpdate();
    // Only the overlap is written: with 5 columns and 3 texts, positions 3 and 4 keep their old
    // text.
    const int n = std::min(Count(), static_cast<int>(texts.size()));
    for (int i = 0; i < n; ++i)
        Put(i, texts[i]);
    EndUpdate();
}

QStringList TStringExGridStrings::ToList() const
{
    QStringList list;
    for (int i = 0; i < Count(); ++i)
        list.append(Get(i));
    return list;
}

void TStringExGridStrings::BeginUpdate()
{
    // Not counted: one EndUpdate turns updates back on however many BeginUpdate calls came before.
    FGrid.viewport()->setUpdatesEnabled(false);
}

void TStringExGridStrings::EndUpdate()
{
    FGrid.viewport()->setUpdatesEnabled(true);
    FGrid.viewport()->update();
}

namespace {
TStringExGridStrings &ViewOf(std::vector<std::unique_ptr<TStringExGridStrings>> &views, TStringExGrid &grid,
                             int index, bool isRow)
{
    // Views are made on first request and cached per index; the vector grows to index + 1, and
    // because each view is owned by a unique_ptr the returned reference survives later growth.
    // Only negative indices are refused.
    if (index < 0)
        throw EGridError(QStringLiteral("Grid index out of range"));
    if (views.size() <= static_cast<size_t>(index))
        views.resize(static_cast<size_t>(index) + 1);
    auto &view = views[static_cast<size_t>(index)];
    if (!view)
        view = std::make_unique<TStringExGridStrings>(grid, index, isRow);
    return *view;
}
} // namespace

TStringExGridStrings &TStringExGrid::Rows(int row)
{
    return ViewOf(FRowViews, *this, row, true);
}

TStringExGridStrings &TStringExGrid::Cols(int pos)
{
    return ViewOf(FColViews, *this, pos, false);
}

// ---- whole rows ----------------------------------------------------------------------------------

TStringExGrid::TRowCopy TStringExGrid::CopyRow(int row) const
{
    // A copy pairs the stored cells with the row's look, so PutRow can restore both.
    return TRowCopy{FStore.CopyRow(row), RowLook(row)};
}

void TStringExGrid::PutRow(int row, const TRowCopy &copy)
{
    FStore.PutRow(row, copy.Cells);
    SetRowLook(row, copy.Look);
    DataChanged();
}

void TStringExGrid::SetRowCount(int count)
{
    TDrawExGrid::SetRowCount(count);
    // Only an owned companion follows the row count; a grid linked through SetLinkGrid keeps its
    // own.
    if (FOwnsLinkGrid && FLinkGrid)
        FLinkGrid->SetRowCount(RowCount());
}

bool TStringExGrid::InsertRow(int row)
{
    bool canAdd = true;
    // OnRowAdding may veto the insert through canAdd before anything changes.
    if (OnRowAdding)
        OnRowAdding(row, canAdd);
    if (!canAdd)
        return false;
    SetRowCount(RowCount() + 1);
    const int last = RowCount() - 1;
    // The new last row is reset to the default height.
    if (RowHeights(last) != DefaultRowHeight())
        SetRowHeights(last, DefaultRowHeight());
    // With RowCount 5 the new row is 5; InsertRow(2) moves it to 2 and rows 2..4 shift down, while
    // InsertRow(0) or InsertRow(7) leaves it at 5.
    if (row <= 0 || row >= last)
        row = last;
    else
        MoveRow(last, row);
    SetRow(row);
    return true;
}

bool TStringExGrid::DeleteRow(int row)
{
    bool canDelete = true;
    if (OnRowDeleting)
        OnRowDeleting(row, canDelete);
    // The handler is asked before the range check, so it also sees fixed or out-of-range rows,
    // which then return False untouched.
    if (!canDelete || row < FixedRows() || row >= RowCount())
        return false;
    ClearRow(row);
    // Header plus one data row: the last data row is only cleared, and the result is False.
    if (RowCount() <= 2)
        return false;
    const int last = RowCount() - 1;
    // The current row steps to the row below, or above when the last row goes.
    if (row == Row())
        SetRow(row < last ? row + 1 : row - 1);
    // Moving the row to the end carries the looks of the rows below it up by one.
    if (row < last)
        MoveRow(row, last);
    SetRowCount(RowCount() - 1);
    return true;
}

void TStringExGrid::ClearRow(int row)
{
    // Rows above FixedRows reset each column's name, caption, system flag, data type and control
    // type; cell texts stay.
    if (row < FixedRows()) {
        for (int i = 0; i < GridCols().Count(); ++i) {
            TGridCol *c = GridCols()[i];
            c->ColName.clear();
            c->SetCaption(QString());
            c->IsSystemID = false;
            c->SetDataTypePro(dpString);
            c->SetControlType(ctDefault);
        }
    } else {
        FStore.ClearRow(row);
        SetRowLook(row, TRowLook());
        DataChanged();
        InvalidateRow(row);
    }
    // An owned companion is cleared at the same row, in both branches.
    if (FOwnsLinkGrid && FLinkGrid)
        FLinkGrid->ClearRow(row);
}

void TStringExGrid::ClearGrid()
{
    // The earlier update state is restored at the end, so a caller that already disabled updates
    // keeps them off.
    const bool wasUpdating = !viewport()->updatesEnabled();
    viewport()->setUpdatesEnabled(false);
    // Row 0 is kept even when the grid has no fixed row.
    for (int r = 1; r < RowCount(); ++r)
        FStore.ClearRow(r);
    ClearRowLooks(1);
    DataChanged();
    if (FOwnsLinkGrid && FLinkGrid)
        FLinkGrid->ClearGrid();
    // Clearing ends any filter: the kept rows are forgotten, not put back.
    FUnfiltered = true;
    FShownKept.reset();
    UpdateEdit();
    viewport()->setUpdatesEnabled(!wasUpdating);
    viewport()->update();
}

int TStringExGrid::LocateRow(int pos, const QString &text) const
{
    // The compare is exact and case-sensitive, and fixed rows are never matched.
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (GetCellAt(pos, r) == text)
            return r;
    return -1;
}

// ---- the companion grid ---------------------------------------------------------------------------

void TStringExGrid::SetCreateLinkGrid(bool on)
{
    if (on == FOwnsLinkGrid)
        return;
    if (on) {
        // The companion is a hidden child with 10 columns and the same row count, so Qt deletes it
        // with this grid.
        auto *link = new TStringExGrid(this);
        link->setObjectName(QStringLiteral("LinkGrid"));
        link->setVisible(false);
        link->SetCanHeaderMenu(false);
        link->SetColCount(10);
        link->SetRowCount(RowCount());
        link->setProperty("Tag", 99);
        FLinkGrid = link;
        FOwnsLinkGrid = true;
    } else {
        // Only an owned companion is deleted here.
        delete FLinkGrid.data();
        FLinkGrid = nullptr;
        FOwnsLinkGrid = false;
    }
}

void TStringExGrid::SetLinkGrid(TStringExGrid *grid)
{
    if (grid == this)
        return;
    // An owned companion is deleted before the given grid is linked; the linked grid is not owned,
    // so row changes are not passed on to it, and FLinkGrid turns null if it is destroyed.
    SetCreateLinkGrid(false);
    FLinkGrid = grid;
}

// ---- header popup --------------------------------------------------------------------------------

void TStringExGrid::SetCanHeaderMenu(bool on)
{
    if (on == CanHeaderMenu())
        return;
    if (!on) {
        delete HeaderPopupMenu();
        SetHeaderPopupMenu(nullptr);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("FHeaderMenu"));
    // Each action's objectName is what RunHeaderMenuItem dispatches on.
    auto item = [this](QMenu *m, const QString &caption, const char *name) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, a] { RunHeaderMenuItem(a); });
    };
    item(menu, QStringLiteral("查  找"), "HMenuItem1");
    item(menu, QStringLiteral("过  滤"), "HMenuItem2");
    QMenu *exports = menu->addMenu(QStringLiteral("导  出"));
    exports->menuAction()->setObjectName(QStringLiteral("HSubMenuItem1"));
    item(exports, QStringLiteral("导出到EXCEL"), "HMenuItem3");
    item(exports, QStringLiteral("导出到Word"), "HMenuItem4");
    item(exports, QStringLiteral("导出到HTML"), "HMenuItem5");
    SetHeaderPopupMenu(menu);
}

void TStringExGrid::RunHeaderMenuItem(QAction *item)
{
    bool canEvent = true;
    // OnClickMenuEvent may cancel the built-in action through canEvent.
    if (OnClickMenuEvent)
        OnClickMenuEvent(item, canEvent);
    if (!canEvent)
        return;
    const QString name = item->objectName();
    // Any name not matched here goes to RunExportMenuItem.
    if (name == QLatin1String("HMenuItem1"))
        ShowFindDialog();
    else if (name == QLatin1String("HMenuItem2"))
        FilterGrid(false);
    else if (name == QLatin1String("HMenuItem10"))
        ShowColCustom();
    else
        RunExportMenuItem(*this, name);
}
