#include "Connection.h"

#include "Messages.h"
#include "ServerLog.h"

#include <QTcpSocket>

namespace server {

namespace {
constexpr int kStallMs = 30000;
} // namespace

Connection::Connection(const DataFolder &folder, const Catalogue &catalogue, qintptr socketDescriptor)
    : m_folder(folder), m_catalogue(catalogue), m_descriptor(socketDescriptor)
{
}

Connection::~Connection() = default;

void Connection::start()
{
    m_socket = new QTcpSocket(this);
    // Unbuffered: an answer goes to the socket at once, without a round through the event loop.
    if (!m_socket->setSocketDescriptor(m_descriptor, QAbstractSocket::ConnectedState,
                                       QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        emit finished();
        return;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_peer = QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    m_session = std::make_unique<Session>(m_folder, m_catalogue, m_peer);
    m_stall.setSingleShot(true);
    m_stall.setInterval(kStallMs);
    connect(&m_stall, &QTimer::timeout, this, [this] { drop(QStringLiteral("a frame stopped half-way")); });
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        qCInfo(lcServer) << m_peer << "disconnected";
        emit finished();
    });
    qCInfo(lcServer) << m_peer << "connected";
    readFrames();
}

void Connection::readFrames()
{
    if (!readAvailable(*m_socket, m_reader)) {
        drop(QStringLiteral("read failed"));
        return;
    }
    try {
        while (auto body = m_reader.nextView()) {
            wire::Answer answer;
            try {
                answer = m_session->handle(wire::decodeRequest(*body));
            } catch (const wire::WireError &e) {
                answer.error = QStringLiteral("无法读取的请求：%1").arg(e.text());
                qCWarning(lcServer) << m_peer << "malformed request:" << e.text();
            }
            QByteArray encoded = wire::answerFrame(answer);
            if (encoded.size() - wire::kHeaderSize > qsizetype(wire::kMaxAnswerSize)) {
                wire::Answer tooLarge;
                tooLarge.id = answer.id;
                tooLarge.error = QStringLiteral("结果太大，请缩小查询范围");
                encoded = wire::answerFrame(tooLarge);
            }
            m_socket->write(encoded);
            m_socket->flush();   // the client waits for this answer: send it now
        }
    } catch (const wire::WireError &e) {
        drop(e.text());
        return;
    }
    if (m_reader.buffered() > 0)
        m_stall.start();
    else
        m_stall.stop();
}

void Connection::drop(const QString &why)
{
    qCWarning(lcServer) << m_peer << "connection closed:" << why;
    m_stall.stop();
    m_socket->abort();
    emit finished();
}

} // namespace server
