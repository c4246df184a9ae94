#pragma once
// A real VornServerAll holding the demonstration set, shared by the tests of a suite, and a
// data module logged in to it as the operator "00000".

#include "Database.h"
#include "ServerProcess.h"
#include "TsqlEngine.h"

#include "QueryDataSet.h"
#include "uDataModule1.h"

#include <gtest/gtest.h>
#include <memory>

class DemoServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new ServerProcess;
        server->extraArguments << QStringLiteral("--demo");
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        dm = std::make_unique<TDataModule1>();
        dm->SetServer(QStringLiteral("127.0.0.1"), server->port());
        dm->SetAccountSet(QStringLiteral("Demo"), QStringLiteral("演示账套"));
        ASSERT_TRUE(dm->ReconnectServer(false));
        TQueryDataSet ds;
        ds.SetProcedureName("AAAABDT");
        ds.FetchProcedureParams();
        ds.Params.ParamByName("@szOperatorID").SetAsString(QStringLiteral("00000"));
        ds.Params.ParamByName("@szPassword").SetAsString(QString());
        ds.Execute();
        ASSERT_EQ(ds.Params[0].AsInteger(), 0);
        dm->SetOperator(QStringLiteral("00000"), QStringLiteral("系统管理员"), true);
    }
    // Runs SQL on the set through the client's own operation.
    void Exec(const QString &sql)
    {
        int result = 0;
        dm->GetAppServer().ExecSql(sql, result);
        ASSERT_GE(result, -100) << sql.toStdString();
    }
    // Writes the set's tables as the server's own code does, in SQLite's SQL: for the
    // tables client SQL may not write (vouchers and their lines).
    void ExecAsServer(const QString &sql)
    {
        server::Database db;
        db.open(server->dataFolder() + QStringLiteral("/sets/Demo.db"), false);
        tsql::install(db);
        server::ServerWrite serverRows(db);
        db.executeScript(sql);
    }
    // The values of one column of a data set, in order.
    static QStringList Column(TClientDataSet *ds, const QString &name)
    {
        QStringList values;
        for (ds->First(); !ds->Eof(); ds->Next())
            values << ds->FieldByName(name).AsString();
        return values;
    }

    static inline ServerProcess *server = nullptr;
    std::unique_ptr<TDataModule1> dm;
};
