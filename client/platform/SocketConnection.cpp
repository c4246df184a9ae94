/*
 * Holds the client's one wire connection and chooses TLS and a pinned certificate fingerprint per
 * server. Open turns an untrusted certificate into EServerIdentity; once the caller stores the
 * fingerprint through TrustServer, a later Open pins it. The trust file and the resume ticket are
 * both keyed by "host:port". Call and CallAll keep the newest resume ticket together with the
 * server that issued it.
 */
#include "SocketConnection.h"

#include "IniFile.h"

#include <QHostAddress>

namespace {

const QString kFingerprints = QStringLiteral("ServerFingerprints");

// Only "localhost" or a literal loopback address counts as local; other host names are not
// resolved.
bool IsLoopbackHost(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace

TSocketConnection::TSocketConnection(QObject *owner) : QObject(owner)
{
    SetTag(0);
}

TSocketConnection::~TSocketConnection() = default;

QString TSocketConnection::ServerAddress() const
{
    // Address wins over Host. With Host "srv" and Port 2211, this gives "srv:2211".
    return QStringLiteral("%1:%2").arg(Address.isEmpty() ? Host : Address).arg(Port);
}

void TSocketConnection::Open()
{
    if (Connected())
        return;
    const QString host = Address.isEmpty() ? Host : Address;
    wire::TlsTrust trust;
    trust.encrypted = EncryptLoopback || !IsLoopbackHost(host);
    if (trust.encrypted)
        trust.pinnedFingerprint = PinnedFingerprint();
    if (!m_client.open(host, Port, ConnectTimeoutMs, trust)) {
        if (const auto shown = m_client.untrustedCertificate())
            throw EServerIdentity(ServerAddress(), *shown, trust.pinnedFingerprint);
        throw ESocketError(QStringLiteral("%1:%2: %3").arg(host).arg(Port).arg(m_client.errorString()));
    }
}

QString TSocketConnection::PinnedFingerprint() const
{
    if (TrustFile.isEmpty())
        return QString();
    // The key is lowercased, so "SRV:2211" and "srv:2211" share one pin.
    return TIniFile(TrustFile).ReadString(kFingerprints, ServerAddress().toLower(), QString());
}

void TSocketConnection::TrustServer(const QString &fingerprint)
{
    TIniFile(TrustFile).WriteString(kFingerprints, ServerAddress().toLower(), fingerprint);
}

void TSocketConnection::Close()
{
    m_client.close();
}

TSocketConnection &TSocketConnection::AppServer()
{
    if (!Connected())
        throw ESocketError(QStringLiteral("%1：未连接到服务器").arg(objectName()));
    if (!m_client.isAlive()) {
        Close();
        throw ESocketError(QStringLiteral("%1：服务器已断开连接").arg(objectName()));
    }
    return *this;
}

TSocketConnection &TSocketConnection::Ready()
{
    // OnLost also runs when the connection was never opened.
    if (OnLost && !Alive())
        OnLost();
    return *this;
}

wire::Answer TSocketConnection::Call(wire::Request request, wire::RowForm form)
{
    wire::Answer answer = m_client.call(std::move(request), form);
    KeepResumeTicket(answer);
    return answer;
}

QList<wire::Reply> TSocketConnection::CallAll(QList<wire::Request> requests)
{
    QList<wire::Reply> replies = m_client.callAll(std::move(requests));
    for (const wire::Reply &reply : std::as_const(replies))
        KeepResumeTicket(reply.answer);
    return replies;
}

void TSocketConnection::KeepResumeTicket(const wire::Answer &answer)
{
    // An answer without a ticket leaves the earlier ticket in place.
    if (!answer.resumeTicket.isEmpty()) {
        m_resumeTicket = answer.resumeTicket;
        m_ticketServer = ServerAddress();
    }
}

wire::Answer TSocketConnection::CallForRows(wire::Request request, wire::RowForm form)
{
    return m_client.callForRows(std::move(request), form);
}

QString TSocketConnection::ResumeTicket() const
{
    // After Host, Address or Port changes, the ticket from the old server is not offered.
    return m_ticketServer == ServerAddress() ? m_resumeTicket : QString();
}

void TSocketConnection::ForgetResumeTicket()
{
    m_resumeTicket.clear();
    m_ticketServer.clear();
}
