// The catalogue of operations and procedures: registrations that disagree with protocol/'s
// table stop the server, every procedure runs with its declared parameters, and the
// dispatcher checks the right an operation declares.

#include "Catalogue.h"
#include "DataFolder.h"
#include "Operations.h"
#include "Passwords.h"
#include "ServerTestClient.h"
#include "Session.h"
#include "SessionSubsystem.h"
#include "Subsystems.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void doNothing(server::Session &, server::OperationArgs &args)
{
    args.setRef(1, qint64(0));
}

} // namespace

TEST(Catalogue, RegistrationsMustAgreeWithTheOperationTable)
{
    server::OperationRegistry registry;
    EXPECT_THROW(registry.add(QStringLiteral("NoSuchOperation"), doNothing, {}), std::logic_error);
    // In the table, but its arguments are not written yet.
    EXPECT_THROW(registry.add(QStringLiteral("BuyCheques"), doNothing, {}), std::logic_error);
    registry.add(QStringLiteral("ExecSql"), doNothing, {});
    EXPECT_THROW(registry.add(QStringLiteral("ExecSql"), doNothing, {}), std::logic_error);
    const server::Operation *op = registry.find(QStringLiteral("ExecSql"));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->number, wire::operationNumber(QStringLiteral("ExecSql")));
    EXPECT_EQ(op->arguments, 2);

    server::ProcedureRegistry procedures;
    procedures.add({QStringLiteral("AAAAXXX"), {}, [](server::ProcedureCall &) { return 0; }});
    EXPECT_THROW(procedures.add({QStringLiteral("aaaaxxx"), {}, [](server::ProcedureCall &) { return 0; }}),
                 std::logic_error);

    EXPECT_NO_THROW(server::catalogue());
}

class EveryProcedure : public SharedServerTest {};

// A parameter that a body reads but the declaration lacks fails here, not in a user's hands.
TEST_F(EveryProcedure, RunsWithItsDeclaredParameters)
{
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(*server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    const QList<const server::Procedure *> procedures = server::catalogue().procedures.all();
    ASSERT_FALSE(procedures.isEmpty());
    for (const server::Procedure *procedure : procedures) {
        SCOPED_TRACE(procedure->name.toStdString());
        const QVariant owner = wire::procedureOwnerData(procedure->name);
        try {
            const QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), owner);
            ASSERT_EQ(params.size(), procedure->params.size() + 1);
            // With its declared defaults a procedure answers a result code, never an error.
            const wire::Answer answer = client.execute(QStringLiteral("DataSetProvider"), owner, params);
            EXPECT_EQ(answer.params.size(), params.size());
        } catch (const wire::ServerError &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// EXEC inside client SQL runs the procedure in a savepoint of the operation's transaction.
TEST_F(EveryProcedure, RunsFromClientSqlInsideTheOperationsTransaction)
{
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(*server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    EXPECT_EQ(client.execSql(QStringLiteral("exec AAAABIH '00000', '', ''")), 0);
    EXPECT_EQ(client.execSql(QStringLiteral("exec AAAABIH '00000', 'wrong', 'x'")), -1);
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QString()), 0);
}

namespace {

// A session in process over a data folder with the account set "Books" and the operator
// "00001" (password "pw"), for checks of the dispatcher.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder.prepare();
        folder.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套"));
        const server::Database set = folder.openAccountSet(QStringLiteral("Books"));
        server::ServerWrite write(set);
        set.execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, LongName, CodeName) VALUES ('00001', '', '会计', '00001')"));
        set.execute(QStringLiteral("INSERT INTO AAAAAHA (PersonID, IsManager, \"Limit\") VALUES ('00001', 0, '')"));
        folder.setPasswordHash(QStringLiteral("Books"), QStringLiteral("00001"), server::hashPassword(QStringLiteral("pw")));
    }

    void setRights(int isManager, const QString &rights)
    {
        const server::Database set = folder.openAccountSet(QStringLiteral("Books"));
        server::ServerWrite write(set);
        // Rights come from his one group.
        set.execute(QStringLiteral("UPDATE AAAAAHA SET IsManager = ? WHERE PersonID = '00001'"), {isManager});
        set.execute(QStringLiteral("DELETE FROM AAAAAGZ WHERE UserId = '00001'"));
        set.execute(QStringLiteral("DELETE FROM AAAAAGX WHERE Id = 1"));
        set.execute(QStringLiteral("INSERT INTO AAAAAGX (Id, GroupName, \"Limit\") VALUES (1, '会计', ?)"), {rights});
        set.execute(QStringLiteral("INSERT INTO AAAAAGZ (UserId, GroupId) VALUES ('00001', 1)"));
    }

    static wire::Request operation(const QString &name, const QVariantList &args, const QList<int> &byRef)
    {
        return wire::operationRequest(name, args, byRef);
    }

    static wire::Request checkPassword(const QString &id, const QString &password)
    {
        wire::Request q;
        q.call = wire::Call::Execute;
        q.provider = QStringLiteral("DataSetProvider");
        q.ownerData = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
        q.params = {{QStringLiteral("@szOperatorID"), wire::FieldType::Text, wire::ParamDirection::Input, id},
                    {QStringLiteral("@szPassword"), wire::FieldType::Text, wire::ParamDirection::Input, password}};
        return q;
    }

    // The answer to ExecSql, served by doNothing under the given right, for operator 00001.
    wire::Answer callNeeding(int right)
    {
        server::Catalogue catalogue;
        server::registerLoginOperations(catalogue.operations);
        server::registerLoginProcedures(catalogue.procedures);
        catalogue.operations.add(QStringLiteral("ExecSql"), doNothing, {.transaction = server::TransactionKind::Read, .right = right});
        server::Session session(folder, catalogue, QStringLiteral("test"));
        EXPECT_TRUE(session.handle(operation(QStringLiteral("OpenProductSession"), {QStringLiteral("CW"), 0}, {1})).ok());
        EXPECT_TRUE(session.handle(operation(QStringLiteral("OpenAccountSet"), {QStringLiteral("Books"), 0}, {1})).ok());
        const wire::Request call = operation(QStringLiteral("ExecSql"), {QString(), 0}, {1});
        EXPECT_EQ(session.handle(call).error, QStringLiteral("请先验证操作员密码"));
        const wire::Answer login = session.handle(checkPassword(QStringLiteral("00001"), QStringLiteral("pw")));
        EXPECT_EQ(login.params.value(0).value.toInt(), 0);
        return session.handle(call);
    }

    QTemporaryDir dir;
    server::DataFolder folder{dir.path()};
};

} // namespace

TEST_F(Dispatcher, ChecksTheRightAnOperationDeclares)
{
    const QString ones203 = QString(202, u'0') + u'1';
    const QString general = QStringLiteral("对不起，您没有使用此项功能的权限！");
    const struct {
        int right;
        int isManager;
        QString rights;
        QString error;   // empty: served
    } cases[] = {
        {server::kNoRight, 0, QString(), QString()},
        {203, 0, ones203, QString()},
        {203, 0, ones203.left(202), general},                  // past the end of the text
        {203, 0, QString(203, u'0'), general},
        {202, 0, ones203, general},
        {10, 1, QString(), QString()},                         // the accounting supervisor
        {10, 0, QString(500, u'1'), QStringLiteral("此项功能只有会计主管和系统管理才能使用！")},
        {0, 1, QString(500, u'1'), QStringLiteral("此项功能只有系统管理员才能使用！")},
        {1000, 0, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.right);
        setRights(c.isManager, c.rights);
        EXPECT_EQ(callNeeding(c.right).error, c.error);
    }
}

namespace {

// Writes an employee of the id in its first argument, then answers the code the client sent
// in its second: a business refusal that comes after a write.
void writeThenAnswer(server::Session &session, server::OperationArgs &args)
{
    server::ServerWrite write(session.database());
    session.database().execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, LongName, CodeName) VALUES (?, '', ?, ?)"),
                               {args.text(0), args.text(0), args.text(0)});
    args.setRef(1, args.integer(1));
}

} // namespace

TEST_F(Dispatcher, ARefusalTakesBackWhatTheOperationWrote)
{
    server::Catalogue catalogue;
    server::registerLoginOperations(catalogue.operations);
    server::registerLoginProcedures(catalogue.procedures);
    catalogue.operations.add(QStringLiteral("ExecSql"), writeThenAnswer, {.transaction = server::TransactionKind::Write});
    server::Session session(folder, catalogue, QStringLiteral("test"));
    ASSERT_TRUE(session.handle(operation(QStringLiteral("OpenProductSession"), {QStringLiteral("CW"), 0}, {1})).ok());
    ASSERT_TRUE(session.handle(operation(QStringLiteral("OpenAccountSet"), {QStringLiteral("Books"), 0}, {1})).ok());
    ASSERT_EQ(session.handle(checkPassword(QStringLiteral("00001"), QStringLiteral("pw"))).params.value(0).value.toInt(), 0);

    const struct {
        const char *id;
        int code;
        bool kept;
    } cases[] = {{"D1", 0, true}, {"D2", 3, true}, {"D3", -1, false}, {"D4", -106, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const wire::Answer answer = session.handle(operation(QStringLiteral("ExecSql"), {QString::fromLatin1(c.id), c.code}, {1}));
        ASSERT_TRUE(answer.ok()) << answer.error.toStdString();
        EXPECT_EQ(answer.refs.value(1).toInt(), c.code);   // the refusal is answered as it was
        const server::Database set = folder.openAccountSet(QStringLiteral("Books"));
        EXPECT_EQ(set.query(QStringLiteral("SELECT count(*) FROM AAAAADG WHERE SelfID = ?"), {QString::fromLatin1(c.id)})
                      .rows[0][0].toInt(),
                  c.kept ? 1 : 0);
    }
}

TEST_F(Dispatcher, ChecksTheArgumentCountFromTheTable)
{
    server::Session session(folder, server::catalogue(), QStringLiteral("test"));
    for (const QVariantList &args : {QVariantList{}, QVariantList{QStringLiteral("CW"), 0, 1}})
        EXPECT_EQ(session.handle(operation(QStringLiteral("OpenProductSession"), args, {1})).error,
                  QStringLiteral("OpenProductSession 的参数个数不对"));
    EXPECT_TRUE(session.handle(operation(QStringLiteral("OpenProductSession"), {QStringLiteral("CW"), 0}, {1})).ok());
    // The client version is the one argument that may be left out.
    EXPECT_TRUE(session.handle(operation(QStringLiteral("OpenAccountSet"), {QStringLiteral("Books"), 0}, {1})).ok());
    EXPECT_FALSE(session.handle(operation(QStringLiteral("OpenAccountSet"), {QStringLiteral("Books")}, {})).ok());
}
