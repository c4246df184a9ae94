#pragma once
// "报表列表": the report types (自定义报表, with the four fixed statements) or the saved
// reports of one statement, to choose one; report types are added, changed and deleted here.

#include "uBaseEditForm.h"

class QPushButton;
class TStringExGrid;

class TAutoDefRepDlg : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TAutoDefRepDlg(int Tag, QWidget *parent = nullptr);

    TStringExGrid *MainGrid;
    QPushButton *btnOK, *btnCancel, *btnAdd, *btnEdit, *btnDelete;

    // One listed row of AAAAAGN besides its name and remark.
    struct TListedReport {
        qint64 SelfID = 0;
        QString ColCount, AuditEID;
    };
    QList<TListedReport> Listed;

    void FillList(int tag);
    // The SelfID of the selected row, 0 when none.
    qint64 SelectedId() const;
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();

private:
    int FTag;
};

// The SelfID of the chosen AAAAAGN row whose Tag is the argument, 0 on cancel.
qint64 SelectCustomReport(int Tag, QWidget *parent = nullptr);
