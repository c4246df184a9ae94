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
// LEDRA_TEST_STORAGE of the suites' PostgreSQL pass begins so; the run's cluster folder follows.
const QLatin1String kRunStorage("postgresql:");

} // namespace

PostgresCluster *PostgresCluster::shared()
{
    static const std::unique_ptr<PostgresCluster> cluster = [] {
        const QString storage = qEnvironmentVariable("LEDRA_TEST_STORAGE");
        const QString run = storage.startsWith(kRunStorage) ? storage.mid(kRunStorage.size()) : QString();
        std::unique_ptr<PostgresCluster> c(new PostgresCluster(run.isEmpty() ? Kind::OfThisProcess : Kind::OfTheRun, run));
        if (!c->prepare())
            return c;
        if (c->m_kind == Kind::OfThisProcess) {
            c->removeAbandoned();
            c->start();
        } else {
            // started by the run's fixture, which also stops it
            c->m_running = QFileInfo::exists(QStringLiteral("%1/.s.PGSQL.%2").arg(run).arg(kPort));
            if (!c->m_running)
                c->m_reason = QStringLiteral("the test run's PostgreSQL cluster in %1 is not running").arg(run);
        }
        return c;
    }();
    return cluster.get();
}

bool PostgresCluster::startRunCluster(const QString &folder, QString &reason)
{
    stopRunCluster(folder);
    PostgresCluster cluster(Kind::OfTheRun, folder);
    if (!QDir().mkpath(folder))
        cluster.m_reason = QStringLiteral("cannot make %1").arg(folder);
    else if (cluster.prepare())
        cluster.start();
    reason = cluster.m_reason;
    return cluster.m_running;
}

void PostgresCluster::stopRunCluster(const QString &folder)
{
    PostgresCluster cluster(Kind::OfTheRun, folder);
    cluster.m_running = cluster.prepare() && QFileInfo::exists(folder + QStringLiteral("/data/postmaster.pid"));
    cluster.stop();
    QDir(folder).removeRecursively();
}

PostgresCluster::PostgresCluster(Kind kind, const QString &folder) : m_kind(kind), m_folder(folder)
{
    if (kind == Kind::OfThisProcess) {
        m_temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kFolderPrefix)
                                                      + QStringLiteral("XXXXXX"));
        m_folder = m_temporary->isValid() ? m_temporary->path() : QString();
    }
}

PostgresCluster::~PostgresCluster()
{
    if (m_kind == Kind::OfThisProcess)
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

bool PostgresCluster::prepare()
{
    m_binDir = findBinDir();
    if (m_binDir.isEmpty()) {
        m_reason = QStringLiteral("PostgreSQL is not installed (no initdb): scripts/deps.sh installs it");
        return false;
    }
    if (m_folder.isEmpty()) {
        m_reason = QStringLiteral("no temporary folder for the cluster");
        return false;
    }
    const passwd *self = getpwuid(geteuid());
    m_user = self ? QString::fromLocal8Bit(self->pw_name) : QString();
    if (geteuid() == 0) {
        // initdb refuses root: the cluster belongs to the postgres user
        if (!getpwnam("postgres") || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            m_reason = QStringLiteral("running as root without a postgres user and runuser to own the cluster");
            return false;
        }
        m_user = QStringLiteral("postgres");
        m_asOtherUser = true;
    }
    return true;
}

void PostgresCluster::start()
{
    if (m_asOtherUser) {
        const passwd *postgres = getpwnam("postgres");
        if (!postgres || chown(QFile::encodeName(m_folder).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            m_reason = QStringLiteral("cannot hand the cluster's folder to the postgres user");
            return;
        }
    }
    QFile owner(m_folder + QStringLiteral("/owner.pid"));
    if (m_kind == Kind::OfThisProcess
        && (!owner.open(QIODevice::WriteOnly) || owner.write(QByteArray::number(qint64(getpid()))) <= 0)) {
        m_reason = QStringLiteral("cannot write the cluster's owner.pid");
        return;
    }
    owner.close();
    const QString data = m_folder + QStringLiteral("/data");
    if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), m_user, QStringLiteral("--auth=trust"),
                                        QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
             120000))
        return;
    // local socket only, in the private folder; nothing here needs to survive a crash. A run's
    // cluster serves the servers of several tests at once.
    const int connections = m_kind == Kind::OfTheRun ? 400 : 200;
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off -c synchronous_commit=off "
                                           "-c full_page_writes=off -c max_connections=%3")
                                .arg(m_folder)
                                .arg(kPort)
                                .arg(connections);
    m_running = run(QStringLiteral("pg_ctl"), {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                               QStringLiteral("-D"), data, QStringLiteral("-l"), m_folder + QStringLiteral("/server.log"),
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
                                   QStringLiteral("-D"), m_folder + QStringLiteral("/data")},
        60000);
}

void PostgresCluster::removeAbandoned()
{
    const QDir temp(QDir::tempPath());
    for (const QString &name : temp.entryList({QLatin1String(kFolderPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = temp.filePath(name);
        if (folder == m_folder)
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
