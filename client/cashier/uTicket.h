#pragma once
// "银行票据管理": the register of bank bills under a unit and completion filter; a bill is
// added and edited unfinished (编辑票据), finished once (完成) and then only shown; the
// filter is set in 票据查询. The server keeps the register.

#include "uBaseEditForm.h"
#include "uBaseQueryForm.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class TClientDataSet;

// One bill as the dialog edits it.
struct TTicket {
    QString Mode;       // "I" new, "U" edit, "R" shown only
    QString Number, Unit, Memo, DueDate, Amount;
    bool Finished = false;
};

class TfrmTicket : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum { colRow, colNumber, colUnit, colDue, colAmount, colFinished, colMemo, colCount };
    explicit TfrmTicket(QWidget *parent = nullptr);

    QAction *tbQuery;
    QString UnitFilter, ReferenceDate;
    int CompletionFilter = -1;   // -1 all, 1 finished, 0 not finished, -2 due and not finished

    void LoadTickets();
    qint64 CurrentTicket() const;
    void AddClick();
    void EditClick();
    void DeleteClick();
    void FinishClick();
    void QueryClick();
    void ViewClick();

private:
    TTicket RowTicket(const QString &mode) const;
    // Sends a request for a bill (its result is not examined) and reloads.
    void Send(const QString &mode, qint64 id, const TTicket &ticket, int flag);
    TClientDataSet *ClientDataSet;
};

class TfrmTicketEdit : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmTicketEdit(const TTicket &Ticket, QWidget *parent = nullptr);
    QLineEdit *edtTicketNo, *edtBtype, *edtTotal, *edtMemo;
    QDateEdit *edtToDate;
    QCheckBox *ckFinish;
    QPushButton *bbYes, *bbExit;
    TTicket Ticket;
    void bbYesClick();
};

class TfrmTicketFind : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmTicketFind(QWidget *parent = nullptr);
    TExEdit *edtTicketNo;
    QButtonGroup *rgp1;
    QPushButton *bbYes, *bbExit;
    QString Unit;
    int Completion = -1;
};

bool ShowTicketEdit(TTicket &Ticket);
bool ShowTicketFind(QString &Unit, int &Completion);
// Opened by 银行票据管理 (right 239); refused while the cashier is not started.
void ShowTicket(QWidget *parent);
