#include "NetworkNamespace.h"

#include <QProcess>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Runs `ip` in the calling thread's network namespace (the child is forked from it).
QString runIp(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    if (!ip.waitForFinished(10000))
        return QStringLiteral("ip %1: %2").arg(arguments.join(u' '), ip.errorString());
    if (ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        return QStringLiteral("ip %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
    return {};
}

} // namespace

NetworkNamespace::NetworkNamespace(const QStringList &addresses)
{
    m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_home < 0) {
        m_error = QStringLiteral("cannot read the thread's network namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        m_error = QStringLiteral("the system refuses a new network namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_entered = true;
    m_error = runIp({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
    for (const QString &address : addresses) {
        if (m_error.isEmpty())
            m_error = runIp({QStringLiteral("addr"), QStringLiteral("add"), address + QStringLiteral("/32"),
                             QStringLiteral("dev"), QStringLiteral("lo")});
    }
    if (!m_error.isEmpty())
        m_entered = false;
}

NetworkNamespace::~NetworkNamespace()
{
    if (m_home < 0)
        return;
    ::setns(m_home, CLONE_NEWNET);
    ::close(m_home);
}
