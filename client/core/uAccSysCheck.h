#pragma once
// The operator re-check (更换用户): another operator of the open account set logs in
// without leaving the program. Three wrong passwords end the dialog.

#include "uBaseForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

class TClientDataSet;

class TfrmAccSysCheck : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmAccSysCheck(QWidget *parent = nullptr);

    // Empties the session's rights and supervisor name and lists the set's operators.
    void LoadUsers();

    QComboBox *cbUserName;
    QLineEdit *edtPassword;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    TClientDataSet *dstLoginUser;

public slots:
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TUser
    {
        QString PersonID, LongName;
        bool Manager = false;
    };
    QList<TUser> m_users;
    int m_failures = 0;
};

// Shows the dialog modally; true when a new operator was accepted.
bool ShowAccSysCheck(QWidget *parent = nullptr);
