#pragma once
// "选择操作员": picks one operator of the account set (never the system administrator).

#include "uBaseEditForm.h"

#include <QListWidget>
#include <QPushButton>
#include <functional>

class Tzz_frmAccGetOperator : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit Tzz_frmAccGetOperator(QWidget *parent = nullptr);

    QListWidget *lbOperator;
    QPushButton *btnOk, *btnCancel;

    // Lists the operators' full names in the server's order, their ids alongside; the
    // current operator only when allowSelf. False when the list stays empty.
    bool LoadOperators(bool allowSelf);
    QString ChosenID() const;
    QString ChosenName() const;

    // Test seam: runs in place of the modal loop and gives its result.
    static std::function<int(Tzz_frmAccGetOperator &)> &ExecHook();
};

// True with the chosen operator's PersonID and full name; false (both cleared) on cancel or
// when nobody can be chosen ("没有找到其他操作员！").
bool SelectOperator(QString &operatorID, QString &operatorName, bool allowSelf);
