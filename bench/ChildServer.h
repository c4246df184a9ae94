#pragma once
// VornServerAll as a child process on an ephemeral loopback port, over a data folder made
// as InProcessServer makes it (in SQLite files, or in a cluster's databases given its
// connection): what the server's own process holds can be measured apart from the clients'.
// Header-only: each benchmark is its own program.

#include "InProcessServer.h"
#include "WireClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <unistd.h>

// The processor time a process has used so far (user and system, all its threads), in seconds.
inline double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's name (which may hold blanks) end it: utime and stime
    // are the 12th and 13th of them.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// VornServerAll started as a process of its own on a data folder that is there already, on an
// ephemeral loopback port; options are given beside the port and the folder.
class FolderServer
{
public:
    explicit FolderServer(const QString &folder, const QStringList &options = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/VornServerAll"),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), folder} + options);
        while (m_port == 0 && m_process.waitForReadyRead(60000)) {
            while (m_process.canReadLine()) {
                const QStringList parts = QString::fromLatin1(m_process.readLine()).trimmed().split(QLatin1Char(' '));
                if (parts.size() == 3 && parts[0] == QLatin1String("listening"))
                    m_port = quint16(parts[2].toUInt());
            }
        }
        if (m_port == 0)
            throw std::runtime_error("VornServerAll did not start");
    }
    ~FolderServer()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(60000);
    }
    FolderServer(const FolderServer &) = delete;
    FolderServer &operator=(const FolderServer &) = delete;

    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

class ChildServer
{
public:
    // options: given to the server beside its port, data folder and storage.
    ChildServer(const QString &accountSet, const QString &table, int rows, const QString &postgres = {},
                const QStringList &options = {})
        : m_storage(m_dir.path(), postgres)
    {
        prepareBenchFolder(m_storage, accountSet, table, rows);
        QStringList arguments = options;
        if (!postgres.isEmpty())
            arguments << QStringLiteral("--storage") << QStringLiteral("postgresql:") + postgres;
        m_server = std::make_unique<FolderServer>(m_dir.path(), arguments);
    }

    quint16 port() const { return m_server->port(); }
    // The fingerprint of the certificate the server made in its data folder at start.
    QString fingerprint() const
    {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("VornServerAll.crt")));
        return certificates.isEmpty() ? QString() : wire::certificateFingerprint(certificates[0].toDer());
    }
    QString accountSetPath(const QString &accountSet) const { return m_storage.storage().location(accountSet); }
    const server::DataFolder &storage() const { return m_storage; }
    // The server's resident memory now and at its peak, in MB (from /proc).
    double residentMb() const { return statusMb("VmRSS:"); }
    double peakResidentMb() const { return statusMb("VmHWM:"); }
    double cpuSeconds() const { return processCpuSeconds(m_server->processId()); }

private:
    double statusMb(const char *key) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_server->processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
        return -1;
    }

    QTemporaryDir m_dir;
    server::DataFolder m_storage;
    std::unique_ptr<FolderServer> m_server;
};
