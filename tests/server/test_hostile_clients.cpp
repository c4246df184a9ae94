// A logged-in operator (or a connection that never logs in) cannot crash the server, grow it
// past its limits or outrun its time limit, on any channel of client SQL: deep nesting is
// refused, long texts are refused unread, parsing runs under the statement's deadline, the
// SELECT runner AAAABED keeps the same limits as OpenQuery, a client that never reads its
// answers stops being read, and values past what a decimal holds answer `argument`.

#include "ServerTestClient.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <gtest/gtest.h>

using wire::ErrorCode;
using wire::ServerError;

namespace {

// Resident memory of a process, in MiB.
qint64 residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

class HostileClients : public ::testing::Test {
protected:
    void start(const QStringList &limits)
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        server.extraArguments = limits;
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(client.connectTo(server));
        ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    }
    // The code AAAABED answers for the SELECT, or nothing when it ran.
    std::optional<ErrorCode> cardSelect(const QString &sql)
    {
        return refusalOf([&] { client.callProcedure(QStringLiteral("AAAABED"), {{"@szSql", sql}}, true); });
    }
    std::optional<ErrorCode> basicInfoWhere(const QString &condition)
    {
        return refusalOf([&] {
            client.invoke(QStringLiteral("PrepareBasicInfoByWhere"), {{"Condition", QStringLiteral("AAAAAGE where ") + condition}});
        });
    }
    void expectServerServes()
    {
        ASSERT_TRUE(server.isRunning());
        ServerTestClient other;
        ASSERT_TRUE(other.connectTo(server));
        ASSERT_TRUE(other.logIn(QStringLiteral("Books")));
        EXPECT_EQ(other.queryRows(QStringLiteral("select PersonID from AAAAAHA")).rows.size(), 1);
    }

    ServerProcess server;
    ServerTestClient client;
};

QString nested(const char *open, const char *inner, const char *close, int depth)
{
    return QString::fromLatin1(open).repeated(depth) + QString::fromLatin1(inner) + QString::fromLatin1(close).repeated(depth);
}

} // namespace

TEST_F(HostileClients, DeepNestingOnEveryChannelIsAnErrorAndTheServerStaysUp)
{
    start({});
    const QString shapes[] = {
        nested("(", "1", ")", 2856),
        nested("(select ", "1", ")", 2000),
        nested("abs(", "1", ")", 3000),
        QStringLiteral("- ").repeated(50000) + QStringLiteral("1"),
        QStringLiteral("not ").repeated(50000) + QStringLiteral("1=1"),
    };
    for (const QString &shape : shapes) {
        SCOPED_TRACE(shape.left(20).toStdString());
        const bool condition = shape.startsWith(QLatin1String("not"));
        const QString select = QStringLiteral("select ") + (condition ? QStringLiteral("1 where ") + shape : shape);
        EXPECT_EQ(refusalOf([&] { client.openQuery(select); }), ErrorCode::Sql);
        EXPECT_EQ(refusalOf([&] { client.execSql(select); }), ErrorCode::Sql);
        // the SELECT runner answers a text it cannot run with its code -2
        EXPECT_EQ(cardSelect(select), std::nullopt);
        EXPECT_TRUE(basicInfoWhere(condition ? shape : QStringLiteral("SelfID = ") + shape).has_value());
        ASSERT_TRUE(server.isRunning());
    }
    expectServerServes();
}

TEST_F(HostileClients, LongTextsAreRefusedUnreadAndParsingStaysInsideTheDeadline)
{
    start({QStringLiteral("--max-sql-kb"), QStringLiteral("64"), QStringLiteral("--statement-timeout"), QStringLiteral("1"),
           QStringLiteral("--max-rows"), QStringLiteral("1000")});
    const QString longText = QStringLiteral("select 1+1") + QStringLiteral("+1").repeated(50000);
    EXPECT_EQ(refusalOf([&] { client.openQuery(longText); }), ErrorCode::Limit);
    EXPECT_EQ(refusalOf([&] { client.execSql(longText); }), ErrorCode::Limit);
    EXPECT_EQ(cardSelect(longText), ErrorCode::Limit);
    EXPECT_EQ(basicInfoWhere(QStringLiteral("1=0") + QStringLiteral(" or 1=0").repeated(20000)), ErrorCode::Limit);
    // Chains inside the size limit are refused at once, not translated for seconds.
    EXPECT_EQ(refusalOf([&] { client.openQuery(QStringLiteral("select 1") + QStringLiteral("+1").repeated(20000)); }),
              ErrorCode::Sql);
    EXPECT_EQ(basicInfoWhere(QStringLiteral("1=0") + QStringLiteral(" or 1=0").repeated(5000)), ErrorCode::Sql);

    // AAAABED runs under the same time and row limits as OpenQuery.
    const QString crossJoin = QStringLiteral("select count(*) from AAAAAGE a, AAAAAGE b, AAAAAGE c, AAAAAGE d, AAAAAGE e");
    EXPECT_EQ(refusalOf([&] { client.openQuery(crossJoin); }), ErrorCode::Limit);
    EXPECT_EQ(cardSelect(crossJoin), ErrorCode::Limit);
    const QString manyRows = QStringLiteral("select a.SelfID from AAAAAGE a, AAAAAGE b");
    EXPECT_EQ(cardSelect(manyRows), ErrorCode::Limit);
    EXPECT_EQ(cardSelect(QStringLiteral("select SelfID from AAAAAGE where SelfID = '00001'")), std::nullopt);
    expectServerServes();
}

TEST_F(HostileClients, AClientThatNeverReadsItsAnswersIsNoLongerRead)
{
    start({});
    const qint64 before = residentMb(server.processId());
    ASSERT_GT(before, 0);
    wire::Request time;
    time.operation = QStringLiteral("GetServerTime");
    time.number = 5009;
    time.args = {0};
    time.byRef = {0};
    QByteArray burst;
    for (int i = 0; i < 2000; ++i) {
        time.id = quint64(i + 1);
        burst += wire::requestFrame(time);
    }
    QTcpSocket greedy;
    greedy.setReadBufferSize(1);   // what the server sends stays in the network's buffers
    greedy.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(greedy.waitForConnected(5000));
    // Keeps sending for a few seconds, as fast as the server takes the bytes.
    const QDeadlineTimer sending(3000);
    while (!sending.hasExpired()) {
        if (greedy.bytesToWrite() < 4 * burst.size())
            greedy.write(burst);
        greedy.waitForBytesWritten(50);
    }
    const qint64 after = residentMb(server.processId());
    EXPECT_LT(after - before, 64) << "the server grew from " << before << " MiB to " << after << " MiB";
    expectServerServes();
}

TEST_F(HostileClients, OversizedValuesAndInfiniteDecimalsAreRefused)
{
    start({QStringLiteral("--max-value-mb"), QStringLiteral("1")});
    // A value past the cap ends its own connection only.
    ServerTestClient big;
    ASSERT_TRUE(big.connectTo(server));
    ASSERT_TRUE(big.logIn(QStringLiteral("Books")));
    EXPECT_THROW(big.execSql(QStringLiteral("select '") + QString(2 * 1024 * 1024, u'x') + QStringLiteral("'")),
                 wire::WireError);
    // Below it the value is read.
    EXPECT_EQ(refusalOf([&] { client.execSql(QStringLiteral("select '") + QString(512 * 1024, u'x') + QStringLiteral("'")); }),
              std::nullopt);

    for (const double rate : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(refusalOf([&] {
                      client.runProcedure(QStringLiteral("AAAABID"), {{"@prm_Mode", "U"}, {"@prm_TypeID", 0}, {"@prm_ForeignId", 0},
                                                                      {"@prm_year", ""}, {"@prm_Period", 0}, {"@prm_Rate", rate}});
                  }),
                  ErrorCode::BadArgument);
    }
    // Arithmetic past what money holds answers SQL Server's overflow error.
    try {
        client.openQuery(QStringLiteral("select cast(922337203685477 as money) * 100"));
        ADD_FAILURE() << "the overflow was not reported";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.code(), ErrorCode::Sql);
        EXPECT_TRUE(e.text().contains(QStringLiteral("overflow"))) << e.what();
    }
    expectServerServes();
}
