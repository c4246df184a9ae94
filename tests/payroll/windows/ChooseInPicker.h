#pragma once
// The payroll windows' pickers answered as the operator answers them.

#include "StringExGrid.h"
#include "WhenModalShows.h"
#include "uAccSelBasicInfo.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// The rows of those codes chosen in turn in the basic-information picker by Enter: a class
// opens on Enter, its member is chosen next.
inline void ChooseInPicker(const QStringList &codes)
{
    WhenModalShows<TfrmSelectBasicInfo>([codes](TfrmSelectBasicInfo &picker) {
        QPointer<TfrmSelectBasicInfo> open(&picker);
        for (const QString &code : codes) {
            int row = 1;
            while (row < picker.MainGrid->RowCount() && picker.MainGrid->Cells(1, row) != code)
                ++row;
            if (row == picker.MainGrid->RowCount()) {
                ADD_FAILURE() << "no row " << code.toStdString();
                break;
            }
            picker.MainGrid->SetRow(row);
            QTest::keyClick(picker.MainGrid, Qt::Key_Return);
        }
        if (open && open->isVisible())
            open->reject();
    });
}

// The row of that code chosen in the basic-information picker by Enter.
inline void ChooseInPicker(const QString &code)
{
    ChooseInPicker(QStringList{code});
}
