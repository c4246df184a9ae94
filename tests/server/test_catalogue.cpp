// The catalogue of operations and procedures: registrations that disagree with protocol/'s
// table stop the server, every procedure runs with its declared parameters, and the
// dispatcher checks the right an operation declares.

#include "Catalogue.h"
#include "DataFolder.h"
#include "OperationCall.h"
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
    args.setRef("Result", qint64(0));
}

} // namespace

TEST(Catalogue, RegistrationsMustAgreeWithTheOperationTable)
{
    server::OperationRegistry registry;
    EXPECT_THROW(registry.add(QStringLiteral("NoSuchOperation"), doNothing, {}), std::logic_error);
    // In the table, but its arguments are not written yet.
    EXPECT_THROW(registry.add(QStringLiteral("AddVoucherHead"), doNothing, {}), std::logic_error);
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

class EveryOperation : public SharedServerTest {};

// An argument the server reads by a name the table does not give it, or as another type,
// answers an internal error here, not in a user's hands.
TEST_F(EveryOperation, RunsWithArgumentsOfItsDeclaredTypes)
{
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(*server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    const QList<const server::Operation *> operations = server::catalogue().operations.all();
    ASSERT_FALSE(operations.isEmpty());
    for (const server::Operation *operation : operations) {
        // These two change the session that the others run in.
        if (operation->name == QLatin1String("OpenProductSession") || operation->name == QLatin1String("OpenAccountSet"))
            continue;
        SCOPED_TRACE(operation->name.toStdString());
        QVariantList args;
        for (const wire::Argument &a : operation->info->args) {
            switch (a.type) {
            case wire::ArgumentType::Integer: args << 0; break;
            case wire::ArgumentType::Double: args << 0.0; break;
            case wire::ArgumentType::Text: args << QString(); break;
            case wire::ArgumentType::Date: args << QDateTime::currentDateTime(); break;
            case wire::ArgumentType::Variant: args << 0; break;
            }
        }
        EXPECT_NE(refusalOf([&] { client.call(wire::operationRequest(operation->name, args)); }), wire::ErrorCode::Internal);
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

void writeEmployee(server::Session &session, const QString &id)
{
    server::ServerWrite write(session.database());
    session.database().execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, LongName, CodeName) VALUES (?, '', ?, ?)"),
                               {id, id, id});
}

// Writes an employee of the id in Sql, then answers the code the client sent as its Result:
// a business refusal that comes after a write.
void writeThenAnswer(server::Session &session, server::OperationArgs &args)
{
    writeEmployee(session, args.text("Sql"));
    args.setRef("Result", args.integer("Result"));
}

// The same for an operation whose by-reference arguments are figures, not a result code:
// the figure the client sent in Mode comes back as Debit.
void writeThenAnswerFigures(server::Session &session, server::OperationArgs &args)
{
    writeEmployee(session, args.valueText("SubjectId"));
    args.setRef("Debit", args.integer("Mode"));
    args.setRef("Credit", 0);
}

// The same for an operation whose result code is its function result: the code the client
// sent as ReplacedID, with an empty message.
void writeThenAnswerFunctionResult(server::Session &session, server::OperationArgs &args)
{
    writeEmployee(session, QStringLiteral("F%1").arg(args.integer("BillID")));
    args.setResult(args.integer("ReplacedID"));
    args.setRef("Message", QString());
}

} // namespace

TEST_F(Dispatcher, ARefusalTakesBackWhatTheOperationWrote)
{
    server::Catalogue catalogue;
    server::registerLoginOperations(catalogue.operations);
    server::registerLoginProcedures(catalogue.procedures);
    catalogue.operations.add(QStringLiteral("ExecSql"), writeThenAnswer, {.transaction = server::TransactionKind::Write});
    catalogue.operations.add(QStringLiteral("GetYearTotals"), writeThenAnswerFigures,
                             {.transaction = server::TransactionKind::Write});
    catalogue.operations.add(QStringLiteral("SaveVoucherDraft"), writeThenAnswerFunctionResult,
                             {.transaction = server::TransactionKind::Write});
    server::Session session(folder, catalogue, QStringLiteral("test"));
    ASSERT_TRUE(session.handle(operation(QStringLiteral("OpenProductSession"), {QStringLiteral("CW"), 0}, {1})).ok());
    ASSERT_TRUE(session.handle(operation(QStringLiteral("OpenAccountSet"), {QStringLiteral("Books"), 0}, {1})).ok());
    ASSERT_EQ(session.handle(checkPassword(QStringLiteral("00001"), QStringLiteral("pw"))).params.value(0).value.toInt(), 0);

    // The declared result decides, not any negative number the answer carries: a negative
    // debit total is a figure.
    const struct {
        const char *id;
        const char *operation;
        QVariantList args;
        const char *answeredIn;   // nullptr: the function result
        int code;
        bool kept;
    } cases[] = {
        {"D1", "ExecSql", {QStringLiteral("D1"), 0}, "Result", 0, true},
        {"D2", "ExecSql", {QStringLiteral("D2"), 3}, "Result", 3, true},
        {"D3", "ExecSql", {QStringLiteral("D3"), -1}, "Result", -1, false},
        {"D4", "ExecSql", {QStringLiteral("D4"), -106}, "Result", -106, false},
        {"D5", "GetYearTotals", {-250, QStringLiteral("D5"), 0.0, 0.0}, "Debit", -250, true},
        {"F6", "SaveVoucherDraft", {6, 17, QString()}, nullptr, 17, true},
        {"F7", "SaveVoucherDraft", {7, -1, QString()}, nullptr, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const wire::Answer answer = session.handle(wire::operationRequest(QLatin1String(c.operation), c.args));
        ASSERT_TRUE(answer.ok()) << answer.error.toStdString();
        const QVariant answered =
            c.answeredIn ? wire::refOf(answer, QLatin1String(c.operation), c.answeredIn) : answer.result;
        EXPECT_EQ(answered.toInt(), c.code);   // the refusal is answered as it was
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
