#include "Server.h"

#include "Connection.h"
#include "Frame.h"
#include "ServerLog.h"
#include "Subsystems.h"

#include <QFile>
#include <QTcpSocket>
#include <netinet/in.h>
#include <sys/socket.h>

namespace server {

namespace {

// The peer's address (an IPv4 one as such, also when it came through the IPv6 socket) and port.
std::pair<QString, quint16> peerOf(qintptr descriptor)
{
    sockaddr_storage peer = {};
    socklen_t length = sizeof peer;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return {};
    QHostAddress address(reinterpret_cast<const sockaddr *>(&peer));
    const quint16 port = peer.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port)
                                                    : ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port);
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return {mapped ? QHostAddress(v4).toString() : address.toString(), port};
}

void refuse(qintptr descriptor)
{
    QTcpSocket refused;
    refused.setSocketDescriptor(descriptor);
    refused.abort();
}

} // namespace

Server::Server(const DataFolder &folder, const Catalogue &catalogue, const ServerLimits &limits, QObject *parent)
    : QTcpServer(parent), m_folder(folder), m_catalogue(catalogue), m_limits(limits)
{
    registerTsqlFunctions();
    registerSetContent();
}

Server::~Server()
{
    stop();
}

void Server::setTls(std::shared_ptr<const TlsContext> context, PlainConnections plain)
{
    m_tls = std::move(context);
    m_plain = plain;
}

bool Server::start(const QHostAddress &address, quint16 port)
{
    if (!listen(address, port)) {
        qCCritical(lcServer) << "cannot listen on" << address.toString() << port << ":" << errorString();
        return false;
    }
    qCInfo(lcServer) << "listening on" << serverAddress().toString() << serverPort();
    return true;
}

void Server::stop()
{
    close();
    emit stopping();
    for (const QPointer<QThread> &thread : std::as_const(m_threads)) {
        if (!thread)
            continue;
        // Each connection ends itself; one that does not is ended with its thread.
        if (!thread->wait(10000)) {
            thread->quit();
            thread->wait();
        }
    }
    m_threads.clear();
}

void Server::incomingConnection(qintptr socketDescriptor)
{
    // More connections than any office needs are turned away before they cost a thread,
    // and one address may not take every place.
    m_threads.removeAll(nullptr);
    const std::pair<QString, quint16> peer = peerOf(socketDescriptor);
    const QString address = peer.first;
    if (m_threads.size() >= m_limits.maxConnections && !askIdleSessionToLeave()) {
        if (logBeforeLogin(address))
            qCWarning(lcServer) << "too many connections; one from" << address << "refused";
        refuse(socketDescriptor);
        return;
    }
    int &fromAddress = m_perAddress[address];
    if (fromAddress >= m_limits.maxPerAddress) {
        if (logBeforeLogin(address))
            qCWarning(lcServer) << "too many connections from" << address << "; one refused";
        refuse(socketDescriptor);
        return;
    }
    ++fromAddress;
    auto *thread = new QThread;
    const ConnectionSecurity security{
        m_tls.get(), !m_tls || m_plain == PlainConnections::Allowed
                         || (m_plain == PlainConnections::FromLoopback && QHostAddress(address).isLoopback())};
    auto *connection = new Connection(m_folder, m_catalogue, m_limits, socketDescriptor,
                                     QStringLiteral("%1:%2").arg(address).arg(peer.second), security);
    connection->moveToThread(thread);
    connect(thread, &QThread::started, connection, &Connection::start);
    connect(this, &Server::stopping, connection, &Connection::stopGracefully);
    connect(this, &Server::placesRunShort, connection, &Connection::giveUpPlace);
    m_idleSince.insert(thread, connection->idleSince());
    // Direct: quit() is safe from any thread, and stop() blocks the thread the QThread lives in.
    connect(connection, &Connection::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, connection, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, address, thread] {
        m_idleSince.remove(thread);
        if (--m_perAddress[address] <= 0)
            m_perAddress.remove(address);
    });
    m_threads.append(thread);
    thread->start();
}

// Every place is taken: the session idle longest, when it has waited at least as long as a
// login may take, gives its place to the newcomer. Sessions left open for hours cannot keep
// a working client out.
bool Server::askIdleSessionToLeave()
{
    const qint64 latest = idleClockMs() - qint64(m_limits.loginSeconds) * 1000;
    qint64 oldest = 0;
    for (const std::shared_ptr<std::atomic<qint64>> &idle : std::as_const(m_idleSince)) {
        const qint64 since = idle->load();
        if (since != 0 && since <= latest && (oldest == 0 || since < oldest))
            oldest = since;
    }
    if (oldest == 0)
        return false;
    qCInfo(lcServer) << "places ran short; the session idle longest gives its place up";
    emit placesRunShort(oldest);
    return true;
}

void tuneServerProcess()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    qputenv("QT_NO_GLIB", "1");
    wire::keepHeapForLargePackets();
}

} // namespace server
