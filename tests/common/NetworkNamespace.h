#pragma once
// A network of the test's own, for what needs peers that are not loopback: the calling
// thread enters a new network namespace whose loopback interface is up and also holds the
// given IPv4 addresses. A server started from this thread (ServerProcess) and sockets made
// on it live there: a client that connects to one of the addresses reaches the server from
// that address, and nothing reaches the machine's own network. The destructor puts the
// thread back in the network it came from.
//
//   NetworkNamespace network({"10.77.0.2", "10.77.0.3"});
//   if (!network.entered())
//       GTEST_SKIP() << network.error().toStdString();
//   server.extraArguments << "--listen" << "0.0.0.0" << "--allow-plain";
//   ASSERT_TRUE(server.start());
//   client.open("10.77.0.2", server.port());   // the server's peer is 10.77.0.2

#include <QString>
#include <QStringList>

class NetworkNamespace {
public:
    explicit NetworkNamespace(const QStringList &addresses);
    ~NetworkNamespace();
    NetworkNamespace(const NetworkNamespace &) = delete;
    NetworkNamespace &operator=(const NetworkNamespace &) = delete;

    bool entered() const { return m_entered; }
    // Why the namespace could not be made (the system refuses namespaces, no `ip` tool).
    QString error() const { return m_error; }

private:
    int m_home = -1;   // the thread's own network namespace
    bool m_entered = false;
    QString m_error;
};
