// The server's log stays bounded whoever connects: lines about peers without a login are
// held to a few a minute per address and summed up after, and the file is rotated at its size.

#include "ServerHooks.h"
#include "ServerTestClient.h"

#include "ResultCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray logText(const ServerProcess &server, const QString &suffix = {})
{
    QFile log(server.dataFolder() + QStringLiteral("/VornServerAll.log") + suffix);
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// Sends a frame that is no request and waits for its answer.
void sendGarbage(RawConnection &connection)
{
    connection.send(wire::frame(QByteArray("\xff\x00garbage", 9)));
    const auto answer = connection.answer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->errorCode, wire::ErrorCode::Malformed);
}

} // namespace

TEST(ServerLog, AStrangersFloodBeforeALoginWritesAFewLinesAndOneSum)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    ASSERT_TRUE(server.start());
    RawConnection stranger, other;
    ASSERT_TRUE(stranger.open(server.port(), QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(other.open(server.port(), QStringLiteral("127.0.0.3")));
    constexpr int kFlood = 2000;
    for (int i = 0; i < kFlood; ++i)
        sendGarbage(stranger);
    sendGarbage(other);   // another address still gets its lines
    const QByteArray during = logText(server);
    const qsizetype fromStranger = during.count("127.0.0.2:");
    EXPECT_GE(fromStranger, 1);
    EXPECT_LE(fromStranger, 10);
    EXPECT_EQ(during.count("127.0.0.3:"), 2) << "connected, and its malformed request";
    EXPECT_FALSE(during.contains("more lines before a login"));

    // A minute on, the next line sums up what was held back.
    server.advanceClock(60 * 1000);
    sendGarbage(stranger);
    const QByteArray after = logText(server);
    const QByteArray sum = QByteArrayLiteral("127.0.0.2: ") + QByteArray::number(kFlood + 1 - fromStranger)
                           + QByteArrayLiteral(" more lines before a login not written");
    EXPECT_TRUE(after.contains(sum)) << after.right(600).toStdString();
    EXPECT_EQ(after.count("127.0.0.2:"), fromStranger + 2) << "the sum, and a line of the new minute";

    // A logged-in session's lines are all written.
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    for (int i = 0; i < 30; ++i)
        EXPECT_THROW(client.invoke(QStringLiteral("WriteSystemValue"),
                                   {{"Name", QStringLiteral("INIOVER")}, {"Value", QStringLiteral("1")}, {"Description", QString()}, {"Result", 0}}),
                     wire::ServerError);
    EXPECT_GE(logText(server).count("由服务器维护"), 30);
}

// The login's own refusals before a login are the stranger's lines too: a set that is not
// registered, and resume tickets, asked for again and again.
TEST(ServerLog, TheLoginsRefusalsBeforeALoginAreHeldToAFewLines)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    ASSERT_TRUE(server.start());
    RawConnection stranger;
    ASSERT_TRUE(stranger.open(server.port(), QStringLiteral("127.0.0.4")));
    const auto ask = [&](const wire::Request &request) {
        stranger.send(wire::requestFrame(request));
        return stranger.answer();
    };
    const QList<int> result{1};
    ASSERT_TRUE(ask(wire::operationRequest(QStringLiteral("OpenProductSession"), {QStringLiteral("CW"), 0}, result)));
    for (int i = 0; i < 200; ++i) {
        const auto opened = ask(wire::operationRequest(QStringLiteral("OpenAccountSet"), {QStringLiteral("NoSuchSet"), 0}, result));
        ASSERT_TRUE(opened.has_value());
        ASSERT_EQ(opened->refs.value(1).toInt(), resultcode::kSetNotRegistered);
    }
    ASSERT_TRUE(ask(wire::operationRequest(QStringLiteral("OpenAccountSet"), {QStringLiteral("Books"), 0}, result)));
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(ask(wire::operationRequest(QStringLiteral("ResumeSession"), {QStringLiteral("no ticket"), 0}, result)));
    // The first three tickets were looked up, each with its line (the throttle decides how
    // many more once its lock has passed, which a slow machine may reach: not counted here);
    // every other line of the stranger's is held to the address's budget.
    const QByteArray log = logText(server);
    EXPECT_GE(log.count("refused an account set that is not registered"), 1);
    const qsizetype looked = log.count("refused a resume ticket for");
    EXPECT_GE(looked, 3);
    EXPECT_LE(log.count("127.0.0.4:") - looked, 10) << log.right(600).toStdString();
}

TEST(ServerLog, TheFileIsRotatedAtItsSizeAndOnlyThreeOlderOnesStay)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    server.extraArguments = {QStringLiteral("--max-log-mb"), QStringLiteral("1")};
    ASSERT_TRUE(server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    // Refused writes, a line each, in batches: past four files' worth.
    const QString value = QString(200, u'x');
    const auto refusedWrite = [&] {
        return wire::operationRequest(QStringLiteral("WriteSystemValue"), {QStringLiteral("INIOVER"), value, QString(), 0},
                                      wire::operationInfo(QStringLiteral("WriteSystemValue"))->byRef);
    };
    constexpr qint64 kMiB = 1024 * 1024;
    const auto total = [&] {
        qint64 bytes = 0;
        for (const QString &suffix : {QString(), QStringLiteral(".1"), QStringLiteral(".2"), QStringLiteral(".3")})
            bytes += logText(server, suffix).size();
        return bytes;
    };
    for (int batch = 0; batch < 2000 && !QFile::exists(server.dataFolder() + QStringLiteral("/VornServerAll.log.3")); ++batch) {
        QList<wire::Request> requests;
        for (int i = 0; i < 50; ++i)
            requests << refusedWrite();
        for (const wire::Reply &reply : client.callAll(requests))
            ASSERT_TRUE(reply.error.has_value());
    }
    ASSERT_TRUE(QFile::exists(server.dataFolder() + QStringLiteral("/VornServerAll.log.3")));
    for (int batch = 0; batch < 200; ++batch) {
        QList<wire::Request> requests;
        for (int i = 0; i < 50; ++i)
            requests << refusedWrite();
        client.callAll(requests);
    }
    EXPECT_FALSE(QFile::exists(server.dataFolder() + QStringLiteral("/VornServerAll.log.4")));
    for (const QString &suffix : {QString(), QStringLiteral(".1"), QStringLiteral(".2"), QStringLiteral(".3")})
        EXPECT_LE(logText(server, suffix).size(), kMiB) << suffix.toStdString();
    EXPECT_GT(total(), 3 * kMiB);
    EXPECT_TRUE(logText(server).contains("由服务器维护"));
}
