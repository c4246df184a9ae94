// WireClient against a real server: a server that went away is noticed without a round trip.

#include "ServerProcess.h"
#include "WireClient.h"

#include <gtest/gtest.h>

using wire::WireClient;

namespace {

void openProductSession(WireClient &client)
{
    QVariantList args{QStringLiteral("CW"), 0};
    client.invoke(QStringLiteral("OpenProductSession"), args, {1});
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
        QVariantList bad{qint64(1)};
        EXPECT_THROW(client.invoke(QStringLiteral("OpenAccountSet"), bad), wire::ServerError);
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
