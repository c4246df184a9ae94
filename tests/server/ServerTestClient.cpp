/*
 * Implements the test client's calls, each of which invokes one server operation and returns its
 * Result value; procedures go through DataSetProvider after their parameter list is fetched from
 * the server. Free helpers read cells and parameters and make an operator in a group of his own
 * through the administrator's operations. The two suite fixtures own one server process per suite,
 * and StandardSetsTest keeps the groups it made by employee until teardown. RawConnection writes
 * raw bytes and reads framed answers back with a deadline.
 */
#include "ServerTestClient.h"

#include <QDeadlineTimer>

int ServerTestClient::openProductSession(const QString &product)
{
    const wire::OperationCall call = invoke(QStringLiteral("OpenProductSession"), {{"ProductCode", product}});
    return call.value("Result").toInt();
}

int ServerTestClient::openAccountSet(const QString &name)
{
    const wire::OperationCall answered = invoke(QStringLiteral("OpenAccountSet"), {{"DBName", name},
                                                                                   {"ClientVersion", QStringLiteral("CW9.23")}});
    return answered.value("Result").toInt();
}

wire::Answer ServerTestClient::callProcedure(const QString &name, const QVariantMap &values, bool withRows)
{
    // The server's own parameter list comes first; only parameters whose names appear in values
    // get new values, so extra keys are dropped silently and the rest keep what getParams
    // returned. The map lookup is case-sensitive, unlike paramValue.
    const QVariant owner = wire::procedureOwnerData(name);
    QList<wire::Param> params = getParams(QStringLiteral("DataSetProvider"), owner);
    for (wire::Param &p : params)
        if (values.contains(p.name))
            p.value = values.value(p.name);
    wire::Answer answer = withRows ? getRecords(QStringLiteral("DataSetProvider"), owner, params)
                                   : execute(QStringLiteral("DataSetProvider"), owner, params);
    // Overwritten on every call, so an answer with no ticket clears the one held before.
    resumeTicket = answer.resumeTicket;
    return answer;
}

QList<wire::Param> ServerTestClient::runProcedure(const QString &name, const QVariantMap &values)
{
    return callProcedure(name, values, false).params;
}

int ServerTestClient::resumeSession(const QString &ticket)
{
    const wire::OperationCall resumed = invoke(QStringLiteral("ResumeSession"), {{"Ticket", ticket}});
    resumeTicket = resumed.answer().resumeTicket;
    return resumed.value("Result").toInt();
}

int ServerTestClient::checkPassword(const QString &operatorId, const QString &password)
{
    const auto params = runProcedure(QStringLiteral("AAAABDT"),
                                     {{QStringLiteral("@szOperatorID"), operatorId}, {QStringLiteral("@szPassword"), password}});
    // The first parameter returned is taken as the procedure's return value.
    return params.value(0).value.toInt();
}

bool ServerTestClient::logIn(const QString &accountSet)
{
    // The && chain stops at the first step that fails, and the later steps are not sent.
    return openProductSession() == 0 && openAccountSet(accountSet) == 0 && checkPassword(QStringLiteral("00000"), {}) == 0;
}

int ServerTestClient::openQuery(const QString &sql)
{
    const wire::OperationCall call = invoke(QStringLiteral("OpenQuery"), {{"Sql", sql}});
    return call.value("Result").toInt();
}

int ServerTestClient::execSql(const QString &sql)
{
    const wire::OperationCall answered = invoke(QStringLiteral("ExecSql"), {{"Sql", sql}});
    return answered.value("Result").toInt();
}

int ServerTestClient::setGroupRights(int groupId, const QString &rights)
{
    const wire::OperationCall answered = invoke(QStringLiteral("SetGroupRights"), {{"GroupID", groupId},
                                                                                   {"Rights", rights},
                                                                                   {"Result", -1}});
    return answered.value("Result").toInt();
}

wire::DataPacket ServerTestClient::queryRows(const QString &sql)
{
    const int code = openQuery(sql);
    // An answer of -2 gives an empty packet without a failure; any other nonzero code fails the
    // test, but the rows are still requested.
    if (code == -2)
        return {};
    EXPECT_EQ(code, 0) << sql.toStdString();
    return dataRequest(QStringLiteral("QueryProvider"));
}

QVariant cell(const wire::DataPacket &packet, int row, const QString &column)
{
    // The first column whose name matches case-blind wins; a row index out of range gives an
    // invalid value, not a failure.
    for (int c = 0; c < packet.fields.size(); ++c)
        if (packet.fields[c].name.compare(column, Qt::CaseInsensitive) == 0)
            return packet.rows.value(row).value(c);
    ADD_FAILURE() << "no column " << column.toStdString();
    return {};
}

QVariant paramValue(const QList<wire::Param> &params, const QString &name)
{
    for (const wire::Param &p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    return {};
}

int addOperatorInOwnGroup(const ServerProcess &server, const QString &set, const QString &employee, const QString &rights)
{
    ServerTestClient admin;
    EXPECT_TRUE(admin.connectTo(server));
    EXPECT_TRUE(admin.logIn(set));
    // Every step is checked with EXPECT, so later steps still run after a refusal and the caller
    // gets whatever id AddUserGroup answered.
    const wire::OperationCall add = admin.invoke(QStringLiteral("OperatorRequest"), {{"Mode", 1},
                                                                                     {"OperatorID", employee},
                                                                                     {"Result", -1}});
    EXPECT_EQ(add.value("Result").toInt(), 0) << "employee " << employee.toStdString() << " made an operator";
    const wire::OperationCall group = admin.invoke(QStringLiteral("AddUserGroup"), {{"Name", QStringLiteral("测试组") + employee}});
    // AddUserGroup's Result is the new group's id, so it must be positive.
    const int id = group.value("Result").toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(admin.setGroupRights(id, rights), 0);
    const wire::OperationCall member = admin.invoke(QStringLiteral("SetOperatorGroups"), {{"OperatorID", employee},
                                                                                          {"GroupIDs", QString::number(id)},
                                                                                          {"Result", -1}});
    EXPECT_EQ(member.value("Result").toInt(), 0);
    return id;
}

ServerProcess *SharedServerTest::server = nullptr;

void SharedServerTest::SetUpTestSuite()
{
    // Both sets are created before the server starts here, whereas StandardSetsTest creates its
    // Books set after start.
    server = new ServerProcess;
    ASSERT_TRUE(server->createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    ASSERT_TRUE(server->createAccountSet(QStringLiteral("Second"), QStringLiteral("第二账套")));
    ASSERT_TRUE(server->start());
}

void SharedServerTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

ServerProcess *StandardSetsTest::server = nullptr;

void StandardSetsTest::logIn(const QString &set, const QString &operatorId)
{
    // Replaces any earlier client; ASSERT returns early, leaving a client that may be connected
    // but not logged in.
    client = std::make_unique<ServerTestClient>();
    ASSERT_TRUE(client->connectTo(*server));
    ASSERT_EQ(client->openProductSession(), 0);
    ASSERT_EQ(client->openAccountSet(set), 0);
    ASSERT_EQ(client->checkPassword(operatorId, QString()), 0);
}

QString StandardSetsTest::operatorWithRights(const QString &rights, const QString &id)
{
    // The first call for an employee makes him and caches his group id; later calls only change
    // that group's rights.
    if (!s_rightsGroups.contains(id))
        s_rightsGroups.insert(id, addOperatorInOwnGroup(*server, QStringLiteral("Demo"), id, rights));
    else
        setOperatorRights(rights, id);
    return id;
}

void StandardSetsTest::setOperatorRights(const QString &rights, const QString &employee)
{
    // Each change opens a fresh administrator connection as 00000 on Demo.
    ServerTestClient admin;
    ASSERT_TRUE(admin.connectTo(*server));
    ASSERT_TRUE(admin.logIn(QStringLiteral("Demo")));
    ASSERT_EQ(admin.setGroupRights(s_rightsGroups.value(employee), rights), 0);
}

void StandardSetsTest::SetUpTestSuite()
{
    server = new ServerProcess;
    server->extraArguments = {QStringLiteral("--demo-master-data")};
    ASSERT_TRUE(server->start());
    ASSERT_TRUE(server->createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
}

void StandardSetsTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
    // Cleared so a later suite, whose server is a new process, does not reuse group ids from this
    // one.
    s_rightsGroups.clear();
}

bool RawConnection::open(quint16 port, const QString &from)
{
    // Binding before connecting makes the server see the given source address.
    if (!from.isEmpty() && !m_socket.bind(QHostAddress(from)))
        return false;
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return m_socket.waitForConnected(5000);
}

void RawConnection::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // flush pushes the bytes out now, without waiting for an event loop.
    m_socket.flush();
}

std::optional<wire::Answer> RawConnection::answer(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // With a timeout of 0 the deadline has already expired, so nothing is returned even when a
    // whole frame is buffered.
    while (!deadline.hasExpired()) {
        // A complete frame already buffered is returned before any wait, so answers that arrived
        // together come back one per call.
        if (auto body = m_reader.next())
            return wire::decodeAnswer(*body);
        // Waits only when no unread bytes remain; a failed wait, from timeout or the server
        // closing, ends the loop.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        m_reader.append(m_socket.readAll());
    }
    return std::nullopt;
}

bool RawConnection::closedByServer(int timeoutMs)
{
    // An already closed socket answers at once; otherwise the result is the state after waiting up
    // to the timeout.
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    m_socket.waitForDisconnected(timeoutMs);
    return m_socket.state() == QAbstractSocket::UnconnectedState;
}
