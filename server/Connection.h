#pragma once
// One client connection, living in its own thread: reads frames, lets the session answer
// each request, writes the answer frames.

#include "Frame.h"
#include "Session.h"

#include <QObject>
#include <QTimer>
#include <memory>

class QTcpSocket;

namespace server {

class Connection : public QObject {
    Q_OBJECT
public:
    Connection(const DataFolder &folder, const Catalogue &catalogue, qintptr socketDescriptor);
    ~Connection() override;

public slots:
    void start();

signals:
    void finished();

private:
    void readFrames();
    void drop(const QString &why);

    const DataFolder &m_folder;
    const Catalogue &m_catalogue;
    qintptr m_descriptor;
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<Session> m_session;
    wire::FrameReader m_reader{wire::kMaxRequestSize};
    QTimer m_stall;   // a partial frame that stops coming ends the connection
    QString m_peer;
};

} // namespace server
