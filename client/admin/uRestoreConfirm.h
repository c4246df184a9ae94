#pragma once
// The server administrator confirms the restore of a backup file that this server did not
// sign (no signature, or another server's): his login and password go with the restore,
// and the server checks them.

#include "uBaseForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TfrmRestoreConfirm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmRestoreConfirm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QLineEdit *UserName_Edit, *Pass_Edit;
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();
};

// Asks for the server administrator's login and password; false when cancelled.
bool AskRestoreConfirmation(QString &login, QString &password, QWidget *parent = nullptr);
