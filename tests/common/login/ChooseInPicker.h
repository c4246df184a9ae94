#pragma once
// The basic-information picker and the subject selector answered as the operator answers them.

#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "WhenModalShows.h"
#include "uAccSelBasicInfo.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// The row of that code chosen in the basic-information picker by Enter.
inline void ChooseInPicker(const QString &code)
{
    WhenModalShows<TfrmSelectBasicInfo>([code](TfrmSelectBasicInfo &picker) {
        QPointer<TfrmSelectBasicInfo> open(&picker);
        int row = 1;
        while (row < picker.MainGrid->RowCount() && picker.MainGrid->Cells(1, row) != code)
            ++row;
        if (row < picker.MainGrid->RowCount()) {
            picker.MainGrid->SetRow(row);
            QTest::keyClick(picker.MainGrid, Qt::Key_Return);
        } else {
            QStringList codes;
            for (int r = 1; r < picker.MainGrid->RowCount(); ++r)
                codes << picker.MainGrid->Cells(1, r);
            ADD_FAILURE() << "no row " << code.toStdString() << " among " << codes.join(u',').toStdString();
        }
        if (open && open->isVisible())
            open->reject();
    });
}

// The subject with that tree id confirmed in the subject selector.
inline void ChooseSubjectInSelector(const QString &selfId)
{
    WhenModalShows<TfrmSubjectSelect>([selfId](TfrmSubjectSelect &selector) {
        QTreeWidgetItem *node = selector.NodeOfSelfID(selfId);
        if (!node) {
            ADD_FAILURE() << "no subject " << selfId.toStdString();
            selector.reject();
            return;
        }
        selector.tvSubject->setCurrentItem(node);
        selector.btnOkClick();
    });
}
