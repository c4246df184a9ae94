#pragma once
// The grids as screen readers and test tools see them: Qt's accessible table, with its cells
// (their shown text, the current one focused, the selected ones selected), the column
// captions as header cells and the selected rows. The string grid and the voucher grid each
// describe themselves through a TAccessibleTableModel.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <utility>

class QWidget;

// Rows and shown columns counted from 0; row -1 is the header row.
class TAccessibleTableModel
{
public:
    virtual ~TAccessibleTableModel() = default;
    virtual QWidget *Widget() const = 0;
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    virtual QString Text(int row, int column) const = 0;
    // Global coordinates; empty for a cell out of sight.
    virtual QRect Rect(int row, int column) const = 0;
    virtual bool Selected(int row, int column) const = 0;
    virtual int CurrentRow() const = 0;
    virtual int CurrentColumn() const = 0;   // -1 when the current cell is none of the columns
    virtual bool ReadOnly() const = 0;
    virtual QList<int> SelectedRows() const = 0;
    virtual QList<std::pair<int, int>> SelectedCells() const = 0;
    virtual bool SelectRow(int row) = 0;
    // The (row, column) at a global point; row -2 when none.
    virtual std::pair<int, int> CellAt(QPoint global) const = 0;
};

// Registers the grids' accessible tables with Qt once; each grid calls it when it is made.
void InstallGridAccessibility();
