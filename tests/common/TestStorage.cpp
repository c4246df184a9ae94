#include "TestStorage.h"

#include "PostgresCluster.h"

#include <QCryptographicHash>
#include <QDir>
#include <cstdio>
#include <libpq-fe.h>

namespace teststorage {

bool onPostgres()
{
    return qEnvironmentVariable("LEDRA_TEST_STORAGE").startsWith(QLatin1String("postgresql:"));
}

QString postgresConnection()
{
    return PostgresCluster::shared()->connectionString(QStringLiteral("postgres"));
}

QString databasePrefix(const QString &dataFolder)
{
    // short, so that the set names of the tests still fit PostgreSQL's 63 bytes
    const QByteArray path = QDir(dataFolder).absolutePath().toUtf8();
    return QStringLiteral("t") + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(10));
}

QStringList serverArguments(const QString &dataFolder)
{
    if (!onPostgres())
        return {};
    return {QStringLiteral("--storage"), QStringLiteral("postgresql:") + postgresConnection(),
            QStringLiteral("--database-prefix"), databasePrefix(dataFolder)};
}

void dropDatabases(const QString &dataFolder)
{
    if (!onPostgres() || !PostgresCluster::shared()->isRunning())
        return;
    PGconn *conn = PQconnectdb(postgresConnection().toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot drop the test databases: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return;
    }
    // the prefix holds letters and digits only; '_' is escaped as LIKE would take it for any one
    const QByteArray pattern = databasePrefix(dataFolder).toUtf8() + "\\_%";
    const char *values[] = {pattern.constData()};
    PGresult *names = PQexecParams(conn, "SELECT datname FROM pg_database WHERE datname LIKE $1", 1, nullptr, values,
                                   nullptr, nullptr, 0);
    for (int row = 0; PQresultStatus(names) == PGRES_TUPLES_OK && row < PQntuples(names); ++row) {
        const char *name = PQgetvalue(names, row, 0);
        char *quoted = PQescapeIdentifier(conn, name, strlen(name));
        PGresult *dropped = PQexec(conn, (QByteArray("DROP DATABASE ") + quoted + " WITH (FORCE)").constData());
        if (PQresultStatus(dropped) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "cannot drop the test database %s: %s", name, PQerrorMessage(conn));
        PQclear(dropped);
        PQfreemem(quoted);
    }
    PQclear(names);
    PQfinish(conn);
}

} // namespace teststorage
