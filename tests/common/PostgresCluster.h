#pragma once
// A throw-away PostgreSQL cluster for the tests of the PostgreSQL backend: initdb and pg_ctl
// on a Unix socket in a temporary folder (no TCP listener), trusted local logins, no fsync.
// One per test process, started at the first use and stopped and removed at exit (a cluster
// left by a test process that was killed is stopped and removed by the next one):
//
//   PostgresCluster *cluster = PostgresCluster::shared();
//   if (!cluster->isRunning()) GTEST_SKIP() << cluster->skipReason();
//   PGconn *c = PQconnectdb(cluster->connectionString("postgres").toUtf8());
//
// initdb refuses to run as root: then the cluster belongs to Debian's `postgres` user (the
// programs run through runuser, the temporary folder handed to that user).

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class PostgresCluster {
public:
    // The cluster of this process, started on the first call; ask isRunning() before use.
    static PostgresCluster *shared();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    bool isRunning() const { return m_running; }
    // Why it does not run: PostgreSQL not installed, or what initdb or pg_ctl said.
    QString skipReason() const { return m_reason; }
    // A libpq connection string for a database of the cluster, as its superuser.
    QString connectionString(const QString &database) const;
    // The socket folder and port: host=socketFolder() port=port().
    QString socketFolder() const { return m_dir.path(); }
    int port() const { return kPort; }
    QString superuser() const { return m_user; }

private:
    PostgresCluster();
    void start();
    void stop();
    // Stops and removes the clusters of test processes that are gone.
    void removeAbandoned();
    // Runs a PostgreSQL program as the cluster's owner; false with m_reason set on failure.
    bool run(const QString &program, const QStringList &arguments, int timeoutMs);

    static constexpr int kPort = 5432;   // the socket's name only: nothing listens on TCP
    QTemporaryDir m_dir;   // data/, the socket, the log and owner.pid (the test process)
    QString m_binDir;
    QString m_user;        // the cluster's owner and superuser
    bool m_asOtherUser = false;
    bool m_running = false;
    QString m_reason;
};
