#include "WebStandInProcess.h"
#include "TestPaths.h"

#include <QDir>
#include <cstdio>

WebStandInProcess::~WebStandInProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString WebStandInProcess::certificateFile() const
{
    return m_folder.filePath(QStringLiteral("cert.pem"));
}

bool WebStandInProcess::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAll().constData());
    return false;
}

bool WebStandInProcess::start(const QStringList &options, bool https)
{
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
    arguments << options;
    if (https) {
        const QString key = m_folder.filePath(QStringLiteral("key.pem"));
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                  QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                  QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                  QStringLiteral("-out"), certificateFile()}))
            return false;
        arguments << QStringLiteral("--cert") << certificateFile() << QStringLiteral("--key") << key;
    }
    m_process.start(LedraBinDir() + QStringLiteral("/LedraWebStandIn"), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    while (m_process.waitForReadyRead(10000)) {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("listening ")) {
                m_port = quint16(line.mid(10).toUInt());
                return m_port != 0;
            }
        }
    }
    std::fprintf(stderr, "LedraWebStandIn did not start: %s\n", m_process.readAllStandardError().constData());
    return false;
}
