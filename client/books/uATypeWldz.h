#pragma once
// The subject reconciliation (科目明细往来对账): the lines of a subject over a date range with
// their increases, decreases and running balance, and the group numbers that match lines
// settling each other; and the dialog "设置组号".

#include "uBaseForm.h"
#include "Decimal.h"
#include "uBaseQueryForm.h"

class QLineEdit;
class TClientDataSet;

class TfrmAccSetGroupIDDlg : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmAccSetGroupIDDlg(QWidget *parent = nullptr);
    QLineEdit *edtGroupID;
    QPushButton *btnOK;
};

// The dialog on the group number; true with the typed digits on "确定".
bool AskGroupNumber(QString &GroupNo, QWidget *parent = nullptr);

class TfrmATypeWldz : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TfrmATypeWldz(const QString &SelfID, int StateCode, int Period, QWidget *parent = nullptr);

    // Grid columns.
    enum { ColLine, ColDate, ColNumber, ColSummary, ColIncrease, ColDecrease, ColBalance, ColGroup, ColGroupBalance };
    // Hidden per row in the linked grid.
    enum { HidBillID, HidVchType, HidTable, HidLoadedGroup, HidSerial };

    QString SelfID;
    int StateCode, Period;
    QString FirstDate, LastDate;
    bool Changed = false;
    TClientDataSet *RowSet;
    QLabel *lblSubject, *lblOpening;
    QAction *tbGroup, *tbVoucher;

    // Loads the lines (asking the server when the row set is closed); their number.
    int LoadRows();
    // Writes the changed group numbers; false when the server refused one.
    bool SaveGroups();
    void tbGroupClick();
    void tbVoucherClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildColumns();
    // The balance before the range; false when the subject gives no row.
    bool ReadOpening(Decimal &Opening);
};

TfrmATypeWldz *ShowSubjectReconciliation(const QString &SelfID, int StateCode, int Period, QWidget *parent = nullptr);
