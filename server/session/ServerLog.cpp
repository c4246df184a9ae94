/*
 * Routes every Qt message of the process to a size-limited log file and limits the lines written
 * about peers before a login. logToFile opens the file and installs writeLine as the message
 * handler. writeLine rotates the file under logMutex when the next line would pass the limit, then
 * writes the line, or sends it to stderr while no file is open. LogGate counts admitted lines in
 * fixed one-minute windows: one per address up to a cap, one shared by the rest, and one for all.
 */
#include "ServerLog.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServer, "ledra.server")
Q_LOGGING_CATEGORY(lcSession, "ledra.session")

namespace server {

namespace {

constexpr int kOlderLogs = 3;
// Lines before a login: per address and for all addresses together, in a minute; and the
// addresses counted one by one (more share one count).
constexpr qint64 kGateMinuteMs = 60 * 1000;
constexpr int kLinesPerAddress = 10;
constexpr int kLinesOfAll = 100;
constexpr qsizetype kAddressesCounted = 1024;

// The descriptor, path, limit and bytes written so far are shared by every thread, and they are
// read or changed only under logMutex.
QMutex logMutex;
int logFd = -1;
QByteArray logPath;
qint64 logLimit = 0;
qint64 logSize = 0;

int openLog()
{
    return ::open(logPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "info";
}

// The file full: <path>.2 becomes .3 and so on, the file .1, and a new file begins. Under
// logMutex.
void rotate()
{
    ::close(logFd);
    const auto older = [](int n) { return logPath + '.' + QByteArray::number(n); };
    ::unlink(older(kOlderLogs).constData());
    // Renaming from the highest number down keeps each older file from being overwritten before it
    // has moved.
    for (int n = kOlderLogs - 1; n >= 1; --n)
        ::rename(older(n).constData(), older(n + 1).constData());
    ::rename(logPath.constData(), older(1).constData());
    // If the new file cannot be opened, logFd stays -1 and writeLine then sends every line to
    // stderr.
    logFd = openLog();
    logSize = 0;
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = QStringLiteral("%1 %2 %3: %4\n")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                                     QString::fromLatin1(context.category ? context.category : "default"),
                                     QString::fromLatin1(levelName(type)), message)
                                .toUtf8();
    QMutexLocker lock(&logMutex);
    // The logSize > 0 test keeps a line longer than the limit from rotating on every write; such a
    // line goes whole into the fresh empty file.
    if (logFd >= 0 && logSize > 0 && logSize + line.size() > logLimit)
        rotate();
    if (logFd >= 0) {
        const ssize_t written = ::write(logFd, line.constData(), size_t(line.size()));
        if (written > 0)
            logSize += written;
    }
    // QtInfoMsg comes after QtFatalMsg in the enumeration: the serious ones by name.
    if (type == QtCriticalMsg || type == QtFatalMsg || logFd < 0)
        std::fputs(line.constData(), stderr);
}

// The lines of one address (or of all) in its current minute.
struct Minute {
    qint64 start = 0;
    int written = 0;
    qint64 heldBack = 0;
};

class LogGate {
public:
    bool admit(const QString &address)
    {
        QList<QString> summaries;
        bool admitted = false;
        {
            QMutexLocker lock(&m_mutex);
            const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
            sweep(now, summaries);
            // An address already counted keeps its own minute. Once kAddressesCounted addresses
            // have entries, new ones share m_others until sweep erases finished entries.
            Minute *own = m_byAddress.contains(address) || m_byAddress.size() < kAddressesCounted
                              ? &m_byAddress[address]
                              : &m_others;
            for (Minute *m : {own, &m_all})
                if (m->start == 0)
                    m->start = now;
            // Both counts must have room, so the 11th line from one address within its minute, or
            // the 101st from all, is held back. Only the address's own heldBack grows.
            admitted = own->written < kLinesPerAddress && m_all.written < kLinesOfAll;
            if (admitted) {
                ++own->written;
                ++m_all.written;
            } else {
                ++own->heldBack;
            }
        }
        // Outside the gate's lock: the log has its own.
        for (const QString &summary : summaries)
            qCWarning(lcServer).noquote() << summary;
        return admitted;
    }

    void setClock(std::function<qint64()> clock)
    {
        QMutexLocker lock(&m_mutex);
        m_clock = std::move(clock);
    }

private:
    // Ends the minutes that are over, with a line for each that held lines back.
    void sweep(qint64 now, QList<QString> &summaries)
    {
        // Minutes are fixed windows that start at their first line, not sliding ones: a minute
        // started at t ends for any call at t + 60000 ms or later.
        const auto over = [now](const Minute &m) { return m.start != 0 && now - m.start >= kGateMinuteMs; };
        const auto summary = [](const QString &who, const Minute &m) {
            return QStringLiteral("%1: %2 more lines before a login not written in the minute from %3")
                .arg(who)
                .arg(m.heldBack)
                .arg(QDateTime::fromMSecsSinceEpoch(m.start).toString(QStringLiteral("hh:mm:ss")));
        };
        for (auto it = m_byAddress.begin(); it != m_byAddress.end();) {
            if (!over(*it)) {
                ++it;
                continue;
            }
            if (it->heldBack > 0)
                summaries << summary(it.key(), *it);
            it = m_byAddress.erase(it);
        }
        if (over(m_others)) {
            if (m_others.heldBack > 0)
                summaries << summary(QStringLiteral("other addresses"), m_others);
            m_others = {};
        }
        // The total minute is reset without a summary because its heldBack is never raised.
        if (over(m_all))
            m_all = {};
    }

    QMutex m_mutex;
    std::function<qint64()> m_clock;
    QHash<QString, Minute> m_byAddress;
    Minute m_others;   // addresses past those counted one by one
    Minute m_all;
};

LogGate &logGate()
{
    static LogGate gate;
    return gate;
}

} // namespace

void logToFile(const QString &path, qint64 maxBytes)
{
    {
        QMutexLocker lock(&logMutex);
        logPath = QFile::encodeName(path);
        logLimit = maxBytes;
        logFd = openLog();
        // Without the file the handler is not installed, so messages keep Qt's default output.
        if (logFd < 0)
            return;
        struct stat status {};
        // An existing file is appended to, so its current size counts toward the first rotation.
        logSize = ::fstat(logFd, &status) == 0 ? qint64(status.st_size) : 0;
    }
    qInstallMessageHandler(writeLine);
}

bool logBeforeLogin(const QString &address)
{
    return logGate().admit(address);
}

void setLogGateClock(std::function<qint64()> clock)
{
    logGate().setClock(std::move(clock));
}

} // namespace server
