// The whole life of an account set with VornServerAll on the throw-away PostgreSQL cluster:
// created and deleted through the admin operations, the year closed into an archive database
// of the cluster, the system rebuild's own backup, older schemas stepped forward when
// opened, and --check over the registry and the sets. Each test works on sets of its own
// names (one cluster, one registry for the process).

#include "AdminCalls.h"
#include "Database.h"
#include "Decimal.h"
#include "CashierRegistersStepBack.h"
#include "FixedAssetChangesStepBack.h"
#include "StatementChecksStepBack.h"
#include "MultiColumnStepBack.h"
#include "CashFlowLockStepBack.h"
#include "JournalCarryStepBack.h"
#include "PayrollVoucherStepBack.h"
#include "PieceWageStepBack.h"
#include "SchemaSteps.h"
#include "PostgresSchema.h"
#include "PgTestSession.h"
#include "ClusterDatabase.h"
#include "ResultCodes.h"
#include "ServerProcess.h"
#include "VoucherTestClient.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace admin_calls;
using server::Database;

namespace {

const QString kAdminPassword = QStringLiteral("管理员-Pass1");
const QString kCash = QStringLiteral("0000100003");      // 1001 库存现金 of the standard chart
const QString kCapital = QStringLiteral("0000500001");   // 实收资本

class PostgresSetOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PostgresCluster::shared()->isRunning())
            GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
        server.storageArguments = clusterStorageArguments();
    }

    static QString value(const Database &db, const QString &sql, const QVariantList &binds = {})
    {
        return db.query(sql, binds).rows.value(0).value(0).toString();
    }

    static QString setDatabase(const QString &set) { return QStringLiteral("ledra_set_") + set.toLower(); }

    static bool clusterHas(const QString &database)
    {
        PgTestSession cluster(clusterConnection());
        return cluster.value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(database)) == "1";
    }

    static QString registryValue(const QString &sql, const QString &set)
    {
        return value(openOnCluster(QStringLiteral("ledra_master")), sql, {set});
    }

    // Runs SQL on the set's database as the server's own code would (for set-up only).
    static void onSet(const QString &set, const QString &sql)
    {
        const Database db = openOnCluster(setDatabase(set));
        server::ServerWrite serverRows(db);
        db.executeScript(sql);
    }

    // A set with its books opened on 库存现金 10,000.00 against 实收资本, and the server up.
    void startWithOpenedSet(const QString &set)
    {
        ASSERT_TRUE(server.createAccountSet(set, QStringLiteral("期末账套")));
        onSet(set, QStringLiteral("UPDATE AAAAAGE SET DEBITTTL00 = 10000 WHERE SelfID = '%1';"
                                  "UPDATE AAAAAGE SET LENDTTL00 = 10000 WHERE SelfID = '%2';"
                                  "UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period', 'OpenPeriod');")
                       .arg(kCash, kCapital));
        ASSERT_TRUE(server.setAdminPassword(kAdminPassword));
        ASSERT_TRUE(server.start());
    }

    std::unique_ptr<VoucherTestClient> logIn(const QString &set)
    {
        auto client = std::make_unique<VoucherTestClient>();
        EXPECT_TRUE(client->connectTo(server));
        EXPECT_TRUE(client->logIn(set));
        return client;
    }

    // CloseYear's answer, or INT_MIN when the server answered with an error.
    static int closeYear(VoucherTestClient &c)
    {
        try {
            return c.invoke(QStringLiteral("CloseYear"), {}).value("Result").toInt();
        } catch (const wire::ServerError &) {
            return INT_MIN;
        }
    }

    // An opened set with December closed straight in it, and a client logged in to close
    // the year.
    std::unique_ptr<VoucherTestClient> readyToCloseTheYear(const QString &set)
    {
        startWithOpenedSet(set);
        onSet(set, QStringLiteral("UPDATE AAAAAHJ SET Value = '12' WHERE Name = 'period';"
                                  "UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'CheckOut12';"));
        return logIn(set);
    }

    static int yearOf(const QString &set)
    {
        return value(openOnCluster(setDatabase(set)),
                     QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 1"))
            .left(4)
            .toInt();
    }

    static QString systemValue(const QString &set, const QString &name)
    {
        return value(openOnCluster(setDatabase(set)), QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = ?"),
                     {name});
    }

    // VornServerAll --check on the cluster: its exit code and what it wrote.
    std::pair<int, QString> check()
    {
        QProcess p;
        p.start(ServerProcess::binary(), QStringList{QStringLiteral("--check"), server.dataFolder()} + server.storageArguments);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

    QStringList backups(const QString &prefix) const
    {
        return QDir(server.dataFolder() + QStringLiteral("/Backup")).entryList({prefix + QStringLiteral("*.bak")}, QDir::Files);
    }

    ServerProcess server;
};

TEST_F(PostgresSetOperations, YearCloseKeepsLastYearAsAReadOnlyDatabaseOfTheCluster)
{
    const QString set = QStringLiteral("Annual");
    auto client = readyToCloseTheYear(set);
    const int year = yearOf(set);
    const QString archive = QStringLiteral("Annual_%1").arg(year);
    ASSERT_EQ(closeYear(*client), 0);

    EXPECT_EQ(backups(QStringLiteral("YAnnual%1_").arg(year)).size(), 1) << "the server's own backup first";
    EXPECT_EQ(yearOf(set), year + 1);
    EXPECT_EQ(systemValue(set, QStringLiteral("CheckOut12")), QStringLiteral("0"));
    EXPECT_EQ(systemValue(set, QStringLiteral("period")), QStringLiteral("1"));

    // The archive: a database of its own, registered as the set's, holding the old year.
    ASSERT_TRUE(clusterHas(QStringLiteral("ledra_set_annual_%1").arg(year)));
    EXPECT_FALSE(clusterHas(QStringLiteral("ledra_new_annual_%1").arg(year))) << "nothing left beside it";
    EXPECT_EQ(registryValue(QStringLiteral("SELECT ArchiveOf FROM FerroDataBaseCW WHERE DBName = ?"), archive), set);
    EXPECT_EQ(yearOf(archive), year);
    EXPECT_EQ(systemValue(archive, QStringLiteral("CheckOut12")), QStringLiteral("1"));
    EXPECT_EQ(server::exactValue(openOnCluster(setDatabase(archive))
                                     .query(QStringLiteral("SELECT DEBITTTL00 FROM AAAAAGE WHERE SelfID = ?"), {kCash})
                                     .rows.value(0)
                                     .value(0),
                                 2),
              Decimal(1000000, 2));

    // Logged in to like any set, refusing every write.
    auto reader = logIn(archive);
    EXPECT_EQ(cell(reader->queryRows(QStringLiteral("SELECT count(*) AS n FROM AAAAAGH")), 0, QStringLiteral("n")).toInt(), 12);
    EXPECT_ANY_THROW(reader->execSql(QStringLiteral("UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'CheckOut12'")));
    EXPECT_EQ(systemValue(archive, QStringLiteral("CheckOut12")), QStringLiteral("1"));
}

TEST_F(PostgresSetOperations, AYearCloseThatCannotMakeItsArchiveChangesNothing)
{
    const QString set = QStringLiteral("Blocked");
    auto client = readyToCloseTheYear(set);
    const int year = yearOf(set);
    const QString incoming = QStringLiteral("ledra_new_blocked_%1").arg(year);
    {
        // Somebody connected to the name the archive is filled under: the cluster will not
        // drop it, so the archive cannot be made.
        PgTestSession(clusterConnection()).exec(QStringLiteral("CREATE DATABASE %1").arg(incoming));
        PgTestSession holder(PostgresCluster::shared()->connectionString(incoming));
        EXPECT_NE(closeYear(*client), 0);
        EXPECT_EQ(yearOf(set), year);
        EXPECT_EQ(systemValue(set, QStringLiteral("CheckOut12")), QStringLiteral("1"));
        EXPECT_FALSE(clusterHas(QStringLiteral("ledra_set_blocked_%1").arg(year)));
        EXPECT_EQ(registryValue(QStringLiteral("SELECT count(*) FROM FerroDataBaseCW WHERE DBName = ?"),
                                QStringLiteral("Blocked_%1").arg(year)),
                  QStringLiteral("0"));
    }
    // Let go, the same close goes through.
    EXPECT_EQ(closeYear(*client), 0);
    EXPECT_EQ(yearOf(set), year + 1);
    EXPECT_TRUE(clusterHas(QStringLiteral("ledra_set_blocked_%1").arg(year)));
    EXPECT_FALSE(clusterHas(incoming));
}

TEST_F(PostgresSetOperations, SystemRebuildBacksUpTheSetFirst)
{
    const QString set = QStringLiteral("Rebuilt");
    startWithOpenedSet(set);
    auto client = logIn(set);
    const SaveResult saved = client->saveVoucher(dayIn(1), {{kCash, 12.34, 0}, {kCapital, 0, 12.34}});
    ASSERT_EQ(saved.result, 0) << qPrintable(saved.message);

    const QList<wire::Param> answer = client->runProcedure(QStringLiteral("AAAABHL"),
                                                           {{QStringLiteral("@szCurOperateId"), QStringLiteral("00000")},
                                                            {QStringLiteral("@lBeginPeriod"), 0},
                                                            {QStringLiteral("@lBakDly"), 1},
                                                            {QStringLiteral("@lBasicinfo"), 0}});
    ASSERT_EQ(paramValue(answer, QStringLiteral("@RETURN_VALUE")).toInt(), 0);
    ASSERT_EQ(backups(QStringLiteral("RRebuilt_")).size(), 1);
    const Database db = openOnCluster(setDatabase(set));
    EXPECT_EQ(value(db, QStringLiteral("SELECT count(*) FROM AAAAAHR")), QStringLiteral("0"));

    // The backup holds the voucher the rebuild removed: restored as a new set it is back.
    const QString backup = backups(QStringLiteral("RRebuilt_")).constFirst().chopped(4);
    ASSERT_EQ(restore(*client, QStringLiteral("RebuiltBefore"), folderText(*client, QStringLiteral("Backup")) + '\\' + backup,
                      QStringLiteral("重建前")),
              0);
    EXPECT_EQ(value(openOnCluster(QStringLiteral("ledra_set_rebuiltbefore")), QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = ?"),
                    {saved.id}),
              QStringLiteral("1"));
}

TEST_F(PostgresSetOperations, OlderSchemasAreSteppedForwardWhenOpened)
{
    const QString set = QStringLiteral("Elder");
    ASSERT_TRUE(server.createAccountSet(set, QStringLiteral("旧账套")));
    // Each back by its last steps: what they made goes, and the version with them.
    const Database master = openOnCluster(QStringLiteral("ledra_master"));
    const Database db = openOnCluster(QStringLiteral("ledra_set_elder"));
    const int masterVersion = master.userVersion();
    const int setVersion = db.userVersion();
    master.execute(QStringLiteral("DROP TABLE LoginFailure"));
    master.setUserVersion(masterVersion - 1);
    // The set goes back by its last steps: the cashier's registers, the piece wages, the
    // multi-column books' operator key, and the mark on the red voucher of each reversal pair
    // (one as earlier versions kept it).
    db.executeScript(server::PostgresSchema().translate(kUndoJournalCarryStep + kUndoCashFlowLockStep + kUndoPayrollVoucherStep + kUndoFixedAssetChangesStep + kUndoStatementChecksStep + kUndoCashierRegistersStep + kUndoPieceWageStep + kUndoMultiColumnOperatorStep));
    {
        server::ServerWrite serverRows(db);
        db.execute(QStringLiteral("INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, Abolish, "
                                  "OldAbolish, AbolishID) VALUES (900002, '2026-01-20', 1, 1, 2, 2, 'T', 'F', 900001)"));
    }
    const int olderVersion = 59;   // before the reversal mark (060)
    db.setUserVersion(olderVersion);
    const QString report = check().second;
    EXPECT_TRUE(report.contains(QStringLiteral("set Elder: schema version %1 of %2").arg(olderVersion).arg(setVersion)))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("registry: schema version %1 of %2").arg(masterVersion - 1).arg(masterVersion)))
        << qPrintable(report);

    ASSERT_TRUE(server.start());   // steps the registry
    EXPECT_EQ(master.userVersion(), masterVersion);
    EXPECT_TRUE(master.tableExists(QStringLiteral("LoginFailure")));
    auto client = logIn(set);   // steps the set
    EXPECT_EQ(db.userVersion(), setVersion);
    EXPECT_EQ(value(db, QStringLiteral("SELECT OldAbolish FROM aaaaahr WHERE billid = 900002")), QStringLiteral("T"));
    // The multi-column books take the operator into their key with the step.
    EXPECT_EQ(value(db, QStringLiteral("SELECT count(*) FROM information_schema.columns "
                                       "WHERE table_name = 'asoncolndx' AND column_name = 'operatorid'")),
              QStringLiteral("1"));
    EXPECT_EQ(value(db, QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_name = 'aaaaait'")),
              QStringLiteral("1"));
}

TEST_F(PostgresSetOperations, CheckReadsTheRegistryAndEverySetOfTheCluster)
{
    const QString set = QStringLiteral("Checked");
    ASSERT_TRUE(server.createAccountSet(set, QStringLiteral("检查账套")));
    {
        const QString report = check().second;
        EXPECT_TRUE(report.contains(QStringLiteral("file integrity: not applicable on PostgreSQL"))) << qPrintable(report);
        EXPECT_TRUE(report.contains(QStringLiteral("registry: ok"))) << qPrintable(report);
        EXPECT_TRUE(report.contains(QStringLiteral("set Checked: ok"))) << qPrintable(report);
    }
    struct Fault {
        const char *change;
        const char *reported;
    };
    const Fault faults[] = {
        // A period balance that no posted line makes, once the period is closed.
        {"INSERT INTO PeriodBalance (AccountID, Period, Debit, Credit) VALUES ('0000100003', 1, 5, 0);"
         "UPDATE AAAAAHJ SET Value = '2' WHERE Name = 'period';",
         "0000100003"},
        {"DROP TABLE AAAAAHB;", "table aaaaahb missing"},
    };
    for (const Fault &fault : faults) {
        onSet(set, QString::fromUtf8(fault.change));
        const auto [code, report] = check();
        EXPECT_EQ(code, 2) << fault.change;
        EXPECT_TRUE(report.contains(QStringLiteral("set Checked: ")) && report.contains(QString::fromUtf8(fault.reported)))
            << fault.change << "\n" << qPrintable(report);
        EXPECT_FALSE(report.contains(QStringLiteral("set Checked: ok"))) << qPrintable(report);
    }
}

TEST_F(PostgresSetOperations, CreateAndDeleteThroughTheAdminOperations)
{
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Desk"), QStringLiteral("工作账套")));
    ASSERT_TRUE(server.setAdminPassword(kAdminPassword));
    ASSERT_TRUE(server.start());
    ServerTestClient admin;
    ASSERT_TRUE(admin.connectTo(server));
    ASSERT_EQ(admin.openProductSession(), 0);
    ASSERT_EQ(createSet(admin, QStringLiteral("sa"), kAdminPassword, QStringLiteral("Fleeting"), QStringLiteral("临时账套")), 0);
    ASSERT_TRUE(clusterHas(QStringLiteral("ledra_set_fleeting")));
    const qint64 id = registryValue(QStringLiteral("SELECT ID FROM FerroDataBaseCW WHERE DBName = ?"), QStringLiteral("Fleeting"))
                          .toLongLong();
    ASSERT_GT(id, 0);
    {
        // Another process connected to the set's database: the delete is refused, the set stays.
        PgTestSession holder(PostgresCluster::shared()->connectionString(QStringLiteral("ledra_set_fleeting")));
        EXPECT_EQ(deleteSet(admin, QStringLiteral("sa"), kAdminPassword, id), resultcode::kAccountSetInUse);
        EXPECT_TRUE(clusterHas(QStringLiteral("ledra_set_fleeting")));
        EXPECT_EQ(registryValue(QStringLiteral("SELECT count(*) FROM FerroDataBaseCW WHERE DBName = ?"), QStringLiteral("Fleeting")),
                  QStringLiteral("1"));
        EXPECT_EQ(value(openOnCluster(QStringLiteral("ledra_set_fleeting")), QStringLiteral("SELECT count(*) FROM AAAAAHA WHERE PersonID = '00000'")),
                  QStringLiteral("1"));
    }
    EXPECT_EQ(deleteSet(admin, QStringLiteral("sa"), kAdminPassword, id), 0);
    EXPECT_FALSE(clusterHas(QStringLiteral("ledra_set_fleeting")));
    EXPECT_EQ(registryValue(QStringLiteral("SELECT count(*) FROM FerroDataBaseCW WHERE DBName = ?"), QStringLiteral("Fleeting")),
              QStringLiteral("0"));
    EXPECT_FALSE(backups(QStringLiteral("Fleeting_deleted_")).isEmpty()) << "a final backup first";
}

} // namespace
