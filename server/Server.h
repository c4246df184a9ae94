#pragma once
// The TCP listener. Every connection gets its own thread and session; a connection's
// faults (bad frames, a dropped peer) end that connection only.

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QThread>

namespace server {

struct Catalogue;
class DataFolder;

class Server : public QTcpServer {
    Q_OBJECT
public:
    Server(const DataFolder &folder, const Catalogue &catalogue, QObject *parent = nullptr);
    ~Server() override;

    bool start(const QHostAddress &address, quint16 port);
    // Stops listening and ends every connection after the request it is answering.
    void stop();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    const DataFolder &m_folder;
    const Catalogue &m_catalogue;
    QList<QPointer<QThread>> m_threads;
};

// Process settings for serving many small requests, called before the application object
// exists: the C library reads the local time zone once instead of checking /etc/localtime
// on every clock reading, and Qt's own event dispatcher replaces glib's, which costs extra
// wake-ups per request; freed heap memory stays for the next large packet.
void tuneServerProcess();

} // namespace server
