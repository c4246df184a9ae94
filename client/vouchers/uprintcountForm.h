#pragma once
// "凭证连续打印": prints a run of vouchers of one period and type by number, each at once
// with the voucher window's print style, without opening them.

#include "Decimal.h"
#include "uBaseEditForm.h"

#include <QHash>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TPrintPopupMenu;
class TfrmBill_AccountForm;

class TprintcountForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TprintcountForm(QWidget *parent = nullptr);
    ~TprintcountForm() override;

    QComboBox *cbPeriod, *cbVoucherType;
    QLineEdit *edFrom, *edTo;
    QPushButton *btnPrint, *btnExit;
    TPrintPopupMenu *PrintPopupMenu;

    void LoadVoucherTypes();
    // Prints the chosen range; the number of vouchers printed.
    int PrintVouchers();

private:
    bool PrintVoucher(int billId);
    void FillHead(TClientDataSet &head);
    void FillLines(TClientDataSet &lines, Decimal &debitTotal);
    QString EmployeeName(const QString &id);

    std::unique_ptr<TClientDataSet> m_rows, m_head, m_lines;
    // Prints take their layout from a voucher window that is never shown.
    std::unique_ptr<TfrmBill_AccountForm> m_voucherForm;
    QHash<QString, QString> m_names;
    QHash<int, QString> m_shortNames;
};

void ShowVoucherRangePrint();
