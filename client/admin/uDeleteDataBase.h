#pragma once
// Deleting an account set ("删除账套") from the login window with the server administrator's
// login and password. The server keeps a final backup of the set first.

#include "AdminCredentialForm.h"

class TfrmDeleteDataBase : public TfrmAdminCredential
{
    Q_OBJECT
public:
    TfrmDeleteDataBase(int setID, QWidget *parent = nullptr);

protected:
    void confirmed() override;

private:
    int m_setID;
};

// Shows the dialog modally for the registry id of the set.
void ShowDeleteDataBase(int setID, QWidget *parent = nullptr);
