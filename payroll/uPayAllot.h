#pragma once
// "工资费用分配": the month's wage cost made into its allocation voucher. By employee (set-up
// "PayAllotSetup" 1) the server debits each employee's cost subject; by hand the operator
// lists the debit subjects and amounts. The credit side is wages payable with the net pay and
// the deductions' subjects. The server writes the voucher with the month's allocation marker
// in one transaction, which locks the month's salary data; "重新分配" withdraws it.

#include "Decimal.h"
#include "uBaseForm.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class TfmPayAllot : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfmPayAllot(QWidget *parent = nullptr);

    QLabel *lblYM, *lblTotals;
    QDateEdit *DatePicker;
    QLineEdit *OpEdit;
    QTableWidget *MainGrid2, *MainGrid4;   // debit (by hand), credit
    QPushButton *tbBillMode, *tbDel, *tbExit;
    int Year = 0, Month = 0;
    QString BeginDate, EndDate, HandlerId;
    bool ByEmployee = false;
    qint64 VoucherId = -1;

    bool SetMonth(int year, int month);
    // The credit side and the totals of the month.
    void LoadTotals();
    // 凭证: false when refused (the message is shown).
    bool tbBillModeClick();
    void tbDelClick();
    // The manual debit lines: subject id and amount a line, for the server.
    QString ManualLines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PickSubject(int row);
};

void ShowPayAllot(int functionId, QWidget *parent = nullptr);
