// Database upgrade by package name and the named maintenance actions of an account set.

#include "AdminSubsystem.h"
#include "DataFolder.h"
#include "IndustryCharts.h"
#include "OperationRegistry.h"
#include "ServerLog.h"
#include "Session.h"
#include "ResultCodes.h"
#include "SetParameters.h"

namespace server {

using namespace resultcode;

namespace {

// The database version the client expects after an upgrade.
const QString kDatabaseVersion = QStringLiteral("CW9.23");


// Which version stamp each known package sets once the schema steps the server ships ran.
QString stampOfPackage(const QString &package)
{
    static const QHash<QString, QString> stamps = {{QStringLiteral("UPGRADECWTAB"), QStringLiteral("TabVersion")},
                                                    {QStringLiteral("CREATECWTAB"), QStringLiteral("TabVersion")},
                                                    {QStringLiteral("UPGRADECWPRO"), QStringLiteral("ProVersion")},
                                                    {QStringLiteral("CREATECWPRO"), QStringLiteral("ProVersion")}};
    return stamps.value(package.trimmed().toUpper());
}

// ("CW", folder, package, kind, var result, var message). The folder is not a path of the
// server's: only the schema steps compiled into the server run.
void upgradeDatabase(Session &session, OperationArgs &args)
{
    args.text("ProductCode");
    args.text("Folder");
    const QString package = args.text("Package");
    const QString kind = args.text("Kind");
    session.requireAccountSet();
    // An industry chart (kind "SQL") was loaded by AAAABLA already: nothing is left to run.
    if (kind.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0 && isShippedChart(package.trimmed())) {
        args.setRef("Result", qint64(kDone));
        args.setRef("Message", QString());
        return;
    }
    const QString stamp = stampOfPackage(package);
    if (stamp.isEmpty() || kind.compare(QLatin1String("ZIP"), Qt::CaseInsensitive) != 0) {
        args.setRef("Result", qint64(kPackageMissing));
        args.setRef("Message", QStringLiteral("服务器没有升级包 %1.%2").arg(package.left(64), kind.left(8)));
        return;
    }
    const Database &db = session.database();
    try {
        upgradeSchema(db, QStringLiteral("accountset"));
        Transaction write(db, Transaction::Write);
        SetParameters(db).write(stamp, kDatabaseVersion);
        write.commit();
    } catch (const DbError &e) {
        qCWarning(lcStorage) << session.peer() << "upgrade" << package << "failed:" << e.text();
        args.setRef("Result", qint64(kPackageFailed));
        args.setRef("Message", e.text());
        return;
    }
    qCInfo(lcStorage) << session.peer() << "upgrade package" << package << "run on" << session.accountSet();
    args.setRef("Result", qint64(kDone));
    args.setRef("Message", QString());
}

// (action, False, var result). Actions by name: "CHECK" (integrity check; the problems stay
// in "QueryProvider", column Problem), "COMPACT" (rewrites the file, keeping every row),
// "TRUNCATELOG" (folds the write-ahead log in and empties it). Result kDone, or kMaintenanceFailed.
void runAdminSql(Session &session, OperationArgs &args)
{
    const QString action = args.text("Sql").trimmed().toUpper();
    args.valueText("Flag");
    session.requireAccountSet();
    const Database set = session.dataFolder().openAccountSet(session.accountSet());
    int result = 0;
    if (action == QLatin1String("CHECK")) {
        const QStringList problems = set.integrityProblems(100);
        wire::DataPacket rows;
        rows.fields = {{QStringLiteral("Problem"), wire::FieldType::Text, 0}};
        for (const QString &problem : problems)
            rows.rows.append({problem});
        session.leaveRows(kQueryProvider, std::move(rows));
        result = problems.isEmpty() ? kDone : kMaintenanceFailed;
    } else if (action == QLatin1String("COMPACT")) {
        set.compact();
    } else if (action == QLatin1String("TRUNCATELOG")) {
        // Busy (1) when a reader still needs the log; it is folded in later then.
        result = set.checkpoint() ? kDone : kMaintenanceFailed;
    } else {
        throw Refusal(QStringLiteral("未知的维护操作：%1（可用 CHECK、COMPACT、TRUNCATELOG）").arg(action.left(64)));
    }
    qCInfo(lcStorage) << session.peer() << "maintenance" << action << "on" << session.accountSet() << "result" << result;
    args.setRef("Result", qint64(result));
}

} // namespace

void registerMaintenanceOperations(OperationRegistry &registry)
{
    // The upgrade runs only the steps the server ships, which opening a set runs anyway; any
    // logged-in operator may ask for it (the client asks at login when the stamps are old).
    registry.add(QStringLiteral("UpgradeDatabase"), upgradeDatabase, {.transaction = TransactionKind::None});
    registry.add(QStringLiteral("RunAdminSql"), runAdminSql, {.transaction = TransactionKind::None, .right = 0});
}

} // namespace server
