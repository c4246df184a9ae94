// The operation log's reading and clearing, and the administrator's SQL tool, on the wire:
// what the administrator may do, what everybody else is refused, and what no client text
// reaches.

#include "ServerTestClient.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// The exact refusal text compared in the tests below. Operators other than the administrator get
// this message, not just any error.
const QString kAdministratorOnly = QStringLiteral("此项功能只有系统管理员才能使用！");

// The demonstration set: the administrator in `admin`, an operator holding every right of
// the catalogue (not the supervisor) in `client`.
class WorkLogAndQueryTool : public StandardSetsTest {
protected:
    void SetUp() override
    {
        // `admin` is a separate session kept beside `client`, which the fixture's logIn fills with
        // an operator holding kWideRights.
        admin = std::make_unique<ServerTestClient>();
        ASSERT_TRUE(admin->connectTo(*server));
        ASSERT_TRUE(admin->logIn(QStringLiteral("Demo")));
        logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights));
    }

    // Sends WorkLogRequest with fixed operator, machine, date and module fields and returns
    // Result. The tests use three modes: `mode` "I" adds an entry with `event`, "D" clears the
    // log, and "Q" prepares rows fetched from QueryProvider.
    static int workLog(ServerTestClient &c, const QString &mode, const QString &event = {})
    {
        const wire::OperationCall call = c.invoke(QStringLiteral("WorkLogRequest"), {{"OperatorID", QStringLiteral("00003")},
                                                                                     {"Mode", mode},
                                                                                     {"ComputerName", QStringLiteral("PC-01")},
                                                                                     {"ComputerIP", QStringLiteral("192.168.1.9")},
                                                                                     {"WorkingDate", QStringLiteral("2026-12-14")},
                                                                                     {"Module", QStringLiteral("部门资料")},
                                                                                     {"Event", event},
                                                                                     {"Content", QStringLiteral("内容")}});
        return call.value("Result").toInt();
    }
    // Sends `sql` to RunQueryTool and returns Result. Selected rows are then fetched from
    // QueryProvider2, and a trailing select's value comes back as Result, as the @@rowcount case
    // shows.
    static int queryTool(ServerTestClient &c, const QString &sql)
    {
        const wire::OperationCall answered = c.invoke(QStringLiteral("RunQueryTool"), {{"Sql", sql}});
        return answered.value("Result").toInt();
    }
    // Always counts through `admin`'s session, and returns text so counts before and after compare
    // exactly.
    QString logCount() { return admin->queryRows(QStringLiteral("select count(*) from AAAAAHL")).rows[0][0].toString(); }

    std::unique_ptr<ServerTestClient> admin;
};

} // namespace

TEST_F(WorkLogAndQueryTool, OnlyTheAdministratorClearsTheLogAndTheClearingIsItsFirstEntry)
{
    EXPECT_EQ(workLog(*client, QStringLiteral("I"), QStringLiteral("增加")), 0);
    EXPECT_EQ(workLog(*client, QStringLiteral("I"), QStringLiteral("删除")), 0);
    const QString before = logCount();
    // At least 2, not exactly 2, because the set may already hold entries from before the test.
    ASSERT_GE(before.toInt(), 2);

    // He holds every right of the catalogue, yet clearing is the administrator's.
    EXPECT_EQ(errorOf([&] { workLog(*client, QStringLiteral("D")); }), kAdministratorOnly);
    // The refused clear must leave every row in place.
    EXPECT_EQ(logCount(), before);

    EXPECT_EQ(workLog(*admin, QStringLiteral("D")), 0);
    EXPECT_EQ(workLog(*admin, QStringLiteral("Q")), 0);
    const wire::DataPacket rows = admin->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(cell(rows, 0, "Operator").toString(), QStringLiteral("系统管理员"));
    EXPECT_EQ(cell(rows, 0, "Company").toString(), QStringLiteral("北京华信商贸有限公司"));
    EXPECT_EQ(cell(rows, 0, "ComputerIP").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(cell(rows, 0, "LoginDate").toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(cell(rows, 0, "ModuleName").toString(), QStringLiteral("系统日志查询"));
    EXPECT_EQ(cell(rows, 0, "ModuleEvent").toString(), QStringLiteral("全部删除"));
    EXPECT_EQ(cell(rows, 0, "WorkContent").toString(), QStringLiteral("系统管理员全部删除系统日志查询"));

    // Entries written afterwards follow it.
    EXPECT_EQ(workLog(*client, QStringLiteral("I"), QStringLiteral("修改")), 0);
    EXPECT_EQ(workLog(*client, QStringLiteral("Q")), 0);
    // The operator can run Q too. Rows come in order, with the clearing entry first and the later
    // 修改 entry second.
    const wire::DataPacket after = client->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(after.rows.size(), 2);
    EXPECT_EQ(cell(after, 0, "ModuleEvent").toString(), QStringLiteral("全部删除"));
    EXPECT_EQ(cell(after, 1, "ModuleEvent").toString(), QStringLiteral("修改"));
}

TEST_F(WorkLogAndQueryTool, NoClientTextRewritesTheLog)
{
    EXPECT_EQ(workLog(*client, QStringLiteral("I"), QStringLiteral("增加")), 0);
    const QString before = logCount();
    // Each statement goes over three channels: the operator's execSql, the administrator's
    // openQuery and the administrator's query tool. Every attempt must fail with a non-empty
    // error.
    for (const char *text : {"delete from AAAAAHL", "update AAAAAHL set ModuleEvent = ''",
                             "insert into AAAAAHL (OperatorID, ModuleEvent) values ('00000', '伪造')"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(errorOf([&] { client->execSql(QString::fromUtf8(text)); }).isEmpty());
        EXPECT_FALSE(errorOf([&] { admin->openQuery(QString::fromUtf8(text)); }).isEmpty());
        EXPECT_FALSE(errorOf([&] { queryTool(*admin, QString::fromUtf8(text)); }).isEmpty());
    }
    // No channel may change the row count.
    EXPECT_EQ(logCount(), before);
}

TEST_F(WorkLogAndQueryTool, TheAdministratorsToolSelectsAndUpdatesInOneTransaction)
{
    // The tool's selected rows go to QueryProvider2, not QueryProvider.
    EXPECT_EQ(queryTool(*admin, QStringLiteral("select SelfID, LongName from AAAAADG where SelfID = '00003'")), 0);
    const wire::DataPacket rows = admin->dataRequest(QStringLiteral("QueryProvider2"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(cell(rows, 0, "LongName").toString(), QStringLiteral("王芳"));

    EXPECT_EQ(queryTool(*admin, QStringLiteral("update AAAAADG set Telephone = '010-1234' where SelfID = '00003'")), 0);
    EXPECT_EQ(cell(admin->queryRows(QStringLiteral("select Telephone from AAAAADG where SelfID = '00003'")), 0, "Telephone")
                  .toString(),
              QStringLiteral("010-1234"));
    // One text runs several statements in order. The update resets Telephone to empty, and the
    // following select reports @@rowcount 1 for the one matching employee.
    EXPECT_EQ(queryTool(*admin, QStringLiteral("update AAAAADG set Telephone = '' where SelfID = '00003' select @@rowcount")), 1);

    // A batch that fails half-way leaves nothing written.
    EXPECT_FALSE(errorOf([&] {
                     // The update alone would succeed, but the delete on the log is refused, so
                     // the whole batch is undone.
                     queryTool(*admin, QStringLiteral("update AAAAADG set Telephone = 'x' where SelfID = '00003'\r\n"
                                                      "delete from AAAAAHL"));
                 }).isEmpty());
    // Telephone is still the empty string set at 280, not 'x'.
    EXPECT_EQ(cell(admin->queryRows(QStringLiteral("select Telephone from AAAAADG where SelfID = '00003'")), 0, "Telephone")
                  .toString(),
              QString());
}

TEST_F(WorkLogAndQueryTool, TheToolIsRefusedToEveryoneButTheAdministrator)
{
    // Reads and writes alike get the administrator-only message.
    for (const char *text : {"select * from AAAAADG", "update AAAAADG set Telephone = 'x'"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf([&] { queryTool(*client, QString::fromUtf8(text)); }), kAdministratorOnly);
    }
    // The count shows the refused update wrote nothing.
    EXPECT_EQ(admin->queryRows(QStringLiteral("select count(*) from AAAAADG where Telephone = 'x'")).rows[0][0].toInt(), 0);
}

TEST_F(WorkLogAndQueryTool, TheToolReachesNeitherTheRegistryNorThePasswordsNorTheServersFiles)
{
    // Each statement reaches outside the set's own tables, into the database files or into the
    // host. Each must be refused even for the administrator.
    for (const char *text : {"select * from FerroDataBaseCW", "select PasswordHash from OperatorPassword",
                             "select * from Master.dbo.FerroDataBaseCW", "select * from ResumeTicket",
                             "ATTACH DATABASE 'Master.db' AS m", "select load_extension('/tmp/x.so')",
                             "VACUUM INTO '/tmp/copy.db'", "PRAGMA writable_schema = 1", "select * from sqlite_master",
                             "exec xp_cmdshell 'ls'", "select * from openrowset('x', 'y', 'z')",
                             "bulk insert AAAAADG from '/etc/passwd'"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(errorOf([&] { queryTool(*admin, QString::fromUtf8(text)); }).isEmpty());
    }
}
