// What a PostgreSQL database holds, asked of its catalog: the answers Database gives on
// SQLite from the engine's pragmas and schema table.

#include "PostgresConnection.h"
#include "WatchedSequences.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace server {

namespace {

// The storage's own tables, in a schema of its own so that no listing of the sets' tables
// shows them: the version of the database's schema, and the last of the engine's scripts
// (Database::engineScriptsVersion) it holds.
constexpr char kVersionTable[] = "ledra_storage.schema_version";
constexpr char kEngineScriptsTable[] = "ledra_storage.engine_scripts";

// The count of the database's schema changes and the event trigger that keeps it
// (schema/postgresql/006_changes.sql); made only where the scripts ran as a superuser.
constexpr char kSchemaChanges[] = "ledra_storage.schema_change";
constexpr char kSchemaChangeTrigger[] = "ledra_schema_change";

// The schema-change notifications every connection of the process took so far.
std::atomic<quint64> schemaNotices{0};

// The highest value of each watched sequence, by database and name, that any connection of
// the process was told of. Every listening connection hears each draw once, at its own
// time: a copy heard late must not send a connection that already read the value back to
// the database, so the news is the value told rather than a count of notifications.
QMutex toldValuesLock;
QHash<QPair<QString, QString>, qint64> toldValues;

qint64 toldValue(const QString &database, const QString &name)
{
    const QMutexLocker locker(&toldValuesLock);
    return toldValues.value({database, name}, 0);
}

// A draw's notification says "<value> <name>" (nextInSequence).
void noteToldValue(const QString &database, const char *payload)
{
    const QString text = QString::fromUtf8(payload);
    const qsizetype space = text.indexOf(u' ');
    bool ok = false;
    const qint64 value = text.left(space).toLongLong(&ok);
    if (space < 0 || !ok)
        return;
    const QMutexLocker locker(&toldValuesLock);
    qint64 &told = toldValues[{database, text.mid(space + 1)}];
    told = std::max(told, value);
}

// Tables (plain or partitioned), and views, of the schema the statements name by default.
constexpr char kOwnRelations[] = "relnamespace = current_schema()::regnamespace";

// Our domains (ledra_money, ledra_bit, ...) stand for the type their name ends in; "" for
// any other type.
QByteArray domainDeclaration(const QString &typeName, bool isDomain)
{
    return isDomain && typeName.startsWith(QLatin1String("ledra_")) ? typeName.mid(6).toUtf8() : QByteArray();
}

} // namespace

int PgConnection::storedVersion(const char *table)
{
    const PgResult exists = run("SELECT to_regclass($1) IS NOT NULL", {QString::fromLatin1(table)});
    if (valueOf(exists.get(), 0, 0).toLongLong() == 0)
        return 0;
    const PgResult version = run(QByteArray("SELECT version FROM ") + table, {});
    return PQntuples(version.get()) > 0 ? valueOf(version.get(), 0, 0).toInt() : 0;
}

void PgConnection::setStoredVersion(const char *table, int version)
{
    run("CREATE SCHEMA IF NOT EXISTS ledra_storage", {});
    run(QByteArray("CREATE TABLE IF NOT EXISTS ") + table + " (version integer NOT NULL)", {});
    run(QByteArray("DELETE FROM ") + table, {});
    run(QByteArray("INSERT INTO ") + table + " (version) VALUES ($1)", {version});
}

int PgConnection::userVersion()
{
    return storedVersion(kVersionTable);
}

void PgConnection::setUserVersion(int version)
{
    setStoredVersion(kVersionTable, version);
}

int PgConnection::engineScriptsVersion()
{
    return storedVersion(kEngineScriptsTable);
}

void PgConnection::setEngineScriptsVersion(int version)
{
    setStoredVersion(kEngineScriptsTable, version);
}

bool PgConnection::tableExists(const QString &name)
{
    const PgResult result = run(QByteArray("SELECT 1 FROM pg_catalog.pg_class WHERE ") + kOwnRelations
                                    + " AND relkind IN ('r', 'p') AND lower(relname) = lower($1)",
                                {name});
    return PQntuples(result.get()) > 0;
}

QStringList PgConnection::tableNames(bool withViews)
{
    // Oids grow as relations are made: their order is the order they were made in.
    const PgResult result = run(QByteArray("SELECT relname FROM pg_catalog.pg_class WHERE ") + kOwnRelations
                                    + (withViews ? " AND relkind IN ('r', 'p', 'v', 'm')" : " AND relkind IN ('r', 'p')")
                                    + " ORDER BY oid",
                                {});
    QStringList names;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        names << valueOf(result.get(), row, 0).toString();
    return names;
}

QList<Database::Column> PgConnection::columns(const QString &table)
{
    // Computed columns are left out, as SQLite's list of a table's columns leaves them out.

    const PgResult result = run(QByteArray("SELECT coalesce(col_description(a.attrelid, a.attnum), a.attname), t.oid, a.atttypmod, t.typname, t.typtype = 'd' "
                                           "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                                           "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid WHERE c.")
                                    + kOwnRelations
                                    + " AND c.relkind IN ('r', 'p', 'v', 'm') AND lower(c.relname) = lower($1) "
                                      "AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = '' ORDER BY a.attnum",
                                {table});
    QList<Database::Column> columns;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const QByteArray domain = domainDeclaration(valueOf(result.get(), row, 3).toString(),
                                                    valueOf(result.get(), row, 4).toLongLong() != 0);
        columns.append({valueOf(result.get(), row, 0).toString(),
                        !domain.isEmpty() ? domain
                                          : declaredTypeOf(unsigned(valueOf(result.get(), row, 1).toLongLong()),
                                                           valueOf(result.get(), row, 2).toInt())});
    }
    return columns;
}

QString PgConnection::aliasSpelling(const QByteArray &sql, const QString &named)
{
    // The same statements come again and again: each name is searched for once in each.
    constexpr qsizetype kKeptStatements = 1000;
    if (m_aliases.size() > kKeptStatements && !m_aliases.contains(sql))
        m_aliases.clear();
    QHash<QString, QString> &spellings = m_aliases[sql];
    if (const auto known = spellings.constFind(named); known != spellings.constEnd()) return *known;
    const QRegularExpression alias(QStringLiteral("\\bAS\\s+(\"?)(%1)\\1(?!\\w)").arg(QRegularExpression::escape(named)),
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = alias.match(QString::fromUtf8(sql));
    const QString spelled = m.hasMatch() ? m.captured(2) : QString();
    spellings.insert(named, spelled);
    return spelled;
}

QString PgConnection::columnName(const PGresult *result, int column, const QByteArray &sql)
{
    const QString named = QString::fromUtf8(PQfname(result, column));
    if (const QString spelled = aliasSpelling(sql, named); !spelled.isNull()) return spelled;
    const DeclaredColumn *declared = declaredColumn(result, column);
    return declared && !declared->name.isNull() ? declared->name : named;
}

QByteArray PgConnection::declaredType(const PGresult *result, int column)
{
    // A result names a domain's base type: the table's column tells the domain.
    const DeclaredColumn *declared = declaredColumn(result, column);
    return declared && !declared->domainType.isEmpty() ? declared->domainType
                                                       : declaredTypeOf(PQftype(result, column), PQfmod(result, column));
}

const PgConnection::DeclaredColumn *PgConnection::declaredColumn(const PGresult *result, int column)
{
    const Oid table = PQftable(result, column);
    const int number = PQftablecol(result, column);
    if (table == InvalidOid || number <= 0) return nullptr;
    const QPair<Oid, int> key{table, number};
    if (const auto known = m_declaredColumns.constFind(key); known != m_declaredColumns.constEnd()) return &*known;
    const PgResult found = exec("SELECT col_description(a.attrelid, a.attnum), t.typname, t.typtype = 'd' "
                                "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                                "WHERE a.attrelid = $1::oid AND a.attnum = $2::integer",
                                {qint64(table), number});
    DeclaredColumn declared;
    if (PQntuples(found.get()) > 0) {
        if (!PQgetisnull(found.get(), 0, 0)) declared.name = QString::fromUtf8(PQgetvalue(found.get(), 0, 0));
        declared.domainType = domainDeclaration(QString::fromUtf8(PQgetvalue(found.get(), 0, 1)),
                                                valueOf(found.get(), 0, 2).toLongLong() != 0);
    }
    return &*m_declaredColumns.insert(key, declared);
}

int PgConnection::schemaVersion()
{
    if (!m_countsSchemaChanges)
        m_countsSchemaChanges = countsSchemaChanges();
    if (*m_countsSchemaChanges) {
        takeRequestNotifications();
        const bool kept = !inTransaction();
        const quint64 notices = schemaNotices.load();
        if (kept && m_schemaChanges && m_schemaNoticesBefore == notices)
            return *m_schemaChanges;
        try {
            const PgResult result = run(QByteArray("SELECT changes FROM ") + kSchemaChanges, {});
            const int changes = int(valueOf(result.get(), 0, 0).toLongLong() % 0x7fffffff);
            if (kept) {
                m_schemaChanges = changes;
                m_schemaNoticesBefore = notices;
            }
            return changes;
        } catch (const DbError &) {
            m_countsSchemaChanges = false;   // dropped, or its making rolled back
        }
    }
    // Every change of a table or its columns writes its catalog rows anew, and a row's xmin
    // is the transaction that wrote it: their sum moves with each change. It reads every
    // catalog row of the schema: the counter above is one row.
    const PgResult result = run(QByteArray("SELECT (SELECT count(*) + coalesce(sum(xmin::text::bigint), 0) "
                                           "FROM pg_catalog.pg_class WHERE ")
                                    + kOwnRelations
                                    + ") + (SELECT coalesce(sum(a.xmin::text::bigint), 0) FROM pg_catalog.pg_attribute a "
                                      "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid WHERE c."
                                    + kOwnRelations + ")",
                                {});
    return int(valueOf(result.get(), 0, 0).toLongLong() % 0x7fffffff);
}

bool PgConnection::countsSchemaChanges()
{
    const PgResult result = run(QByteArray("SELECT to_regclass($1) IS NOT NULL AND EXISTS (SELECT 1 FROM "
                                           "pg_catalog.pg_event_trigger WHERE evtname = $2 AND evtenabled <> 'D')"),
                                {QString::fromLatin1(kSchemaChanges), QString::fromLatin1(kSchemaChangeTrigger)});
    return valueOf(result.get(), 0, 0).toLongLong() != 0;
}

qint64 PgConnection::lastInsertId()
{
    // The value the session last drew from a sequence: the identity of its last insert.
    try {
        return valueOf(run("SELECT lastval()", {}).get(), 0, 0).toLongLong();
    } catch (const DbError &) {
        return 0;   // no insert drew one in this session yet
    }
}

qint64 PgConnection::nextInSequence(const QString &name, qint64 floor, qint64 count,
                                    std::chrono::steady_clock::time_point deadline, bool watched)
{
    // The upsert locks the sequence's row: two writers, of any process, draw one after the other.
    QByteArray draw("INSERT INTO ServerSequence (Name, LastValue) VALUES ($1, $2 + $3) "
                    "ON CONFLICT (Name) DO UPDATE SET LastValue = greatest(ServerSequence.LastValue + $3, "
                    "excluded.LastValue) RETURNING LastValue");
    // Only watched draws notify: a commit that notifies takes a lock of the whole cluster.
    if (watched)
        draw += QByteArray(", pg_notify('") + kSequenceChannel + "', ServerSequence.LastValue || ' ' || ServerSequence.Name)";
    const PgResult result = run(draw, {name, floor, count}, deadline, true);
    if (PQntuples(result.get()) == 0)
        throw DbError(QStringLiteral("sequence %1 gave no value").arg(name));
    return valueOf(result.get(), 0, 0).toLongLong();
}

qint64 PgConnection::watchedSequenceValue(const QString &name)
{
    takeRequestNotifications();
    const bool kept = !inTransaction();
    if (kept)
        if (const auto found = m_watchedValues.constFind(name);
            found != m_watchedValues.constEnd() && *found >= toldValue(m_database, name))
            return *found;
    const PgResult result = run("SELECT LastValue FROM ServerSequence WHERE Name = $1", {name});
    const qint64 value = PQntuples(result.get()) > 0 ? valueOf(result.get(), 0, 0).toLongLong() : 0;
    if (kept)
        m_watchedValues.insert(name, value);
    return value;
}

bool PgConnection::takeNotifications()
{
    if (!PQconsumeInput(m_conn))
        return false;
    noteNotifications();
    return PQstatus(m_conn) == CONNECTION_OK;
}

namespace {
// The request in hand on this thread, 0 on a thread that serves none: each thread numbers
// its requests in a range of its own, so that the number tells one request of the process
// from every other without a counter that every request writes.
std::atomic<quint64> threadsServing{0};
thread_local quint64 requestOnThread = 0;
} // namespace

void beginRequest()
{
    if (requestOnThread == 0)
        requestOnThread = ++threadsServing << 32;
    ++requestOnThread;
}

void PgConnection::takeRequestNotifications()
{
    if (requestOnThread != 0 && m_notificationsTakenIn == requestOnThread)
        return;
    if (takeNotifications())
        m_notificationsTakenIn = requestOnThread;
}

void PgConnection::noteNotifications()
{
    while (PGnotify *notification = PQnotifies(m_conn)) {
        if (std::strcmp(notification->relname, kSequenceChannel) == 0)
            noteToldValue(m_database, notification->extra);
        else if (std::strcmp(notification->relname, kSchemaChannel) == 0)
            ++schemaNotices;
        PQfreemem(notification);
    }
}

} // namespace server
