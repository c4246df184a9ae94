#include "LocalServer.h"

#include "ClientLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

namespace {

constexpr quint16 kDefaultPort = 2211;
constexpr int kStartTimeoutMs = 15000;
const QString kLocalHost = QStringLiteral("127.0.0.1");

// Polls about every 100 ms, each probe waiting up to 300 ms, so the calling thread blocks for up
// to timeoutMs.
bool WaitForServer(quint16 port, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        if (ServerAnswers(kLocalHost, port))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace

quint16 ServerPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("LEDRA_PORT").toUInt(&ok);
    // A value of "0", "70000" or "abc" falls back to 2211.
    return ok && port > 0 && port <= 65535 ? quint16(port) : kDefaultPort;
}

QString LocalServerDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Ledra/VornServerAll"));
}

bool IsIPAddress(const QString &text)
{
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]*$"));
    return digitsAndDots.match(text).hasMatch() && text.count(u'.') == 3;
}

bool IsLocalServerName(const QString &text)
{
    const QString name = text.trimmed();
    // The name is trimmed, so " LocalHost " matches.
    return name == QStringLiteral("本地计算机") || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || name == kLocalHost;
}

bool ServerAnswers(const QString &host, quint16 port, int timeoutMs)
{
    QTcpSocket probe;
    probe.connectToHost(host, port);
    // True only when the connection completes within the timeout; the socket closes on return.
    return probe.waitForConnected(timeoutMs);
}

bool LaunchLocalServer(const QString &serverName)
{
    // Other names return true without probing anything.
    if (!IsLocalServerName(serverName))
        return true;
    const quint16 port = ServerPort();
    if (ServerAnswers(kLocalHost, port))
        return true;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VornServerAll"));
    if (!QFileInfo(program).isExecutable()) {
        qCWarning(lcAppServer) << "local server program not found:" << program;
        return false;
    }
    // Whoever holds the lock starts the server; the others wait for it and then find it answering.
    const QString folder = LocalServerDataFolder();
    QDir().mkpath(folder);
    QLockFile lock(QDir(folder).filePath(QStringLiteral("VornClientLaunch.lock")));
    // A lock older than 30 s counts as stale, so one left by a crashed client is taken over;
    // tryLock waits up to 30 s.
    lock.setStaleLockTime(kStartTimeoutMs * 2);
    if (!lock.tryLock(kStartTimeoutMs * 2)) {
        qCWarning(lcAppServer) << "another client keeps starting the local server";
        // Even when the lock stays held, success is reported if another client's server now
        // answers.
        return ServerAnswers(kLocalHost, port);
    }
    // Probed again because another client may have started the server while this one waited for
    // the lock.
    if (ServerAnswers(kLocalHost, port))
        return true;
    // The server outlives the client and must not hold its terminal; it logs to its data folder.
    QProcess launcher;
    launcher.setProgram(program);
    launcher.setArguments({QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), folder,
                           QStringLiteral("--demo")});
    // The null device keeps the detached server's output out of the client's terminal.
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    if (!launcher.startDetached()) {
        qCWarning(lcAppServer) << "could not start" << program;
        return false;
    }
    qCInfo(lcAppServer) << "started the local server on port" << port;
    // The lock is released when the function returns, after the wait.
    return WaitForServer(port, kStartTimeoutMs);
}
