#pragma once
// Creating an account set ("创建账套") from the login window: the server administrator's
// login and password, the set's caption and database name.

#include "uBaseForm.h"

#include <QLineEdit>
#include <QPushButton>

class TfrmCreateDataBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmCreateDataBase(QWidget *parent = nullptr);

    QLineEdit *UserName_Edit, *Pass_Edit, *ztname_Edit, *dbname_edit;
    QPushButton *bbYes, *bbCancel;

    void bbYesClick();
};

// Shows the dialog modally; the login window reloads its list of account sets afterwards.
void ShowCreateDataBase(QWidget *parent = nullptr);
