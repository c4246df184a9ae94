#pragma once
// "请输入万能查询条件": the general query condition that list windows filter by. The caller
// owns the condition record; the dialog fills it on "确认".

#include "AccBase.h"
#include "uBaseEditForm.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

struct TAccAllQueryCond {
    QString UnitID;        // tree id of the business unit; empty for any
    QString EmployeeID;    // tree id of the handling employee; empty for any
    QString ProductID;     // tree id of the product; empty for any
    QString WarehouseID;   // tree id of the warehouse; empty for any
    QString VoucherNo;     // document number as typed
    QString BillKind;      // integer index of the document kind, "0" when none
    QString ExtraText;     // kept empty
    QString SummaryText;
    QString RemarkText;
    QDate StartDate;
    QDate EndDate;
};

class TfrmAccAllQueryIf : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAccAllQueryIf(QWidget *parent = nullptr);

    QLineEdit *Editdw, *Edityg, *Editsp, *Editck, *Editdj;
    QLineEdit *edtVchNumber, *Editzy, *Editmemo, *EditExtra;
    QDateEdit *dtpStartDate, *dtpEndDate;
    QPushButton *btnOk, *btnCancel;

    // Opens the common picker on the kind of the box and shows the chosen row's full name.
    void PickInto(QLineEdit *box);
    // The record as the dialog's controls give it.
    TAccAllQueryCond Condition() const;

    // The common picker, replaceable for tests: true with the chosen row.
    std::function<bool(QChar kind, TAccBase &chosen)> Picker;
    // Test seam: runs in place of the modal loop and gives its result.
    static std::function<int(TfrmAccAllQueryIf &)> &ExecHook();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *PickerBox(const char *name, QChar kind);
    void PresetDates();
};

// Shows the dialog; true on "确认", and only then is the record overwritten.
bool ShowAccAllQueryIf(TAccAllQueryCond &condition, QWidget *parent = nullptr);
