#include "ServerLog.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <cstdio>

Q_LOGGING_CATEGORY(lcServer, "ledra.server")
Q_LOGGING_CATEGORY(lcSession, "ledra.session")

namespace server {

namespace {

QMutex logMutex;
QFile *logFile = nullptr;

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

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = QStringLiteral("%1 %2 %3: %4\n")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                                     QString::fromLatin1(context.category ? context.category : "default"),
                                     QString::fromLatin1(levelName(type)), message)
                                .toUtf8();
    QMutexLocker lock(&logMutex);
    if (logFile) {
        logFile->write(line);
        logFile->flush();
    }
    if (type >= QtCriticalMsg || !logFile)
        std::fputs(line.constData(), stderr);
}

} // namespace

void logToFile(const QString &path)
{
    auto *file = new QFile(path);
    if (!file->open(QIODevice::Append | QIODevice::Text)) {
        delete file;
        return;
    }
    {
        QMutexLocker lock(&logMutex);
        logFile = file;
    }
    qInstallMessageHandler(writeLine);
}

} // namespace server
