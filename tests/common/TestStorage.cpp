#include "TestStorage.h"

#include "PostgresCluster.h"

#include "TestPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <libpq-fe.h>
#include <stdexcept>
#include <vector>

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

namespace {

// A connection to the cluster's maintenance database, or to one of its databases.
class ClusterSession {
public:
    explicit ClusterSession(const QString &database = QStringLiteral("postgres"))
        : m_conn(PQconnectdb(PostgresCluster::shared()->connectionString(database).toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error("cannot connect to the test cluster: " + std::string(PQerrorMessage(m_conn)));
    }
    ~ClusterSession() { PQfinish(m_conn); }
    ClusterSession(const ClusterSession &) = delete;
    ClusterSession &operator=(const ClusterSession &) = delete;

    // Runs SQL with its values ($1, ...); answers the first column of its rows. Throws with
    // PostgreSQL's message.
    QStringList exec(const QByteArray &sql, const QList<QByteArray> &values = {})
    {
        std::vector<const char *> pointers;
        for (const QByteArray &value : values)
            pointers.push_back(value.constData());
        PGresult *result = values.isEmpty() ? PQexec(m_conn, sql.constData())
                                            : PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr,
                                                           pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        QStringList firstColumn;
        for (int row = 0; status == PGRES_TUPLES_OK && row < PQntuples(result); ++row)
            firstColumn << QString::fromUtf8(PQgetvalue(result, row, 0));
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(message + sql.left(200).toStdString());
        return firstColumn;
    }
    QByteArray quoted(const QString &name) const
    {
        const QByteArray bytes = name.toUtf8();
        char *escaped = PQescapeIdentifier(m_conn, bytes.constData(), size_t(bytes.size()));
        const QByteArray out(escaped);
        PQfreemem(escaped);
        return out;
    }
    void drop(const QString &database) { exec("DROP DATABASE IF EXISTS " + quoted(database) + " WITH (FORCE)"); }

private:
    PGconn *m_conn;
};

// The template the scratch databases are copied from: named after the scripts it holds, so
// that changed scripts get a template of their own.
QString scratchTemplate(const QStringList &scripts)
{
    const QByteArray text = scripts.join(u'\n').toUtf8();
    return QStringLiteral("scratch_template_")
        + QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(12));
}

// Makes the template unless the run has it. The tests of a run start at once: an advisory lock
// lets one process make it, and it takes its name only when it is whole.
void makeScratchTemplate(ClusterSession &maintenance, const QString &name, const QStringList &scripts)
{
    constexpr char kLock[] = "SELECT pg_advisory_lock(hashtext('ledra scratch template'))";
    constexpr char kUnlock[] = "SELECT pg_advisory_unlock(hashtext('ledra scratch template'))";
    maintenance.exec(kLock);
    try {
        if (maintenance.exec("SELECT 1 FROM pg_database WHERE datname = $1", {name.toUtf8()}).isEmpty()) {
            const QString making = name + QStringLiteral("_making");
            maintenance.drop(making);   // what a killed test left
            maintenance.exec("CREATE DATABASE " + maintenance.quoted(making));
            {
                ClusterSession setup(making);
                for (const QString &script : scripts)
                    setup.exec(script.toUtf8());
            }
            maintenance.exec("ALTER DATABASE " + maintenance.quoted(making) + " RENAME TO " + maintenance.quoted(name));
        }
    } catch (...) {
        maintenance.exec(kUnlock);
        throw;
    }
    maintenance.exec(kUnlock);
}

} // namespace

void dropDatabases(const QString &dataFolder)
{
    if (!onPostgres() || !PostgresCluster::shared()->isRunning())
        return;
    try {
        ClusterSession maintenance;
        // the prefix holds letters and digits only; '_' is escaped as LIKE would take it for any one
        const QByteArray pattern = databasePrefix(dataFolder).toUtf8() + "\\_%";
        for (const QString &name : maintenance.exec("SELECT datname FROM pg_database WHERE datname LIKE $1", {pattern})) {
            try {
                maintenance.drop(name);
            } catch (const std::runtime_error &e) {
                std::fprintf(stderr, "cannot drop the test database %s: %s", qPrintable(name), e.what());
            }
        }
    } catch (const std::runtime_error &e) {
        std::fprintf(stderr, "cannot drop the test databases: %s", e.what());
    }
}

QStringList postgresScripts()
{
    const QDir folder(LedraSourceDir() + QStringLiteral("/server/schema/postgresql"));
    QStringList scripts;
    for (const QString &name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile script(folder.filePath(name));
        if (!script.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + script.fileName().toStdString());
        scripts << QString::fromUtf8(script.readAll());
    }
    return scripts;
}

QString createScratchDatabase()
{
    static const QStringList scripts = postgresScripts();
    static const QString model = scratchTemplate(scripts);
    static int made = 0;
    ClusterSession maintenance;
    if (made == 0)
        makeScratchTemplate(maintenance, model, scripts);
    const QString name = QStringLiteral("scratch_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    maintenance.exec("CREATE DATABASE " + maintenance.quoted(name) + " TEMPLATE " + maintenance.quoted(model));
    return name;
}

void dropDatabase(const QString &name)
{
    ClusterSession().drop(name);
}

} // namespace teststorage
