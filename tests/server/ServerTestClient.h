#pragma once
// Test helpers over WireClient: the login's calls with their argument shapes.

#include "GroupRights.h"
#include "ServerProcess.h"
#include "WireClient.h"

#include <QHash>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

class ServerTestClient : public wire::WireClient {
public:
    bool connectTo(const ServerProcess &server) { return open(QStringLiteral("127.0.0.1"), server.port()); }

    // The operation's var result.
    int openProductSession(const QString &product = QStringLiteral("CW"));
    int openAccountSet(const QString &name);
    // The return value of AAAABDT.
    int checkPassword(const QString &operatorId, const QString &password);
    // Product session, account set and operator "00000" with its empty password.
    bool logIn(const QString &accountSet);
    // OpenQuery's var result.
    int openQuery(const QString &sql);
    int execSql(const QString &sql);
    // SetGroupRights' var result (the session must hold right 10).
    int setGroupRights(int groupId, const QString &rights);

    // The rows of a SELECT through OpenQuery (empty when it answers -2); fails the test on
    // another answer.
    wire::DataPacket queryRows(const QString &sql);

    // ResumeSession's var result.
    int resumeSession(const QString &ticket);

    // Runs a procedure by name with values by "@" name; the parameters after the call.
    QList<wire::Param> runProcedure(const QString &name, const QVariantMap &values);
    // The same, opened as TQueryDataSet opens it when withRows: the answer holds its rows.
    wire::Answer callProcedure(const QString &name, const QVariantMap &values, bool withRows);

    // The resume ticket of the last answer of checkPassword, runProcedure or resumeSession
    // (empty when that answer had none).
    QString resumeTicket;
};

// A connection that sends whatever bytes a test gives it.
class RawConnection {
public:
    // From the given loopback address (127.0.0.2 passes for another machine), or any.
    bool open(quint16 port, const QString &from = QString());
    void send(const QByteArray &bytes);
    // The next answer, or nothing when none comes in time or the server closed.
    std::optional<wire::Answer> answer(int timeoutMs = 5000);
    bool closedByServer(int timeoutMs = 5000);

private:
    QTcpSocket m_socket;
    wire::FrameReader m_reader{wire::kMaxAnswerSize};
};

QVariant paramValue(const QList<wire::Param> &params, const QString &name);
// Makes an employee of the set an operator in a new group of his own that grants `rights`, as
// the administrator does it through the server's operations: tests of rights then hold an
// operator whose rights are theirs, whatever groups the set's own operators are in. The
// group's id (0 when refused, the test failed).
int addOperatorInOwnGroup(const ServerProcess &server, const QString &set, const QString &employee, const QString &rights);
// The error code the server answered a call with, or nothing when it was carried out.
inline std::optional<wire::ErrorCode> refusalOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const wire::ServerError &e) {
        return e.code();
    }
    return std::nullopt;
}
// The server's error text for a call, empty when it was carried out.
inline QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const wire::ServerError &e) {
        return e.text();
    }
    return QString();
}
// The value of a named column in a row of a packet (names compare case-blind).
QVariant cell(const wire::DataPacket &packet, int row, const QString &column);

// Tests of a suite share one server holding the account sets "Books" (测试账套) and
// "Second" (第二账套).
class SharedServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static ServerProcess *server;

private:
    static inline QHash<QString, int> s_rightsGroups;   // by employee, those operatorWithRights made
};

// Tests of a suite share one server holding the demonstration set "Demo" (made by --demo)
// and a new account set "Books", both with their standard content.
class StandardSetsTest : public ::testing::Test {
protected:
    // A new connection in `client`, logged in to the set as the operator (empty password).
    void logIn(const QString &set, const QString &operatorId = QStringLiteral("00000"));
    // An operator of the demonstration set for tests of rights, whatever groups the set's own
    // operators are in: an employee (张伟 00001 unless another is named; 刘洋 00004 serves as
    // a second) made an operator in a group of his own, through the administrator's operations
    // on first use in the suite. His group is given `rights`; his id.
    QString operatorWithRights(const QString &rights, const QString &employee = QStringLiteral("00001"));
    // Gives his group other rights, as the administrator on a connection of its own.
    void setOperatorRights(const QString &rights, const QString &employee = QStringLiteral("00001"));
    // His group's id, once he is made.
    static int operatorGroup(const QString &employee = QStringLiteral("00001")) { return s_rightsGroups.value(employee); }
    std::unique_ptr<ServerTestClient> client;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static ServerProcess *server;

private:
    static inline QHash<QString, int> s_rightsGroups;   // by employee, those operatorWithRights made
};
