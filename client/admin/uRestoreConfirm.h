#pragma once
// The server administrator confirms the restore of a backup file that this server did not
// sign (no signature, or another server's): his login and password go with the restore,
// and the server checks them.

#include "AdminCredentialForm.h"

class TfrmRestoreConfirm : public TfrmAdminCredential
{
    Q_OBJECT
public:
    explicit TfrmRestoreConfirm(QWidget *parent = nullptr);
};

// Asks for the server administrator's login and password; false when cancelled.
bool AskRestoreConfirmation(QString &login, QString &password, QWidget *parent = nullptr);
