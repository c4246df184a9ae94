#pragma once
// "会计记账", "会计反记账", "会计反审核": a four-page wizard that posts ('W'), unposts ('U') or
// unaudits ('C') the vouchers of the current period in one server call (ChangeVouchersInBatch, one
// transaction on the server), after showing them and letting the operator narrow the set.

#include "ServerProcedures.h"
#include "uBaseEditForm.h"

#include <QList>
#include <QVariantMap>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;

class TExEdit;
class TStringExGrid;

// One voucher of the period as the listing gives it.
struct TPostingRow {
    int BillID = 0, CountType = 0, Number = 0;
    QString Date, Summary;
    bool Audited = false, Posted = false;
};

class TRecordForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TRecordForm(QChar Operation, QWidget *parent = nullptr);

    QChar Operation;   // 'W' post, 'U' unpost, 'C' unaudit
    QStackedWidget *Notebook1;
    QLabel *PageLines[5];
    TStringExGrid *Main_Grid;
    QCheckBox *chkAllDates;   // the only way to send no date limit
    QDateEdit *StartDate, *EndDate;
    TExEdit *StartNumber, *EndNumber;
    QComboBox *cbCountType;
    QLabel *Return_Label1, *Return_Label2, *Return_Label3, *Return_Label4;
    QPushButton *Next_Button, *Up_Button, *Load_Button, *Cancel_Button;

    // Lists the period's vouchers into Main_Grid; false (with the checker's message) on a
    // failed listing.
    bool ListVouchers();
    // The wizard's page, 1 to 4.
    int Page() const;
    // What the run would do now, counted by the server with its own checks over page 3's
    // conditions: the vouchers it would change and those it would refuse.
    struct TBatchForecast {
        int Changed = 0, Refused = 0;
    };
    // nullopt (with the checker's message) when the server refuses.
    std::optional<TBatchForecast> VouchersToTouch();

    void Next_ButtonClick();
    void Up_ButtonClick();
    void Load_ButtonClick();

private:
    QString OperationWord() const;
    void Prepare();
    void RunOperation();
    // The inputs that the batch procedures share, from the window's choices.
    VoucherBatch Batch() const;
    int ChosenTypeID() const;
    QList<TPostingRow> m_rows;
};

// Opens the wizard for the operation letter (refused while the books are not opened); the
// wizard shows only when the listing succeeds.
void ShowBatchPosting(int FunctionID, QChar Operation, QWidget *parent = nullptr);
