#pragma once
// "凭证定位": the voucher window's jump to a voucher by its type and number.

#include "uBaseEditForm.h"

class QComboBox;
class QPushButton;
class QSpinBox;

class TfrmGetVoucher : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmGetVoucher(QWidget *parent = nullptr);

    QComboBox *cbVoucherType;
    QSpinBox *seNumber;
    QPushButton *btnFind, *btnCancel;

    // The types of the account set's type group, each with its vtid; the first selected.
    void LoadVoucherTypes();
    int SelectedTypeID() const;
};

// The dialog for one call: the chosen type's id and the number as decimal text; the text
// is empty when the operator gave up.
void ShowVoucherLocator(int &VoucherTypeID, QString &NumberText, QWidget *parent = nullptr);
