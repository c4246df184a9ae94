#include "HttpStandIn.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>

#include <cstdio>

THttpStandIn::THttpStandIn(QString journal) : m_journal(std::move(journal))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

bool THttpStandIn::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void THttpStandIn::Journal(const QJsonObject &entry) const
{
    if (m_journal.isEmpty())
        return;
    QFile file(m_journal);
    if (file.open(QIODevice::Append))
        file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

void THttpStandIn::Read(QTcpSocket *socket)
{
    QByteArray &data = m_pending[socket];
    data += socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    qsizetype length = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (data.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = data.mid(headerEnd + 4, length);
    data.clear();

    const QByteArray answer =
        Answer(QString::fromLatin1(request.value(0)), QUrl(QString::fromLatin1(request.value(1))), body);
    if (answer.isNull())
        return;  // the scenario never answers: the connection stays silent
    QByteArray response = "HTTP/1.1 " + QByteArray(answer.isEmpty() ? "404 Not Found" : "200 OK") + "\r\n";
    response += "Content-Type: application/json;charset=utf-8\r\nConnection: close\r\n";
    response += "Set-Cookie: STANDINSESSION=1; Path=/\r\n";
    response += "Content-Length: " + QByteArray::number(answer.size()) + "\r\n\r\n" + answer;
    socket->write(response);
    socket->disconnectFromHost();
}

int RunStandIn(THttpStandIn &service, quint16 port)
{
    if (!service.Listen(port)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    std::printf("listening %u\n", unsigned(service.Port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

QString FieldValue(const TStandInFields &fields, const QString &name)
{
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return QString();
}

QByteArray CompactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
