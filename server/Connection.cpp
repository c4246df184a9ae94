#include "Connection.h"

#include "Messages.h"
#include "ServerLog.h"

#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace server {

namespace {
// Once rows this large were sent and the result is done with, the heap goes back to the
// system: the process keeps freed memory for the next packet otherwise, and one big result
// would stay resident for good.
constexpr qsizetype kTrimAfterBytes = 8 * 1024 * 1024;
// ... once the connection has asked for no more rows this long: trimming hands every free
// page back (a flush of the processor caches' page tables each time), too dear to pay
// after each of a client's queries one after the other.
constexpr int kTrimAfterMs = 1000;
// How long a stopping server waits for a client to fetch the rows it prepared.
constexpr int kFetchGraceMs = 5000;
// Requests read ahead of the one in hand: a client that sends without reading its answers
// fills its own socket, not the server's memory.
constexpr qsizetype kReadAhead = 256 * 1024;
// A request frame this large leaves no room held for the next one.
constexpr qsizetype kLargeFrame = 1024 * 1024;
// Answers of requests that arrived together go out in one send, up to this much: a client
// that sends its next request before it read the last answer pays one system call, not two.
constexpr qsizetype kBatchBytes = 64 * 1024;
// Room in a request beside its one large value (names, other arguments, CBOR).
constexpr qint64 kRequestOverhead = 64 * 1024;
// A plain connection waits for its client's next request in a read of its own, this long at
// most, and returns to the event loop (timers, the server's calls) at least this often.
constexpr int kOwnReadWaitMs = 20;
constexpr qint64 kOwnReadSliceMs = 50;

quint32 requestLimit(const ServerLimits &limits)
{
    return quint32(std::min<qint64>(wire::kMaxRequestSize, limits.maxValueBytes + kRequestOverhead));
}
} // namespace

qint64 idleClockMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

Connection::Connection(const DataFolder &folder, const Catalogue &catalogue, const ServerLimits &limits,
                       qintptr socketDescriptor, const QString &peer, ConnectionSecurity security)
    : m_folder(folder), m_catalogue(catalogue), m_limits(limits), m_socket(int(socketDescriptor)),
      m_reader(requestLimit(limits)), m_peer(peer), m_security(security)
{
}

Connection::~Connection()
{
    m_session.reset();
    if (m_rowBytes > kTrimAfterBytes)
        malloc_trim(0);
    if (m_socket >= 0)
        ::close(m_socket);
}

void Connection::start()
{
    const int flags = ::fcntl(m_socket, F_GETFL);
    if (flags < 0 || ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) != 0) {
        emit finished();
        return;
    }
    // An answer goes out at once, not held back to fill a packet.
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_session = std::make_unique<Session>(m_folder, m_catalogue, m_peer, m_limits);

    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setInterval(m_limits.frameSeconds * 1000);
    connect(m_frameTimer, &QTimer::timeout, this, [this] { drop(QStringLiteral("a frame stopped half-way")); });
    m_trimTimer = new QTimer(this);
    m_trimTimer->setSingleShot(true);
    m_trimTimer->setInterval(kTrimAfterMs);
    connect(m_trimTimer, &QTimer::timeout, this, [this] {
        if (m_session && !m_session->hasUnfetchedRows()) {
            malloc_trim(0);
            m_rowBytes = 0;
        }
    });
    m_sessionTimer = new QTimer(this);
    m_sessionTimer->setSingleShot(true);
    connect(m_sessionTimer, &QTimer::timeout, this, [this] {
        // The idle limit runs from the last answer.
        const qint64 idleLeft = qint64(m_limits.idleSeconds) * 1000 - (idleClockMs() - m_answeredAt);
        if (!m_stopping && m_loggedIn && idleLeft > 0) {
            m_sessionTimer->start(int(idleLeft));
            return;
        }
        drop(m_stopping ? QStringLiteral("server stopping")
             : m_loggedIn ? QStringLiteral("session idle")
                          : QStringLiteral("no login in time"));
    });
    m_sessionTimer->start(m_limits.loginSeconds * 1000);

    m_readable = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &Connection::readFrames);
    m_writable = new QSocketNotifier(m_socket, QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &Connection::sendPending);
    if (mayLog())
        qCInfo(lcServer) << m_peer << "connected";
    readFrames();
}

void Connection::readFrames()
{
    if (!m_session)
        return;   // dropped already
    if (!receive())
        return;   // closed
    const qint64 sliceEnd = idleClockMs() + kOwnReadSliceMs;
    while (answerFrames() && waitsInOwnRead() && idleClockMs() < sliceEnd && readNextRequest()) {
    }
}

// Answers the whole frames read; false when the connection closed.
bool Connection::answerFrames()
{
    bool answered = false;
    bool largeFrame = false;
    const QScopedValueRollback reading(m_reading, true);
    try {
        // Answers go out kBatchBytes at a time. When the socket takes them at once, the
        // requests already read are answered on: the client may have sent its last byte, and
        // then nothing would wake this connection for them again.
        for (bool more = true; more;) {
            more = false;
            // A client that asks for the next chunk of rows before it decoded the last one
            // waits for the rest of a large answer first: it goes out before the next is read.
            while (pendingBytes() < kBatchBytes) {
                const auto body = m_reader.nextView();
                if (!body)
                    break;
                largeFrame = largeFrame || body->size() > kLargeFrame;
                wire::Answer answer;
                try {
                    answer = m_session->handle(wire::decodeRequest(*body));
                } catch (const wire::WireError &e) {
                    answer.error = QStringLiteral("无法读取的请求：%1").arg(e.text());
                    answer.errorCode = wire::ErrorCode::Malformed;
                    if (mayLog())
                        qCWarning(lcServer) << m_peer << "malformed request:" << e.text();
                }
                QByteArray encoded = wire::answerFrame(answer);
                if (encoded.size() - wire::kHeaderSize > qsizetype(wire::kMaxAnswerSize)) {
                    wire::Answer tooLarge;
                    tooLarge.id = answer.id;
                    tooLarge.error = QStringLiteral("结果太大，请缩小查询范围");
                    tooLarge.errorCode = wire::ErrorCode::Limit;
                    encoded = wire::answerFrame(tooLarge);
                }
                queue(encoded);
                answered = true;
                if (answer.packet)
                    m_rowBytes += encoded.size();
                more = pendingBytes() >= kBatchBytes;
            }
            if (more) {
                sendPending();
                more = m_session && pendingBytes() == 0;
            }
        }
    } catch (const wire::WireError &e) {
        if (pendingBytes() > 0)
            sendPending();   // the answers to the whole frames before the broken one
        drop(e.text());
        return false;
    }
    // Only with answers to send: a TLS handshake may be waiting for the socket to drain.
    if (pendingBytes() > 0)
        sendPending();
    if (!m_session)
        return false;   // closed
    if (largeFrame)
        m_reader.squeeze();
    // No more requests are read while an answer waits for the client to take it.
    m_readable->setEnabled(pendingBytes() == 0);
    if (m_rowBytes > kTrimAfterBytes && !m_session->hasUnfetchedRows())
        m_trimTimer->start();
    // The deadline runs from a frame's first byte: more bytes of the same frame do not
    // move it, so a trickle cannot keep a connection forever. A request held back behind an
    // answer the client is still reading is no stalled frame (the idle limit still runs).
    if (m_reader.buffered() == 0 || pendingBytes() > 0)
        m_frameTimer->stop();
    else if (answered || !m_frameTimer->isActive())
        m_frameTimer->start();
    if (answered)
        watchSession();
    if (m_stopping && !m_session->hasUnfetchedRows())
        drop(QStringLiteral("server stopping"));
    return m_session != nullptr;
}

// A plain connection with every request answered and every answer taken waits for the next
// in a read of its own: one system call per request, where the event loop's wait costs one
// more. TLS connections stay with the loop, which their handshakes and records need.
bool Connection::waitsInOwnRead() const
{
    return m_transportChosen && !m_tls && !m_stopping && pendingBytes() == 0 && m_reader.buffered() == 0;
}

// Waits up to kOwnReadWaitMs for the client's next bytes; false when none came (or the
// connection closed).
bool Connection::readNextRequest()
{
    char chunk[16 * 1024];
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
    if (n > 0) {
        m_reader.append(chunk, n);
        return true;
    }
    if (n == 0) {
        logDisconnected();
        close();
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        drop(QStringLiteral("read failed"));
    }
    return false;
}

// Reads what the socket holds into the frame reader, up to the frame in progress or a
// little beyond; false (and the connection closed) when the client went away or the
// socket failed.
bool Connection::receive()
{
    if (!m_transportChosen) {
        if (!chooseTransport())
            return false;
        // No byte yet: read nothing, or a handshake arriving now would be taken for plain bytes.
        if (!m_transportChosen)
            return true;
    }
    char chunk[64 * 1024];
    while (m_reader.buffered() < std::max(kReadAhead, m_reader.frameBytesWanted())) {
        const ssize_t n = readSocket(chunk, sizeof chunk);
        if (n > 0) {
            m_reader.append(chunk, n);
            if (size_t(n) < sizeof chunk && !(m_tls && m_tls->hasBuffered()))
                return true;
        } else if (n == 0) {
            logDisconnected();
            close();
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A handshake may have to send before it reads on.
            if (m_tls && m_tls->wantsWritable())
                m_writable->setEnabled(true);
            return true;
        } else if (errno != EINTR) {
            drop(m_tls ? m_tls->failure() : QStringLiteral("read failed"));
            return false;
        }
    }
    return true;
}

// The client's first byte tells a TLS handshake (a record of type 22) from a plain frame
// (the high byte of its length: 0 or 1). False (and the connection closed) when the client
// went away or may not speak what it began; true also while no byte came yet.
bool Connection::chooseTransport()
{
    unsigned char first = 0;
    const ssize_t n = ::recv(m_socket, &first, 1, MSG_PEEK);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return true;
    if (n <= 0) {
        logDisconnected();
        close();
        return false;
    }
    if (first == 22 && m_security.tls) {
        m_tls = std::make_unique<TlsStream>(m_security.tls->context(), m_socket);
    } else if (!m_security.plainAllowed) {
        drop(QStringLiteral("plain connection refused: this server takes TLS only"));
        return false;
    } else {
        // Plain: reads and writes in the event loop's turn ask not to wait (MSG_DONTWAIT);
        // readNextRequest's read waits, a little.
        const timeval wait{0, kOwnReadWaitMs * 1000};
        const int flags = ::fcntl(m_socket, F_GETFL);
        if (flags < 0 || ::fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK) != 0
            || ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) {
            drop(QStringLiteral("socket settings failed"));
            return false;
        }
    }
    m_transportChosen = true;
    return true;
}

ssize_t Connection::readSocket(char *buffer, size_t size)
{
    return m_tls ? m_tls->read(buffer, size) : ::recv(m_socket, buffer, size, MSG_DONTWAIT);
}

ssize_t Connection::writeSocket(const char *buffer, size_t size)
{
    return m_tls ? m_tls->write(buffer, size) : ::send(m_socket, buffer, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Adds a frame to what goes out with the next sendPending.
void Connection::queue(const QByteArray &frame)
{
    if (m_pending.isEmpty())
        m_pending = frame;
    else
        m_pending.append(frame);
}

// Sends what is queued; what the socket does not take goes out as it drains.

void Connection::sendPending()
{
    while (pendingBytes() > 0) {
        const ssize_t n = writeSocket(m_pending.constData() + m_pendingSent, size_t(pendingBytes()));
        if (n >= 0) {
            m_pendingSent += n;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            m_writable->setEnabled(true);
            return;
        } else if (errno != EINTR) {
            drop(m_tls ? m_tls->failure() : QStringLiteral("write failed"));
            return;
        }
    }
    m_pending = QByteArray();   // a large answer is not kept
    m_pendingSent = 0;
    if (m_writable->isEnabled()) {
        m_writable->setEnabled(false);
        // Requests held back behind a large answer go on now that the answer is out (and
        // a TLS handshake that waited to send).
        if (!m_reading)
            readFrames();
    }
}

void Connection::stopGracefully()
{
    if (!m_session)
        return;   // closed already, or never started
    m_stopping = true;
    // A frame half-way in is no fetch to wait for; one held back behind an answer is.
    if (!m_session->hasUnfetchedRows() || (m_reader.buffered() > 0 && pendingBytes() == 0)) {
        drop(QStringLiteral("server stopping"));
        return;
    }
    m_sessionTimer->start(kFetchGraceMs);
}

// After each answer: a logged-in session gets its idle limit again (the timer is set when
// the login succeeds, and on timing out looks at the time of the last answer: no timer is
// set again per request); a session whose login ended has the login's time again.
void Connection::watchSession()
{
    if (m_stopping)
        return;   // the fetch grace runs instead
    m_answeredAt = idleClockMs();
    const bool loggedIn = m_session->isLoggedIn();
    m_idleSince->store(loggedIn ? m_answeredAt : 0);
    if (loggedIn && !m_loggedIn)
        m_sessionTimer->start(m_limits.idleSeconds * 1000);
    else if (!loggedIn && m_loggedIn)
        m_sessionTimer->start(m_limits.loginSeconds * 1000);
    m_loggedIn = loggedIn;
}

void Connection::giveUpPlace(qint64 since)
{
    if (m_session && m_loggedIn && !m_stopping && since != 0 && m_idleSince->load() == since)
        drop(QStringLiteral("idle while places ran short"));
}

// A connection without a logged-in operator may be anyone's: its lines pass the log's gate.
bool Connection::mayLog() const
{
    return m_loggedIn || logBeforeLogin(m_peer.left(m_peer.lastIndexOf(QLatin1Char(':'))));
}

void Connection::logDisconnected() const
{
    if (mayLog())
        qCInfo(lcServer) << m_peer << "disconnected";
}

void Connection::drop(const QString &why)
{
    if (m_socket < 0)
        return;   // closed already
    if (mayLog())
        qCWarning(lcServer) << m_peer << "connection closed:" << why;
    close();
}

void Connection::close()
{
    m_frameTimer->stop();
    m_sessionTimer->stop();
    m_trimTimer->stop();
    m_session.reset();   // its database, its rows and its ticket go now, not at thread end
    // An answer the client never took goes too, before the heap is handed back.
    const bool heldMuch = m_rowBytes > kTrimAfterBytes || m_pending.size() > kTrimAfterBytes;
    m_pending = QByteArray();
    m_pendingSent = 0;
    m_reader = wire::FrameReader(requestLimit(m_limits));
    if (heldMuch)
        malloc_trim(0);
    m_rowBytes = 0;
    m_readable->setEnabled(false);
    m_writable->setEnabled(false);
    m_tls.reset();
    ::close(m_socket);
    m_socket = -1;
    emit finished();
}

} // namespace server
