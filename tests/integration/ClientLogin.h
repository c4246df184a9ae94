#pragma once
// The password check as the client makes it: the stored procedure AAAABDT through
// TQueryDataSet in the calling order every caller follows.

#include "QueryDataSet.h"

// The procedure's return value: 0 when the password is right.
int CheckPassword(TQueryDataSet &ds, const QString &id, const QString &password);
// Logs the data module's connection in as the operator "00000" (empty password).
bool LogInAsAdministrator();
