// The operation log the server keeps for the 系统日志 window: logins, failed logins and
// changes of operator, master data and rights that changed (and nothing for a change that
// was refused), backups, restores and new account sets, read back over the wire.

#include "AdminCalls.h"
#include "VoucherTestClient.h"

#include <gtest/gtest.h>

using namespace admin_calls;

namespace {

// Checks the server's operation log by reading table AAAAAHL directly after doing logged actions
// through other clients. The fixture logs an admin client into Demo in SetUp and records the
// highest log Id as since. entriesAfter then returns only rows with a larger Id, oldest first, so
// entries left by earlier tests do not count. A test whose setup writes log entries of its own
// moves since again before it acts. LogRow holds the four columns that are compared: operator,
// module, event and content.
struct LogRow {
    QString operatorId, module, event, content;
};

// Entries written after `since` (an Id of AAAAAHL), oldest first.
std::vector<LogRow> entriesAfter(ServerTestClient &reader, qint64 since)
{
    std::vector<LogRow> out;
    // The columns are selected in the order LogRow's fields are filled from r[0] to r[3].
    const wire::DataPacket rows = reader.queryRows(
        QStringLiteral("select OperatorID, ModuleName, ModuleEvent, WorkContent from AAAAAHL where Id > %1 order by Id").arg(since));
    for (const QVariantList &r : rows.rows)
        out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

qint64 lastEntry(ServerTestClient &reader)
{
    // coalesce gives 0 on an empty log, so entriesAfter(reader, 0) returns the whole log.
    return reader.queryRows(QStringLiteral("select coalesce(max(Id), 0) from AAAAAHL")).rows[0][0].toLongLong();
}

class OperationLog : public StandardSetsTest {
protected:
    void SetUp() override
    {
        admin = std::make_unique<ServerTestClient>();
        ASSERT_TRUE(admin->connectTo(*server));
        ASSERT_TRUE(admin->logIn(QStringLiteral("Demo")));
        // since is taken after the admin's own login, so that login's entry never shows up in a
        // test's rows.
        since = lastEntry(*admin);
    }
    // Appends one fixed trailing argument to every call, then reads the result code from the call
    // object after invoke.
    int operation(ServerTestClient &c, const QString &name, QVariantList args)
    {
        args.append(-999);
        wire::OperationCall operationCall(name, args);
        c.invoke(operationCall);
        return operationCall.code().toInt();
    }
    int department(const QString &name, const QString &code)
    {
        const QVariantMap v{{"@ParentID", "00000"}, {"@LongName", name}, {"@CodeName", code}, {"@Memo", ""}, {"@Bopomofo", ""}};
        // Adds a top-level department (parent "00000") as the admin, returning the first output
        // parameter as the result code.
        return admin->runProcedure(QStringLiteral("AAAABFD"), v).value(0).value.toInt();
    }

    std::unique_ptr<ServerTestClient> admin;
    qint64 since = 0;
};

} // namespace

TEST_F(OperationLog, TheComputerNamedAtLoginStandsInItsLoginsEntries)
{
    // Creating the operator may write log entries itself, so since is taken again afterwards.
    const QString clerk = operatorWithRights(only({317}));
    since = lastEntry(*admin);
    ServerTestClient c;
    ASSERT_TRUE(c.connectTo(*server));
    ASSERT_EQ(c.openProductSession(), 0);
    ASSERT_EQ(c.openAccountSet(QStringLiteral("Demo")), 0);
    // The padded name is stored trimmed, as the expected "财务室-PC" shows.
    const QVariantMap login{{"@szOperatorID", clerk}, {"@szPassword", ""}, {"@szComputerName", "  财务室-PC  "}};
    ASSERT_EQ(c.runProcedure(QStringLiteral("AAAABDT"), login).value(0).value.toInt(), 0);
    const QVariantMap department{{"@ParentID", "00000"}, {"@LongName", "稽核部"}, {"@CodeName", "B9"}, {"@Memo", ""}, {"@Bopomofo", ""}};
    ASSERT_EQ(c.runProcedure(QStringLiteral("AAAABFD"), department).value(0).value.toInt(), 0);

    const wire::DataPacket rows = admin->queryRows(
        QStringLiteral("select ComputerName, ModuleEvent from AAAAAHL where Id > %1 order by Id").arg(since));
    ASSERT_EQ(rows.rows.size(), 2);   // the login and the new department
    for (const QVariantList &r : rows.rows)
        EXPECT_EQ(r[0].toString(), QStringLiteral("财务室-PC")) << r[1].toString().toStdString();
}

TEST_F(OperationLog, LoginsFailedLoginsAndChangesOfOperatorAreLogged)
{
    ServerTestClient c;
    ASSERT_TRUE(c.connectTo(*server));
    ASSERT_EQ(c.openProductSession(), 0);
    ASSERT_EQ(c.openAccountSet(QStringLiteral("Demo")), 0);
    // The wrong password gives -1 and is logged as a failed login, the first of the three rows.
    EXPECT_EQ(c.checkPassword(QStringLiteral("00003"), QStringLiteral("wrong")), -1);
    EXPECT_EQ(c.checkPassword(QStringLiteral("00003"), QString()), 0);
    // A second password check on an already logged-in client is logged as a change of operator,
    // not as a new login.
    EXPECT_EQ(c.checkPassword(QStringLiteral("00002"), QString()), 0);   // 更换用户
    // The new operator's LongName is read so that the expected content can be built without
    // hard-coding it.
    const QString second = admin->queryRows(QStringLiteral("select LongName from AAAAADG where SelfID = '00002'")).rows[0][0].toString();

    const std::vector<LogRow> rows = entriesAfter(*admin, since);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].operatorId, QStringLiteral("00003"));
    EXPECT_EQ(rows[0].event, QStringLiteral("登录失败"));
    EXPECT_EQ(rows[1].event, QStringLiteral("登录成功"));
    EXPECT_EQ(rows[1].content, QStringLiteral("王芳登录系统"));
    EXPECT_EQ(rows[2].operatorId, QStringLiteral("00002"));
    EXPECT_EQ(rows[2].event, QStringLiteral("更换用户"));
    EXPECT_EQ(rows[2].content, QStringLiteral("王芳更换用户为") + second);
    for (const LogRow &r : rows) {
        EXPECT_EQ(r.module, QStringLiteral("系统登录"));
        EXPECT_FALSE(r.content.contains(QStringLiteral("wrong")));   // never the password
    }

    // The window reads them through its own request.
    const wire::OperationCall call = admin->invoke(QStringLiteral("WorkLogRequest"), {{"OperatorID", QStringLiteral("00000")},
                                                                                      {"Mode", QStringLiteral("Q")}});
    ASSERT_EQ(call.value("Result").toInt(), 0);
    const wire::DataPacket shown = admin->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_FALSE(shown.rows.isEmpty());
    // The newest entry is listed last and carries the test client's address, 127.0.0.1.
    EXPECT_EQ(cell(shown, int(shown.rows.size()) - 1, "ModuleEvent").toString(), QStringLiteral("更换用户"));
    EXPECT_EQ(cell(shown, int(shown.rows.size()) - 1, "ComputerIP").toString(), QStringLiteral("127.0.0.1"));
}

TEST_F(OperationLog, SavedAndDeletedMasterDataAndRightsAreLoggedRefusalsAreNot)
{
    ASSERT_EQ(department(QStringLiteral("审计部"), QStringLiteral("A9")), 0);
    // The refused duplicate name writes no entry, which is why exactly three rows are expected.
    EXPECT_NE(department(QStringLiteral("审计部"), QStringLiteral("A8")), 0);   // the name is taken
    // Deleted = 0 picks the department just added, not any deleted one of the same name.
    const QString id =
        admin->queryRows(QStringLiteral("select SelfID from AAAAABS where LongName = '审计部' and Deleted = 0")).rows[0][0].toString();
    EXPECT_EQ(operation(*admin, QStringLiteral("DeleteBasicInfo"), {id, QStringLiteral("AAAAABS")}), 0);
    // Sets every one of 500 rights flags to '1' for group 1, which is logged under the group's
    // name.
    const QString rights = QString(500, u'1');
    ASSERT_EQ(admin->setGroupRights(1, rights), 0);
    const QString group = admin->queryRows(QStringLiteral("select GroupName from AAAAAGX where Id = 1")).rows[0][0].toString();

    const std::vector<LogRow> rows = entriesAfter(*admin, since);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].module, QStringLiteral("部门资料"));
    EXPECT_EQ(rows[0].event, QStringLiteral("增加"));
    // Content reads as the operator's name, then module, event, code and name.
    EXPECT_EQ(rows[0].content, QStringLiteral("系统管理员：部门资料，增加 A9 审计部"));
    EXPECT_EQ(rows[1].event, QStringLiteral("删除"));
    EXPECT_EQ(rows[1].content, QStringLiteral("系统管理员：部门资料，删除 A9 审计部"));
    EXPECT_EQ(rows[2].module, QStringLiteral("分组权限设置"));
    EXPECT_EQ(rows[2].content, QStringLiteral("系统管理员：分组权限设置，设置分组权限 ") + group);
    for (const LogRow &r : rows)
        EXPECT_EQ(r.operatorId, QStringLiteral("00000"));
}

TEST_F(OperationLog, BackupAndRestoreAreLoggedTheRestoreInTheRestoredSet)
{
    ASSERT_EQ(backup(*admin, QStringLiteral("Demo"), QStringLiteral("LogDemo1")), 0);
    std::vector<LogRow> rows = entriesAfter(*admin, since);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].event, QStringLiteral("备份账套"));
    EXPECT_TRUE(rows[0].content.endsWith(QStringLiteral("LogDemo1"))) << rows[0].content.toStdString();

    // The backup file is looked up under the server's Backup folder, joined with a backslash.
    const QString path = folderText(*admin, QStringLiteral("Backup")) + QLatin1Char('\\') + QStringLiteral("LogDemo1");
    ASSERT_EQ(restore(*admin, QStringLiteral("LogCopy"), path, QStringLiteral("日志副本")), 0);
    ServerTestClient copy;
    ASSERT_TRUE(copy.connectTo(*server));
    ASSERT_TRUE(copy.logIn(QStringLiteral("LogCopy")));
    // The count of two shows that the backup's own entry is not in the copy; the copy holds only
    // the restore and this login.
    rows = entriesAfter(copy, since);
    // The restored set holds the demonstration set's log as the backup found it, then the
    // restore and this login.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].module, QStringLiteral("账套恢复"));
    EXPECT_EQ(rows[0].content, QStringLiteral("系统管理员：账套恢复，恢复账套 LogCopy，备份文件 LogDemo1"));
    EXPECT_EQ(rows[1].event, QStringLiteral("登录成功"));
}

TEST(OperationLogOfNewSets, ANewSetsLogBeginsWithItsMaking)
{
    ServerProcess server;
    // A separate server with its own admin password, so that createSet can be refused for a wrong
    // password.
    ASSERT_TRUE(server.setAdminPassword(QStringLiteral("s3cret-日志")));
    ASSERT_TRUE(server.start());
    ServerTestClient c;
    ASSERT_TRUE(c.connectTo(server));
    ASSERT_EQ(c.openProductSession(), 0);
    // The refused creation leaves no set behind, and so no log.
    EXPECT_EQ(createSet(c, QStringLiteral("sa"), QStringLiteral("wrong"), QStringLiteral("Fresh"), QStringLiteral("新账套")), -2);
    ASSERT_EQ(createSet(c, QStringLiteral("sa"), QStringLiteral("s3cret-日志"), QStringLiteral("Fresh"), QStringLiteral("新账套")), 0);
    ServerTestClient reader;
    ASSERT_TRUE(reader.connectTo(server));
    ASSERT_TRUE(reader.logIn(QStringLiteral("Fresh")));
    // Reading from Id 0 takes the new set's whole log: its creation, then the reader's login.
    const std::vector<LogRow> rows = entriesAfter(reader, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].event, QStringLiteral("创建账套"));
    EXPECT_EQ(rows[0].content, QStringLiteral("服务器管理员sa创建账套 Fresh 新账套"));
    EXPECT_EQ(rows[1].event, QStringLiteral("登录成功"));
}

TEST_F(OperationLog, AVouchersSaveStateChangesAndDeletionAreLoggedWithItsName)
{
    // Each client logs in as the given operator; failures use EXPECT because gtest's ASSERT cannot
    // return a value from this lambda.
    const auto as = [this](const QString &operatorId) {
        auto c = std::make_unique<VoucherTestClient>();
        EXPECT_TRUE(c->connectTo(*server));
        EXPECT_EQ(c->openProductSession(), 0);
        EXPECT_EQ(c->openAccountSet(QStringLiteral("Demo")), 0);
        EXPECT_EQ(c->checkPassword(operatorId, QString()), 0);
        return c;
    };
    auto maker = as(QStringLiteral("00000"));
    auto auditor = as(QStringLiteral("00002"));
    // A balanced voucher: 10 on debit to one subject and 10 on credit to another.
    const SaveResult saved =
        maker->saveVoucher(dayIn(1), {{QStringLiteral("0000100003"), 10, 0}, {QStringLiteral("0000300001"), 0, 10}});
    ASSERT_EQ(saved.result, 0);
    // The refused audit leaves no entry; six are expected, not seven.
    EXPECT_NE(maker->setState(QStringLiteral("O"), saved.id), 0);   // refused: the maker audits his own
    // (posting needs opened books, which this set has not: it goes the same road)
    for (const char *mode : {"O", "U", "Y", "X"})
        ASSERT_EQ(auditor->setState(QString::fromLatin1(mode), saved.id), 0) << mode;
    ASSERT_EQ(maker->deleteVoucher(saved.id).result, 0);

    std::vector<LogRow> log;
    // Only voucher entries are kept, which drops the two clients' logins.
    for (const LogRow &row : entriesAfter(*admin, since))
        if (row.module == QStringLiteral("凭证"))
            log.push_back(row);
    const QStringList events{QStringLiteral("保存"),     QStringLiteral("审核"),         QStringLiteral("取消审核"),
                             QStringLiteral("出纳签字"), QStringLiteral("取消出纳签字"), QStringLiteral("删除")};
    const QStringList operators{QStringLiteral("00000"), QStringLiteral("00002"), QStringLiteral("00002"),
                                QStringLiteral("00002"), QStringLiteral("00002"), QStringLiteral("00000")};
    ASSERT_EQ(log.size(), std::size_t(events.size()));
    // The voucher's name is the last space-separated part of the save entry, and every later entry
    // must end with it.
    const QString name = log[0].content.section(QLatin1Char(' '), -1);
    EXPECT_TRUE(name.contains(QStringLiteral("字第"))) << name.toStdString();
    for (int i = 0; i < events.size(); ++i) {
        EXPECT_EQ(log[i].operatorId, operators[i]) << i;
        EXPECT_EQ(log[i].event, events[i]) << i;
        EXPECT_TRUE(log[i].content.endsWith(QStringLiteral("，") + events[i] + QLatin1Char(' ') + name))
            << log[i].content.toStdString();
    }
}
