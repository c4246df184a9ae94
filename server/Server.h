#pragma once
// The TCP listener. Every connection gets its own thread and session; a connection's
// faults (bad frames, a dropped peer) end that connection only.

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QThread>

namespace server {

class Storage;

class Server : public QTcpServer {
    Q_OBJECT
public:
    explicit Server(const Storage &storage, QObject *parent = nullptr);
    ~Server() override;

    bool start(const QHostAddress &address, quint16 port);
    // Stops listening and ends every connection after the request it is answering.
    void stop();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    const Storage &m_storage;
    QList<QPointer<QThread>> m_threads;
};

// Lets the C library read the local time zone once instead of checking /etc/localtime on
// every clock reading (a system call per date-time otherwise).
void cacheLocalTimeZone();

} // namespace server
