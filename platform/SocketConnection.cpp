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
}

void TSocketConnection::Close()
{
    m_client.close();
}

TSocketConnection &TSocketConnection::AppServer()
{
    if (!Connected())
        throw ESocketError(QStringLiteral("%1: not connected").arg(objectName()));
    return *this;
}

wire::Answer TSocketConnection::Call(wire::Request request)
{
    return m_client.call(std::move(request));
}
