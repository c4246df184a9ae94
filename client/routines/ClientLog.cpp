/*
 * Copies Qt log messages into a file. InstallClientLog opens the file for appending, installs
 * WriteLine as the message handler and keeps the handler it replaces. WriteLine appends a
 * timestamped line under a mutex, flushes it, then passes the message on to the kept handler.
 */
#include "ClientLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcAppServer, "ledra.server")
Q_LOGGING_CATEGORY(lcClient, "ledra.client")

namespace {

QMutex g_mutex;
// Guarded by g_mutex; null until an install succeeds, and then WriteLine only forwards messages.
QFile *g_file = nullptr;
QtMessageHandler g_previous = nullptr;

const char *LevelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "";
}

void WriteLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_file) {
            // For example "2024-03-05T14:07:09.120 ledra.client warning: text"; messages without a
            // category are written as "default".
            const QString line = QStringLiteral("%1 %2 %3: %4\n")
                                     .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                          QLatin1String(context.category ? context.category : "default"),
                                          QLatin1String(LevelName(type)), message);
            g_file->write(line.toUtf8());
            // Each line is flushed at once, so the file is complete up to the last message even if
            // the program ends abruptly.
            g_file->flush();
        }
    }
    // Called after the lock is released, so the previous handler never runs while the mutex is
    // held.
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

QString InstallClientLog(const QString &filePath)
{
    QString path = filePath;
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/VornClientCW.log");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QMutexLocker lock(&g_mutex);
    auto file = std::make_unique<QFile>(path);
    // On failure the open file and the installed handler stay as they were, and the caller gets an
    // empty path.
    if (!file->open(QIODevice::Append | QIODevice::Text))
        return QString();
    delete g_file;
    g_file = file.release();
    const QtMessageHandler previous = qInstallMessageHandler(WriteLine);
    // A second install returns WriteLine itself; keeping it would make WriteLine call itself
    // without end.
    if (previous != WriteLine)
        g_previous = previous;
    return path;
}
