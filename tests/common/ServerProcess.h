#pragma once
// A real VornServerAll as a child process for tests: a temporary data folder, an
// ephemeral loopback port (the server is started with --port 0 and prints
// "listening ADDRESS PORT", which start() reads), stopped with SIGTERM.
//
//   ServerProcess server;
//   server.createAccountSet("Books", "测试账套");   // before or while it runs
//   ASSERT_TRUE(server.start());
//   wire::WireClient client; client.open("127.0.0.1", server.port());
//   ...
//   EXPECT_EQ(server.stop(), 0);                    // also done by the destructor
//   ASSERT_TRUE(server.start(server.port()));       // back on the same port, same data

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Registers and creates an account set with the operator "00000" (empty password)
    // through the binary's --create-account-set; false when the binary refuses.
    bool createAccountSet(const QString &name, const QString &caption);
    // Sets the server administrator's credential (login "sa") through --set-admin-password.
    bool setAdminPassword(const QString &password);

    // Starts the server and waits until it listens; false (with the server's output
    // printed) when it does not within a few seconds. Port 0 picks a free one; give the
    // earlier port() to bring a stopped server back where its clients look for it.
    bool start(quint16 port = 0);
    // Sends SIGTERM and waits; the exit code, or -1 when it had to be killed or crashed.
    int stop();
    // Sends SIGTERM and returns at once (stop() then waits for the end).
    void signalStop();
    // Ends it at once with SIGKILL: nothing of it runs any more, as after a crash.
    void kill();
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Given to the server after --port and --data at the next start().
    QStringList extraArguments;
    // Given to every run of the binary (start, createAccountSet, setAdminPassword): where
    // its databases are (--storage); the test pass's storage unless changed (TestStorage.h).
    QStringList storageArguments;

    // Moves the clock that the server's login lock-out is measured by ahead, at once, so
    // that a test gets past a lock without waiting for it (VORNSERVER_TEST_CLOCK_FILE).
    // That clock stands still otherwise, so a lock lasts however long a loaded machine takes
    // to serve the checks queued behind it; every server of a test process starts it at the
    // same time, so servers sharing a cluster's login counts agree on when a lock lifts.
    void advanceClock(qint64 ms);

    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    QString dataFolder() const { return m_dir.path(); }
    static QString binary();

private:
    void writeClock();
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    qint64 m_clockAhead = 0;
};
