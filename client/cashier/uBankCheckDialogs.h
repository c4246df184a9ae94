#pragma once
// The bank reconciliation's dialogs: the automatic matching's conditions, the range of
// reconciliations to cancel, and the result box of a reconciliation run.

#include "uBaseEditForm.h"

#include "uBankCheck.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

class TfrmAutoCheckCond : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAutoCheckCond(int Flags, QWidget *parent = nullptr);
    QCheckBox *chkTotal, *chkDate, *chkType, *chkNo;
    QPushButton *btnOk, *btnCancel;
    int Flags() const;
};

class TfrmCancelCheck : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmCancelCheck(QWidget *parent = nullptr);
    QDateEdit *dtpStartDate, *dtpEndDate;
    QPushButton *btnOk, *btnCancel;
};

class TfrmMultiMsgBox : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TfrmMultiMsgBox(bool IsAuto, const TBankCheckTotals &Totals, QWidget *parent = nullptr);
    QLabel *labTitle, *labDailyDebit, *labDailyLend, *labCheckDebit, *labCheckLend, *labCheckHint;
    QPushButton *btnOk;
};
