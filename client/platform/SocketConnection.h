#pragma once
// The one socket connection of the client to the application server.

#include "WireClient.h"

#include <QObject>
#include <functional>
#include <stdexcept>

// The server cannot be reached.
class ESocketError : public std::runtime_error
{
public:
    explicit ESocketError(const QString &message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// The server showed a certificate that is neither vouched for by the system's authorities nor
// the one the operator confirmed for it: nothing was sent. Pinned is the fingerprint he
// confirmed before (empty the first time), Fingerprint the one shown now.
class EServerIdentity : public ESocketError
{
public:
    EServerIdentity(const QString &server, const wire::UntrustedCertificate &shown, const QString &pinned)
        : ESocketError(QStringLiteral("%1: the server's certificate is not trusted").arg(server)), Server(server),
          Fingerprint(shown.fingerprint), CertificateName(shown.name), Pinned(pinned) {}
    bool Changed() const { return !Pinned.isEmpty(); }
    QString Server, Fingerprint, CertificateName, Pinned;
};

class TSocketConnection : public QObject
{
    Q_OBJECT
public:
    explicit TSocketConnection(QObject *owner = nullptr);
    ~TSocketConnection() override;

    // Address wins over Host when both are set.
    QString Host;
    QString Address;
    quint16 Port = 2211;
    QString ServerName;
    QString ServerGUID;
    int ConnectTimeoutMs = 3000;
    // A server off this machine is reached over TLS, one on it too when EncryptLoopback is
    // set. TrustFile is the INI file whose section [ServerFingerprints] keeps, under
    // "host:port", the fingerprint of each server certificate the operator confirmed.
    bool EncryptLoopback = false;
    QString TrustFile;

    // The caller's own number, kept as the dynamic property "Tag" so that generic code finds it.
    int Tag() const { return property("Tag").toInt(); }
    void SetTag(int tag) { setProperty("Tag", tag); }

    bool Connected() const { return m_client.isOpen(); }
    // Connected, and the server has not closed its end since the last call.
    bool Alive() const { return Connected() && m_client.isAlive(); }
    void SetConnected(bool on) { on ? Open() : Close(); }
    void Open();    // throws ESocketError when the server cannot be reached, EServerIdentity (an
                    // ESocketError) when it showed a certificate not trusted
    // Keeps the fingerprint as the one confirmed for the server this connection points at.
    void TrustServer(const QString &fingerprint);
    bool Encrypted() const { return m_client.isEncrypted(); }
    void Close();

    // The application server behind the connection; throws ESocketError when not connected.
    // A server that closed its end since the last call is noticed here (the connection is
    // then closed), so that the caller can reconnect before its call.
    TSocketConnection &AppServer();
    // Called when a call through Ready() finds the connection lost (the server closed it, say
    // after its login time ran out while the operator paused): reconnects, or throws. The data
    // module sets it for its server connection, so that data sets come back after a dropped
    // line as the dispatch calls do.
    std::function<void()> OnLost;
    // The connection for the next call: a lost one is first handed to OnLost.
    TSocketConnection &Ready();

    // One request; throws wire::WireError when the connection fails (it is then closed) and
    // wire::ServerError when the server answers with an error. A resume ticket in the answer
    // is kept for ResumeTicket(). A data packet's rows come in `form`.
    wire::Answer Call(wire::Request request, wire::RowForm form = wire::RowForm::Values);
    // Requests sent together and answered in order, in one round trip; an error answer stays
    // with its request. Throws wire::WireError as Call does.
    QList<wire::Reply> CallAll(QList<wire::Request> requests);
    // A call answering rows, asked again until the provider has sent the whole result.
    wire::Answer CallForRows(wire::Request request, wire::RowForm form = wire::RowForm::Values);
    wire::WireClient &Client() { return m_client; }

    // The last resume ticket that the server this connection points at handed out; empty
    // when it came from another server. Kept in memory only, across Close().
    QString ResumeTicket() const;
    void ForgetResumeTicket();

private:
    QString ServerAddress() const;
    QString PinnedFingerprint() const;
    void KeepResumeTicket(const wire::Answer &answer);

    wire::WireClient m_client;
    QString m_resumeTicket;
    QString m_ticketServer;   // host:port that handed it out
};
