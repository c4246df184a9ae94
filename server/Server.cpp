#include "Server.h"

#include "Connection.h"
#include "Frame.h"
#include "ServerLog.h"

#include <QFile>
#include <QTcpSocket>

namespace server {

namespace {
// More connections than any office needs are turned away before they cost a thread.
constexpr int kMaxConnections = 256;
} // namespace

Server::Server(const DataFolder &folder, const Catalogue &catalogue, QObject *parent)
    : QTcpServer(parent), m_folder(folder), m_catalogue(catalogue)
{
}

Server::~Server()
{
    stop();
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
    for (const QPointer<QThread> &thread : std::as_const(m_threads)) {
        if (!thread)
            continue;
        thread->quit();
        thread->wait();
    }
    m_threads.clear();
}

void Server::incomingConnection(qintptr socketDescriptor)
{
    m_threads.removeAll(nullptr);
    if (m_threads.size() >= kMaxConnections) {
        qCWarning(lcServer) << "too many connections; one refused";
        QTcpSocket refused;
        refused.setSocketDescriptor(socketDescriptor);
        refused.abort();
        return;
    }
    auto *thread = new QThread;
    auto *connection = new Connection(m_folder, m_catalogue, socketDescriptor);
    connection->moveToThread(thread);
    connect(thread, &QThread::started, connection, &Connection::start);
    connect(connection, &Connection::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, connection, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.append(thread);
    thread->start();
}

void tuneServerProcess()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    qputenv("QT_NO_GLIB", "1");
    wire::keepHeapForLargePackets();
}

} // namespace server
