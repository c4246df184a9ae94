#pragma once
// One client connection, living in its own thread: reads frames, lets the session answer
// each request, writes the answer frames. It reads and writes the socket itself (a notifier
// and plain system calls): a request then costs one read and one write, without a socket
// class's size query and bookkeeping around each; a plain connection's thread waits for the
// next request in that read, not in the event loop. It closes itself when a frame stops half-way,
// when it has not logged in in time, or when its logged-in session stays idle too long.

#include "Frame.h"
#include "ServerLimits.h"
#include "Session.h"
#include "Tls.h"

#include <QObject>
#include <atomic>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace server {

// What a connection may speak: TLS when the server has a context, plain frames when allowed.
struct ConnectionSecurity {
    const TlsContext *tls = nullptr;
    bool plainAllowed = true;
};

// The clock of the idle limits, in milliseconds: a coarse one (a few milliseconds), read
// without asking the processor's counter, as it is after every answer.
qint64 idleClockMs();

class Connection : public QObject {
    Q_OBJECT
public:
    Connection(const DataFolder &folder, const Catalogue &catalogue, const ServerLimits &limits,
               qintptr socketDescriptor, const QString &peer, ConnectionSecurity security = {});
    ~Connection() override;

    // Since when its logged-in session has waited for a request (idleClockMs()), 0 while
    // none is logged in; the server reads it from its own thread when places run short.
    std::shared_ptr<std::atomic<qint64>> idleSince() const { return m_idleSince; }

public slots:
    void start();
    // The server stops: closes now, or once the client fetched the rows it prepared (a
    // prepared result is served, never followed by a reset), within a few seconds.
    void stopGracefully();
    // Places ran short: the session idle since `since` (and still idle) gives its place up;
    // its client comes back with its resume ticket.
    void giveUpPlace(qint64 since);

signals:
    void finished();

private:
    void readFrames();
    bool answerFrames();
    bool waitsInOwnRead() const;
    bool readNextRequest();
    bool receive();
    bool chooseTransport();
    ssize_t readSocket(char *buffer, size_t size);
    ssize_t writeSocket(const char *buffer, size_t size);
    void queue(const QByteArray &frame);
    void sendPending();
    qsizetype pendingBytes() const { return m_pending.size() - m_pendingSent; }
    void watchSession();
    void drop(const QString &why);
    void close();
    bool mayLog() const;
    void logDisconnected() const;

    const DataFolder &m_folder;
    const Catalogue &m_catalogue;
    const ServerLimits m_limits;
    int m_socket;
    QSocketNotifier *m_readable = nullptr;
    QSocketNotifier *m_writable = nullptr;   // on while part of an answer waits to be sent
    QByteArray m_pending;   // the answer the client has not taken whole yet
    qsizetype m_pendingSent = 0;
    std::unique_ptr<Session> m_session;
    wire::FrameReader m_reader;
    // Made in start(), in the connection's own thread, where timers must live.
    QTimer *m_frameTimer = nullptr;     // runs from a frame's first byte until the frame is whole
    QTimer *m_sessionTimer = nullptr;   // the login deadline, then the idle limit
    QTimer *m_trimTimer = nullptr;      // hands the heap back after a large result
    bool m_loggedIn = false;
    bool m_stopping = false;
    bool m_reading = false;   // within readFrames
    qint64 m_rowBytes = 0;   // of answers with rows since the heap was last trimmed
    qint64 m_answeredAt = 0;   // idleClockMs() at the last answer
    std::shared_ptr<std::atomic<qint64>> m_idleSince = std::make_shared<std::atomic<qint64>>(0);
    QString m_peer;
    const ConnectionSecurity m_security;
    bool m_transportChosen = false;   // the client's first byte said TLS or plain
    std::unique_ptr<TlsStream> m_tls;
};

} // namespace server
