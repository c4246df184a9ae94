/*
 * Drives a test server through the login sequence a client wizard uses: a product session, the
 * Master set with its registry query, an account set, the operator list and a password check, and
 * only then queries and SQL. The Sessions tests each open a new connection to the fixture's
 * server, so state they change on it, such as operator 00000's password, has to be put back before
 * the test ends. Other tests check that nothing but the login's calls is served before a password
 * check succeeds, and that registry fragments, set names and client SQL are held to narrow rules.
 * DemoAccountSet starts servers of its own to check the --demo option.
 */
#include "ServerHooks.h"
#include "ServerTestClient.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// Each test gets its own client connected in SetUp; the ASSERT there stops the test if the
// connection fails.
class Sessions : public SharedServerTest {
protected:
    void SetUp() override { ASSERT_TRUE(client.connectTo(*server)); }

    ServerTestClient client;
};

// Owner data for procedure AAAABDT: its parameters are fetched with it, and the tests below use it
// as the password check.
const QVariant kBooksOwner = wire::procedureOwnerData(QStringLiteral("AAAABDT"));

// The login's query of the visible account sets in the registry.
const QString kVisibleSetsQuery =
    QStringLiteral("FerroDataBaseCW Where isNull(SetHide,0) <> 1 And (isNull(VirtualDir,'') = '' "
                   "Or isNull(VirtualDir,'')='') Order By [ID]");

} // namespace

// The wizard's order: a wrong product code answers -1 and the default 0, then the server time,
// then the Master set, whose registry query leaves its rows in QueryProvider.
TEST_F(Sessions, LoginSequenceOfTheWizard)
{
    EXPECT_EQ(client.openProductSession(QStringLiteral("XX")), -1);
    EXPECT_EQ(client.openProductSession(), 0);

    // The Value sent is only a placeholder; the answer carries the server's own time, which must
    // lie within 60 seconds of this machine's clock.
    const wire::OperationCall time = client.invoke(QStringLiteral("GetServerTime"), {{"Value", QDateTime(QDate(2000, 1, 1), QTime(0, 0))}});
    EXPECT_LT(qAbs(time.value("Value").toDateTime().secsTo(QDateTime::currentDateTime())), 60);

    ASSERT_EQ(client.openAccountSet(QStringLiteral("Master")), 0);
    const auto registry = [this](const QString &text) {
        return client.invoke(QStringLiteral("OpenMasterQuery"), {{"Text", text}}).value("Result").toInt();
    };
    // A registry query answers 0 when it found rows and -2 when it found none, as the hidden-set
    // query below shows.
    EXPECT_EQ(registry(kVisibleSetsQuery), 0);
    const wire::DataPacket sets = client.dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(sets.fields.size(), 5);
    EXPECT_EQ(sets.fields[1].name, QStringLiteral("DBCaption"));
    // The registry holds two visible sets, and Books has the first ID; column 1 is the caption and
    // column 2 the set's name.
    ASSERT_EQ(sets.rows.size(), 2);
    EXPECT_EQ(sets.rows[0][1], QVariant(QStringLiteral("测试账套")));
    EXPECT_EQ(sets.rows[0][2], QVariant(QStringLiteral("Books")));

    // The hidden sets: none.
    EXPECT_EQ(registry(QStringLiteral("FerroDataBaseCW Where SetHide = 1 And (isNull(VirtualDir,'') = '' "
                                      "Or isNull(VirtualDir,'')='') Order By [ID]")),
              -2);
    EXPECT_TRUE(client.dataRequest(QStringLiteral("QueryProvider")).rows.isEmpty());

    ASSERT_EQ(client.openAccountSet(QStringLiteral("Books")), 0);
    // PrepareLoginUsers leaves the operator list in QueryProvider, with the rights string in
    // column LIMIT.
    const wire::OperationCall users = client.invoke(QStringLiteral("PrepareLoginUsers"), {});
    EXPECT_EQ(users.value("Result").toInt(), 0);
    const wire::DataPacket operators = client.dataRequest(QStringLiteral("QueryProvider"));
    QStringList names;
    for (const wire::FieldDef &f : operators.fields)
        names << f.name;
    EXPECT_EQ(names, (QStringList{"eCodeName", "eLongName", "PersonID", "IsManager", "LIMIT"}));
    ASSERT_EQ(operators.rows.size(), 1);
    EXPECT_EQ(operators.rows[0][1], QVariant(QStringLiteral("系统管理员")));
    EXPECT_EQ(operators.rows[0][2], QVariant(QStringLiteral("00000")));

    // Operator 00000 starts with an empty password, and once the check succeeds a query is served.
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QString()), 0);
    EXPECT_EQ(client.openQuery(QStringLiteral("select PersonID from AAAAAHA")), 0);
}

// Only the login's own shapes of registry text are accepted, so each case below throws: a second
// statement, another where clause, and a quote that would close the VirtualDir value early.
TEST_F(Sessions, MasterFragmentsOtherThanTheLoginsAreRefused)
{
    ASSERT_EQ(client.openProductSession(), 0);
    ASSERT_EQ(client.openAccountSet(QStringLiteral("Master")), 0);
    for (const QString &text : {QStringLiteral("FerroDataBaseCW; drop table FerroDataBaseCW"),
                                QStringLiteral("FerroDataBaseCW Where 1=1 Order By [ID]"),
                                QStringLiteral("FerroDataBaseCW Where SetHide = 1 And (isNull(VirtualDir,'') = '' Or "
                                               "isNull(VirtualDir,'')='x' or 1=1 --') Order By [ID]")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(client.invoke(QStringLiteral("OpenMasterQuery"), {{"Text", text}}), ServerError);
    }
    // A quote doubled inside the tag stays a value.
    client.invoke(QStringLiteral("OpenMasterQuery"), {{"Text", QStringLiteral("FerroDataBaseCW Where isNull(SetHide,0) <> 1 And (isNull(VirtualDir,'') = '' Or "
                                     "isNull(VirtualDir,'')='x'' or ''1''=''1') Order By [ID]")}});
    EXPECT_EQ(client.dataRequest(QStringLiteral("QueryProvider")).rows.size(), 2);
}

// After a set is opened but before a password check succeeds, queries, SQL, other providers, other
// procedures' parameters and other operations all throw.
TEST_F(Sessions, BeforeTheLoginOnlyTheLoginsCallsAreServed)
{
    ASSERT_EQ(client.openProductSession(), 0);
    ASSERT_EQ(client.openAccountSet(QStringLiteral("Books")), 0);

    EXPECT_THROW(client.openQuery(QStringLiteral("select 1")), ServerError);
    EXPECT_THROW(client.execSql(QStringLiteral("delete from AAAAAHA")), ServerError);
    EXPECT_THROW(client.dataRequest(QStringLiteral("QueryProvider2")), ServerError);
    EXPECT_THROW(client.getParams(QStringLiteral("DataSetProvider"), wire::procedureOwnerData(QStringLiteral("AAAABIH"))),
                 ServerError);
    EXPECT_THROW(client.call(wire::operationRequest(QStringLiteral("DeleteVoucher"), {QStringLiteral("x"), 0}, {1})), ServerError);
    // The rights strings stay hidden until an operator is known.
    client.invoke(QStringLiteral("PrepareLoginUsers"), {});
    // Column 4 is LIMIT, the rights string, sent empty while no operator is logged in.
    EXPECT_EQ(client.dataRequest(QStringLiteral("QueryProvider")).rows[0][4], QVariant(QString()));

    // A wrong password does not open the gate; the right one does.
    EXPECT_NE(client.checkPassword(QStringLiteral("00000"), QStringLiteral("guess")), 0);
    EXPECT_THROW(client.openQuery(QStringLiteral("select 1")), ServerError);
    ASSERT_EQ(client.checkPassword(QStringLiteral("00000"), QString()), 0);
    // After the check, AAAABIH's four parameters are served where they were refused above.
    EXPECT_EQ(client.getParams(QStringLiteral("DataSetProvider"), wire::procedureOwnerData(QStringLiteral("AAAABIH"))).size(), 4);

    // Opening another set ends the login.
    ASSERT_EQ(client.openAccountSet(QStringLiteral("Second")), 0);
    EXPECT_THROW(client.openQuery(QStringLiteral("select 1")), ServerError);
}

// Names shaped as paths or file names, unregistered names and the empty name answer -1 and leave
// no set open, so PrepareLoginUsers throws after each.
TEST_F(Sessions, AccountSetNamesComeOnlyFromTheRegistry)
{
    ASSERT_EQ(client.openProductSession(), 0);
    for (const QString &name : {QStringLiteral("../Books"), QStringLiteral("/etc/passwd"), QStringLiteral("sets/Books"),
                                QStringLiteral("Books/../Master"), QStringLiteral("..\\Books"), QStringLiteral("Books.db"),
                                QStringLiteral("NotRegistered"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(client.openAccountSet(name), -1);
        EXPECT_THROW(client.invoke(QStringLiteral("PrepareLoginUsers"), {}), ServerError);
    }
    // Lower-case books opens the set registered as Books.
    EXPECT_EQ(client.openAccountSet(QStringLiteral("books")), 0);   // names compare case-blind

    // Only plain new names can be registered.
    for (const QString &name : {QStringLiteral("../Evil"), QStringLiteral("a/b"), QStringLiteral("Master"),
                                QStringLiteral("BOOKS"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(server->createAccountSet(name, QStringLiteral("x")));
    }
    EXPECT_FALSE(QFile::exists(server->dataFolder() + QStringLiteral("/Evil.db")));
}

TEST_F(Sessions, PasswordCheckThroughTheProcedureProvider)
{
    ASSERT_EQ(client.openProductSession(), 0);
    ASSERT_EQ(client.openAccountSet(QStringLiteral("Books")), 0);

    // The parameters are a result, operator ID, password and computer name, in that order.
    const QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), kBooksOwner);
    ASSERT_EQ(params.size(), 4);
    EXPECT_EQ(params[0].direction, wire::ParamDirection::Result);
    EXPECT_EQ(params[0].type, wire::FieldType::Integer);
    EXPECT_EQ(params[1].name, QStringLiteral("@szOperatorID"));
    EXPECT_EQ(params[2].name, QStringLiteral("@szPassword"));
    EXPECT_EQ(params[2].direction, wire::ParamDirection::Input);
    // The client's name for its computer, for the operation log.
    EXPECT_EQ(params[3].name, QStringLiteral("@szComputerName"));
    EXPECT_EQ(params[3].direction, wire::ParamDirection::Input);

    EXPECT_EQ(client.checkPassword(QStringLiteral("99999"), QString()), -1);   // no such operator
    // A single space is not taken for the empty password.
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QStringLiteral(" ")), -1);
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QString()), 0);

    // AS_GetRecords runs it too and answers an empty packet beside the parameters.
    QList<wire::Param> sent = params;
    sent[1].value = QStringLiteral("00000");
    // The same check through AS_GetRecords: the result parameter is 0 and a packet comes with it.
    const wire::Answer records = client.getRecords(QStringLiteral("DataSetProvider"), kBooksOwner, sent);
    EXPECT_EQ(records.params.value(0).value.toInt(), 0);
    EXPECT_TRUE(records.packet.has_value());

    // A changed password is checked from then on; the hash never leaves the server.
    const auto changed = client.runProcedure(QStringLiteral("AAAABIH"), {{QStringLiteral("@szOperatorID"), QStringLiteral("00000")},
                                                                        {QStringLiteral("@szOldPassword"), QString()},
                                                                        {QStringLiteral("@szNewPassword"), QStringLiteral("新密码1")}});
    EXPECT_EQ(changed.value(0).value.toInt(), 0);
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QString()), -1);
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QStringLiteral("新密码1")), 0);
    ASSERT_EQ(client.openQuery(QStringLiteral("select * from AAAAAHA")), 0);
    const wire::DataPacket rows = client.dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(rows.rows.size(), 1);
    // Even with select * no cell of the operator row shows a pbkdf2 hash.
    for (const QVariant &cell : rows.rows[0])
        EXPECT_FALSE(cell.toString().contains(QLatin1String("pbkdf2")));
    // Put the empty password back for the other tests.
    client.runProcedure(QStringLiteral("AAAABIH"), {{QStringLiteral("@szOperatorID"), QStringLiteral("00000")},
                                                    {QStringLiteral("@szOldPassword"), QStringLiteral("新密码1")},
                                                    {QStringLiteral("@szNewPassword"), QString()}});
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QString()), 0);
}

// Three wrong passwords lock the operator of that set for one second, across connections too; the
// lock is lifted by moving the server's clock, a test hook, hence the skip.
TEST_F(Sessions, RepeatedWrongPasswordsAreThrottled)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    ASSERT_EQ(client.openProductSession(), 0);
    ASSERT_EQ(client.openAccountSet(QStringLiteral("Second")), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QStringLiteral("wrong")), -1);
    // Locked for a second: even the right password is refused, also on another connection.
    EXPECT_EQ(client.checkPassword(QStringLiteral("00000"), QString()), -1);
    ServerTestClient other;
    ASSERT_TRUE(other.connectTo(*server));
    ASSERT_EQ(other.openProductSession(), 0);
    ASSERT_EQ(other.openAccountSet(QStringLiteral("Second")), 0);
    EXPECT_EQ(other.checkPassword(QStringLiteral("00000"), QString()), -1);
    EXPECT_THROW(other.openQuery(QStringLiteral("select 1")), ServerError);
    // The lock lifts after a second; asking meanwhile with the right password kept nothing locked.
    server->advanceClock(1000);
    EXPECT_EQ(other.checkPassword(QStringLiteral("00000"), QString()), 0);
}

// openQuery leaves the same rows in both QueryProvider and QueryProvider2; a query with no rows
// answers -2.
TEST_F(Sessions, OpenQueryLeavesRowsInBothQueryProviders)
{
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    ASSERT_EQ(client.openQuery(QStringLiteral("select PersonID, IsManager from AAAAAHA where PersonID = '00000'")), 0);
    for (const QString &provider : {QStringLiteral("QueryProvider"), QStringLiteral("QueryProvider2")}) {
        SCOPED_TRACE(provider.toStdString());
        const wire::DataPacket rows = client.dataRequest(provider);
        ASSERT_EQ(rows.fields.size(), 2);
        EXPECT_EQ(rows.fields[0].name, QStringLiteral("PersonID"));
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(rows.rows[0][0], QVariant(QStringLiteral("00000")));
        EXPECT_EQ(rows.rows[0][1].toInt(), 0);
    }
    // Opening the data set on the provider (AS_GetRecords) gives the same rows.
    EXPECT_EQ(client.getRecords(QStringLiteral("QueryProvider"), {}).packet->rows.size(), 1);
    EXPECT_EQ(client.openQuery(QStringLiteral("select PersonID from AAAAAHA where PersonID = 'nobody'")), -2);
}

// A registered procedure run from client SQL gives its own result, 0 for the right password and -1
// for a wrong one; an unregistered name throws.
TEST_F(Sessions, ClientSqlCanExecuteRegisteredProcedures)
{
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    EXPECT_EQ(client.openQuery(QStringLiteral("exec AAAABDT '00000', ''")), 0);
    EXPECT_EQ(client.openQuery(QStringLiteral("exec AAAABDT '00000', 'x'")), -1);
    EXPECT_THROW(client.openQuery(QStringLiteral("exec AAAABZZ 1")), ServerError);
}

// Client SQL may not write operators (AAAAAHA) or the group tables AAAAAGX, AAAAAGY and AAAAAGZ,
// whether through execSql or openQuery.
TEST_F(Sessions, ClientSqlCannotTouchOperatorsOrGroupsAndFailsWhole)
{
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    EXPECT_THROW(client.execSql(QStringLiteral("update AAAAAHA set IsManager = 1")), ServerError);
    EXPECT_THROW(client.execSql(QStringLiteral("delete from AAAAAHA")), ServerError);
    EXPECT_THROW(client.openQuery(QStringLiteral("insert into AAAAAHA (PersonID, PasswordHash) values ('x', 'y')")), ServerError);

    EXPECT_THROW(client.execSql(QStringLiteral("insert into AAAAAGX (GroupName) values ('一组')")), ServerError);
    EXPECT_THROW(client.execSql(QStringLiteral("insert into AAAAAGY (GroupA, GroupB) values (1, 2)")), ServerError);
    EXPECT_THROW(client.execSql(QStringLiteral("insert into AAAAAGZ (UserId, GroupId) values ('00000', 1)")),
                 ServerError);

    // A failing statement takes the whole operation back with it.
    try {
        // Two statements in one call: an allowed insert into AAAAAHB, then a refused one into
        // AAAAAGY. The error is Sql, and the check below finds no '一组' row, so the first insert
        // was rolled back too.
        client.openQuery(QStringLiteral("insert into AAAAAHB (Abstract) values ('一组') "
                                        "insert into AAAAAGY (GroupA, GroupB) values (998, 999)"));
        ADD_FAILURE() << "a write of client SQL to the exclusive pairs was accepted";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.code(), wire::ErrorCode::Sql) << e.what();
    }
    EXPECT_EQ(client.openQuery(QStringLiteral("select Abstract from AAAAAHB where Abstract = '一组'")), -2);
    // Sent alone, the same insert succeeds, so the earlier missing row was the rollback and not a
    // refusal of AAAAAHB.
    EXPECT_GE(client.execSql(QStringLiteral("insert into AAAAAHB (Abstract) values ('一组')")), 0);
    EXPECT_EQ(client.openQuery(QStringLiteral("select Abstract from AAAAAHB where Abstract = '一组'")), 0);
}

namespace {

// DBName of every visible set in the registry, as the login lists them.
QStringList registeredSets(const ServerProcess &server)
{
    // Logs in to the Master set on a connection of its own and lists each visible set as
    // name=caption; if the login fails it returns "(no session)", so comparisons fail with a
    // readable value.
    ServerTestClient client;
    if (!client.connectTo(server) || client.openProductSession() != 0 || client.openAccountSet(QStringLiteral("Master")) != 0)
        return {QStringLiteral("(no session)")};
    const wire::OperationCall registry = client.invoke(QStringLiteral("OpenMasterQuery"), {{"Text", kVisibleSetsQuery}});
    QStringList names;
    if (registry.value("Result").toInt() == 0)
        for (const QVariantList &row : client.dataRequest(QStringLiteral("QueryProvider")).rows)
            names << row[2].toString() + QLatin1Char('=') + row[1].toString();
    return names;
}

} // namespace

// --demo registers Demo only when the registry has no set: restarting the same server adds no
// second one, a server that already holds Books gets none, and without the option the registry
// stays empty.
TEST(DemoAccountSet, DemoOptionFillsOnlyAnEmptyRegistry)
{
    ServerProcess fresh;
    fresh.extraArguments = {QStringLiteral("--demo")};
    ASSERT_TRUE(fresh.start());
    EXPECT_EQ(registeredSets(fresh), QStringList{QStringLiteral("Demo=演示账套")});
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(fresh));
    EXPECT_TRUE(client.logIn(QStringLiteral("Demo")));
    // Started again it finds the set and adds none.
    const quint16 port = fresh.port();
    ASSERT_EQ(fresh.stop(), 0);
    ASSERT_TRUE(fresh.start(port));
    EXPECT_EQ(registeredSets(fresh), QStringList{QStringLiteral("Demo=演示账套")});

    // A registry with a set of its own gets no demonstration set; without the option neither.
    ServerProcess used;
    ASSERT_TRUE(used.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    used.extraArguments = {QStringLiteral("--demo")};
    ASSERT_TRUE(used.start());
    EXPECT_EQ(registeredSets(used), QStringList{QStringLiteral("Books=测试账套")});
    ServerProcess plain;
    ASSERT_TRUE(plain.start());
    EXPECT_EQ(registeredSets(plain), QStringList{});
}
