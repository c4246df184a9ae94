#pragma once
// The question the login wizard asks when a server shows a certificate the client does not
// trust yet: the first time, confirm its fingerprint once, as with a remote shell; when it
// differs from the one confirmed before, the connection is refused and the new one is taken
// only after the operator typed its beginning.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class EServerIdentity;

class TfrmServerIdentity : public QDialog
{
    Q_OBJECT
public:
    // serverName: as the operator typed it.
    TfrmServerIdentity(const QString &serverName, const EServerIdentity &shown, QWidget *parent = nullptr);

    // What the operator must type to take a changed certificate: the first 8 hex digits.
    static QString ConfirmationOf(const QString &fingerprint);

    QLabel *lblMessage;
    QLabel *lblFingerprint;
    QLineEdit *edtConfirm;   // shown for a changed certificate only
    QPushButton *btnTrust, *btnRefuse;
};

// Asks; true when the operator trusts the certificate shown.
bool ConfirmServerIdentity(QWidget *parent, const QString &serverName, const EServerIdentity &shown);
