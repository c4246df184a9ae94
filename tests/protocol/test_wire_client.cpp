// WireClient against a real server: a server that went away is noticed without a round trip.

#include "LargeBatch.h"
#include "ServerProcess.h"
#include "WireClient.h"

#include <gtest/gtest.h>

using wire::WireClient;

namespace {

void openProductSession(WireClient &client)
{
    client.invoke(QStringLiteral("OpenProductSession"), {{"ProductCode", QStringLiteral("CW")}});
}

} // namespace

TEST(WireClientAlive, KilledOrStoppedServerIsNoticedWithoutACall)
{
    for (const bool crash : {true, false}) {
        SCOPED_TRACE(crash ? "killed" : "stopped");
        ServerProcess server;
        ASSERT_TRUE(server.start());
        WireClient client;
        EXPECT_FALSE(client.isAlive());
        ASSERT_TRUE(client.open(QStringLiteral("127.0.0.1"), server.port()));
        EXPECT_TRUE(client.isAlive());
        // An idle connection, and one whose last answer was an error, are alive.
        openProductSession(client);
        EXPECT_TRUE(client.isAlive());
        EXPECT_THROW(client.call(wire::operationRequest(QStringLiteral("OpenAccountSet"), {qint64(1)})), wire::ServerError);
        EXPECT_TRUE(client.isAlive());
        EXPECT_TRUE(client.isAlive());   // looking leaves the socket as it was

        if (crash)
            server.kill();
        else
            ASSERT_EQ(server.stop(), 0);
        EXPECT_FALSE(client.isAlive());
        EXPECT_THROW(openProductSession(client), wire::WireError);
        EXPECT_FALSE(client.isAlive());
    }
}

// A batch is sent whole before any answer is read; the answers come back in order, an error
// answer with its own request, and the connection goes on.
TEST(WireClientBatch, AnswersComeInOrderWithEachErrorAtItsRequest)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    WireClient client;
    ASSERT_TRUE(client.open(QStringLiteral("127.0.0.1"), server.port()));
    EXPECT_TRUE(client.callAll({}).isEmpty());

    const QList<wire::Reply> replies = client.callAll({
        wire::operationRequest(QStringLiteral("OpenProductSession"), {QStringLiteral("CW"), 0}),
        wire::operationRequest(QStringLiteral("OpenAccountSet"), {qint64(1)}, {}),   // too few arguments
        // A by-reference position past the arguments: the server cannot read the request,
        // and its answer carries no id.
        wire::operationRequest(QStringLiteral("OpenAccountSet"), {qint64(1)}, {1}),
        wire::operationRequest(QStringLiteral("OpenAccountSet"), {QStringLiteral("NoSuchSet"), 0, QStringLiteral("CW9.23")}),
    });
    ASSERT_EQ(replies.size(), 4);
    EXPECT_FALSE(replies[0].error);
    EXPECT_EQ(replies[0].value().refs.value(1).toInt(), 0);
    ASSERT_TRUE(replies[1].error);
    EXPECT_EQ(replies[1].error->code(), wire::ErrorCode::BadArgument);
    EXPECT_THROW(replies[1].value(), wire::ServerError);
    ASSERT_TRUE(replies[2].error);
    EXPECT_EQ(replies[2].error->code(), wire::ErrorCode::Malformed);
    EXPECT_FALSE(replies[3].error);
    EXPECT_NE(replies[3].value().refs.value(1).toInt(), 0);   // no such set: a result, not an error

    EXPECT_TRUE(client.isAlive());
    openProductSession(client);
}

// A batch larger than both ends' socket buffers is answered whole, in order.
TEST(WireClientBatch, ABatchLargerThanTheSocketBuffersIsAnsweredWhole)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    WireClient client;
    ASSERT_TRUE(client.open(QStringLiteral("127.0.0.1"), server.port()));
    ExpectLargeBatchAnsweredWhole(client);
    EXPECT_TRUE(client.isAlive());
}
