#include "DemoServer.h"

#include "ClientConfig.h"
#include "Database.h"
#include "TsqlEngine.h"
#include "PrintButton.h"
#include "QueryDataSet.h"
#include "ServerParams.h"

void DemoServerTest::SetUp()
{
    server.extraArguments = {QStringLiteral("--demo")};
    ASSERT_TRUE(server.start());
    dm = std::make_unique<TDataModule1>();
    dm->SetServer(QStringLiteral("127.0.0.1"), server.port());
    dm->SetAccountSet(QStringLiteral("Demo"), QStringLiteral("演示账套"));
    dm->SetWorkingDate(QDate(2024, 3, 15));
    ASSERT_TRUE(dm->ReconnectServer(false));
    ASSERT_TRUE(CheckPassword(QStringLiteral("00000"), QString()));
    dm->SetOperator(QStringLiteral("00000"), QStringLiteral("系统管理员"), true);
    SetClientConfigFile(files.filePath(QStringLiteral("client.dat")));
    SetWinPrintFileName(files.filePath(QStringLiteral("WinPrint.Dat")));
}

void DemoServerTest::TearDown()
{
    SetWinPrintFileName(QString());
    dm.reset();
}

void DemoServerTest::Exec(const QString &sql)
{
    server::Database db;
    db.open(server.dataFolder() + QStringLiteral("/sets/Demo.db"), false);
    tsql::install(db);
    server::ServerWrite serverRows(db);
    db.executeScript(sql);
}

QString QueryScalar(TDataModule1 &dm, const QString &sql)
{
    int result = -1;
    dm.GetAppServer().OpenQuery(sql, result);
    if (result != 0)
        return QString();
    TClientDataSet &rows = *dm.QueryDataSet2;
    rows.Close();
    rows.Open();
    const QString value = rows.IsEmpty() ? QString() : rows.Fields(0).AsString();
    rows.Close();
    return value;
}

QString DemoServerTest::Scalar(const QString &sql)
{
    return QueryScalar(*dm, sql);
}
