#include "PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVersionNumber>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace {

// Debian keeps the server programs out of PATH, in /usr/lib/postgresql/<version>/bin.
QString findBinDir()
{
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty())
        return QFileInfo(initdb).canonicalPath();
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString &version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    return {};
}

const char kFolderPrefix[] = "ledra-pg-";

} // namespace

PostgresCluster *PostgresCluster::shared()
{
    static const std::unique_ptr<PostgresCluster> cluster(new PostgresCluster);
    return cluster.get();
}

PostgresCluster::PostgresCluster() : m_dir(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kFolderPrefix) + QStringLiteral("XXXXXX"))
{
    start();
}

PostgresCluster::~PostgresCluster()
{
    stop();
}

QString PostgresCluster::connectionString(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(socketFolder()).arg(kPort).arg(m_user, database);
}

bool PostgresCluster::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = m_binDir + QLatin1Char('/') + program;
    if (m_asOtherUser)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), m_user, QStringLiteral("--"), path} + arguments);
    else
        process.start(path, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (!finished)
        process.kill();
    m_reason = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).trimmed());
    return false;
}

void PostgresCluster::start()
{
    m_binDir = findBinDir();
    if (m_binDir.isEmpty()) {
        m_reason = QStringLiteral("PostgreSQL is not installed (no initdb): scripts/deps.sh installs it");
        return;
    }
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder for the cluster");
        return;
    }
    const passwd *self = getpwuid(geteuid());
    m_user = self ? QString::fromLocal8Bit(self->pw_name) : QString();
    if (geteuid() == 0) {
        // initdb refuses root: the cluster belongs to the postgres user, who needs the folder
        const passwd *postgres = getpwnam("postgres");
        if (!postgres || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            m_reason = QStringLiteral("running as root without a postgres user and runuser to own the cluster");
            return;
        }
        if (chown(QFile::encodeName(m_dir.path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            m_reason = QStringLiteral("cannot hand the cluster's folder to the postgres user");
            return;
        }
        m_user = QStringLiteral("postgres");
        m_asOtherUser = true;
    }
    removeAbandoned();
    QFile owner(m_dir.filePath(QStringLiteral("owner.pid")));
    if (!owner.open(QIODevice::WriteOnly) || owner.write(QByteArray::number(qint64(getpid()))) <= 0) {
        m_reason = QStringLiteral("cannot write the cluster's owner.pid");
        return;
    }
    owner.close();
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), m_user, QStringLiteral("--auth=trust"),
                                        QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
             120000))
        return;
    // local socket only, in the private folder; nothing here needs to survive a crash
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off -c synchronous_commit=off "
                                           "-c full_page_writes=off -c max_connections=200")
                                .arg(m_dir.path())
                                .arg(kPort);
    m_running = run(QStringLiteral("pg_ctl"), {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                               QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                                               QStringLiteral("-o"), options},
                    90000);
    if (!m_running)
        std::fprintf(stderr, "PostgreSQL test cluster: %s\n", qPrintable(m_reason));
}

void PostgresCluster::stop()
{
    if (!m_running)
        return;
    m_running = false;
    run(QStringLiteral("pg_ctl"), {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("immediate"),
                                   QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data"))},
        60000);
}

void PostgresCluster::removeAbandoned()
{
    const QDir temp(QDir::tempPath());
    for (const QString &name : temp.entryList({QLatin1String(kFolderPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = temp.filePath(name);
        if (folder == m_dir.path())
            continue;
        QFile owner(folder + QStringLiteral("/owner.pid"));
        if (!owner.open(QIODevice::ReadOnly))
            continue;   // still starting, or not ours to judge
        const pid_t pid = pid_t(owner.readAll().toLongLong());
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;   // its test process still runs
        const QString data = folder + QStringLiteral("/data");
        if (QFileInfo::exists(data + QStringLiteral("/postmaster.pid")))
            run(QStringLiteral("pg_ctl"), {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("immediate"),
                                           QStringLiteral("-D"), data},
                60000);
        QDir(folder).removeRecursively();
    }
    m_reason.clear();
}
