#pragma once
// The server administrator's credential: the login and password that creating and deleting
// account sets ask for, kept as a salted hash in Master.db. Set on the command line
// (VornServerAll --set-admin-password); until then such requests are refused.

#include <QString>

namespace server {

class DataFolder;

// Sets (or replaces) the credential. Throws DbError.
void setServerAdministrator(const DataFolder &folder, const QString &login, const QString &password);
// True when a credential is set.
bool hasServerAdministrator(const DataFolder &folder);
// True when login (case-blind) and password match the credential. Checks are throttled
// like an operator's after repeated failures.
bool checkServerAdministrator(const DataFolder &folder, const QString &login, const QString &password);

inline const QString kDefaultAdministratorLogin = QStringLiteral("sa");

} // namespace server
