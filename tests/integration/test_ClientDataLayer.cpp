// The client's data layer against a real VornServerAll: stored procedures through
// TQueryDataSet, rows through the providers, OpenSqlIntoDataSet and its log.

#include "ClientLogin.h"
#include "ServerProcess.h"

#include "ClientLog.h"
#include "KnownIds.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ClientDataLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet("Books", "测试账套"));
        ASSERT_TRUE(server.start());
        dm.SetServer("127.0.0.1", server.port());
        dm.SetAccountSet("Books", "测试账套");
        ASSERT_TRUE(dm.ReconnectServer(false));
    }

    void LogIn() { ASSERT_TRUE(LogInAsAdministrator()); }

    ServerProcess server;
    TDataModule1 dm;
};

} // namespace

TEST_F(ClientDataLayer, StoredProcedureInCallingOrder)
{
    TQueryDataSet ds;
    EXPECT_EQ(ds.ProviderName, QStringLiteral("DataSetProvider"));
    EXPECT_EQ(ds.RemoteServer, dm.ComConnect);

    ds.SetProcedureName("AAAABDT");
    ds.FetchProcedureParams();
    ASSERT_GE(ds.Params.Count(), 3);
    EXPECT_EQ(ds.Params[0].ParamType, TParamType::ptResult);   // the return value comes first
    EXPECT_NE(ds.Params.FindParam("@szOperatorID"), nullptr);
    EXPECT_NE(ds.Params.FindParam("@szpassword"), nullptr);    // found whatever the case

    EXPECT_NE(CheckPassword(ds, "00000", "wrong"), 0);
    EXPECT_NE(CheckPassword(ds, "99999", ""), 0);
    EXPECT_EQ(CheckPassword(ds, "00000", ""), 0);
    // The same data set is reused for the next call; the fetched list replaces the old one.
    EXPECT_EQ(CheckPassword(ds, "00000", ""), 0);

    // A procedure the server does not know raises to the caller.
    ds.Close();
    ds.SetProcedureName("AAAAZZZ");
    ds.Params.Clear();
    EXPECT_THROW(ds.FetchProcedureParams(), std::exception);
}

TEST_F(ClientDataLayer, ProcedureCalledInOneStep)
{
    TQueryDataSet ds;
    const auto check = [&ds](const QString &password) {
        return ds.CallProcedure("AAAABDT", {{"@szOperatorID", knownid::kAdministrator}, {"@szPassword", password}},
                                TProcedureMode::Execute);
    };
    EXPECT_NE(check("wrong"), 0);
    EXPECT_EQ(check(""), 0);
    EXPECT_EQ(ds.Params.ParamByName("@szOperatorID").AsString(), knownid::kAdministrator);
    EXPECT_FALSE(ds.Active());
    LogIn();

    // Opened, the rows stay in the data set; a data set still open is closed and called anew.
    EXPECT_GE(ds.CallProcedure("AAAABET", {{"@prm_ModuleNo", 0}}, TProcedureMode::Open), 0);
    ASSERT_TRUE(ds.Active());
    EXPECT_GT(ds.RecordCount(), 0);
    EXPECT_NE(ds.FindField("ConID"), nullptr);
    EXPECT_GE(ds.CallProcedure("AAAABGL", {}, TProcedureMode::Open), 0);
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.FindField("ConID"), nullptr);
    EXPECT_NE(ds.FindField("ItemName"), nullptr);

    // An input the procedure does not take raises to the caller.
    EXPECT_THROW(ds.CallProcedure("AAAABDT", {{"@szNoSuchInput", 1}}, TProcedureMode::Execute), std::exception);
}

TEST_F(ClientDataLayer, RowsThroughTheQueryProvidersAfterOpenQuery)
{
    LogIn();
    int result = -99;
    dm.GetAppServer().OpenQuery("select 1 as ID, '现金' as Name, 2.5 as Amount union all select 2, 'abc', null",
                                result);
    ASSERT_EQ(result, 0);
    for (TClientDataSet *ds : {dm.QueryDataSet, dm.QueryDataSet2}) {
        ds->Open();
        ASSERT_EQ(ds->RecordCount(), 2) << ds->ProviderName.toStdString();
        ds->First();
        EXPECT_EQ(ds->FieldByName("id").AsInteger(), 1);
        EXPECT_EQ(ds->FieldByName("NAME").AsString(), QStringLiteral("现金"));
        EXPECT_DOUBLE_EQ(ds->FieldByName("Amount").AsFloat(), 2.5);
        ds->Next();
        EXPECT_TRUE(ds->FieldByName("Amount").IsNull());
        ds->Close();
    }

    dm.GetAppServer().OpenQuery("select 1 as ID where 1 = 0", result);
    EXPECT_EQ(result, -2);

    QDateTime now = QDateTime::currentDateTime().addYears(-5);
    dm.GetAppServer().GetServerTime(now);
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(ClientDataLayer, OpenSqlIntoDataSet)
{
    LogIn();
    TClientDataSet own;
    own.ProviderName = "QueryProvider";
    own.RemoteServer = dm.ComConnect;
    own.Params.CreateParam(TFieldType::ftString, "@old", TParamType::ptInput);
    own.SetFilter("ID = 5");
    own.SetFiltered(true);
    EXPECT_TRUE(OpenSqlIntoDataSet("select 1 as ID union all select 2", &own));
    EXPECT_EQ(own.RecordCount(), 2);   // the old filter text is gone
    EXPECT_TRUE(own.Params.IsEmpty());

    // Without a data set only the server's verdict counts.
    EXPECT_TRUE(OpenSqlIntoDataSet("select 1 as ID union all select 2", nullptr));
    EXPECT_FALSE(OpenSqlIntoDataSet("select 3 as ID where 1 = 0", &own));   // -2: no rows
    // A batch answering its row count, 1, is a server result of 1: not success here.
    int result = -99;
    dm.GetAppServer().OpenQuery("insert into AAAAAHB (Abstract) values ('甲组') select @@rowcount", result);
    ASSERT_EQ(result, 1);
    EXPECT_FALSE(OpenSqlIntoDataSet("insert into AAAAAHB (Abstract) values ('乙组') select @@rowcount", nullptr));
    EXPECT_FALSE(OpenSqlIntoDataSet("update AAAAAHB set CodeName = 'x' where Abstract = '乙组' select @@rowcount", &own));
    EXPECT_TRUE(OpenSqlIntoDataSet("select Abstract, CodeName from AAAAAHB where Abstract like '%组' order by Abstract",
                                   &own));
    EXPECT_EQ(own.RecordCount(), 2);
}

TEST_F(ClientDataLayer, OpenSqlIntoDataSetLogsWhatFailed)
{
    LogIn();
    QTemporaryDir dir;
    const QString logPath = InstallClientLog(dir.filePath("client.log"));
    ASSERT_FALSE(logPath.isEmpty());

    TMessageFormScript script;
    TClientDataSet own;
    own.ProviderName = "QueryProvider";
    own.RemoteServer = dm.ComConnect;
    EXPECT_FALSE(OpenSqlIntoDataSet("select * from NoSuchTable", &own));
    EXPECT_TRUE(script.Shown.isEmpty());   // nothing is shown to the user

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("OpenSqlIntoDataSet failed")) << text.toStdString();
    EXPECT_TRUE(text.contains("NoSuchTable", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains("ledra.server"));
}

// A batch of thousands of procedure calls through the data module's connection, as a window
// sends its rows: every request is answered, in order, however far the requests run ahead of
// the answers.
TEST_F(ClientDataLayer, ALargeBatchOfProcedureCallsIsAnsweredWhole)
{
    LogIn();
    constexpr int kCalls = 5000;
    TQueryDataSet ds;
    ds.SetProcedureName("AAAABGL");
    ds.FetchProcedureParams();
    ds.Execute();
    const qint64 alone = ds.Params[0].AsInteger();
    QList<wire::Request> batch;
    for (int i = 0; i < kCalls; ++i)
        batch << ds.ExecuteRequest();
    const QList<wire::Reply> replies = dm.GetAppServer().CallAll(batch);
    ASSERT_EQ(replies.size(), kCalls);
    int answered = 0;
    for (const wire::Reply &reply : replies)
        answered += !reply.error && reply.value().params.value(0).value.toLongLong() == alone;
    EXPECT_EQ(answered, kCalls);
}
