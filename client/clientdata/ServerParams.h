#pragma once
// The account set's system parameters and the operator's password and rights, read and
// written through the data module's connection.

#include "SqlLiteral.h"

#include <QString>

// The parameter's value; empty when it was never written. Errors of the server propagate.
QString GetServerParam(const QString &name);
// The parameter read as a number or as a switch, by the rule the server reads it by
// (ParameterText.h): " 01" is on, "2" is off.
int ServerParamNumber(const QString &name);
bool ServerParamOn(const QString &name);
// True when the server stored the value.
bool SetServerParam(const QString &name, const QString &value, const QString &description = QString());

// Runs AAAABDT: true when the password (compared as typed) is the operator's. A right
// password logs the connection's session in as that operator.
bool CheckPassword(const QString &operatorId, const QString &password);
// Runs AAAABIH: true when the server changed the operator's password. No message is shown.
bool ChangePassword(const QString &operatorId, const QString &oldPassword, const QString &newPassword);
// The position-wise union of the rights of the operator's groups over 500 positions ('1' or
// blank); empty for an operator in no group.
QString BuildRightsString(const QString &operatorId);
