/*
 * Exposes a TStringExGrid to Qt accessibility as a table. A factory, installed once, builds a
 * TGridAccessible for each grid widget, and that object hands out TGridCellAccessible objects for
 * the cells. Zero-width columns are left out: accessible column indexes map to display positions
 * through ShownPositions. Accessible rows are grid rows minus the fixed rows, and row -1 stands
 * for the column headers. Cell interfaces are created on demand, registered with QAccessible,
 * cached by (row, column) and deleted with the table interface; each cell keeps only a guarded
 * grid pointer and indexes, so every query reads the grid live.
 */
#include "GridAccessible.h"

#include "StringExGrid.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace {

class TGridAccessible;

// One cell: a data cell, or a column's header cell (row -1). Texts and states are read live.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TGridCellAccessible(TStringExGrid *grid, int row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    // There is no lower bound check, so header cells (row -1) stay valid. A cached cell whose row
    // or column no longer exists becomes invalid; it is not deleted.
    bool isValid() const override { return m_grid && m_row < RowCountOf() && m_column < ColumnCountOf(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return QString();
        // Position is -1 when this shown-column index is beyond the currently shown columns.
        const int pos = Position();
        if (m_row < 0)
            return pos < m_grid->GridCols().Count() ? QString(m_grid->GridCols()[pos]->Caption()).replace(u'|', u' ') : QString();
        const int row = GridRow();
        const QString text = m_grid->GetCellAt(pos, row);
        // Numeric columns go through FormatNumberText and are trimmed of surrounding whitespace;
        // other cells return the raw cell text.
        const bool number = pos < m_grid->GridCols().Count() && IsNumericKind(m_grid->GridCols()[pos]->DataTypePro());
        return number ? m_grid->FormatNumberText(pos, text).trimmed() : text;
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Header cells take the geometry of grid row 0 at their column. The rect is then moved
        // from viewport to global screen coordinates, as QAccessible expects.
        const QRect cell = m_row < 0 ? m_grid->CellRect(Position(), 0) : m_grid->CellRect(Position(), GridRow());
        return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // Header cells are never selectable, focusable or focused.
        s.selectable = m_row >= 0;
        s.selected = m_row >= 0 && isSelected();
        s.focusable = m_row >= 0;
        s.focused = m_row >= 0 && m_grid->hasFocus() && m_grid->Row() == GridRow() && m_grid->Col() == Position();
        s.readOnly = m_grid->ReadOnly();
        // A data cell is invisible whenever CellRect gives an empty rectangle for it.
        s.invisible = m_row >= 0 && m_grid->CellRect(Position(), GridRow()).isEmpty();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override
    {
        const int row = GridRow();
        // A cell is selected if it is inside the selection rectangle, its whole row is marked
        // selected, or row-select mode is on and it is in the current row.
        return m_grid->Selection().Contains(Position(), row) || m_grid->RowSelected(row)
               || (m_grid->HasOption(goRowSelect) && m_grid->Row() == row);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Counts data rows only; the fixed rows are excluded.
    int RowCountOf() const { return m_grid->RowCount() - m_grid->FixedRows(); }
    int ColumnCountOf() const;
    int Position() const;
    // Converts to a grid row; with one fixed row, header row -1 becomes grid row 0.
    int GridRow() const { return m_row + m_grid->FixedRows(); }

    // QPointer becomes null when the grid is destroyed, which isValid relies on.
    QPointer<TStringExGrid> m_grid;
    int m_row, m_column;  // m_column counts the shown columns
};

// The shown columns' display positions, left to right.
QList<int> ShownPositions(const TStringExGrid *grid)
{
    QList<int> out;
    // Rebuilt on every call, so the mapping follows width changes. Widths [40, 0, 60] give [0, 2],
    // so shown column 1 is display position 2.
    for (int pos = 0; pos < grid->ColCount(); ++pos)
        if (grid->ColWidths(pos) > 0)
            out << pos;
    return out;
}

int TGridCellAccessible::ColumnCountOf() const
{
    return int(ShownPositions(m_grid).size());
}

int TGridCellAccessible::Position() const
{
    return ShownPositions(m_grid).value(m_column, -1);
}

class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TGridAccessible(TStringExGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Cells are owned through their registered ids; deleting them here ends their lifetime with
    // the table's.
    ~TGridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The object is always the grid passed to the constructor, so the static_cast holds.
    TStringExGrid *Grid() const { return static_cast<TStringExGrid *>(object()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }

    // Children: the header cells of the shown columns, then the data cells row by row.
    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        // With 3 columns, indexes 0–2 are headers. Index 4 gives row 4/3-1 = 0 and column 4%3 = 1.
        return Cell(index / columns - 1, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAccessibleTableCellInterface *cell =
            child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
        // Inverse of child: row 0, column 1 with 3 columns gives (0+1)*3+1 = 4.
        return cell ? (cell->rowIndex() + 1) * columnCount() + cell->columnIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const TGridCoord cell = Grid()->MouseCoord(at.x(), at.y());
        // Points in hidden columns are not found in the shown positions and yield null.
        const int column = ShownPositions(Grid()).indexOf(cell.X);
        if (cell.Y < 0 || column < 0)
            return nullptr;
        // With one fixed row, grid row 0 maps to the header row -1. With more fixed rows, Cell
        // rejects the rows below -1.
        return Cell(cell.Y - Grid()->FixedRows(), column);
    }
    QAccessibleInterface *focusChild() const override
    {
        const int column = ShownPositions(Grid()).indexOf(Grid()->Col());
        // cellAt rejects header rows, so focus is reported only on data cells.
        return column >= 0 ? cellAt(Grid()->Row() - Grid()->FixedRows(), column) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // Unlike Cell, this accepts data rows only; row -1 gives null.
        return row >= 0 && row < rowCount() && column >= 0 && column < columnCount() ? Cell(row, column) : nullptr;
    }
    QString columnDescription(int column) const override
    {
        QAccessibleInterface *header = Cell(-1, column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return int(ShownPositions(Grid()).size()); }
    int rowCount() const override { return std::max(0, Grid()->RowCount() - Grid()->FixedRows()); }

    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const TGridRect s = Grid()->Selection();
        // A row also counts as selected when it lies in the selection's vertical span and either
        // row-select mode is on or the span reaches from the first non-fixed column to the last
        // column.
        for (int row = Grid()->FixedRows(); row < Grid()->RowCount(); ++row)
            if (Grid()->RowSelected(row) || (row >= s.Top && row <= s.Bottom && (Grid()->HasOption(goRowSelect)
                                                                                  || (s.Left <= Grid()->FixedCols() && s.Right >= Grid()->ColCount() - 1))))
                rows << row - Grid()->FixedRows();
        return rows;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool isColumnSelected(int) const override { return false; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const TGridRect s = Grid()->Selection();
        const QList<int> shown = ShownPositions(Grid());
        // The start is clamped past the fixed rows. In row-select mode every shown column of each
        // spanned row is included.
        for (int row = std::max(s.Top, Grid()->FixedRows()); row <= s.Bottom && row < Grid()->RowCount(); ++row)
            for (int column = 0; column < shown.size(); ++column)
                if (Grid()->HasOption(goRowSelect) || s.Contains(shown[column], row))
                    cells << Cell(row - Grid()->FixedRows(), column);
        return cells;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        // The grid may refuse or adjust the move, so success is judged by where the current row
        // ends up.
        Grid()->SetRow(row + Grid()->FixedRows());
        return Grid()->Row() == row + Grid()->FixedRows();
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // One interface per cell, kept while the grid lives.
    QAccessibleInterface *Cell(int row, int column) const
    {
        // Row -1 is allowed here so that header cells can be produced.
        if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount())
            return nullptr;
        const auto key = qMakePair(row, column);
        // Keys are shown-column indexes, so after columns are hidden a cached cell may stand for
        // another position; it still reads that position live.
        if (const auto it = m_cells.constFind(key); it != m_cells.cend())
            return QAccessible::accessibleInterface(*it);
        auto *cell = new TGridCellAccessible(Grid(), row, column);
        // Registering gives the id used both to find the cell again and to delete it later.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    // mutable because the const Cell fills the cache.
    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface *> TGridCellAccessible::columnHeaderCells() const
{
    // Relies on GridFactory having made the grid's interface a TGridAccessible.
    auto *table = static_cast<TGridAccessible *>(parent());
    QAccessibleInterface *header = table ? table->Cell(-1, m_column) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

QAccessibleInterface *GridFactory(const QString &className, QObject *object)
{
    // Only an exact class-name match is handled; returning null lets Qt try other factories.
    if (className == QLatin1String("TStringExGrid") && object && object->isWidgetType())
        return new TGridAccessible(static_cast<TStringExGrid *>(object));
    return nullptr;
}

} // namespace

void InstallGridAccessibility()
{
    // The static's initializer runs once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(GridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
