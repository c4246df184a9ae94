/*
 * Runs a blocking request-and-answer client over one socket, plain TCP or TLS. open() builds the
 * socket and, for TLS, decides trust inside the sslErrors handler, keeping a refused certificate
 * in m_untrusted. Each call then goes through send(), which numbers requests from m_nextId and
 * writes all their frames at once, and receiveAnswer(), which pulls one frame through readFrame()
 * and the shared FrameReader and checks its id. A WireError raised while writing or while reading
 * an answer closes the connection before it propagates. callForRows() chains data requests on one
 * provider until an answer says no more rows follow.
 */
#include "WireClient.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpSocket>
#include <cerrno>
#include <sys/socket.h>
#include <utility>

namespace wire {

WireClient::WireClient() = default;
WireClient::~WireClient() = default;

// open() compares this form against the pinned fingerprint after trimming and upper-casing the
// pin, so a pin pasted in lower case still matches.
QString certificateFingerprint(const QByteArray &der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
}

bool WireClient::open(const QString &host, quint16 port, int timeoutMs, const TlsTrust &trust)
{
    // Dropping the previous connection, its partly read frames and the last refusal first means
    // untrustedCertificate() and isEncrypted() only ever describe this attempt.
    close();
    m_untrusted.reset();
    m_encrypted = false;
    if (trust.encrypted) {
        // The TLS socket stays in a local until the handshake succeeds. On failure it is destroyed
        // with the function, so m_socket stays empty and isOpen() stays false.
        auto socket = std::make_unique<QSslSocket>();
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setProtocol(QSsl::TlsV1_2OrLater);
        socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Not vouched for: taken only when it is the very certificate the operator confirmed.
        const QString pinned = trust.pinnedFingerprint.trimmed().toUpper();
        // The handler runs inside waitForEncrypted() when verification fails. A certificate whose
        // fingerprint equals the pin has its errors ignored and the handshake goes on; any other
        // is recorded and the handshake fails. With an empty pin nothing is ever ignored.
        QObject::connect(socket.get(), &QSslSocket::sslErrors, socket.get(), [this, pinned, s = socket.get()] {
            const QSslCertificate certificate = s->peerCertificate();
            const QString fingerprint = certificateFingerprint(certificate.toDer());
            if (!pinned.isEmpty() && fingerprint == pinned)
                s->ignoreSslErrors();
            else
                m_untrusted = UntrustedCertificate{fingerprint, certificate.subjectInfo(QSslCertificate::CommonName).value(0)};
        });
        socket->connectToHostEncrypted(host, port);
        if (!socket->waitForEncrypted(timeoutMs)) {
            // A recorded certificate means trust was refused rather than the network failing, so
            // the message says that instead of the socket's own error text.
            m_error = m_untrusted ? QStringLiteral("the server's certificate is not trusted") : socket->errorString();
            return false;
        }
        // After the handshake no later sslErrors signal of the kept socket reaches the handler, so
        // m_untrusted cannot change while the connection is in use.
        QObject::disconnect(socket.get(), &QSslSocket::sslErrors, nullptr, nullptr);
        m_socket = std::move(socket);
        m_encrypted = true;
        m_error.clear();
        return true;
    }
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Unbuffered: a request goes to the socket at once.
    m_socket->connectToHost(host, port, QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!m_socket->waitForConnected(timeoutMs)) {
        m_error = m_socket->errorString();
        // A plain socket that failed to connect is dropped so that isOpen() reports false.
        m_socket.reset();
        return false;
    }
    m_error.clear();
    return true;
}

void WireClient::moveToThread(QThread *thread)
{
    if (m_socket)
        m_socket->moveToThread(thread);
}

void WireClient::close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
    // The reader is replaced even when no socket existed, so bytes of a half-read answer can never
    // be taken as the start of the next connection's first frame.
    m_reader = FrameReader(kMaxAnswerSize);
}

bool WireClient::isEncrypted() const
{
    return isOpen() && m_encrypted;
}

bool WireClient::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool WireClient::isAlive() const
{
    if (!isOpen())
        return false;
    // Between calls the server sends nothing, so a readable socket means end of file (the
    // server closed) or an error (it reset); peeking leaves any byte where it is.
    char byte;
    const auto n = ::recv(int(m_socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // Bytes waiting to be read still count as alive; recv returning 0 is the orderly close the
    // comment above describes.
    if (n > 0)
        return true;
    if (n == 0)
        return false;
    // recv gave -1: "would block" means nothing arrived and the connection stands, and EINTR is
    // treated the same; any other errno, such as a reset, counts as dead.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

QByteArrayView WireClient::readFrame()
{
    // One deadline spans the whole frame, so several partial reads share m_timeoutMs instead of
    // each getting a fresh wait.
    const QDeadlineTimer deadline(m_timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                  : QDeadlineTimer(m_timeoutMs));
    for (;;) {
        if (auto body = m_reader.nextView())
            return *body;
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw WireError(QStringLiteral("服务器已断开连接"));
        // A Forever deadline reports -1 remaining, which qMin keeps and waitForReadyRead takes as
        // "no limit". A finite remainder is capped at 2^30 ms to fit the int argument. A false
        // return before the deadline loops back to recheck the state.
        if (!m_socket->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1 << 30)))) {
            if (deadline.hasExpired())
                throw WireError(QStringLiteral("服务器未能及时应答"));
            continue;
        }
        // Data that cannot be read into the reader is treated as the server having gone.
        if (!readAvailable(*m_socket, m_reader))
            throw WireError(QStringLiteral("服务器已断开连接"));
    }
}

Answer WireClient::call(Request request, RowForm form)
{
    // send() writes the id into this local copy, which is what receive() then expects the answer
    // to carry.
    send(request);
    return receive(request.id, form);
}

QList<Reply> WireClient::callAll(QList<Request> requests)
{
    send(std::span<Request>(requests.data(), requests.size()));
    QList<Reply> replies;
    replies.reserve(requests.size());
    // The requests were renumbered by send(), so each answer is matched against the id actually
    // sent.
    for (const Request &request : std::as_const(requests)) {
        Reply reply;
        // receiveAnswer() rather than receive(): an error answer is kept in its Reply instead of
        // throwing, so the later answers of the batch are still read in order.
        reply.answer = receiveAnswer(request.id, RowForm::Values);
        if (!reply.answer.ok())
            reply.error.emplace(reply.answer.error, reply.answer.errorCode);
        replies.append(std::move(reply));
    }
    return replies;
}

void WireClient::send(std::span<Request> requests)
{
    if (!isOpen())
        throw WireError(QStringLiteral("未连接到服务器"));
    QByteArray frames;
    for (Request &request : requests) {
        // Ids start at 1 and only grow, so 0 never names a sent request. receiveAnswer() accepts
        // an id-0 error answer, and callForRows() uses 0 to mean "not yet sent".
        request.id = m_nextId++;
        frames += requestFrame(request);
    }
    try {
        m_socket->write(frames);
        // TLS encrypts what was written when the event loop comes round: now, for a blocking call.
        if (m_encrypted)
            m_socket->flush();
    } catch (const WireError &) {
        close();
        throw;
    }
}

Answer WireClient::receive(quint64 id, RowForm form, Request *next)
{
    Answer answer = receiveAnswer(id, form, next);
    if (!answer.ok())
        throw ServerError(answer.error, answer.errorCode);
    return answer;
}

Answer WireClient::receiveAnswer(quint64 id, RowForm form, Request *next)
{
    Answer answer;
    try {
        // With `next`, the follow-up is sent before decoding. send() sets next->id, which
        // callForRows() then reads.
        const QByteArrayView body = readFrame();
        // The next chunk is asked for before this one is decoded: the server reads it
        // meanwhile.
        if (next && answerPromisesMore(body))
            send(*next);
        answer = decodeAnswer(body, form);
        // Answers come in the order sent; the one to a request the server could not read
        // carries no id.
        if (answer.id != id && !(answer.id == 0 && !answer.ok()))
            throw WireError(QStringLiteral("answer to another request"));
    } catch (const WireError &) {
        close();
        throw;
    }
    return answer;
}

Answer WireClient::callForRows(Request request, RowForm form)
{
    send(request);
    // The further chunks come by data requests on the same provider: asking a stored
    // procedure's provider again would run the procedure again.
    Request next;
    // One follow-up request object is reused for every chunk; only its id changes between rounds.
    next.call = Call::DataRequest;
    next.provider = request.provider;
    Answer answer = receive(request.id, form, &next);
    while (answer.more) {
        // next.id is non-zero only when receive() already sent the follow-up on seeing the
        // answer's head.
        if (next.id == 0)   // the head did not tell; ask now
            send(next);
        // Taking the id and resetting it to 0 lets the following receive() show whether it sent
        // yet another follow-up.
        const quint64 id = std::exchange(next.id, 0);
        Answer chunk = receive(id, form, &next);
        // A chunk is merged only when both it and the answer so far carry a data packet; otherwise
        // the rows cannot be joined.
        if (!chunk.packet || !answer.packet)
            throw WireError(QStringLiteral("no data packet in the answer"));
        answer.packet->rows.append(std::move(chunk.packet->rows));
        answer.packet->columns.append(std::move(chunk.packet->columns));
        answer.more = chunk.more;
    }
    return answer;
}

OperationCall WireClient::invoke(const QString &operation, OperationCall::Named args)
{
    OperationCall c = OperationCall::named(operation, args);
    invoke(c);
    return c;
}

const Answer &WireClient::invoke(OperationCall &c)
{
    // The answer is moved into the call so it can hand back the by-reference values by name.
    c.take(call(c.request()));
    return c.answer();
}

namespace {
Request providerRequest(Call call, const QString &provider, const QVariant &ownerData)
{
    Request q;
    q.call = call;
    q.provider = provider;
    q.ownerData = ownerData;
    return q;
}
} // namespace

QList<Param> WireClient::getParams(const QString &provider, const QVariant &ownerData)
{
    return call(providerRequest(Call::GetParams, provider, ownerData)).params;
}

Answer WireClient::execute(const QString &provider, const QVariant &ownerData, const QList<Param> &params,
                           const QString &commandText)
{
    Request q = providerRequest(Call::Execute, provider, ownerData);
    q.params = params;
    q.commandText = commandText;
    return call(q);
}

Answer WireClient::getRecords(const QString &provider, const QVariant &ownerData, const QList<Param> &params,
                              int count)
{
    Request q = providerRequest(Call::GetRecords, provider, ownerData);
    q.params = params;
    q.count = count;
    // A negative count fetches the whole result by chaining data requests; any other count is a
    // single round trip.
    return count < 0 ? callForRows(q) : call(q);
}

Answer WireClient::rowRequest(const QString &provider, const QVariant &ownerData)
{
    return call(providerRequest(Call::RowRequest, provider, ownerData));
}

void WireClient::closeRows(const QString &provider)
{
    call(providerRequest(Call::CloseRows, provider, {}));
}

DataPacket WireClient::dataRequest(const QString &provider)
{
    // callForRows() appends every chunk, so the returned packet holds all the rows the provider
    // had left.
    Answer a = callForRows(providerRequest(Call::DataRequest, provider, {}));
    if (!a.packet)
        throw WireError(QStringLiteral("no data packet in the answer"));
    return *a.packet;
}

QVariant procedureOwnerData(const QString &procedure, const QString &className)
{
    // Class name first and procedure name second, the order the header documents.
    return QVariantList{className, procedure};
}

} // namespace wire
