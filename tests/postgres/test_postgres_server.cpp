// VornServerAll with --storage postgresql:... on the throw-away cluster: the registry and
// each account set are databases of the cluster (one cluster for the process: each test
// makes sets of its own names).

#include "Database.h"
#include "Decimal.h"
#include "ClusterDatabase.h"
#include "ServerProcess.h"
#include "VoucherTestClient.h"

#include <gtest/gtest.h>

using server::Database;

namespace {

class PostgresServer : public ::testing::Test {
protected:
    // Skipped when the cluster is not running; otherwise the server is pointed at the cluster
    // through clusterStorageArguments.
    void SetUp() override
    {
        if (!PostgresCluster::shared()->isRunning())
            GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
        m_server.storageArguments = clusterStorageArguments();
    }

    // Returns the first column of the first row as a number, or 0 when the query gives no rows.
    static qint64 count(const Database &db, const QString &sql, const QVariantList &binds = {})
    {
        return db.query(sql, binds).rows.value(0).value(0).toLongLong();
    }

    // A fresh server process per test; the tests that start it also stop it and expect exit code
    // 0.
    ServerProcess m_server;
};

TEST_F(PostgresServer, CreatesTheRegistryAndASetDatabaseInTheCluster)
{
    // The set named Books lives in the database ledra_set_books, with its name lower-cased, beside
    // the registry in ledra_master.
    ASSERT_TRUE(m_server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    const Database master = openOnCluster(QStringLiteral("ledra_master"));
    EXPECT_EQ(count(master, QStringLiteral("SELECT count(*) FROM FerroDataBaseCW WHERE DBName = ?"), {QStringLiteral("books")}), 1)
        << "the registry finds names case-blind";
    // The registry keeps the name as it was given, and the default operator 00000 gets a password
    // row for the set.
    EXPECT_EQ(count(master, QStringLiteral("SELECT count(*) FROM OperatorPassword WHERE DBName = 'Books' AND PersonID = '00000'")),
              1);

    const Database set = openOnCluster(QStringLiteral("ledra_set_books"));
    EXPECT_GT(count(set, QStringLiteral("SELECT count(*) FROM AAAAAGE")), 0) << "the chart of accounts";
    // The new set holds exactly 12 periods.
    EXPECT_EQ(count(set, QStringLiteral("SELECT count(*) FROM AAAAAGH")), 12) << "the periods";
    EXPECT_EQ(count(set, QStringLiteral("SELECT count(*) FROM AAAAAHA WHERE PersonID = '00000'")), 1);

    // A name taken, in any case, is refused.
    EXPECT_FALSE(m_server.createAccountSet(QStringLiteral("BOOKS"), QStringLiteral("再一个")));
}

TEST_F(PostgresServer, LogsIntoASetOfTheCluster)
{
    ASSERT_TRUE(m_server.createAccountSet(QStringLiteral("Ledger"), QStringLiteral("账套")));
    ASSERT_TRUE(m_server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(m_server));
    EXPECT_TRUE(client.logIn(QStringLiteral("ledger")));   // the registry's name, however written

    // A second client shows that opening an unknown set fails, opening a known one succeeds, and a
    // wrong password is refused; 0 means success in each call.
    ServerTestClient stranger;
    ASSERT_TRUE(stranger.connectTo(m_server));
    ASSERT_EQ(stranger.openProductSession(), 0);
    EXPECT_NE(stranger.openAccountSet(QStringLiteral("Nowhere")), 0);
    ASSERT_EQ(stranger.openAccountSet(QStringLiteral("Ledger")), 0);
    EXPECT_NE(stranger.checkPassword(QStringLiteral("00000"), QStringLiteral("wrong")), 0);
    EXPECT_EQ(m_server.stop(), 0);
}

TEST_F(PostgresServer, SavesAVoucherToTheCentInTheSetsDatabase)
{
    ASSERT_TRUE(m_server.createAccountSet(QStringLiteral("Cashbook"), QStringLiteral("现金日记账")));
    ASSERT_TRUE(m_server.start());
    VoucherTestClient client;
    ASSERT_TRUE(client.connectTo(m_server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Cashbook")));
    const QString cash = QStringLiteral("0000100003");   // 1001 库存现金 of the standard chart
    const QString bank = QStringLiteral("0000100004");   // 1002 银行存款
    // 1234.56 debited to cash and credited to the bank, so the voucher balances.
    const SaveResult saved = client.saveVoucher(dayIn(3), {{cash, 1234.56, 0}, {bank, 0, 1234.56}});
    ASSERT_EQ(saved.result, 0) << qPrintable(saved.message);

    const Database set = openOnCluster(QStringLiteral("ledra_set_cashbook"));
    // Ordering by AccountID puts cash (0000100003) before the bank (0000100004), which the row
    // indexes below rely on.
    const wire::DataPacket lines = set.query(
        QStringLiteral("SELECT AccountID, DEBITTOTAL, LENDTOTAL FROM AAAAAHO WHERE BillID = ? ORDER BY AccountID"), {saved.id});
    ASSERT_EQ(lines.rows.size(), 2);
    // 123456 at scale 2 is 1234.56. The comparison is exact, so each stored amount must match to
    // the cent.
    const Decimal amount(123456, 2);
    EXPECT_EQ(lines.rows[0][0].toString(), cash);
    EXPECT_EQ(lines.rows[0][1].value<Decimal>(), amount);
    EXPECT_EQ(lines.rows[0][2].value<Decimal>(), Decimal(0, 0));
    EXPECT_EQ(lines.rows[1][0].toString(), bank);
    EXPECT_EQ(lines.rows[1][2].value<Decimal>(), amount);
    EXPECT_EQ(count(set, QStringLiteral("SELECT count(*) FROM VoucherTrail WHERE BillID = ?"), {saved.id}), 1)
        << "the server wrote its trail";
    EXPECT_EQ(m_server.stop(), 0);
}

TEST_F(PostgresServer, InstallationsWithTheirOwnDatabasePrefixShareTheCluster)
{
    ServerProcess other;
    // With the prefix shop2 the other server uses shop2_master and shop2_set_shared, apart from
    // the ledra_ databases.
    other.storageArguments = m_server.storageArguments + QStringList{QStringLiteral("--database-prefix"), QStringLiteral("shop2")};
    ASSERT_TRUE(m_server.createAccountSet(QStringLiteral("Shared"), QStringLiteral("总店")));
    ASSERT_TRUE(other.createAccountSet(QStringLiteral("Shared"), QStringLiteral("分店"))) << "the same set name, databases apart";
    EXPECT_EQ(count(openOnCluster(QStringLiteral("shop2_master")),
                    QStringLiteral("SELECT count(*) FROM FerroDataBaseCW WHERE DBName = 'Shared' AND DBCaption = ?"),
                    {QStringLiteral("分店")}),
              1);
    EXPECT_GT(count(openOnCluster(QStringLiteral("shop2_set_shared")), QStringLiteral("SELECT count(*) FROM AAAAAGE")), 0);
    // The first registry must not hold the second installation's caption, so the two registries
    // stay apart.
    EXPECT_EQ(count(openOnCluster(QStringLiteral("ledra_master")), QStringLiteral("SELECT count(*) FROM FerroDataBaseCW WHERE DBCaption = ?"),
                    {QStringLiteral("分店")}),
              0);
}

TEST(PostgresServerArguments, RefusesADatabasePrefixThatIsNoPlainName)
{
    // Each prefix must make createAccountSet fail: a capital letter, a leading digit, a hyphen, a
    // semicolon, and 21 characters.
    for (const QString &prefix : {QStringLiteral("Shop"), QStringLiteral("1shop"), QStringLiteral("shop-2"), QStringLiteral("a;drop"),
                                  QString(21, QLatin1Char('a'))}) {
        ServerProcess server;
        server.storageArguments = {QStringLiteral("--storage"), QStringLiteral("postgresql:host=/nowhere"),
                                   QStringLiteral("--database-prefix"), prefix};
        EXPECT_FALSE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("账套"))) << qPrintable(prefix);
    }
    // A prefix without PostgreSQL storage is refused as well.
    ServerProcess onSqlite;
    onSqlite.storageArguments = {QStringLiteral("--database-prefix"), QStringLiteral("shop")};
    EXPECT_FALSE(onSqlite.createAccountSet(QStringLiteral("Books"), QStringLiteral("账套"))) << "a prefix names PostgreSQL databases";
}

TEST(PostgresServerArguments, RefusesAPasswordOnTheCommandLine)
{
    ServerProcess server;
    // A password inside the --storage connection string must make account-set creation fail.
    server.storageArguments = {QStringLiteral("--storage"), QStringLiteral("postgresql:host=localhost password=secret")};
    EXPECT_FALSE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("账套")));
    QFile log(server.dataFolder() + QStringLiteral("/VornServerAll.log"));
    // When a log was written, the password must not appear in it; a missing log is not checked.
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(log.readAll().contains("secret"));
    }
}

} // namespace
