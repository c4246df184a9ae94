/*
 * Wraps one libpq connection for the PostgreSQL tests. exec runs statements and throws on error.
 * run returns columns, type oids, rows and the count of changed rows. rows and value build on run
 * and give plain texts. PostgresTest creates one database per suite on its first test, loads the
 * schema scripts into it, and opens a fresh session on that database for each test.
 */
#include "PgTestSession.h"
#include "TestStorage.h"

#include <QSet>
#include <libpq-fe.h>
#include <stdexcept>

PgTestSession::PgTestSession(const QString &connection) : m_conn(PQconnectdb(connection.toUtf8().constData()))
{
    // A failed connection throws with libpq's message.
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(m_conn));
}

PgTestSession::~PgTestSession()
{
    PQfinish(m_conn);
}

void PgTestSession::exec(const QString &sql)
{
    PGresult *result = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // The message is copied before PQclear frees the result it points into.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(message);
}

PgTestSession::Result PgTestSession::run(const QString &sql)
{
    PGresult *result = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error(message);
    }
    Result out;
    // PQcmdTuples gives an empty string for a statement without a row count, which toLongLong
    // turns into 0.
    out.changed = QByteArray(PQcmdTuples(result)).toLongLong();
    for (int c = 0; c < PQnfields(result); ++c) {
        out.columns << QString::fromUtf8(PQfname(result, c));
        out.types << PQftype(result, c);
        // PQftable gives InvalidOid for a computed column, so this marks which columns come
        // straight from a table.
        out.tableColumns << (PQftable(result, c) != InvalidOid);
    }
    for (int r = 0; r < PQntuples(result); ++r) {
        QStringList row;
        for (int c = 0; c < PQnfields(result); ++c)
            row << (PQgetisnull(result, r, c) ? QString() : QString::fromUtf8(PQgetvalue(result, r, c)));
        out.rows << row;
    }
    PQclear(result);
    return out;
}

QList<QStringList> PgTestSession::rows(const QString &sql)
{
    QList<QStringList> rows = run(sql).rows;
    for (QStringList &row : rows)
        for (QString &value : row)
            if (value.isNull()) value = QStringLiteral("NULL");
    return rows;
}

QString PgTestSession::value(const QString &sql)
{
    const QList<QStringList> all = rows(sql);
    // Gives an empty QString when the query returned no row or no column.
    return all.isEmpty() || all[0].isEmpty() ? QString() : all[0][0];
}

void PostgresTest::SetUp()
{
    PostgresCluster *cluster = PostgresCluster::shared();
    if (!cluster->isRunning())
        GTEST_SKIP() << qPrintable(cluster->skipReason());
    const QString database = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name()).toLower();
    // Databases already made in this process; later tests of a suite reuse the database and
    // whatever earlier tests left in it.
    static QSet<QString> made;
    if (!made.contains(database)) {
        // The database is created over a connection to "postgres", which closes as soon as the
        // statement ends.
        PgTestSession(cluster->connectionString(QStringLiteral("postgres"))).exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(database));
        PgTestSession setup(cluster->connectionString(database));
        for (const QString &script : teststorage::postgresScripts())
            setup.exec(script);
        made.insert(database);
    }
    m_session = std::make_unique<PgTestSession>(cluster->connectionString(database));
}
