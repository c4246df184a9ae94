#pragma once
// What a list window offers over its grid, used as the operator uses it: the print menu (to a
// PDF here), the export to a workbook, and the quick find that keeps only the rows that match.

#include "ExEdit.h"
#include "ExportedSheet.h"
#include "PdfOutput.h"
#include "StringExGrid.h"
#include "uBaseQueryForm.h"

#include <QFileInfo>
#include <QTest>
#include <algorithm>

// The window prints and exports its rows, and the quick find of `text`, a code that one row
// holds and another does not, keeps only the rows that hold it until the find is cleared.
inline void ExpectListServices(TfrmBaseQueryForm &w, const QString &text)
{
    {
        PdfOutput pdf;
        w.tbPrint->trigger();
        ASSERT_TRUE(QFileInfo::exists(pdf.file));
        EXPECT_TRUE(PdfAll(pdf.file).contains(text)) << "printed";
    }
    const auto cells = ExportedSheetCells(w.mSaveToExcel);
    EXPECT_TRUE(std::any_of(cells.cbegin(), cells.cend(), [&text](const QString &cell) { return cell == text; })) << "exported";

    const TStringExGrid &grid = *w.MainGrid;
    const auto listed = [&grid] {
        int n = 0;
        for (int row = 1; row < grid.RowCount(); ++row)
            n += grid.Cells(1, row).isEmpty() ? 0 : 1;
        return n;
    };
    const int all = listed();
    ASSERT_GT(all, 1);
    w.edtSpeedFind->setText(text);
    w.edtSpeedFind->setFocus();
    QTest::keyClick(w.edtSpeedFind, Qt::Key_Return);
    EXPECT_TRUE(grid.Filtered()) << "found";
    EXPECT_EQ(listed(), 1);
    w.edtSpeedFind->setText(QString());
    w.edtSpeedFindButtonClick();
    EXPECT_FALSE(grid.Filtered());
    EXPECT_EQ(listed(), all);
}
