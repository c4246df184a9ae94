#pragma once
// The TCP listener. Every connection gets its own thread and session; a connection's
// faults (bad frames, a dropped peer) end that connection only.

#include "ServerLimits.h"
#include "Tls.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <memory>

namespace server {

struct Catalogue;
class DataFolder;

class Server : public QTcpServer {
    Q_OBJECT
public:
    Server(const DataFolder &folder, const Catalogue &catalogue, const ServerLimits &limits = {},
           QObject *parent = nullptr);
    ~Server() override;

    // Connections that begin a TLS handshake get one with this context; plain ones are taken
    // as `plain` says. Without a context every connection is plain.
    void setTls(std::shared_ptr<const TlsContext> context, PlainConnections plain);
    bool start(const QHostAddress &address, quint16 port);
    // Stops listening and ends every connection after the request it is answering (and
    // after the fetch of rows it prepared, for a few seconds).
    void stop();

signals:
    void stopping();
    // The session idle since `since` is asked to give its place up.
    void placesRunShort(qint64 since);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    const DataFolder &m_folder;
    const Catalogue &m_catalogue;
    const ServerLimits m_limits;
    bool askIdleSessionToLeave();

    QList<QPointer<QThread>> m_threads;
    QHash<QThread *, std::shared_ptr<std::atomic<qint64>>> m_idleSince;   // of each connection
    QHash<QString, int> m_perAddress;   // open connections by peer address
    std::shared_ptr<const TlsContext> m_tls;
    PlainConnections m_plain = PlainConnections::Allowed;
};

// Process settings for serving many small requests, called before the application object
// exists: the C library reads the local time zone once instead of checking /etc/localtime
// on every clock reading, and Qt's own event dispatcher replaces glib's, which costs extra
// wake-ups per request; freed heap memory stays for the next large packet.
void tuneServerProcess();

} // namespace server
