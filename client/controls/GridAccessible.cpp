/*
 * Gives the string grid and the voucher grid a Qt accessible table. GridFactory, once installed by
 * InstallGridAccessibility, answers Qt's query for either grid class with a TGridAccessible. That
 * table owns a model adapter that turns the grid's own rows, columns and selection into
 * TAccessibleTableModel terms. The table hands out one TGridCellAccessible per (row, column), made
 * on first request and registered with Qt. Each cell holds only its grid and its coordinates and
 * reaches the model back through the grid's accessible interface, so texts, rectangles and states
 * are read afresh on every query.
 */
#include "GridAccessible.h"

#include "StringExGrid.h"
#include "VoucherGrid.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

class TGridAccessible;

// True when the grid itself or any widget inside it, such as an in-place editor, has keyboard
// focus; a cell can be reported focused only then.
bool HoldsFocus(const QWidget *widget)
{
    return widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget());
}

// One cell: a data cell, or a column's header cell (row -1). Texts and states are read live
// through the table's model.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TGridCellAccessible(QWidget *grid, int row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        // Name and Value both give the model's text; every other text kind is empty.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return QString();
        return Model()->Text(m_row, m_column);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? Model()->Rect(m_row, m_column) : QRect(); }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const TAccessibleTableModel *model = Model();
        // Header cells (row -1) are never selectable or focusable, whatever the grid's selection
        // or current cell.
        s.selectable = m_row >= 0;
        s.selected = m_row >= 0 && model->Selected(m_row, m_column);
        s.focusable = m_row >= 0;
        // Focus needs both keyboard focus in the grid and the model's current row and column on
        // this very cell.
        s.focused = m_row >= 0 && HoldsFocus(model->Widget()) && model->CurrentRow() == m_row
                    && model->CurrentColumn() == m_column;
        s.readOnly = model->ReadOnly();
        // A data cell whose rectangle is empty is scrolled out of sight, so it is marked
        // invisible.
        s.invisible = m_row >= 0 && model->Rect(m_row, m_column).isEmpty();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return isValid() && m_row >= 0 && Model()->Selected(m_row, m_column); }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    const TAccessibleTableModel *Model() const;

    // Guarded pointer that becomes null when the grid is destroyed; isValid checks it before any
    // model access.
    QPointer<QWidget> m_grid;
    // Row -1 is the header row; the column is the model's shown-column index, not the grid's
    // column position.
    int m_row, m_column;
};

// The grid widget's accessible table. It owns the model adapter and the Qt ids of the cell
// interfaces it has handed out.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TGridAccessible(std::unique_ptr<TAccessibleTableModel> model)
        : QAccessibleWidget(model->Widget(), QAccessible::Table), m_model(std::move(model))
    {
    }
    // The cell interfaces are registered with Qt, so they are released through Qt's registry when
    // the table is destroyed.
    ~TGridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    const TAccessibleTableModel *Model() const { return m_model.get(); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }

    // Children: the header cells, then the data cells row by row.
    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    // Indexes 0 to columns-1 are the header cells. With 4 columns, index 5 gives row 5/4-1 = 0 and
    // column 5%4 = 1, and index 2 gives row -1, column 2. Zero columns return null before the
    // division.
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        return Cell(index / columns - 1, index % columns);
    }
    // Inverse of child: row 0, column 1 with 4 columns gives (0+1)*4+1 = 5. An interface without a
    // table-cell interface gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAccessibleTableCellInterface *cell =
            child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
        return cell ? (cell->rowIndex() + 1) * columnCount() + cell->columnIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // For a point on no cell, CellAt returns row -2, which Cell rejects, so the result there
        // is null.
        const auto [row, column] = m_model->CellAt(QPoint(x, y));
        return Cell(row, column);
    }
    QAccessibleInterface *focusChild() const override
    {
        // cellAt gives null for a negative current row, and Cell rejects a current column of -1.
        return cellAt(m_model->CurrentRow(), m_model->CurrentColumn());
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override { return row >= 0 ? Cell(row, column) : nullptr; }
    QString columnDescription(int column) const override
    {
        QAccessibleInterface *header = Cell(-1, column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return m_model->Columns(); }
    // A negative model row count is reported as zero rows.
    int rowCount() const override { return std::max(0, m_model->Rows()); }

    QList<int> selectedRows() const override { return m_model->SelectedRows(); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool isColumnSelected(int) const override { return false; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (const auto &[row, column] : m_model->SelectedCells())
            if (QAccessibleInterface *cell = Cell(row, column))
                cells << cell;
        return cells;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // Bounds are checked here. Success means the grid's current row really moved to the requested
    // one.
    bool selectRow(int row) override { return row >= 0 && row < rowCount() && m_model->SelectRow(row); }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // One interface per cell, kept while the grid lives.
    QAccessibleInterface *Cell(int row, int column) const
    {
        // Valid rows run from -1 (the header) to rowCount()-1. Anything else, including CellAt's
        // -2, gives null.
        if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount())
            return nullptr;
        // A cached id is turned back into its interface, so repeated queries for one cell return
        // the same object. Otherwise a new cell is registered and its id kept.
        const auto key = qMakePair(row, column);
        if (const auto it = m_cells.constFind(key); it != m_cells.cend())
            return QAccessible::accessibleInterface(*it);
        auto *cell = new TGridCellAccessible(m_model->Widget(), row, column);
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    std::unique_ptr<TAccessibleTableModel> m_model;
    // Mutable because the const lookups fill this cache.
    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;
};

const TAccessibleTableModel *TGridCellAccessible::Model() const
{
    // The grid's accessible interface is the TGridAccessible made by GridFactory, which owns the
    // model. Callers check m_grid first.
    return static_cast<TGridAccessible *>(parent())->Model();
}

bool TGridCellAccessible::isValid() const
{
    if (!m_grid)
        return false;
    const TAccessibleTableModel *model = Model();
    // Cells made while the grid had more rows or columns stay cached; this bound stops them from
    // reading past the current size.
    return m_row < model->Rows() && m_column < model->Columns();
}

QList<QAccessibleInterface *> TGridCellAccessible::columnHeaderCells() const
{
    auto *table = m_grid ? static_cast<TGridAccessible *>(parent()) : nullptr;
    QAccessibleInterface *header = table ? table->Cell(-1, m_column) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

// ---- the string grid: its shown columns, the fixed rows as the header -----------------------

class TStringGridModel : public TAccessibleTableModel
{
public:
    explicit TStringGridModel(TStringExGrid *grid) : m_grid(grid) {}

    QWidget *Widget() const override { return m_grid; }
    // The fixed rows serve as the header, so data row 0 is the first grid row after them.
    int Rows() const override { return m_grid->RowCount() - m_grid->FixedRows(); }
    int Columns() const override { return int(Shown().size()); }

    QString Text(int row, int column) const override
    {
        // Maps the accessible column to a grid position. For example, widths 64, 0, 80 give
        // Shown() = {0, 2}, so column 1 reads position 2.
        const int pos = Shown().value(column, -1);
        if (pos < 0)
            return QString();
        if (row < 0)
            return pos < m_grid->GridCols().Count() ? QString(m_grid->GridCols()[pos]->Caption()).replace(u'|', u' ') : QString();
        const QString text = m_grid->GetCellAt(pos, GridRow(row));
        // Numeric columns read the way the grid formats them, trimmed.
        const bool number = pos < m_grid->GridCols().Count() && IsNumericKind(m_grid->GridCols()[pos]->DataTypePro());
        return number ? m_grid->FormatNumberText(pos, text).trimmed() : text;
    }

    QRect Rect(int row, int column) const override
    {
        // Every header cell takes its rectangle from grid row 0. CellRect is in viewport
        // coordinates, so it is mapped to global ones.
        const QRect cell = m_grid->CellRect(Shown().value(column, -1), row < 0 ? 0 : GridRow(row));
        return cell.isEmpty() ? QRect() : QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    bool Selected(int row, int column) const override
    {
        const int gridRow = GridRow(row);
        // A cell counts as selected if it lies inside the selection rectangle, on a selected row,
        // or on the current row when the grid selects whole rows.
        return m_grid->Selection().Contains(Shown().value(column, -1), gridRow) || m_grid->RowSelected(gridRow)
               || (m_grid->HasOption(goRowSelect) && m_grid->Row() == gridRow);
    }

    int CurrentRow() const override { return m_grid->Row() - m_grid->FixedRows(); }
    int CurrentColumn() const override { return int(Shown().indexOf(m_grid->Col())); }
    bool ReadOnly() const override { return m_grid->ReadOnly(); }

    QList<int> SelectedRows() const override
    {
        QList<int> rows;
        const TGridRect s = m_grid->Selection();
        // A selection rectangle counts as whole rows only if it spans from the first data column
        // (or before it) to the last column.
        const bool wholeRows = m_grid->HasOption(goRowSelect)
                               || (s.Left <= m_grid->FixedCols() && s.Right >= m_grid->ColCount() - 1);
        for (int row = m_grid->FixedRows(); row < m_grid->RowCount(); ++row)
            if (m_grid->RowSelected(row) || (row >= s.Top && row <= s.Bottom && wholeRows))
                rows << row - m_grid->FixedRows();
        return rows;
    }

    QList<std::pair<int, int>> SelectedCells() const override
    {
        QList<std::pair<int, int>> cells;
        const TGridRect s = m_grid->Selection();
        const QList<int> shown = Shown();
        // Fixed rows are skipped. With row selection, every shown column of each row in the
        // rectangle is listed.
        for (int row = std::max(s.Top, m_grid->FixedRows()); row <= s.Bottom && row < m_grid->RowCount(); ++row)
            for (int column = 0; column < shown.size(); ++column)
                if (m_grid->HasOption(goRowSelect) || s.Contains(shown[column], row))
                    cells.append({row - m_grid->FixedRows(), column});
        return cells;
    }

    bool SelectRow(int row) override
    {
        m_grid->SetRow(GridRow(row));
        return m_grid->Row() == GridRow(row);
    }

    std::pair<int, int> CellAt(QPoint global) const override
    {
        const QPoint at = m_grid->viewport()->mapFromGlobal(global);
        const TGridCoord cell = m_grid->MouseCoord(at.x(), at.y());
        const int column = int(Shown().indexOf(cell.X));
        // Points off the cells or on a hidden column give {-2, -1}. A point on the last fixed row
        // becomes header row -1.
        if (cell.Y < 0 || column < 0)
            return {-2, -1};
        return {cell.Y - m_grid->FixedRows(), column};
    }

private:
    int GridRow(int row) const { return row + m_grid->FixedRows(); }
    // The shown columns' display positions, left to right.
    QList<int> Shown() const
    {
        QList<int> out;
        // Recomputed from the current widths on every call, so hiding or showing a column changes
        // the table at once.
        for (int pos = 0; pos < m_grid->ColCount(); ++pos)
            if (m_grid->ColWidths(pos) > 0)
                out << pos;
        return out;
    }

    TStringExGrid *m_grid;
};

// ---- the voucher grid: its lines, and 摘要, 会计科目, 借方 and 贷方 ------------------------

class TVoucherGridModel : public TAccessibleTableModel
{
public:
    explicit TVoucherGridModel(TVNAccountGrid *grid) : m_grid(grid) {}

    QWidget *Widget() const override { return m_grid; }
    int Rows() const override { return m_grid->RowCount(); }
    int Columns() const override { return kColumns; }

    QString Text(int row, int column) const override
    {
        if (column < 0 || column >= kColumns)
            return QString();
        if (row < 0) {
            // Header captions come from the grid, with all whitespace removed.
            const QString captions[] = {m_grid->AbstractText(), m_grid->SubjectText(), m_grid->DebitText(), m_grid->LendText()};
            return captions[column].simplified().remove(u' ');
        }
        // Grid lines are numbered from 1.
        const int line = row + 1;
        if (column < 2)
            return m_grid->GetCells(column == 0 ? TVNAccountGrid::lfSummary : TVNAccountGrid::lfSubject, line);
        const Decimal amount = column == 2 ? m_grid->GetDebit(line) : m_grid->GetLend(line);
        // Zero amounts read as empty; any other amount is shown with two decimals.
        return amount.isZero() ? QString() : amount.rescaled(2).toString();
    }

    QRect Rect(int row, int column) const override
    {
        const int v = row < 0 ? 0 : row + 2 - m_grid->TopRow();   // the visible row, 1 to 8
        if (column < 0 || column >= kColumns || (row >= 0 && (v < 1 || v > TVNAccountGrid::VisibleRows)))
            return {};
        QRect cell;
        if (column == 0)
            cell = m_grid->SummaryCellRect(v);
        else if (column == 1)
            cell = m_grid->SubjectCellRect(v);
        else if (row < 0)
            cell = (column == 2 ? static_cast<QWidget *>(m_grid->DebitHeader()) : m_grid->CreditHeader())->geometry();
        else
            cell = (column == 2 ? m_grid->DebitEdit(v) : m_grid->CreditEdit(v))->geometry();
        // Rectangles are in grid coordinates and are mapped to global ones.
        return QRect(m_grid->mapToGlobal(cell.topLeft()), cell.size());
    }

    // The voucher grid selects its current cell only.
    bool Selected(int row, int column) const override { return row == CurrentRow() && column == CurrentColumn(); }
    // Grid Row and Col are 1-based; a Col outside 1 to 4 gives column -1.
    int CurrentRow() const override { return m_grid->Row() - 1; }
    int CurrentColumn() const override { return m_grid->Col() >= 1 && m_grid->Col() <= kColumns ? m_grid->Col() - 1 : -1; }
    bool ReadOnly() const override { return m_grid->ReadOnly(); }
    QList<int> SelectedRows() const override { return CurrentRow() >= 0 ? QList<int>{CurrentRow()} : QList<int>{}; }
    QList<std::pair<int, int>> SelectedCells() const override
    {
        return CurrentRow() >= 0 && CurrentColumn() >= 0 ? QList<std::pair<int, int>>{{CurrentRow(), CurrentColumn()}}
                                                         : QList<std::pair<int, int>>{};
    }

    bool SelectRow(int row) override
    {
        m_grid->SetRow(row + 1);
        return m_grid->Row() == row + 1;
    }

    std::pair<int, int> CellAt(QPoint global) const override
    {
        // Hit-tests only the visible data rows, one rectangle at a time, so the header is never
        // hit. The scan stops after the last line.
        for (int v = 1; v <= TVNAccountGrid::VisibleRows; ++v) {
            // Inverse of Rect's visible-row formula.
            const int row = m_grid->TopRow() + v - 2;
            if (row >= Rows())
                break;
            for (int column = 0; column < kColumns; ++column)
                if (Rect(row, column).contains(global))
                    return {row, column};
        }
        return {-2, -1};
    }

private:
    static constexpr int kColumns = 4;
    TVNAccountGrid *m_grid;
};

// Qt calls factories with each class name up the object's class hierarchy, so classes derived from
// either grid get this table too. Any other class gets null, and Qt falls back to its own
// interfaces.
QAccessibleInterface *GridFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TStringExGrid"))
        return new TGridAccessible(std::make_unique<TStringGridModel>(static_cast<TStringExGrid *>(object)));
    if (className == QLatin1String("TVNAccountGrid"))
        return new TGridAccessible(std::make_unique<TVoucherGridModel>(static_cast<TVNAccountGrid *>(object)));
    return nullptr;
}

} // namespace

void InstallGridAccessibility()
{
    // The static's initializer runs only on the first call, so every grid can call this while the
    // factory is installed just once.
    static const bool installed = [] {
        QAccessible::installFactory(GridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
