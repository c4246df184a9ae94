#pragma once
// The operator's password and rights, read and written through the data module's
// connection (the set's parameters are in SetState.h).

#include "SqlLiteral.h"

#include <QString>

// Runs CheckOperatorPassword: true when the password (compared as typed) is the operator's. A right
// password logs the connection's session in as that operator.
bool CheckPassword(const QString &operatorId, const QString &password);
// Runs ChangeOperatorPassword: true when the server changed the operator's password. No message is shown.
bool ChangePassword(const QString &operatorId, const QString &oldPassword, const QString &newPassword);
// The position-wise union of the rights of the operator's groups over 500 positions ('1' or
// blank); empty for an operator in no group.
QString BuildRightsString(const QString &operatorId);
