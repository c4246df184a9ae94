#include "SocketConnection.h"

TSocketConnection::TSocketConnection(QObject *owner) : QObject(owner)
{
    SetTag(0);
}

TSocketConnection::~TSocketConnection() = default;

void TSocketConnection::Open()
{
    if (Connected())
        return;
    const QString host = Address.isEmpty() ? Host : Address;
    if (!m_client.open(host, Port, ConnectTimeoutMs))
        throw ESocketError(QStringLiteral("%1:%2: %3").arg(host).arg(Port).arg(m_client.errorString()));
    m_sinceAnswer.start();
}

void TSocketConnection::Close()
{
    m_client.close();
}

TSocketConnection &TSocketConnection::AppServer()
{
    if (!Connected())
        throw ESocketError(QStringLiteral("%1: not connected").arg(objectName()));
    if (m_sinceAnswer.isValid() && m_sinceAnswer.elapsed() >= IdleProbeMs) {
        wire::Request probe;
        probe.operation = QStringLiteral("GetServerTime");
        probe.number = wire::operationNumber(probe.operation);
        probe.args = {QVariant()};
        probe.byRef = {0};
        try {
            Call(std::move(probe));
        } catch (const wire::WireError &e) {
            throw ESocketError(QStringLiteral("%1: %2").arg(objectName(), e.text()));
        } catch (const wire::ServerError &) {
            // It answered: it is there.
        }
    }
    return *this;
}

wire::Answer TSocketConnection::Call(wire::Request request)
{
    try {
        wire::Answer answer = m_client.call(std::move(request));
        m_sinceAnswer.start();
        return answer;
    } catch (const wire::ServerError &) {
        m_sinceAnswer.start();
        throw;
    }
}
