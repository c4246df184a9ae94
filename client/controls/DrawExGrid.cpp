/*
 * Turns the grid core's virtual hooks into signals and callbacks for the window that owns the
 * grid. Each mouse press records the column under it, so a width change made while the button is
 * down is reported for that column, and such changes and column moves set LayoutChanged.
 */
#include "DrawExGrid.h"

#include <QMouseEvent>

TGridCoord TDrawExGrid::MouseToCell(int x, int y)
{
    const TGridCoord cell = MouseCoord(x, y);
    FMouseCol = cell.X;
    return cell;
}

void TDrawExGrid::DrawCell(QPainter &p, int col, int row, const QRect &rect, TGridDrawState state)
{
    Q_UNUSED(p);
    emit OnDrawCell(col, row, rect, state);
}

bool TDrawExGrid::SelectCell(int col, int row)
{
    // The base answer is ignored; zero-width and hidden columns are refused before OnSelectCell is
    // asked.
    TCustomExGrid::SelectCell(col, row);
    if (ColWidths(col) <= 0)
        return false;  // a hidden column never becomes current
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    // Editing follows the column's read-only flag even when the handler then refuses the cell.
    if (col < GridCols().Count())
        SetColumnEditing(!GridCols()[col]->ReadOnly());
    return canSelect;
}

void TDrawExGrid::ColumnMoved(int from, int to)
{
    if (ButtonDown())
        LayoutChanged = true;
    emit OnColumnMoved(from, to);
}

void TDrawExGrid::RowMoved(int from, int to)
{
    emit OnRowMoved(from, to);
}

void TDrawExGrid::TopLeftChanged()
{
    TCustomExGrid::TopLeftChanged();
    emit OnTopLeftChanged();
}

void TDrawExGrid::ColWidthsChanged()
{
    TCustomExGrid::ColWidthsChanged();
    // Only a width the user dragged is reported.
    if (ButtonDown()) {
        LayoutChanged = true;
        emit OnColumnSize(FMouseCol);
    }
}

void TDrawExGrid::mousePressEvent(QMouseEvent *e)
{
    // Must precede the base press so FMouseCol is set before any resize it starts.
    MouseToCell(e->position().toPoint().x(), e->position().toPoint().y());
    TCustomExGrid::mousePressEvent(e);
}
