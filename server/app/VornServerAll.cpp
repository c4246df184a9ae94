// VornServerAll: the application server.
//
//   VornServerAll [--port N] [--data DIR] [--listen ADDRESS] [--demo]
//   VornServerAll [--data DIR] --create-account-set NAME CAPTION
//
// With --demo a registry without any account set first gets the demonstration set.
// Port 2211 and loopback unless told otherwise; port 0 picks a free port. Once listening
// it prints one line "listening ADDRESS PORT" on stdout. SIGTERM and SIGINT end it after
// the requests in hand are answered. A second server on a data folder that a running one holds
// refuses to start.

#include "DataFolder.h"
#include "Server.h"
#include "ServerLog.h"
#include "Subsystems.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <stdexcept>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Turns SIGTERM and SIGINT into a clean quit of the event loop.
void quitOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        qCInfo(lcServer) << "signal received; stopping";
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int fail(const QString &text)
{
    std::fprintf(stderr, "VornServerAll: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ledra"));
    QCoreApplication::setApplicationName(QStringLiteral("VornServerAll"));
    std::signal(SIGPIPE, SIG_IGN);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ledra application server"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("2211"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder."), QStringLiteral("DIR"),
                                        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                          QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption createOption(QStringLiteral("create-account-set"),
                                          QStringLiteral("Register and create an account set, then exit; "
                                                         "the caption follows as an argument."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("When the registry holds no account set, register the "
                                                       "demonstration set Demo (演示账套) first."));
    parser.addOptions({portOption, dataOption, listenOption, createOption, demoOption});
    parser.addPositionalArgument(QStringLiteral("CAPTION"), QStringLiteral("Caption of the account set to create."),
                                 QStringLiteral("[CAPTION]"));
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("bad port %1").arg(parser.value(portOption)));
    const QHostAddress address(parser.value(listenOption));
    if (address.isNull())
        return fail(QStringLiteral("bad listen address %1").arg(parser.value(listenOption)));

    server::DataFolder folder(parser.value(dataOption));
    if (!QDir().mkpath(folder.dataFolder()))
        return fail(QStringLiteral("cannot make the data folder %1").arg(folder.dataFolder()));
    // One serving server per data folder: a second one would answer from the same databases.
    QLockFile serving(QDir(folder.dataFolder()).filePath(QStringLiteral("VornServerAll.lock")));
    if (!parser.isSet(createOption) && !serving.tryLock(0)) {
        qint64 pid = 0;
        QString host, appName;
        serving.getLockInfo(&pid, &host, &appName);
        return fail(QStringLiteral("the data folder %1 is in use by another VornServerAll (process %2)")
                        .arg(folder.dataFolder())
                        .arg(pid));
    }
    server::logToFile(QDir(folder.dataFolder()).filePath(QStringLiteral("VornServerAll.log")));
    try {
        folder.prepare();
        if (parser.isSet(createOption)) {
            if (parser.positionalArguments().size() != 1)
                return fail(QStringLiteral("--create-account-set NAME CAPTION"));
            folder.createAccountSet(parser.value(createOption), parser.positionalArguments().constFirst());
            return 0;
        }
        if (parser.isSet(demoOption) && !folder.hasAccountSets())
            folder.createAccountSet(QStringLiteral("Demo"), QStringLiteral("演示账套"), server::SetContent::Demo);
    } catch (const server::DbError &e) {
        return fail(e.text());
    }

    const server::Catalogue *catalogue = nullptr;
    try {
        catalogue = &server::catalogue();
    } catch (const std::logic_error &e) {
        return fail(QString::fromStdString(e.what()));
    }

    quitOnSignals(app);
    server::Server listener(folder, *catalogue);
    if (!listener.start(address, quint16(port)))
        return fail(QStringLiteral("cannot listen on %1 port %2: %3").arg(address.toString()).arg(port).arg(listener.errorString()));
    std::printf("listening %s %u\n", listener.serverAddress().toString().toLatin1().constData(),
                unsigned(listener.serverPort()));
    std::fflush(stdout);

    const int rc = app.exec();
    listener.stop();
    qCInfo(lcServer) << "stopped";
    return rc;
}
