// VornServerAll: the application server.
//
//   VornServerAll [--port N] [--data DIR] [--storage postgresql:CONNECTION [--database-prefix NAME]]
//                 [--listen ADDRESS] [--demo] [limits]
//   VornServerAll [--data DIR] --create-account-set NAME CAPTION
//   VornServerAll [--data DIR] --set-admin-password [--admin-login NAME]   (password on stdin)
//   VornServerAll --check DIR [--storage postgresql:CONNECTION]
//   VornServerAll [--data DIR] --phone-login-set NAME [--phone-only]
//   VornServerAll [--data DIR] --operator-phone PHONE,SET,PERSONID
//   VornServerAll [--data DIR] [--tls-cert FILE --tls-key FILE] --print-fingerprint
//   VornServerAll [--data DIR] --migrate-to postgresql:CONNECTION [--replace-existing]
//   VornServerAll [--data DIR] --check-copy postgresql:CONNECTION
//
// The limits (--max-connections, --frame-timeout, ...) are listed in server/README.md.
// With --demo a registry without any account set first gets the demonstration set.
// With --storage postgresql:CONNECTION (a libpq connection string or "service=NAME") the
// registry and the account sets are databases of that PostgreSQL cluster; the password comes
// from libpq's password file or PGPASSWORD, never from the command line. --database-prefix
// (default ledra) begins the names of its databases, so that installations can share a cluster.
// --migrate-to copies a data folder of SQLite files into such a cluster and checks the copy
// row by row (exit code 2 when it differs); --check-copy runs the check alone.
// Port 2211 and loopback unless told otherwise; port 0 picks a free port. Once listening
// it prints one line "listening ADDRESS PORT" on stdout. SIGTERM and SIGINT end it after
// the requests in hand are answered. Connections that begin with a TLS handshake get TLS with
// the server's certificate (its own, made in the data folder at first start, or --tls-cert and
// --tls-key); plain ones are taken from loopback peers only, from none with --tls-everywhere,
// from every address with --allow-plain. A second server on a data folder that a running one holds
// refuses to start.

#include "DataFolder.h"
#include "DataFolderCheck.h"
#include "PeriodEnd.h"
#include "PhoneLogin.h"
#include "Server.h"
#include "ServerAdministrator.h"
#include "ServerLog.h"
#include "StorageMigration.h"
#include "Subsystems.h"
#include "TestHooks.h"
#include "Tls.h"
#include "SqliteWalWriteVfs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <optional>
#include <csignal>
#include <stdexcept>
#include <vector>
#include <cstdio>
#include <sys/socket.h>
#include <termios.h>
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

// The connection of "postgresql:CONNECTION", or nullopt for another text.
std::optional<QString> clusterConnection(const QString &storage)
{
    const QString prefix = QStringLiteral("postgresql:");
    if (!storage.startsWith(prefix) || storage.mid(prefix.size()).trimmed().isEmpty())
        return std::nullopt;
    return storage.mid(prefix.size());
}

int fail(const QString &text)
{
    std::fprintf(stderr, "VornServerAll: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// One line from stdin; on a terminal it is asked for twice without echo.
std::optional<QString> readNewPassword()
{
    QTextStream in(stdin);
    if (!::isatty(STDIN_FILENO))
        return in.readLine();
    termios saved = {};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::fprintf(stderr, "New server administrator password: ");
    const QString first = in.readLine();
    std::fprintf(stderr, "\nOnce more: ");
    const QString second = in.readLine();
    std::fprintf(stderr, "\n");
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (first != second)
        return std::nullopt;
    return first;
}

// One limit of ServerLimits as a command line option.
struct LimitOption {
    QCommandLineOption option;
    qint64 *value;
    qint64 most;
};

// Reads the limits that were given; false (with the fault in `fault`) for a value that is
// not a whole number from 1 to its most.
bool readLimits(const QCommandLineParser &parser, const std::vector<LimitOption> &options, QString &fault)
{
    for (const LimitOption &o : options) {
        if (!parser.isSet(o.option))
            continue;
        bool ok = false;
        const qint64 n = parser.value(o.option).toLongLong(&ok);
        if (!ok || n < 1 || n > o.most) {
            fault = QStringLiteral("bad --%1 %2 (1 to %3)").arg(o.option.names().constFirst(), parser.value(o.option)).arg(o.most);
            return false;
        }
        *o.value = n;
    }
    return true;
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
    const QCommandLineOption storageOption(QStringLiteral("storage"),
                                           QStringLiteral("Where the databases are: sqlite (files in the data folder, "
                                                          "the default) or postgresql:CONNECTION."),
                                           QStringLiteral("STORAGE"), QStringLiteral("sqlite"));
    const QCommandLineOption databasePrefixOption(
        QStringLiteral("database-prefix"),
        QStringLiteral("With postgresql: what the names of the cluster's databases begin with (default ledra)."),
        QStringLiteral("NAME"), server::DataFolder::kDefaultDatabasePrefix);
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                          QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption createOption(QStringLiteral("create-account-set"),
                                          QStringLiteral("Register and create an account set, then exit; "
                                                         "the caption follows as an argument."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("When the registry holds no account set, register the "
                                                       "demonstration set Demo (演示账套) first."));
    const QCommandLineOption demoMasterDataOption(QStringLiteral("demo-master-data"),
                                                  QStringLiteral("As --demo, the demonstration set holding its master data "
                                                                 "alone: no opening figures, books not opened, no vouchers."));
    const QCommandLineOption adminPasswordOption(
        QStringLiteral("set-admin-password"),
        QStringLiteral("Set the server administrator's password (read from stdin), then exit."));
    const QCommandLineOption adminLoginOption(QStringLiteral("admin-login"),
                                              QStringLiteral("Login of the server administrator (default sa)."),
                                              QStringLiteral("NAME"), server::kDefaultAdministratorLogin);
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Check every database of a data folder (with --storage, of the cluster), then exit "
                                                        "(0 when all are sound)."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption phoneSetOption(QStringLiteral("phone-login-set"),
                                            QStringLiteral("The account set of telephone logins (empty: none), "
                                                           "with --phone-only to accept telephone logins only; then exit."),
                                            QStringLiteral("NAME"));
    const QCommandLineOption phoneOnlyOption(QStringLiteral("phone-only"),
                                             QStringLiteral("With --phone-login-set: telephone logins only."));
    const QCommandLineOption operatorPhoneOption(
        QStringLiteral("operator-phone"),
        QStringLiteral("Lets an operator log in with a telephone number (SET and PERSONID empty: removes it); then exit."),
        QStringLiteral("PHONE,SET,PERSONID"));
    const QCommandLineOption migrateOption(
        QStringLiteral("migrate-to"),
        QStringLiteral("Copy the data folder's registry and account sets (SQLite files) into a PostgreSQL cluster, "
                       "check the copy row by row, then exit (0 when it matches)."),
        QStringLiteral("postgresql:CONNECTION"));
    const QCommandLineOption replaceOption(QStringLiteral("replace-existing"),
                                           QStringLiteral("With --migrate-to: replace the cluster's databases of the "
                                                          "same names instead of refusing."));
    const QCommandLineOption checkCopyOption(QStringLiteral("check-copy"),
                                             QStringLiteral("Check a copy that --migrate-to made row by row, then exit "
                                                            "(0 when it matches)."),
                                             QStringLiteral("postgresql:CONNECTION"));
    parser.addOptions({portOption, dataOption, storageOption, databasePrefixOption, listenOption, createOption, demoOption, demoMasterDataOption,
                       adminPasswordOption, adminLoginOption, checkOption, phoneSetOption, phoneOnlyOption,
                       operatorPhoneOption, migrateOption, replaceOption, checkCopyOption});
    const QCommandLineOption tlsEverywhereOption(QStringLiteral("tls-everywhere"),
                                                 QStringLiteral("Take TLS connections only, from loopback too."));
    const QCommandLineOption allowPlainOption(
        QStringLiteral("allow-plain"),
        QStringLiteral("Take plain connections from every address (passwords and books then cross the network in clear)."));
    const QCommandLineOption certificateOption(QStringLiteral("tls-cert"),
                                               QStringLiteral("The server's certificate (PEM, chain allowed) in place of "
                                                              "its own self-signed one; with --tls-key."),
                                               QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("tls-key"), QStringLiteral("The key of --tls-cert (PEM)."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption printFingerprintOption(
        QStringLiteral("print-fingerprint"),
        QStringLiteral("Print the SHA-256 fingerprint of the server's certificate (making its own first when "
                       "there is none), then exit."));
    parser.addOptions({tlsEverywhereOption, allowPlainOption, certificateOption, keyOption, printFingerprintOption});
    const QCommandLineOption holdFilesOption(
        QStringLiteral("hold-files"),
        QStringLiteral("Hold the data folder's SQLite files for this server alone: reads start without system locks, "
                       "but while it serves, --check, the commands that change a data folder and exit, and other "
                       "programs find its open files busy."));
    parser.addOption(holdFilesOption);
    const server::ServerLimits defaults;
    qint64 maxConnections = defaults.maxConnections, maxPerAddress = defaults.maxPerAddress,
           frameSeconds = defaults.frameSeconds, loginSeconds = defaults.loginSeconds,
           idleSeconds = defaults.idleSeconds, statementSeconds = defaults.statementSeconds,
           maxRows = defaults.maxRows, maxResultMb = defaults.maxResultBytes >> 20,
           maxSqlKb = defaults.maxSqlChars >> 10, maxValueMb = defaults.maxValueBytes >> 20,
           keptServerBackups = defaults.keptServerBackups, maxLogMb = defaults.maxLogBytes >> 20;
    const auto limit = [](const char *name, const char *text, qint64 *value, qint64 most) {
        return LimitOption{QCommandLineOption(QString::fromLatin1(name),
                                              QStringLiteral("%1 (default %2).").arg(QString::fromLatin1(text)).arg(*value),
                                              QStringLiteral("N")),
                           value, most};
    };
    const std::vector<LimitOption> limitOptions = {
        limit("max-connections", "Connections at once", &maxConnections, 10000),
        limit("max-per-address", "Connections from one address", &maxPerAddress, 10000),
        limit("frame-timeout", "Seconds a request may take to arrive whole", &frameSeconds, 3600),
        limit("login-timeout", "Seconds a connection may stay without a login", &loginSeconds, 86400),
        limit("idle-timeout", "Seconds a logged-in session may stay idle", &idleSeconds, 7 * 86400),
        limit("statement-timeout", "Seconds client SQL may run", &statementSeconds, 86400),
        limit("max-rows", "Rows of one result", &maxRows, 1'000'000'000),
        limit("max-result-mb", "Server memory of one result, in MiB", &maxResultMb, 1'000'000),
        limit("max-sql-kb", "Length of one client SQL text, in Ki characters", &maxSqlKb, 1'000'000),
        limit("max-value-mb", "Size of one text or byte value of a request, in MiB", &maxValueMb, 1024),
        limit("keep-server-backups", "The server's own backups before a rebuild or year close kept per set and kind",
              &keptServerBackups, 10000),
        limit("max-log-mb", "Size of the log before it is rotated, in MiB", &maxLogMb, 100000),
    };
    for (const LimitOption &o : limitOptions)
        parser.addOption(o.option);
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
    QString limitFault;
    if (!readLimits(parser, limitOptions, limitFault))
        return fail(limitFault);
    const server::ServerLimits limits{int(maxConnections), int(maxPerAddress), int(frameSeconds), int(loginSeconds),
                                      int(idleSeconds),    int(statementSeconds), maxRows,
                                      maxResultMb << 20, maxSqlKb << 10, maxValueMb << 20, int(keptServerBackups),
                                      maxLogMb << 20};

    const QString storage = parser.value(storageOption);
    const std::optional<QString> postgres = clusterConnection(storage);
    if (storage != QLatin1String("sqlite") && !postgres)
        return fail(QStringLiteral("--storage is sqlite or postgresql:CONNECTION, such as postgresql:service=ledra"));
    const QString databasePrefix = parser.value(databasePrefixOption);
    if (!server::DataFolder::isDatabasePrefix(databasePrefix))
        return fail(QStringLiteral("--database-prefix is 1 to 20 lower-case letters, digits or '_', beginning with a letter"));
    if (parser.isSet(databasePrefixOption) && !postgres && !parser.isSet(migrateOption) && !parser.isSet(checkCopyOption))
        return fail(QStringLiteral("--database-prefix names databases of a PostgreSQL cluster: give --storage postgresql:"));
    if (parser.isSet(checkOption)) {
        QTextStream out(stdout);
        const server::DataFolder checked(parser.value(checkOption), postgres.value_or(QString()), databasePrefix);
        return server::checkDataFolder(checked, server::bookkeepingProblems, out) ? 0 : 2;
    }
    server::DataFolder folder(parser.value(dataOption), postgres.value_or(QString()), databasePrefix);
    if (!QDir().mkpath(folder.dataFolder()))
        return fail(QStringLiteral("cannot make the data folder %1").arg(folder.dataFolder()));
    // One serving server per data folder: a second one would answer from the same databases.
    QLockFile serving(QDir(folder.dataFolder()).filePath(QStringLiteral("VornServerAll.lock")));
    const bool oneShot = parser.isSet(createOption) || parser.isSet(adminPasswordOption) || parser.isSet(phoneSetOption) ||
                         parser.isSet(operatorPhoneOption) || parser.isSet(printFingerprintOption);
    if (!oneShot && !serving.tryLock(0)) {
        qint64 pid = 0;
        QString host, appName;
        serving.getLockInfo(&pid, &host, &appName);
        return fail(QStringLiteral("the data folder %1 is in use by another VornServerAll (process %2)")
                        .arg(folder.dataFolder())
                        .arg(pid));
    }
    server::logToFile(QDir(folder.dataFolder()).filePath(QStringLiteral("VornServerAll.log")), limits.maxLogBytes);
    server::setLogGateClock(server::testhooks::throttleClock());
    if (parser.isSet(migrateOption) || parser.isSet(checkCopyOption)) {
        const bool migrate = parser.isSet(migrateOption);
        const std::optional<QString> target = clusterConnection(parser.value(migrate ? migrateOption : checkCopyOption));
        if (!target)
            return fail(QStringLiteral("--migrate-to and --check-copy take postgresql:CONNECTION, such as postgresql:service=ledra"));
        if (postgres)
            return fail(QStringLiteral("--migrate-to and --check-copy read a data folder of SQLite files: leave --storage out"));
        if (!QFile::exists(QDir(folder.dataFolder()).filePath(QStringLiteral("Master.db"))))
            return fail(QStringLiteral("%1 holds no registry (Master.db) to copy").arg(folder.dataFolder()));
        QTextStream out(stdout);
        try {
            folder.prepare();
            const server::DataFolder cluster(folder.dataFolder(), *target, databasePrefix);
            const bool same = migrate ? server::migrateToPostgres(folder, cluster, parser.isSet(replaceOption), out)
                                      : server::checkPostgresCopy(folder, cluster, out);
            return same ? 0 : 2;
        } catch (const server::DbError &e) {
            return fail(e.text());
        }
    }
    if (parser.isSet(tlsEverywhereOption) && parser.isSet(allowPlainOption))
        return fail(QStringLiteral("--tls-everywhere and --allow-plain exclude each other"));
    const auto loadTls = [&]() -> std::shared_ptr<const server::TlsContext> {
        return std::make_shared<const server::TlsContext>(folder.dataFolder(), parser.value(certificateOption),
                                                          parser.value(keyOption));
    };
    if (parser.isSet(printFingerprintOption)) {
        try {
            std::printf("%s\n", loadTls()->fingerprint().toLatin1().constData());
            return 0;
        } catch (const std::runtime_error &e) {
            return fail(QString::fromStdString(e.what()));
        }
    }
    if (parser.isSet(holdFilesOption))
        server::holdFilesAlone();
    try {
        folder.prepare();
        if (parser.isSet(createOption)) {
            if (parser.positionalArguments().size() != 1)
                return fail(QStringLiteral("--create-account-set NAME CAPTION"));
            folder.createAccountSet(parser.value(createOption), parser.positionalArguments().constFirst());
            return 0;
        }
        if (parser.isSet(adminPasswordOption)) {
            const std::optional<QString> password = readNewPassword();
            if (!password)
                return fail(QStringLiteral("the two passwords differ"));
            if (password->isEmpty())
                return fail(QStringLiteral("the password is empty"));
            server::setServerAdministrator(folder, parser.value(adminLoginOption), *password);
            return 0;
        }
        if (!server::hasServerAdministrator(folder))
            qCInfo(lcServer) << "no server administrator password: creating and deleting account sets is refused "
                                "until VornServerAll --set-admin-password sets one";
        if (parser.isSet(phoneSetOption)) {
            server::setPhoneLoginSetting(folder, parser.isSet(phoneOnlyOption), parser.value(phoneSetOption));
            return 0;
        }
        if (parser.isSet(operatorPhoneOption)) {
            const QStringList parts = parser.value(operatorPhoneOption).split(u',');
            if (parts.size() != 3)
                return fail(QStringLiteral("--operator-phone PHONE,SET,PERSONID"));
            server::setOperatorPhone(folder, parts[0], parts[1], parts[2]);
            return 0;
        }
        folder.removeInterruptedLeftovers();
        server::registerSetContent();
        if ((parser.isSet(demoOption) || parser.isSet(demoMasterDataOption)) && !folder.hasAccountSets())
            folder.createAccountSet(QStringLiteral("Demo"), QStringLiteral("演示账套"),
                                    parser.isSet(demoOption) ? server::SetContent::Demo : server::SetContent::DemoMasterData);
    } catch (const server::DbError &e) {
        return fail(e.text());
    }

    const server::Catalogue *catalogue = nullptr;
    try {
        catalogue = &server::catalogue();
    } catch (const std::logic_error &e) {
        return fail(QString::fromStdString(e.what()));
    }

    std::shared_ptr<const server::TlsContext> tls;
    try {
        tls = loadTls();
    } catch (const std::runtime_error &e) {
        return fail(QString::fromStdString(e.what()));
    }
    qCInfo(lcServer) << "TLS certificate fingerprint (SHA-256)" << tls->fingerprint();
    const server::PlainConnections plain = parser.isSet(tlsEverywhereOption) ? server::PlainConnections::Refused
                                           : parser.isSet(allowPlainOption)  ? server::PlainConnections::Allowed
                                                                             : server::PlainConnections::FromLoopback;
    if (plain == server::PlainConnections::Allowed)
        qCWarning(lcServer) << "--allow-plain: plain connections are taken from every address; passwords, resume "
                               "tickets and the books cross the network in clear";

    quitOnSignals(app);
    server::Server listener(folder, *catalogue, limits);
    listener.setTls(tls, plain);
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
