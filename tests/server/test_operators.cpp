// Operators over the wire: the list with the rights each operator's groups give, and every
// request by the administrator, by the accounting supervisor 李娜 (00002) and by the clerk
// 王芳 (00003), whom only the administrator may serve. A login with an empty password
// works from the machine itself and nowhere else.

#include "ServerTestClient.h"

#include "Passwords.h"

#include <QHostAddress>

namespace {

using wire::ServerError;

// The exact refusal text a non-administrator receives for any OperatorRequest; it is compared
// character for character along with the NoRight code, so any change to the server's wording fails
// the supervisor and clerk test.
const QString kNoRightText = QStringLiteral("此项功能只有系统管理员才能使用！");

// Each test gets its own ServerProcess, started in SetUp, so additions, removals, marks and
// passwords made by one test never reach another, and every test begins with the demonstration
// operators 00000, 00002 and 00003.
class Operators : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The arguments must be set before start(). The demonstration master data supplies the
        // three operators the first test lists and the employee 00001 that a later test makes an
        // operator.
        server.extraArguments = {QStringLiteral("--demo-master-data")};
        ASSERT_TRUE(server.start());
    }

    // Opens a client logged in as the given operator in the order the server needs: connection,
    // product session, the Demo account set, then the password check. EXPECT is used rather than
    // ASSERT because gtest's fatal assertions cannot return a value, so a failed step is recorded
    // and the client is still returned. The default empty password works because these clients
    // connect from the machine itself.
    std::unique_ptr<ServerTestClient> as(const QString &operatorId, const QString &password = QString())
    {
        auto client = std::make_unique<ServerTestClient>();
        EXPECT_TRUE(client->connectTo(server));
        EXPECT_EQ(client->openProductSession(), 0);
        EXPECT_EQ(client->openAccountSet(QStringLiteral("Demo")), 0);
        EXPECT_EQ(client->checkPassword(operatorId, password), 0);
        return client;
    }

    // Sends OperatorRequest with all four fields every time, unused ones as empty strings, and
    // returns the Result field. As the tests below use them, mode 1 adds, 2 sets or clears a
    // password, 3 stores rights, 4 removes and 5 marks the supervisor. A caller without the right
    // gets no result: the call throws ServerError, which this helper lets through.
    static int request(ServerTestClient &client, int mode, const QString &id, const QString &rights = QString(),
                       const QString &password = QString())
    {
        const wire::OperationCall call = client.invoke(QStringLiteral("OperatorRequest"), {{"Mode", mode},
                                                                                           {"OperatorID", id},
                                                                                           {"Rights", rights},
                                                                                           {"Password", password}});
        return call.value("Result").toInt();
    }

    // Makes two calls on the same client. PrepareOperatorList builds the list; its Result is
    // seeded with -1 so that a reply leaving Result untouched fails the check. The following
    // QueryProvider data request then fetches the rows.
    static wire::DataPacket operatorList(ServerTestClient &client)
    {
        const wire::OperationCall answered = client.invoke(QStringLiteral("PrepareOperatorList"), {{"Result", -1}});
        EXPECT_EQ(answered.value("Result").toInt(), 0);
        return client.dataRequest(QStringLiteral("QueryProvider"));
    }

    // Scans the PersonID column linearly and returns -1 when no row has the id, which the removal
    // tests check directly.
    static int rowOf(const wire::DataPacket &rows, const QString &id)
    {
        for (int r = 0; r < rows.rows.size(); ++r)
            if (cell(rows, r, QStringLiteral("PersonID")).toString() == id)
                return r;
        return -1;
    }

    // Uses a separate throwaway client, so the answer reflects only this login attempt and no
    // session of the test. The results of the opening steps are ignored, so only checkPassword's
    // code comes back: 0 for accepted, anything else for refused.
    int loginResult(const QString &id, const QString &password)
    {
        ServerTestClient client;
        EXPECT_TRUE(client.connectTo(server));
        client.openProductSession();
        client.openAccountSet(QStringLiteral("Demo"));
        return client.checkPassword(id, password);
    }

    ServerProcess server;
};

} // namespace

TEST_F(Operators, TheListStartsWithTheAdministratorAndShowsTheRightsOfTheGroups)
{
    auto admin = as(QStringLiteral("00000"));
    const wire::DataPacket rows = operatorList(*admin);
    // Exactly three operators, with the administrator 00000 expected in row 0.
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("PersonID")).toString(), QStringLiteral("00000"));
    EXPECT_EQ(cell(rows, 0, QStringLiteral("Limit")).toString(), QString());   // in no group
    const int lina = rowOf(rows, QStringLiteral("00002"));
    ASSERT_GE(lina, 0);
    EXPECT_EQ(cell(rows, lina, QStringLiteral("LongName")).toString(), QStringLiteral("李娜"));
    EXPECT_EQ(cell(rows, lina, QStringLiteral("CodeName")).toString(), QStringLiteral("002"));
    EXPECT_EQ(cell(rows, lina, QStringLiteral("ShortName")).toString(), QStringLiteral("LN"));
    EXPECT_EQ(cell(rows, lina, QStringLiteral("ISMANAGER")).toInt(), 1);
    const QString limit = cell(rows, lina, QStringLiteral("Limit")).toString();
    // Rights come as a fixed 500-character string with one position per right. A '1' grants the
    // right and a blank does not, so the positions checked below are indexes into that string.
    ASSERT_EQ(limit.size(), 500);
    // From 审核组: she audits and posts; she enters no voucher.
    EXPECT_EQ(limit[201], u'1');
    EXPECT_EQ(limit[202], u'1');
    EXPECT_EQ(limit[199], u' ');
    EXPECT_EQ(limit[0], u' ');
}

TEST_F(Operators, TheAdministratorAddsMarksAndRemovesAnOperator)
{
    auto admin = as(QStringLiteral("00000"));
    const QString zhang = QStringLiteral("00001");
    // Mode 1 turns an existing employee into an operator. The same id a second time gives -2, and
    // an id with no employee behind it gives -1.
    EXPECT_EQ(request(*admin, 1, zhang), 0);
    EXPECT_EQ(request(*admin, 1, zhang), -2);                    // already an operator
    EXPECT_EQ(request(*admin, 1, QStringLiteral("09999")), -1);  // no such employee
    // The new operator has no password: he logs in with an empty one on this machine.
    EXPECT_EQ(loginResult(zhang, QString()), 0);

    // Mode 5 marks the accounting supervisor. There is only one, so marking 00001 must clear
    // 00002's ISMANAGER, which is checked below.
    EXPECT_EQ(request(*admin, 5, zhang), 0);
    wire::DataPacket rows = operatorList(*admin);
    EXPECT_EQ(cell(rows, rowOf(rows, zhang), QStringLiteral("ISMANAGER")).toInt(), 1);
    // One accounting supervisor: the mark moved from 李娜.
    EXPECT_EQ(cell(rows, rowOf(rows, QStringLiteral("00002")), QStringLiteral("ISMANAGER")).toInt(), 0);
    // Removing the marked supervisor (mode 4) is refused with -3. Moving the mark back to 00002 is
    // what then lets 00001 be removed.
    EXPECT_EQ(request(*admin, 4, zhang), -3);   // the supervisor stays
    EXPECT_EQ(request(*admin, 5, QStringLiteral("00002")), 0);
    EXPECT_EQ(request(*admin, 4, zhang), 0);
    // A removed operator drops out of the list, so rowOf gives -1. A second removal also gives -1,
    // and the empty password that worked before no longer logs him in.
    rows = operatorList(*admin);
    EXPECT_EQ(rowOf(rows, zhang), -1);
    EXPECT_EQ(request(*admin, 4, zhang), -1);
    EXPECT_NE(loginResult(zhang, QString()), 0);

    // The administrator himself is neither removed, marked nor given rights.
    for (int mode : {3, 4, 5})
        EXPECT_EQ(request(*admin, mode, QStringLiteral("00000")), -4) << mode;
}

TEST_F(Operators, RemovingAnOperatorTakesHimOutOfHisGroups)
{
    auto admin = as(QStringLiteral("00000"));
    // Removing 00003 must also delete every AAAAAGZ row with his UserId. If any stayed, adding him
    // again would bring back their rights instead of an empty Limit.
    EXPECT_EQ(request(*admin, 4, QStringLiteral("00003")), 0);
    EXPECT_EQ(admin->queryRows(QStringLiteral("select GroupId from AAAAAGZ where UserId = '00003'")).rows.size(), 0);
    EXPECT_EQ(request(*admin, 1, QStringLiteral("00003")), 0);
    // Back as a new operator: no groups, so no rights.
    const wire::DataPacket rows = operatorList(*admin);
    EXPECT_EQ(cell(rows, rowOf(rows, QStringLiteral("00003")), QStringLiteral("Limit")).toString(), QString());
}

TEST_F(Operators, PasswordsAreSetAndClearedByTheAdministratorOnly)
{
    auto admin = as(QStringLiteral("00000"));
    const QString wang = QStringLiteral("00003");
    // Mode 2 with a non-empty password sets it, after which the empty password is refused. With an
    // empty password, mode 2 clears it again.
    EXPECT_EQ(request(*admin, 2, wang, QString(), QStringLiteral("王-pw")), 0);
    EXPECT_NE(loginResult(wang, QString()), 0);
    EXPECT_EQ(loginResult(wang, QStringLiteral("王-pw")), 0);
    EXPECT_EQ(request(*admin, 2, wang), 0);   // cleared
    EXPECT_EQ(loginResult(wang, QString()), 0);
    // A password made of one NUL character is refused with -6, and an unknown operator id with -1.
    EXPECT_EQ(request(*admin, 2, wang, QString(), QString(QChar(0))), -6);
    EXPECT_EQ(request(*admin, 2, QStringLiteral("09999"), QString(), QStringLiteral("x")), -1);
    // His own password the administrator changes with the old one as well.
    EXPECT_EQ(request(*admin, 2, QStringLiteral("00000"), QString(), QStringLiteral("x")), -7);
    EXPECT_EQ(loginResult(QStringLiteral("00000"), QString()), 0);
}

TEST_F(Operators, TheSupervisorAndTheClerkAreRefusedEveryRequestOverTheWire)
{
    // The same checks run once as the supervisor 00002 and once as the clerk 00003; SCOPED_TRACE
    // tags each failure with the operator.
    for (const QString &who : {QStringLiteral("00002"), QStringLiteral("00003")}) {
        SCOPED_TRACE(who.toStdString());
        auto client = as(who);
        // Each caller targets the other of the two, so every request apart from the add names an
        // existing operator, and a refusal can only come from the caller's lack of rights.
        const QString other = who == QLatin1String("00002") ? QStringLiteral("00003") : QStringLiteral("00002");
        const struct {
            int mode;
            QString id;
        } cases[] = {{1, QStringLiteral("00004")}, {2, other}, {3, other}, {4, other}, {5, other}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.mode);
            // If request returns at all, the server served it, which counts as a failure. The
            // refusal must arrive as a ServerError carrying both the NoRight code and the exact
            // text.
            try {
                request(*client, c.mode, c.id, QString(), QStringLiteral("pw"));
                ADD_FAILURE() << "served";
            } catch (const ServerError &e) {
                EXPECT_EQ(e.text(), kNoRightText);
                EXPECT_EQ(e.code(), wire::ErrorCode::NoRight);
            }
        }
        // His own password only with the old one (AAAABIH), never through a request.
        EXPECT_EQ(request(*client, 2, who, QString(), QStringLiteral("pw")), -7);
    }
    // Nothing changed: both still log in without a password, 李娜 is still the supervisor.
    EXPECT_EQ(loginResult(QStringLiteral("00002"), QString()), 0);
    EXPECT_EQ(loginResult(QStringLiteral("00003"), QString()), 0);
    // The administrator then finds the list unchanged: still three operators, with 00002 still
    // marked, so none of the refused requests had a partial effect.
    auto admin = as(QStringLiteral("00000"));
    const wire::DataPacket rows = operatorList(*admin);
    EXPECT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(cell(rows, rowOf(rows, QStringLiteral("00002")), QStringLiteral("ISMANAGER")).toInt(), 1);
}

TEST_F(Operators, AnOperatorChangesHisOwnPasswordWithTheOldOne)
{
    auto wang = as(QStringLiteral("00003"));
    // Calls the AAAABIH procedure from the clerk's own session with id, old and new password, and
    // returns @RETURN_VALUE as an int, where 0 means changed.
    const auto change = [&](const QString &id, const QString &old, const QString &next) {
        return paramValue(wang->runProcedure(QStringLiteral("AAAABIH"), {{QStringLiteral("@szOperatorID"), id},
                                                                         {QStringLiteral("@szOldPassword"), old},
                                                                         {QStringLiteral("@szNewPassword"), next}}),
                          QStringLiteral("@RETURN_VALUE"))
            .toInt();
    };
    // Another operator's id is refused even with that operator's correct, empty old password, so
    // the procedure refuses any id but the caller's.
    EXPECT_NE(change(QStringLiteral("00002"), QString(), QStringLiteral("x")), 0);   // not his
    EXPECT_NE(change(QStringLiteral("00003"), QStringLiteral("wrong"), QStringLiteral("x")), 0);
    // With the correct old password, here empty, the change succeeds. The new password, which has
    // non-ASCII characters, then logs in, and 00002's empty password is untouched.
    EXPECT_EQ(change(QStringLiteral("00003"), QString(), QStringLiteral("新密码")), 0);
    EXPECT_EQ(loginResult(QStringLiteral("00003"), QStringLiteral("新密码")), 0);
    EXPECT_EQ(loginResult(QStringLiteral("00002"), QString()), 0);
}

TEST_F(Operators, StoredRightsMustBeTheUnionOfTheGroupsAndAreNotKept)
{
    auto admin = as(QStringLiteral("00000"));
    const wire::DataPacket rows = operatorList(*admin);
    // The Limit the list shows for 00003 is the union of his groups; sent back unchanged, it is
    // accepted with 0.
    const QString limit = cell(rows, rowOf(rows, QStringLiteral("00003")), QStringLiteral("Limit")).toString();
    EXPECT_EQ(request(*admin, 3, QStringLiteral("00003"), limit), 0);
    // The same grants written with '0' for blanks, and longer: still the union.
    QString zeros = limit;
    // Blanks written as '0', plus three extra '0' characters past position 500, still describe the
    // same set of grants.
    zeros.replace(u' ', u'0');
    EXPECT_EQ(request(*admin, 3, QStringLiteral("00003"), zeros + QStringLiteral("000")), 0);
    // Cutting the string just before its last '1' drops that grant. For example, if the last '1'
    // were at index 202, left(202) keeps indexes 0 to 201 and the request is refused with -5.
    EXPECT_EQ(request(*admin, 3, QStringLiteral("00003"), zeros.left(limit.lastIndexOf(u'1'))), -5);
    // A grant added at index 0 is expected to go beyond the union, as is granting all 500 rights;
    // both give -5.
    QString more = limit;
    more[0] = u'1';
    EXPECT_EQ(request(*admin, 3, QStringLiteral("00003"), more), -5);
    EXPECT_EQ(request(*admin, 3, QStringLiteral("00003"), QString(500, u'1')), -5);
    // Even the accepted requests stored nothing: the Limit column of AAAAAHA for 00003 stays
    // empty, so his rights come from the groups.
    EXPECT_EQ(admin->queryRows(QStringLiteral("select Limit from AAAAAHA where PersonID = '00003'")).rows.value(0).value(0),
              QString());
    // Leaving his group leaves him without rights: the empty string is then the union.
    const wire::OperationCall noGroups = admin->invoke(QStringLiteral("SetOperatorGroups"), {{"OperatorID", QStringLiteral("00003")},
                                                                                             {"Result", -9}});
    // SetOperatorGroups without GroupIDs leaves 00003 in no group; Result is seeded with -9 so an
    // untouched reply fails. The empty rights string is then the union and is accepted.
    ASSERT_EQ(noGroups.value("Result").toInt(), 0);
    EXPECT_EQ(request(*admin, 3, QStringLiteral("00003"), QString()), 0);
    // Without groups the clerk still may not send requests: mode 3 for 00002 throws with NoRight.
    auto wang = as(QStringLiteral("00003"));
    try {
        request(*wang, 3, QStringLiteral("00002"));
        ADD_FAILURE() << "served";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.code(), wire::ErrorCode::NoRight);
    }
}

TEST(EmptyPassword, IsAcceptedOnlyFromTheLoopbackNetwork)
{
    const struct {
        const char *peer;
        bool accepted;
    } cases[] = {{"127.0.0.1", true},      {"127.0.0.2", true},  {"::1", true},          {"::ffff:127.0.0.1", true},
                 {"192.168.1.20", false},  {"10.0.0.1", false},  {"::ffff:10.0.0.1", false},
                 {"fe80::1", false},       {"", false},          {"test", false}};
    for (const auto &c : cases)
        EXPECT_EQ(server::acceptsEmptyPasswordFrom(QString::fromLatin1(c.peer)), c.accepted) << c.peer;
}

TEST_F(Operators, ChangingAnOperatorEndsHisSessionsAndVoidsHisTickets)
{
    auto admin = as(QStringLiteral("00000"));
    // Sets 00003's groups to the given list; an empty list leaves him in none.
    const auto setGroups = [&](const QString &groups) {
        const wire::OperationCall call = admin->invoke(QStringLiteral("SetOperatorGroups"), {{"OperatorID", QStringLiteral("00003")},
                                                                                             {"GroupIDs", groups},
                                                                                             {"Result", -9}});
        return call.value("Result").toInt();
    };
    // Three changes run in order against the clerk 00003, each after a fresh login of his: a new
    // password, emptied groups, then removal. Each one must end his open session and void his
    // resume ticket.
    const struct {
        const char *what;
        std::function<int()> change;
    } changes[] = {
        {"another password", [&] { return request(*admin, 2, QStringLiteral("00003"), QString(), QStringLiteral("neu-1")); }},
        {"other groups", [&] { return setGroups(QString()); }},
        {"removed", [&] { return request(*admin, 4, QStringLiteral("00003")); }},
    };
    // The clerk's password for the next login. It is empty at first and becomes "neu-1" once the
    // first change sets it; the groups change keeps it, so the third login uses it too.
    QString password;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        auto clerk = as(QStringLiteral("00003"), password);
        // The ticket is taken before the change, so the test can show that the change voided it.
        const QString ticket = clerk->resumeTicket;
        ASSERT_FALSE(ticket.isEmpty());
        ASSERT_EQ(c.change(), 0);
        password = QStringLiteral("neu-1");
        try {
            // Any request on the changed operator's open session must now fail with NotLoggedIn.
            clerk->execSql(QStringLiteral("select 1"));
            ADD_FAILURE() << "the changed operator's session went on";
        } catch (const ServerError &e) {
            EXPECT_EQ(e.code(), wire::ErrorCode::NotLoggedIn);
        }
        // A fresh client on a new connection tries to resume with the old ticket and must get -1.
        ServerTestClient again;
        ASSERT_TRUE(again.connectTo(server));
        ASSERT_EQ(again.openProductSession(), 0);
        ASSERT_EQ(again.openAccountSet(QStringLiteral("Demo")), 0);
        EXPECT_EQ(again.resumeSession(ticket), -1);
        // The administrator's own session goes on.
        EXPECT_EQ(admin->execSql(QStringLiteral("select 1")), 0);
    }
}

TEST_F(Operators, AnOperatorsOwnPasswordChangeEndsHisOtherSessionsOnly)
{
    // Two sessions of the same operator, each with its own resume ticket.
    auto here = as(QStringLiteral("00003"));
    const QString ownTicket = here->resumeTicket;
    auto there = as(QStringLiteral("00003"));
    const QString oldTicket = there->resumeTicket;
    // The clerk changes his own password through AAAABIH from the first session, using the empty
    // old password; the first returned parameter must be 0.
    const QList<wire::Param> p = here->runProcedure(
        QStringLiteral("AAAABIH"),
        {{"@szOperatorID", "00003"}, {"@szOldPassword", ""}, {"@szNewPassword", "neu-2"}});
    ASSERT_EQ(p.value(0).value.toInt(), 0);
    // The changing session goes on and its ticket still resumes it, while the other session fails
    // and its ticket is void.
    EXPECT_EQ(here->execSql(QStringLiteral("select 1")), 0);
    EXPECT_THROW(there->execSql(QStringLiteral("select 1")), ServerError);
    ServerTestClient again;
    ASSERT_TRUE(again.connectTo(server));
    ASSERT_EQ(again.openProductSession(), 0);
    ASSERT_EQ(again.openAccountSet(QStringLiteral("Demo")), 0);
    EXPECT_EQ(again.resumeSession(oldTicket), -1);
    EXPECT_EQ(again.resumeSession(ownTicket), 0) << "his own session's ticket still resumes it";
}

TEST_F(Operators, SpelledIdsAreTheOperatorTheyName)
{
    auto supervisor = as(QStringLiteral("00002"));
    // The supervisor, refused every OperatorRequest, is served SetOperatorGroups and gets result
    // codes. This helper puts the given id into group "1".
    const auto setGroups = [&](const QString &id) {
        const wire::OperationCall call = supervisor->invoke(QStringLiteral("SetOperatorGroups"), {{"OperatorID", id},
                                                                                                  {"GroupIDs", QStringLiteral("1")},
                                                                                                  {"Result", -9}});
        return call.value("Result").toInt();
    };
    // Full-width digits and trailing blanks name the administrator too: never in a group.
    EXPECT_EQ(setGroups(QStringLiteral("０００００")), -1);
    EXPECT_EQ(setGroups(QStringLiteral("00000 ")), -1);
    // Full-width digits with a trailing blank that spell 00003 are accepted.
    EXPECT_EQ(setGroups(QStringLiteral("０００03 ")), 0);
    // Two rows follow: 00002's and the new one for 00003. The new row is stored in ASCII digits
    // without the blank, and the administrator got none.
    const wire::DataPacket members = supervisor->queryRows(QStringLiteral("select UserId from AAAAAGZ order by UserId"));
    ASSERT_EQ(members.rows.size(), 2);
    EXPECT_EQ(members.rows[0][0].toString(), QStringLiteral("00002"));
    EXPECT_EQ(members.rows[1][0].toString(), QStringLiteral("00003")) << "stored as the operator's own id";
}
