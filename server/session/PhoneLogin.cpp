#include "PhoneLogin.h"

#include "OperationRegistry.h"
#include "OperatorRights.h"
#include "Passwords.h"
#include "ServerLog.h"
#include "Session.h"

namespace server {

namespace {

// The registered spelling of a set, or a DbError for a name the registry does not hold.
QString RegisteredSet(const DataFolder &folder, const QString &setName)
{
    const QString name = folder.registeredName(setName);
    if (name.isEmpty() || name == DataFolder::kMaster)
        throw DbError(QStringLiteral("the account set %1 is not registered").arg(setName));
    return name;
}

struct PhoneSetting {
    qint64 phoneOnly = 0;
    QString setName;   // registered, or empty
};

PhoneSetting ReadSetting(const DataFolder &folder, const Database &master)
{
    const wire::DataPacket rows = master.query(QStringLiteral("SELECT PhoneOnly, DBName FROM PhoneLoginSetting WHERE ID = 1"));
    PhoneSetting setting;
    if (rows.rows.isEmpty())
        return setting;
    setting.phoneOnly = rows.rows[0][0].toLongLong();
    // A set removed from the registry since is no set.
    setting.setName = folder.registeredName(rows.rows[0][1].toString());
    if (setting.setName == DataFolder::kMaster)
        setting.setName.clear();
    return setting;
}

void getPhoneLoginSetting(Session &session, OperationArgs &args)
{
    const PhoneSetting setting = ReadSetting(session.dataFolder(), session.dataFolder().openMaster());
    args.setRef("Setting", setting.phoneOnly);
    args.setRef("DBName", setting.setName);
}

// Allowed 1: this login must go through a telephone number (a telephone was given, or the
// server takes telephone logins only); the set is then the number's, empty when the number
// is not known. A number is no proof of who sends it: the answer names no operator (the
// wizard lists the set's operators, and the password decides), and numbers that are not
// known count against the peer as wrong passwords do, so that the numbers cannot be combed.
void checkPhoneLogin(Session &session, OperationArgs &args)
{
    // The number as the cloud login service takes it: the text before any "@".
    const QString phone = args.text("Telephone").section(u'@', 0, 0).trimmed();
    const DataFolder &folder = session.dataFolder();
    const Database master = folder.openMaster();
    const bool allowed = !phone.isEmpty() || ReadSetting(folder, master).phoneOnly == 1;
    QString setName;
    if (allowed && !phone.isEmpty()) {
        const QString address = QStringLiteral("phone|") + session.peerAddress();
        LoginThrottle::Check check(folder.throttle(), address, address);
        if (check.admitted()) {
            const wire::DataPacket rows = master.query(
                QStringLiteral("SELECT DBName, PersonID FROM PhoneLoginOperator WHERE Phone = ?"), {phone});
            const QString registered = rows.rows.isEmpty() ? QString() : folder.registeredName(rows.rows[0][0].toString());
            if (!registered.isEmpty() && registered != DataFolder::kMaster
                && !storedOperatorId(folder.openAccountSet(registered), rows.rows[0][1].toString()).isEmpty())
                setName = registered;
            else
                check.failed();
        }
        if (setName.isEmpty() && logBeforeLogin(session.peerAddress()))
            qCWarning(lcSession) << session.peer() << "telephone login with a number that is not allowed"
                                 << (check.admitted() ? "" : "(held back: too many unknown numbers)");
    }
    args.setRef("Allowed", qint64(allowed ? 1 : 0));
    args.setRef("DBName", setName);
    args.setRef("OperatorName", QString());
}

} // namespace

void setPhoneLoginSetting(const DataFolder &folder, bool phoneOnly, const QString &setName)
{
    const QString name = setName.isEmpty() ? QString() : RegisteredSet(folder, setName);
    folder.openMaster().execute(QStringLiteral("UPDATE PhoneLoginSetting SET PhoneOnly = ?, DBName = ? WHERE ID = 1"),
                                {qint64(phoneOnly ? 1 : 0), name});
}

void setOperatorPhone(const DataFolder &folder, const QString &phone, const QString &setName, const QString &personId)
{
    if (phone.trimmed().isEmpty())
        throw DbError(QStringLiteral("a telephone number is needed"));
    const Database master = folder.openMaster();
    if (setName.isEmpty()) {
        master.execute(QStringLiteral("DELETE FROM PhoneLoginOperator WHERE Phone = ?"), {phone.trimmed()});
        return;
    }
    const QString name = RegisteredSet(folder, setName);
    if (storedOperatorId(folder.openAccountSet(name), personId).isEmpty())
        throw DbError(QStringLiteral("the account set %1 has no operator %2").arg(name, personId));
    master.execute(QStringLiteral("INSERT INTO PhoneLoginOperator (Phone, DBName, PersonID) VALUES (?, ?, ?) "
                                  "ON CONFLICT (Phone) DO UPDATE SET DBName = excluded.DBName, PersonID = excluded.PersonID"),
                   {phone.trimmed(), name, personId});
}

void registerPhoneLoginOperations(OperationRegistry &registry)
{
    const OperationNeeds beforeLoginReading{.beforeLogin = true, .transaction = TransactionKind::None};
    registry.add(QStringLiteral("GetPhoneLoginSetting"), getPhoneLoginSetting, beforeLoginReading);
    registry.add(QStringLiteral("CheckPhoneLogin"), checkPhoneLogin, beforeLoginReading);
}

} // namespace server
