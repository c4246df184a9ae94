#include "ServerAdministrator.h"

#include "DataFolder.h"
#include "Passwords.h"
#include "ServerLog.h"

namespace server {

namespace {

const QString kThrottleKey = QStringLiteral("#SERVER-ADMINISTRATOR");

} // namespace

void setServerAdministrator(const DataFolder &folder, const QString &login, const QString &password)
{
    if (login.trimmed().isEmpty())
        throw DbError(QStringLiteral("the administrator login is empty"));
    folder.openMaster().execute(
        QStringLiteral("INSERT INTO ServerAdmin (Id, Login, PasswordHash) VALUES (1, ?, ?) "
                       "ON CONFLICT (Id) DO UPDATE SET Login = excluded.Login, PasswordHash = excluded.PasswordHash"),
        {login.trimmed(), hashPassword(password)});
    qCInfo(lcServer) << "server administrator credential set";
}

bool hasServerAdministrator(const DataFolder &folder)
{
    return !folder.openMaster().query(QStringLiteral("SELECT 1 FROM ServerAdmin")).rows.isEmpty();
}

bool checkServerAdministrator(const DataFolder &folder, const QString &login, const QString &password)
{
    // One key for operator and peer: the credential is one, whoever guesses it.
    LoginThrottle::Check check(folder.throttle(), kThrottleKey, kThrottleKey);
    if (!check.admitted())
        return false;
    const wire::DataPacket rows =
        folder.openMaster().query(QStringLiteral("SELECT Login, PasswordHash FROM ServerAdmin WHERE Id = 1"));
    if (rows.rows.isEmpty()) {
        qCWarning(lcSession) << "no server administrator credential is set: use VornServerAll --set-admin-password";
        return false;
    }
    const bool right = rows.rows[0][0].toString().compare(login.trimmed(), Qt::CaseInsensitive) == 0
                       && verifyPassword(password, rows.rows[0][1].toString());
    if (right)
        check.succeeded();
    else
        check.failed();
    return right;
}

} // namespace server
