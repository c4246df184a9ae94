#include "CardsServer.h"

#include "Database.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "TsqlEngine.h"

ServerProcess *CardsServerTest::server = nullptr;

void CardsServerTest::SetUpTestSuite()
{
    server = new ServerProcess;
    server->extraArguments = {QStringLiteral("--demo")};
    ASSERT_TRUE(server->start());
}

void CardsServerTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

void CardsServerTest::SetUp()
{
    dm = std::make_unique<TDataModule1>();
    dm->SetServer(QStringLiteral("127.0.0.1"), server->port());
    dm->SetAccountSet(QStringLiteral("Demo"), QStringLiteral("演示账套"));
    ASSERT_TRUE(dm->ReconnectServer(false));
    ASSERT_TRUE(CheckPassword(QStringLiteral("00000"), QString()));
    dm->SetOperator(QStringLiteral("00000"), QStringLiteral("系统管理员"), true);
}

void CardsServerTest::TearDown()
{
    dm.reset();
}

std::unique_ptr<TClientDataSet> CardsServerTest::Rows(const QString &sql)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->ProviderName = QStringLiteral("QueryProvider");
    ds->RemoteServer = dm->ComConnect;
    EXPECT_TRUE(OpenSqlIntoDataSet(sql, ds.get())) << sql.toStdString();
    return ds;
}

QVariant CardsServerTest::Value(const QString &sql)
{
    auto ds = Rows(sql);
    return ds->IsEmpty() ? QVariant() : ds->Fields(0).Value();
}

void CardsServerTest::SetOnServer(const QString &sql)
{
    server::Database db;
    db.open(server->dataFolder() + QStringLiteral("/sets/Demo.db"), false);
    tsql::install(db);
    server::ServerWrite serverRows(db);
    db.executeScript(sql);
}
