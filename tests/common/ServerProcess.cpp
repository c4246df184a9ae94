/*
 * Runs the server binary as a child process over a temporary data folder. One-shot runs create
 * account sets or set the admin password, and all runs share storageArguments. start() writes the
 * test clock file, passes its path through the environment and reads stdout until the "listening"
 * line gives the port. stop() sends SIGTERM and falls back to SIGKILL. The destructor stops the
 * server and then drops the folder's databases.
 */
#include "ServerProcess.h"
#include "ServerHooks.h"
#include "TestPaths.h"
#include "TestStorage.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <cstdio>
#include <signal.h>

namespace {

QString clockFileOf(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral(".test-clock"));
}

// The time the test servers' clocks stand at before any advanceClock.
qint64 clockStart()
{
    // Fixed at the first call in the process, so every server of the process counts from the same
    // start.
    static const qint64 start = QDateTime::currentMSecsSinceEpoch();
    return start;
}

} // namespace

ServerProcess::ServerProcess()
{
    storageArguments = teststorage::serverArguments(m_dir.path());   // m_dir is made after the public members
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

void ServerProcess::advanceClock(qint64 ms)
{
    serverhooks::requireClaimed("VORNSERVER_TEST_CLOCK_FILE");
    // Advances add up, so the clock only moves forward from clockStart().
    m_clockAhead += ms;
    writeClock();
}

// The time the clock stands at.
void ServerProcess::writeClock()
{
    const QByteArray text = QByteArray::number(clockStart() + m_clockAhead);
    QSaveFile file(clockFileOf(m_dir));   // written whole: the server never reads half of it
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit())
        std::fprintf(stderr, "cannot move the test clock in %s\n", qPrintable(file.fileName()));
}

ServerProcess::~ServerProcess()
{
    stop();
    teststorage::dropDatabases(m_dir.path());
}

QString ServerProcess::binary()
{
    return LedraBinDir() + QStringLiteral("/VornServerAll");
}

bool ServerProcess::createAccountSet(const QString &name, const QString &caption)
{
    QProcess create;
    // Allows 30 seconds; a timeout or a nonzero exit returns false.
    create.start(binary(), QStringList{QStringLiteral("--data"), dataFolder(), QStringLiteral("--create-account-set"), name,
                                       caption} + storageArguments);
    if (!create.waitForFinished(30000))
        return false;
    return create.exitStatus() == QProcess::NormalExit && create.exitCode() == 0;
}

bool ServerProcess::setAdminPassword(const QString &password)
{
    QProcess set;
    set.start(binary(), QStringList{QStringLiteral("--data"), dataFolder(), QStringLiteral("--set-admin-password")}
                            + storageArguments);
    // The password goes in on stdin, followed by a newline, and closing the channel ends the
    // input.
    set.write(password.toUtf8() + '\n');
    set.closeWriteChannel();
    if (!set.waitForFinished(30000))
        return false;
    return set.exitStatus() == QProcess::NormalExit && set.exitCode() == 0;
}

bool ServerProcess::start(quint16 port)
{
    // These variables reach the server through the inherited environment, so a test that sets them
    // must have claimed the hooks.
    for (const char *step : {"VORNSERVER_TEST_CRASH_AT", "VORNSERVER_TEST_PAUSE_AT"}) {
        if (!qEnvironmentVariableIsEmpty(step))
            serverhooks::requireClaimed(step);
    }
    // Written before the launch, so the file exists when the server first reads it.
    writeClock();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORNSERVER_TEST_CLOCK_FILE"), clockFileOf(m_dir));
    m_process.setProcessEnvironment(environment);
    m_process.start(binary(), QStringList{QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"),
                                          dataFolder()} + storageArguments + extraArguments);
    // Making a new folder's databases on a loaded machine's cluster takes tens of seconds; a
    // server that fails ends the wait at once.
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        if (m_process.canReadLine()) {
            const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
            const QStringList parts = line.split(QLatin1Char(' '));
            // Accepts only a three-word "listening ADDRESS PORT" line; a port that parses as 0
            // counts as a failed start.
            if (parts.size() == 3 && parts[0] == QLatin1String("listening")) {
                m_port = quint16(parts[2].toUInt());
                return m_port != 0;
            }
            continue;
        }
        // A server that has exited ends the wait at once instead of waiting out the deadline.
        if (m_process.state() == QProcess::NotRunning)
            break;
        m_process.waitForReadyRead(100);
    }
    std::fprintf(stderr, "VornServerAll did not start: %s\n", m_process.readAllStandardError().constData());
    return false;
}

int ServerProcess::stop()
{
    // Already stopped: reports the earlier exit code again, or -1 after a crash.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    // Allows 15 seconds after SIGTERM, then kills the server and reports -1.
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void ServerProcess::signalStop()
{
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), SIGTERM);
}

void ServerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
