#pragma once
// The definition of one custom item: only its name and whether it must be entered change.

#include "uBaseForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TfrmCustomItemEdit : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmCustomItemEdit(const QString &ItemNo, const QString &Type, const QString &Length, bool Required, const QString &Name,
                       QWidget *parent = nullptr);

    void btnOkClick();

    QLineEdit *EditItemNo, *EditType, *EditLength, *EditName;
    QCheckBox *cbNeed;
    QPushButton *btnOk, *btnExit;
};

bool EditCustomItemDefinition(const QString &ItemNo, const QString &Type, const QString &Length, bool &Required, QString &Name);
// Test seam: while set, the dialog is handed to it instead of a modal loop; it answers the
// dialog's result (QDialog::Accepted or Rejected).
extern std::function<int(TfrmCustomItemEdit &)> CustomItemEditScript;
