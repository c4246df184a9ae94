/*
 * Drives a running server process through raw framed sockets and logged-in clients. It checks four
 * things: bad requests get an error answer with the expected code, oversized or unfinished frames
 * affect only their own socket, a stop signal ends the server with committed data kept, and work
 * prepared before the signal is still answered. The fixture creates the account set, starts the
 * server and logs `good` in. After each disturbance the tests rerun `good`'s one-row query to show
 * the other session was not harmed.
 */
#include "ServerTestClient.h"

#include <QTest>
#include <QCborStreamWriter>
#include <QFile>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Builds an operation request. `byRef` holds indexes of arguments sent by reference: {1} marks the
// second argument as the var result, {} sends none by reference, and {0, 1} also sends the first.
wire::Request operation(quint64 id, const QString &name, int number, const QVariantList &args, const QList<int> &byRef)
{
    wire::Request q;
    q.id = id;
    q.operation = name;
    q.number = number;
    q.args = args;
    q.byRef = byRef;
    return q;
}

// Gives only the four-byte big-endian length prefix, with no body, so a test can announce a length
// and then send fewer bytes. For example, 100 becomes 00 00 00 64.
QByteArray lengthOnly(quint32 length)
{
    QByteArray header(4, '\0');
    qToBigEndian<quint32>(length, header.data());
    return header;
}

class WireSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each step is asserted, so a failed setup ends the test before its body runs against a
        // half-ready server.
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(good.connectTo(server));
        ASSERT_TRUE(good.logIn(QStringLiteral("Books")));
    }
    // The well-behaved session still gets its rows.
    void expectGoodSessionWorks()
    {
        // Exactly one row is expected back; a server that hung or died on the previous input fails
        // here.
        ASSERT_EQ(good.openQuery(QStringLiteral("select PersonID from AAAAAHA")), 0);
        EXPECT_EQ(good.dataRequest(QStringLiteral("QueryProvider")).rows.size(), 1);
    }

    ServerProcess server;
    ServerTestClient good;
};

} // namespace

TEST_F(WireSafety, BadRequestsAreAnsweredAndTheConnectionLives)
{
    RawConnection bad;
    ASSERT_TRUE(bad.open(server.port()));
    QByteArray nonsense;
    {
        QCborStreamWriter w(&nonsense);
        w.append(42);   // CBOR, but not a request
    }
    // A provider name holding a path step; it must be answered as unknown with its own id 9.
    wire::Request unknownProvider;
    unknownProvider.id = 9;
    unknownProvider.call = wire::Call::DataRequest;
    unknownProvider.provider = QStringLiteral("../QueryProvider");
    using wire::ErrorCode;
    // Frames the server cannot decode expect id 0, because no request id could be read from them.
    // Frames that decode expect their own id echoed with the error.
    const struct {
        const char *what;
        QByteArray frame;
        quint64 id;
        ErrorCode code;
    } cases[] = {
        {"garbage bytes", wire::frame(QByteArray("\xff\x00garbage\x9f", 10)), 0, ErrorCode::Malformed},
        {"empty body", wire::frame(QByteArray()), 0, ErrorCode::Malformed},
        {"not a request", wire::frame(nonsense), 0, ErrorCode::Malformed},
        {"truncated CBOR", wire::frame(wire::encodeRequest(operation(3, "GetServerTime", 5009, {0}, {0})).chopped(2)), 0, ErrorCode::Malformed},
        {"unknown operation", wire::frame(wire::encodeRequest(operation(4, "FormatDisk", 9999, {}, {}))), 4, ErrorCode::Unknown},
        {"number of another operation", wire::frame(wire::encodeRequest(operation(5, "OpenQuery", 5012, {"select 1", 0}, {1}))), 5, ErrorCode::Unknown},
        {"known but not served", wire::frame(wire::encodeRequest(operation(6, "AddVoucherHead", 5096, {1, 0}, {1}))), 6, ErrorCode::Unknown},
        {"wrong argument type", wire::frame(wire::encodeRequest(operation(7, "OpenProductSession", 5001, {123, 0}, {1}))), 7, ErrorCode::BadArgument},
        {"wrong argument count", wire::frame(wire::encodeRequest(operation(8, "OpenProductSession", 5001, {"CW"}, {}))), 8, ErrorCode::BadArgument},
        {"result not by reference", wire::frame(wire::encodeRequest(operation(10, "OpenProductSession", 5001, {"CW", 0}, {}))), 10, ErrorCode::BadArgument},
        {"argument by reference that the operation takes by value",
         wire::frame(wire::encodeRequest(operation(13, "OpenProductSession", 5001, {"CW", 0}, {0, 1}))), 13, ErrorCode::BadArgument},
        {"unknown provider", wire::frame(wire::encodeRequest(unknownProvider)), 9, ErrorCode::Unknown},
        {"not logged in", wire::frame(wire::encodeRequest(operation(12, "OpenQuery", 5011, {"select 1", 0}, {1}))), 12, ErrorCode::NotLoggedIn},
    };
    // Every case reuses the one `bad` connection, so each answer also shows the previous error
    // left it open. The probe after each case shows other sessions kept working.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bad.send(c.frame);
        const auto answer = bad.answer();
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->ok());
        EXPECT_EQ(answer->id, c.id);
        EXPECT_EQ(answer->errorCode, c.code);
        expectGoodSessionWorks();
    }
    // After all that the connection still serves a proper request.
    bad.send(wire::frame(wire::encodeRequest(operation(11, "OpenProductSession", 5001, {"CW", 0}, {1}))));
    const auto answer = bad.answer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok());
    // `refs` is keyed by argument index; index 1 is the by-reference result sent as 0.
    EXPECT_EQ(answer->refs.value(1).toInt(), 0);
}

TEST_F(WireSafety, OversizedAndUnfinishedFramesHarmOnlyTheirConnection)
{
    RawConnection half;
    ASSERT_TRUE(half.open(server.port()));
    // Announces 100 bytes but sends 10, so no answer may come within 300 ms; the probe shows the
    // server keeps serving others while it waits.
    half.send(lengthOnly(100) + QByteArray(10, 'x'));
    EXPECT_FALSE(half.answer(300).has_value());
    expectGoodSessionWorks();

    RawConnection huge;
    ASSERT_TRUE(huge.open(server.port()));
    // One byte over kMaxRequestSize is enough for the server to close this socket before any body
    // arrives.
    huge.send(lengthOnly(wire::kMaxRequestSize + 1));
    EXPECT_TRUE(huge.closedByServer());
    expectGoodSessionWorks();

    // A client that vanishes in the middle of a frame.
    {
        RawConnection gone;
        ASSERT_TRUE(gone.open(server.port()));
        // Only 500 of the 1000 announced bytes are sent before the block ends.
        gone.send(lengthOnly(1000) + QByteArray(500, '\x9f'));
    }
    expectGoodSessionWorks();
}

TEST_F(WireSafety, SigtermEndsTheServerCleanlyAndTheDataSurvives)
{
    // Result goes in as -1 and must come back positive; the group is what the restart later reads
    // back to show the data survived.
    const wire::OperationCall group = good.invoke(QStringLiteral("AddUserGroup"), {{"Name", QStringLiteral("会计")},
                                                                                   {"Result", -1}});
    ASSERT_GT(group.value("Result").toInt(), 0);
    // A second connection kept in a product session, so shutdown must also end a session that is
    // not logged into a set.
    ServerTestClient idle;
    ASSERT_TRUE(idle.connectTo(server));
    ASSERT_EQ(idle.openProductSession(), 0);

    EXPECT_EQ(server.stop(), 0);
    QFile log(server.dataFolder() + QStringLiteral("/VornServerAll.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("stopped"));
    EXPECT_FALSE(text.contains("pbkdf2"));
    // The stopped server's socket is gone, so the call throws WireError instead of returning a
    // code.
    EXPECT_THROW(good.openQuery(QStringLiteral("select 1")), wire::WireError);

    // Restarts on the same data folder; the group is read back through a fresh login.
    ASSERT_TRUE(server.start());
    ServerTestClient again;
    ASSERT_TRUE(again.connectTo(server));
    ASSERT_TRUE(again.logIn(QStringLiteral("Books")));
    ASSERT_EQ(again.openQuery(QStringLiteral("select GroupName from AAAAAGX")), 0);
    const wire::DataPacket rows = again.dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows[0][0], QVariant(QStringLiteral("会计")));
}

TEST_F(WireSafety, RowsPreparedBeforeSigtermAreStillServed)
{
    ServerTestClient idle;
    ASSERT_TRUE(idle.connectTo(server));
    ASSERT_EQ(idle.openProductSession(), 0);
    ASSERT_EQ(good.openQuery(QStringLiteral("select PersonID from AAAAAHA")), 0);
    // Only sends the signal; the exit code is collected later by stop().
    server.signalStop();
    // The server is stopping once it lets the idle connection go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !idle.isAlive(); }, 5000));
    // The fetch that follows the preparing call is answered, then the connection ends.
    wire::DataPacket rows;
    // The query was opened before the signal, so its fetch must still be answered.
    EXPECT_NO_THROW(rows = good.dataRequest(QStringLiteral("QueryProvider")));
    EXPECT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(server.stop(), 0);
    // Once the server has exited, neither connection may remain open.
    EXPECT_FALSE(good.isAlive());
    EXPECT_FALSE(idle.isAlive());
}
