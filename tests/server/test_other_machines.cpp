// Logins from other machines, in a network namespace of the test's own where the server
// sees peers at 10.77.0.2 and 10.77.0.3: an empty password opens nothing from there, and a
// password lock of one address leaves another address alone.

#include "NetworkNamespace.h"
#include "ServerTestClient.h"

#include <gtest/gtest.h>

namespace {

const QString kFirstMachine = QStringLiteral("10.77.0.2");
const QString kSecondMachine = QStringLiteral("10.77.0.3");

// The demonstration set on a server that listens on every address of the test's network,
// plain connections included (its peers there are not loopback).
class OtherMachines : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = std::make_unique<NetworkNamespace>(QStringList{kFirstMachine, kSecondMachine});
        if (!network->entered())
            GTEST_SKIP() << "no network namespace for the test: " << network->error().toStdString();
        server = std::make_unique<ServerProcess>();
        server->extraArguments = {QStringLiteral("--demo-master-data"), QStringLiteral("--listen"), QStringLiteral("0.0.0.0"),
                                  QStringLiteral("--allow-plain")};
        ASSERT_TRUE(server->start());
    }
    void TearDown() override
    {
        server.reset();    // stopped before the thread leaves the network
        network.reset();
    }

    // The password check of an operator of the set from the address (127.0.0.1: this machine).
    int checkFrom(const QString &address, const QString &id, const QString &password)
    {
        ServerTestClient client;
        EXPECT_TRUE(client.open(address, server->port()));
        EXPECT_EQ(client.openProductSession(), 0);
        EXPECT_EQ(client.openAccountSet(QStringLiteral("Demo")), 0);
        return client.checkPassword(id, password);
    }
    // The administrator, on this machine, sets an operator's password.
    void setPassword(const QString &id, const QString &password)
    {
        ServerTestClient admin;
        ASSERT_TRUE(admin.connectTo(*server));
        ASSERT_TRUE(admin.logIn(QStringLiteral("Demo")));
        const wire::OperationCall call = admin.invoke(QStringLiteral("OperatorRequest"), {{"Mode", 2},
                                                                                          {"OperatorID", id},
                                                                                          {"Password", password}});
        ASSERT_EQ(call.value("Result").toInt(), 0);
    }

    std::unique_ptr<NetworkNamespace> network;
    std::unique_ptr<ServerProcess> server;
};

} // namespace

TEST_F(OtherMachines, AnEmptyPasswordIsRefusedFromAnotherMachine)
{
    setPassword(QStringLiteral("00003"), QStringLiteral("pw"));
    EXPECT_NE(checkFrom(kFirstMachine, QStringLiteral("00000"), QString()), 0);
    EXPECT_NE(checkFrom(kFirstMachine, QStringLiteral("00002"), QString()), 0);
    EXPECT_EQ(checkFrom(kFirstMachine, QStringLiteral("00003"), QStringLiteral("pw")), 0);
    // The same operators still log in without a password on the machine itself.
    EXPECT_EQ(checkFrom(QStringLiteral("127.0.0.1"), QStringLiteral("00002"), QString()), 0);
}

TEST_F(OtherMachines, ALockOnOneAddressLeavesTheOtherAlone)
{
    setPassword(QStringLiteral("00003"), QStringLiteral("pw"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(checkFrom(kFirstMachine, QStringLiteral("00003"), QStringLiteral("guess")), -1);
    // Locked from the first machine, even with the right password...
    EXPECT_EQ(checkFrom(kFirstMachine, QStringLiteral("00003"), QStringLiteral("pw")), -1);
    // ...while he logs in from the second.
    EXPECT_EQ(checkFrom(kSecondMachine, QStringLiteral("00003"), QStringLiteral("pw")), 0);
}
