#pragma once
// A string grid with typed columns, filled row by row from lists of texts.

#include "QStringPrint.h"
#include "StringExGrid.h"

#include <QStringList>
#include <gtest/gtest.h>

struct TColumnDef {
    QString Name, Caption;
    TDataTypePro Kind;
};

// A bare grid (no scroll bars, no frame) shown on a viewport of a known size.
inline void ShowBareGrid(TStringExGrid &grid, int cols, int rows, QSize viewport = {400, 200})
{
    grid.SetScrollBars(ssNone);
    grid.setFrameShape(QFrame::NoFrame);
    grid.resize(viewport);
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    grid.show();  // lays the viewport out at its size
}

// Columns by position: 0 the fixed order column, then the given ones.
inline void SetUpColumns(TStringExGrid &grid, const QList<TColumnDef> &cols)
{
    grid.SetColCount(static_cast<int>(cols.size()) + 1);
    for (int i = 0; i < cols.size(); ++i) {
        TGridCol *c = grid.GridCols()[i + 1];
        c->ColName = cols[i].Name;
        c->SetCaption(cols[i].Caption);
        c->SetDataTypePro(cols[i].Kind);
    }
}

// Rows from 1 on; texts by position from 1 on; RowCount = rows + 1 + spare.
inline void Fill(TStringExGrid &grid, const QList<QStringList> &rows, int spare = 0)
{
    grid.SetRowCount(static_cast<int>(rows.size()) + 1 + spare);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetCellAt(c + 1, r + 1, rows[r][c]);
}

// The texts of one column position from row 1 to the last row.
inline QStringList Column(const TStringExGrid &grid, int pos)
{
    QStringList out;
    for (int r = 1; r < grid.RowCount(); ++r)
        out << grid.GetCellAt(pos, r);
    return out;
}
