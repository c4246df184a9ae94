// Connections that connect and send nothing, trickle, or stop half-way through a frame
// cannot hold the server: they are cut off, and one address cannot take every place.

#include "ServerTestClient.h"

#include <QElapsedTimer>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray lengthOnly(quint32 length)
{
    QByteArray header(4, '\0');
    qToBigEndian<quint32>(length, header.data());
    return header;
}

// How a misbehaving connection starts.
enum class Abuse { Silent, TwoBytesOfALength, FrameLessFiveBytes };

void startAbuse(RawConnection &c, Abuse abuse)
{
    switch (abuse) {
    case Abuse::Silent:
        break;
    case Abuse::TwoBytesOfALength:
        c.send(lengthOnly(100).left(2));
        break;
    case Abuse::FrameLessFiveBytes:
        c.send(lengthOnly(100) + QByteArray(95, '\x9f'));
        break;
    }
}

class ConnectionLimits : public ::testing::Test {
protected:
    void start(const QStringList &limits)
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        server.extraArguments = limits;
        ASSERT_TRUE(server.start());
    }
    void expectLoginWorks()
    {
        ServerTestClient client;
        ASSERT_TRUE(client.connectTo(server));
        ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
        EXPECT_EQ(client.queryRows(QStringLiteral("select PersonID from AAAAAHA")).rows.size(), 1);
    }
    ServerProcess server;
};

} // namespace

TEST_F(ConnectionLimits, ThreeHundredIdleAndTricklingConnectionsFromOneAddressLockNoOneOut)
{
    start({QStringLiteral("--max-per-address"), QStringLiteral("32"), QStringLiteral("--frame-timeout"),
           QStringLiteral("2"), QStringLiteral("--login-timeout"), QStringLiteral("4")});
    std::vector<std::unique_ptr<RawConnection>> abusers;
    for (int i = 0; i < 300; ++i) {
        auto c = std::make_unique<RawConnection>();
        ASSERT_TRUE(c->open(server.port(), QStringLiteral("127.0.0.2")));
        startAbuse(*c, Abuse(i % 3));
        abusers.push_back(std::move(c));
    }
    // A real client from another address logs in at once.
    expectLoginWorks();

    // Those past the address's share were turned away at once; the others are cut off by
    // their frame or login deadline, trickle as they may.
    int open = 0;
    for (auto &c : abusers)
        open += c->closedByServer(10) ? 0 : 1;
    EXPECT_LE(open, 32);
    // One byte every half second from each that is still open.
    QElapsedTimer pace;
    const bool allClosed = QTest::qWaitFor(
        [&] {
            if (pace.isValid() && pace.elapsed() < 500)
                return false;
            pace.start();
            open = 0;
            for (auto &c : abusers) {
                if (c->closedByServer(1))
                    continue;
                ++open;
                c->send(QByteArray(1, '\x9f'));
            }
            return open == 0;
        },
        20000);
    EXPECT_TRUE(allClosed) << open << " still open";
    // And the places they took are free again (the server counts a closed one out just
    // after closing it, so the first try may come a moment early).
    const bool served = QTest::qWaitFor([&] {
        RawConnection again;
        if (!again.open(server.port(), QStringLiteral("127.0.0.2")))
            return false;
        again.send(wire::requestFrame(wire::operationRequest(QStringLiteral("GetServerTime"), {0}, {0})));
        const auto answer = again.answer(1000);
        return answer && answer->ok();
    }, 10000);
    EXPECT_TRUE(served);
}

TEST_F(ConnectionLimits, AFrameMustArriveWholeSoonAfterItsFirstByte)
{
    start({QStringLiteral("--frame-timeout"), QStringLiteral("1"), QStringLiteral("--login-timeout"),
           QStringLiteral("600")});
    RawConnection twoBytes, lessFive, trickle;
    ASSERT_TRUE(twoBytes.open(server.port()));
    ASSERT_TRUE(lessFive.open(server.port()));
    ASSERT_TRUE(trickle.open(server.port()));
    startAbuse(twoBytes, Abuse::TwoBytesOfALength);
    startAbuse(lessFive, Abuse::FrameLessFiveBytes);
    // One byte every 200 ms keeps the connection busy, but the frame never completes.
    trickle.send(lengthOnly(1000));
    bool trickleClosed = false;
    for (int i = 0; i < 50 && !trickleClosed; ++i) {
        trickle.send(QByteArray(1, '\x9f'));
        trickleClosed = trickle.closedByServer(200);
    }
    EXPECT_TRUE(trickleClosed);
    EXPECT_TRUE(twoBytes.closedByServer(10000));
    EXPECT_TRUE(lessFive.closedByServer(10000));
    expectLoginWorks();
}

TEST_F(ConnectionLimits, NoLoginInTimeAndIdleSessionsAreClosed)
{
    start({QStringLiteral("--login-timeout"), QStringLiteral("1"), QStringLiteral("--idle-timeout"),
           QStringLiteral("3")});
    RawConnection silent;
    ASSERT_TRUE(silent.open(server.port()));
    ServerTestClient notLoggedIn, idle, busy;
    ASSERT_TRUE(notLoggedIn.connectTo(server));
    ASSERT_EQ(notLoggedIn.openProductSession(), 0);
    ASSERT_EQ(notLoggedIn.openAccountSet(QStringLiteral("Books")), 0);
    ASSERT_TRUE(idle.connectTo(server));
    ASSERT_TRUE(idle.logIn(QStringLiteral("Books")));
    ASSERT_TRUE(busy.connectTo(server));
    ASSERT_TRUE(busy.logIn(QStringLiteral("Books")));

    EXPECT_TRUE(silent.closedByServer(10000));
    // The logged-in sessions outlive the login's deadline; the one that keeps asking (every
    // quarter of a second) stays while the idle one goes.
    QElapsedTimer pace;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!pace.isValid() || pace.elapsed() >= 250) {
                pace.start();
                EXPECT_EQ(busy.openQuery(QStringLiteral("select 1")), 0);
            }
            return !notLoggedIn.isAlive() && !idle.isAlive();
        },
        10000));
    EXPECT_FALSE(notLoggedIn.isAlive());
    EXPECT_FALSE(idle.isAlive());
    EXPECT_TRUE(busy.isAlive());
    EXPECT_EQ(busy.openQuery(QStringLiteral("select 1")), 0);
}

TEST_F(ConnectionLimits, IdleSessionsGiveTheirPlaceUpWhenPlacesRunShort)
{
    start({QStringLiteral("--max-connections"), QStringLiteral("3"), QStringLiteral("--login-timeout"), QStringLiteral("1")});
    std::vector<std::unique_ptr<ServerTestClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<ServerTestClient>());
        ASSERT_TRUE(idle.back()->connectTo(server));
        ASSERT_TRUE(idle.back()->logIn(QStringLiteral("Books")));
    }
    // Once the sessions have been idle longer than a login may take, a newcomer gets in.
    const bool in = QTest::qWaitFor([&] {
        ServerTestClient newcomer;
        try {
            return newcomer.connectTo(server) && newcomer.logIn(QStringLiteral("Books"));
        } catch (const wire::WireError &) {
            return false;   // turned away: no session idle long enough yet
        }
    }, 15000);
    EXPECT_TRUE(in);
    int gone = 0;
    for (auto &c : idle) {
        try {
            c->execSql(QStringLiteral("select 1"));
        } catch (const wire::WireError &) {
            ++gone;
        }
    }
    EXPECT_GE(gone, 1);
    EXPECT_LE(gone, 2);
}

// Requests that arrive together are answered together, each under its own id and in the
// order sent; a frame past the size limit behind them closes the connection only after
// the answers to those before it went out.
TEST_F(ConnectionLimits, RequestsSentTogetherAreAnsweredInOrderBeforeABrokenFrameCloses)
{
    start({});
    wire::Request time;
    time.operation = QStringLiteral("GetServerTime");
    time.number = 5009;
    time.args = {0};
    time.byRef = {0};
    constexpr int kRequests = 300;
    QByteArray burst;
    for (int i = 1; i <= kRequests; ++i) {
        time.id = quint64(i);
        burst += wire::requestFrame(time);
    }
    RawConnection c;
    ASSERT_TRUE(c.open(server.port()));
    c.send(burst + lengthOnly(wire::kMaxRequestSize + 1));
    for (int i = 1; i <= kRequests; ++i) {
        const std::optional<wire::Answer> answer = c.answer();
        ASSERT_TRUE(answer) << "no answer to request " << i;
        EXPECT_EQ(answer->id, quint64(i));
        EXPECT_TRUE(answer->ok()) << answer->error.toStdString();
        EXPECT_TRUE(answer->refs.value(0).isValid());
    }
    EXPECT_TRUE(c.closedByServer());
    expectLoginWorks();
}
