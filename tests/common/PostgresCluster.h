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
//
// The suites' PostgreSQL pass shares one cluster for the whole CTest run instead: a fixture
// starts it in a folder of its own (startRunCluster) and every test is given
// LEDRA_TEST_STORAGE=postgresql:FOLDER; shared() then attaches to it and leaves it running.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class PostgresCluster {
public:
    // The cluster of this process, started on the first call (or the run's cluster named by
    // LEDRA_TEST_STORAGE); ask isRunning() before use.
    static PostgresCluster *shared();
    // Starts a cluster for a whole test run in folder, afresh: what a killed run left there
    // is stopped and removed first. False with the reason when it does not start.
    static bool startRunCluster(const QString &folder, QString &reason);
    // Stops the run's cluster in folder and removes the folder.
    static void stopRunCluster(const QString &folder);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    bool isRunning() const { return m_running; }
    // Why it does not run: PostgreSQL not installed, or what initdb or pg_ctl said.
    QString skipReason() const { return m_reason; }
    // A libpq connection string for a database of the cluster, as its superuser.
    QString connectionString(const QString &database) const;
    // The socket folder and port: host=socketFolder() port=port().
    QString socketFolder() const { return m_folder; }
    int port() const { return kPort; }
    QString superuser() const { return m_user; }

private:
    enum class Kind { OfThisProcess, OfTheRun };
    PostgresCluster(Kind kind, const QString &folder);
    // Finds the programs and the cluster's owner; false with m_reason set.
    bool prepare();
    // initdb and pg_ctl start in m_folder.
    void start();
    void stop();
    // Stops and removes the clusters of test processes that are gone.
    void removeAbandoned();
    // Runs a PostgreSQL program as the cluster's owner; false with m_reason set on failure.
    bool run(const QString &program, const QStringList &arguments, int timeoutMs);

    static constexpr int kPort = 5432;   // the socket's name only: nothing listens on TCP
    Kind m_kind;
    std::unique_ptr<QTemporaryDir> m_temporary;   // the folder of a cluster of this process
    QString m_folder;      // data/, the socket, the log and owner.pid (the test process)
    QString m_binDir;
    QString m_user;        // the cluster's owner and superuser
    bool m_asOtherUser = false;
    bool m_running = false;
    QString m_reason;
};
