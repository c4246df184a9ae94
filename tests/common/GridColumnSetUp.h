#pragma once
// 列配置 as the operator uses it, with the grid layouts kept in a file of the test's own.

#include "GridLayout.h"
#include "StringExGrid.h"
#include "WhenModalShows.h"
#include "uGridCustom.h"

#include <QAbstractButton>

// Points the grid layouts at the file while it lives.
struct TTestGridLayoutFile {
    explicit TTestGridLayoutFile(const QString &file) { SetGridLayoutFile(file); }
    ~TTestGridLayoutFile() { SetGridLayoutFile(Before); }
    const QString Before = GridLayoutFile();
};

// Whether the grid shows the column of that ColIndex.
inline bool ColumnShown(const TStringExGrid &grid, int colIndex)
{
    return grid.ColWidths(grid.ColIndexToPos(colIndex)) > 0;
}

// Clicks the window's 列配置 button and unticks the column of that caption in the dialog;
// true when the dialog saved the layout.
inline bool HideColumnInSetUp(QAbstractButton &setup, const QString &caption)
{
    bool saved = false;
    WhenModalShows<TfrmGridCustom>([&saved, caption](TfrmGridCustom &dialog) {
        for (int row = 1; row < dialog.CustomGrid->RowCount(); ++row)
            if (dialog.CustomGrid->Cells(TfrmGridCustom::colCaption, row) == caption)
                dialog.CustomGrid->SetCells(TfrmGridCustom::colShown, row, QStringLiteral("0"));
        saved = dialog.Save();
        if (dialog.isVisible())
            dialog.reject();
    });
    setup.click();
    return saved;
}
