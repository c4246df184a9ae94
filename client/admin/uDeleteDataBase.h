#pragma once
// Deleting an account set ("删除账套") from the login window with the server administrator's
// login and password. The server keeps a final backup of the set first.

#include "uBaseForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TfrmDeleteDataBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmDeleteDataBase(int setID, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QLineEdit *UserName_Edit, *Pass_Edit;
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();

private:
    int m_setID;
};

// Shows the dialog modally for the registry id of the set.
void ShowDeleteDataBase(int setID, QWidget *parent = nullptr);
