#pragma once
// A blocking client of VornServerAll: one TCP connection (plain, or TLS). Each call encodes a
// request, sends its frame, waits for the answer frame and decodes it; a batch sends all its
// frames first and then reads the answers, which the server gives in the order sent.

#include "Messages.h"
#include "OperationCall.h"
#include "Operations.h"

#include <QString>
#include <memory>
#include <optional>
#include <span>

class QTcpSocket;
class QThread;

namespace wire {

// An error answer of the server; its text is the server's, its code says what kind it is.
class ServerError : public std::runtime_error {
public:
    explicit ServerError(const QString &text, ErrorCode code = ErrorCode::Failed)
        : std::runtime_error(text.toStdString()), m_code(code) {}
    QString text() const { return QString::fromStdString(what()); }
    ErrorCode code() const { return m_code; }

private:
    ErrorCode m_code;
};

// The answer to one request of a batch, or the error the server answered it with.
struct Reply {
    Answer answer;
    std::optional<ServerError> error;

    // The answer; throws the server's error for this request.
    const Answer &value() const
    {
        if (error)
            throw *error;
        return answer;
    }
};

// How a connection trusts the server: over TLS, a certificate the system's authorities vouch
// for under the name connected to, or the one whose fingerprint the operator confirmed.
struct TlsTrust {
    bool encrypted = false;
    QString pinnedFingerprint;   // as certificateFingerprint() writes it; empty: none confirmed
};

// A certificate the connection did not trust, as the operator is shown it.
struct UntrustedCertificate {
    QString fingerprint;
    QString name;   // its subject's common name
};

// SHA-256 of a certificate's DER form as upper-case hex pairs joined by colons.
QString certificateFingerprint(const QByteArray &der);

class WireClient {
public:
    WireClient();
    ~WireClient();
    WireClient(const WireClient &) = delete;
    WireClient &operator=(const WireClient &) = delete;

    // Connects; false (with errorString()) when the server cannot be reached in time, or
    // (with untrustedCertificate()) shows a certificate the trust does not take.
    bool open(const QString &host, quint16 port, int timeoutMs = 5000, const TlsTrust &trust = {});
    std::optional<UntrustedCertificate> untrustedCertificate() const { return m_untrusted; }
    bool isEncrypted() const;
    void close();
    bool isOpen() const;
    // Open, and the server has not closed or reset its end: a look at the socket, no round
    // trip. A server that went away without a word (a cut cable) still looks alive.
    bool isAlive() const;
    QString errorString() const { return m_error; }

    // Milliseconds a call may wait for its answer; -1 waits without limit.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // Hands the connection to another thread, which alone calls it until it hands it back.
    // Called from the thread that holds it now.
    void moveToThread(QThread *thread);

    // Sends the request (its id is set here) and returns the answer. Throws WireError when
    // the connection fails or the answer is malformed (the connection is then closed),
    // ServerError when the server answers with an error. A data packet's rows come in `form`.
    Answer call(Request request, RowForm form = RowForm::Values);

    // Sends every request before it reads an answer, then reads the answers in the order
    // sent: the batch costs one round trip. An error answer stays with its request (the
    // server answers the later ones all the same); a failed connection or a malformed answer
    // throws WireError as call() does.
    QList<Reply> callAll(QList<Request> requests);

    // A dispatch operation with its arguments by the table's names (OperationCall::named
    // checks them); the returned call holds the answer and the by-reference values it sent
    // back, read by name.
    OperationCall invoke(const QString &operation, OperationCall::Named args);
    // Sends the call, by-reference arguments as the table has them, and takes the answer
    // into it.
    const Answer &invoke(OperationCall &call);

    // A provider call that answers rows, followed by data requests on the provider while it
    // holds more of the result: the answer holds every row. The chunks are decoded as they
    // arrive.
    Answer callForRows(Request request, RowForm form = RowForm::Values);

    // Provider calls. getRecords with count -1 and dataRequest fetch the whole result.
    QList<Param> getParams(const QString &provider, const QVariant &ownerData);
    Answer execute(const QString &provider, const QVariant &ownerData, const QList<Param> &params,
                   const QString &commandText = {});
    Answer getRecords(const QString &provider, const QVariant &ownerData, const QList<Param> &params = {},
                      int count = -1);
    Answer rowRequest(const QString &provider, const QVariant &ownerData);
    // Drops the rows the provider still holds of a result not fetched to its end.
    void closeRows(const QString &provider);
    // The rows that a preceding operation left in the provider ("data request with a null argument").
    DataPacket dataRequest(const QString &provider);

private:
    // Sets the requests' ids and sends them in one write.
    void send(std::span<Request> requests);
    void send(Request &request) { send(std::span<Request>(&request, 1)); }
    // Reads and decodes the answer to request `id`, an error answer as it came; with `next`,
    // sends that request as soon as the answer's head says more rows follow.
    Answer receiveAnswer(quint64 id, RowForm form, Request *next = nullptr);
    // The same; throws ServerError for an error answer.
    Answer receive(quint64 id, RowForm form, Request *next = nullptr);
    QByteArrayView readFrame();

    std::unique_ptr<QTcpSocket> m_socket;
    FrameReader m_reader{kMaxAnswerSize};
    quint64 m_nextId = 1;
    int m_timeoutMs = 60000;
    QString m_error;
    std::optional<UntrustedCertificate> m_untrusted;
    bool m_encrypted = false;
};

// Owner data of a stored-procedure call: [class name, procedure name].
QVariant procedureOwnerData(const QString &procedure, const QString &className = QStringLiteral("TQueryDataSet"));

} // namespace wire
