#pragma once
// "会计结账" / "会计反结账": closes the current accounting period ('C') or reopens the last
// closed one ('U') through the server (CloseAccountingPeriod).

#include "uBaseEditForm.h"

class QGroupBox;
class QLabel;
class QPushButton;

class TCheckOutForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TCheckOutForm(QChar Operation, QWidget *parent = nullptr);

    QChar FOperation;
    QGroupBox *GroupBox1;
    QLabel *RecordLabel1, *RecordLabel2, *RecordLabel3, *RecordLabel4, *RecordLabel5;
    QPushButton *btnOK, *btnCancel;

    void btnOKClick();
    bool CloseDespiteNotes();
};

// The period line 3 names: the current period, for 'U' the one before it unless the last
// period of the year is closed ("CheckOut12" = "1").
int CheckOutPeriodNumber(QChar Operation, int CurrentPeriod, const QString &CheckOut12);

// Judges the result of CloseAccountingPeriod: refusals shown; true when done (0).
bool JudgePeriodCloseResult(int Result);

// Called by the main window after the dialog (to refresh its home page).
void ShowPeriodClose(int FunctionID, const QString &Operation, QWidget *parent = nullptr);
