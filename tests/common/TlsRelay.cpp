#include "TlsRelay.h"

#include "ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

QString makeServerCertificate(const QString &dataFolder)
{
    QProcess print;
    print.start(ServerProcess::binary(), {QStringLiteral("--data"), dataFolder, QStringLiteral("--print-fingerprint")});
    if (!print.waitForFinished(30000) || print.exitStatus() != QProcess::NormalExit || print.exitCode() != 0)
        return QString();
    return QString::fromLatin1(print.readAllStandardOutput()).trimmed();
}

TlsRelay::TlsRelay(const QString &certificateFolder, quint16 serverPort)
{
    m_context.moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        &m_context,
        [this, certificateFolder, serverPort] {
            QFile keyFile(QDir(certificateFolder).filePath(QStringLiteral("VornServerAll.key")));
            if (!keyFile.open(QIODevice::ReadOnly))
                return;
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(
                QSslCertificate::fromPath(QDir(certificateFolder).filePath(QStringLiteral("VornServerAll.crt"))).value(0));
            configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
            auto *listener = new QSslServer(&m_context);
            listener->setSslConfiguration(configuration);
            QObject::connect(listener, &QTcpServer::pendingConnectionAvailable, listener, [this, listener, serverPort] {
                while (QTcpSocket *client = listener->nextPendingConnection()) {
                    auto *server = new QSslSocket(client);
                    server->setPeerVerifyMode(QSslSocket::VerifyNone);
                    QObject::connect(client, &QTcpSocket::readyRead, server, [this, client, server] {
                        const QByteArray bytes = client->readAll();
                        m_fromClients += bytes.size();
                        server->write(bytes);
                    });
                    QObject::connect(server, &QSslSocket::readyRead, client,
                                     [client, server] { client->write(server->readAll()); });
                    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                    server->connectToHostEncrypted(QStringLiteral("127.0.0.1"), serverPort);
                }
            });
            if (listener->listen(QHostAddress::LocalHost, 0))
                m_port = listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

TlsRelay::~TlsRelay()
{
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            const QObjectList children = m_context.children();
            qDeleteAll(children);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
