#pragma once
// "自定义报表类型": a report type's name, remark, column count and column titles.

#include "uBaseEditForm.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class TStringExGrid;

class TAddRepTypeDlg : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TAddRepTypeDlg(qint64 Id, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QLineEdit *NameEdit, *MemoEdit, *ColCountEdit;
    TStringExGrid *HeadGrid;
    QPushButton *btnOK, *btnCancel;

    // Reads the type's head; nothing for a new type.
    void LoadType();
    // The count as written, limited to 1 .. 26 (1 when not a number).
    int ColumnCount() const;
    void ColCountEditExit();
    void PageControl1Change(int page);
    void btnOKClick();

private:
    qint64 FId;
};

// Creates (Id 0) or changes the report type; True when it was saved.
bool EditCustomReportType(qint64 Id, QWidget *parent = nullptr);
