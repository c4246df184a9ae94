// Creating and deleting account sets, from the login window before any operator logs in:
// both need the server administrator's credential.

#include "AdminSubsystem.h"
#include "AuditTrail.h"
#include "BackupFiles.h"
#include "DataFolder.h"
#include "OperationRegistry.h"
#include "ServerAdministrator.h"
#include "ServerLog.h"
#include "Session.h"
#include "SetFiles.h"
#include "ResultCodes.h"

#include <QDate>

namespace server {

using namespace resultcode;

namespace {

// ("CW", login, password, database name, caption, "CW", var result).
void createAccountSet(Session &session, OperationArgs &args)
{
    args.text("ProductCode");
    const QString login = args.text("Login");
    const QString password = args.text("Password");
    const QString name = args.text("DBName").trimmed();
    const QString caption = args.text("Caption").trimmed();
    args.text("ProductCode2");
    const DataFolder &folder = session.dataFolder();
    if (!checkServerAdministrator(folder, login, password)) {
        qCWarning(lcSession) << session.peer() << "wrong server administrator credential (create)";
        args.setRef("Result", qint64(kWrongCredential));
        return;
    }
    if (!isNewSetName(name) || caption.isEmpty()) {
        args.setRef("Result", qint64(kBadAccountSetName));
        return;
    }
    if (!folder.registeredName(name).isEmpty()) {
        args.setRef("Result", qint64(kAccountSetFailed));
        return;
    }
    folder.createAccountSet(name, caption);
    // The new set's log begins with its making; the administrator is no operator of it.
    logInto(folder.openAccountSet(folder.registeredName(name)), QString(),
            {QString(), QString(), session.peerAddress(), QDate::currentDate().toString(Qt::ISODate),
             QStringLiteral("账套管理"), QStringLiteral("创建账套"),
             QStringLiteral("服务器管理员%1创建账套 %2 %3").arg(login.left(25), name, caption)});
    args.setRef("Result", qint64(0));
}

// (login, password, set id, var result): a final backup "<name>_deleted_<time>" first.
void deleteAccountSet(Session &session, OperationArgs &args)
{
    const QString login = args.text("Login");
    const QString password = args.text("Password");
    const qint64 id = args.integer("SetID");
    const DataFolder &folder = session.dataFolder();
    if (!checkServerAdministrator(folder, login, password)) {
        qCWarning(lcSession) << session.peer() << "wrong server administrator credential (delete)";
        args.setRef("Result", qint64(kWrongCredential));
        return;
    }
    const QString name = folder.registeredName(
        folder.openMaster().query(QStringLiteral("SELECT DBName FROM FerroDataBaseCW WHERE ID = ?"), {id})
            .rows.value(0).value(0).toString());
    if (name.isEmpty() || name == DataFolder::kMaster) {
        args.setRef("Result", qint64(kAccountSetFailed));
        return;
    }
    if (session.accountSet() == name)
        session.leaveAccountSet();
    SetUsage::Exclusive sole = folder.usage().takeExclusive(name);
    if (!sole) {
        args.setRef("Result", qint64(kAccountSetInUse));
        return;
    }
    backUpSet(folder, folder.openAccountSet(name), name,
              backupFilePath(folder, name + QStringLiteral("_deleted_")
                                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))));
    const Database master = folder.openMaster();
    Transaction registry(master, Transaction::Write);
    master.execute(QStringLiteral("DELETE FROM FerroDataBaseCW WHERE DBName = ?"), {name});
    master.execute(QStringLiteral("DELETE FROM OperatorPassword WHERE DBName = ?"), {name});
    master.execute(QStringLiteral("DELETE FROM ResumeTicket WHERE DBName = ?"), {name});
    // The storage drops the set's database and the registry lets go of it in the order that
    // keeps the set whole; a database another process is connected to is refused, the set
    // then staying registered.
    bool unregistering = false;
    try {
        folder.storage().dropSet(name, [&] {
            unregistering = true;
            registry.commit();
        });
    } catch (const DbError &e) {
        if (unregistering)
            throw;
        qCWarning(lcStorage) << session.peer() << "cannot drop the database of" << name << e.text();
        args.setRef("Result", qint64(kAccountSetInUse));
        return;
    }
    qCInfo(lcStorage) << session.peer() << "deleted account set" << name << "after a final backup";
    args.setRef("Result", qint64(0));
}

} // namespace

void registerAccountSetOperations(OperationRegistry &registry)
{
    // The login window offers both before any operator logs in; the server administrator's
    // credential is checked inside.
    registry.add(QStringLiteral("CreateAccountSet"), createAccountSet,
                 {.beforeLogin = true, .transaction = TransactionKind::None});
    registry.add(QStringLiteral("DeleteAccountSet"), deleteAccountSet,
                 {.beforeLogin = true, .transaction = TransactionKind::None});
}

} // namespace server
