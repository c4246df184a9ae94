#pragma once
// "增加模板类型": a work-order template type's code, name and whether it is disabled.

#include "uBaseEditForm.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmAddNdx : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TfrmAddNdx(const QString &Code, const QString &Name, const QString &Status, QWidget *parent = nullptr);

    void btnOkClick();

    QLineEdit *edtUserCode, *edtName;
    QCheckBox *chkUse;
    QPushButton *btnOk, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Status "在用" or "禁用"; True with the trimmed code and name and the status confirmed.
bool EditTemplateType(QString &Code, QString &Name, QString &Status);
// Test seam: while set, the dialog is handed to it instead of a modal loop.
extern std::function<int(TfrmAddNdx &)> TemplateTypeEditScript;
