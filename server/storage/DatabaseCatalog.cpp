// What the file holds (tables, columns, sequences), its checkpoint, and the guard that keeps
// the engine's own objects to the storage: the questions other code would otherwise ask
// through the engine's pragmas and tables.

#include "DatabaseConnection.h"

#include <QByteArray>

namespace server {

qint64 Database::lastInsertId() const
{
    if (d->pg)
        return d->pg->lastInsertId();
    return sqlite3_last_insert_rowid(d->db);
}

bool Database::tableExists(const QString &name) const
{
    if (d->pg)
        return d->pg->tableExists(name);
    OwnStatements own(*this);
    Statement s(*this, QByteArrayLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? "
                                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    s.bind(1, name);
    return s.step();
}

QStringList Database::tableNames(bool withViews) const
{
    if (d->pg)
        return d->pg->tableNames(withViews);
    OwnStatements own(*this);
    Statement s(*this, withViews ? QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') "
                                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                                 : QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    while (s.step())
        names << s.value(0).toString();
    return names;
}

QList<Database::Column> Database::columns(const QString &table) const
{
    if (d->pg)
        return d->pg->columns(table);
    OwnStatements own(*this);
    Statement s(*this, QByteArrayLiteral("SELECT name, type FROM pragma_table_info(?)"));
    s.bind(1, table);
    QList<Column> columns;
    while (s.step())
        columns.append({s.value(0).toString(), s.utf8(1).toByteArray()});
    return columns;
}

qint64 Database::nextInSequence(const QString &name, qint64 floor, qint64 count) const
{
    if (d->pg)
        return d->pg->nextInSequence(name, floor, count, d->deadline);
    OwnStatements own(*this);
    ServerWrite sequences(*this);   // the table's triggers keep client SQL off it
    Statement s(*this, QByteArrayLiteral("INSERT INTO ServerSequence (Name, LastValue) VALUES (?1, ?2 + ?3) "
                                         "ON CONFLICT (Name) DO UPDATE SET LastValue = max(LastValue + ?3, excluded.LastValue) "
                                         "RETURNING LastValue"));
    s.bind(1, name);
    s.bind(2, floor);
    s.bind(3, count);
    AloneWrite alone(*this, s);
    if (!s.step())
        throw DbError(QStringLiteral("sequence %1 gave no value").arg(name));
    const qint64 value = s.int64(0);
    while (s.step()) {
    }
    alone.commit();
    return value;
}

bool Database::checkpoint() const
{
    // PostgreSQL folds its log in by itself (forcing it takes a superuser).
    if (d->pg)
        return true;
    OwnStatements own(*this);
    Statement s(*this, QByteArrayLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // One row: whether a reader kept it from finishing, the log's frames, the frames copied.
    return s.step() && s.int64(0) == 0;
}

namespace {

bool startsWith(const char *name, const char *prefix)
{
    return name && qstrnicmp(name, prefix, qstrlen(prefix)) == 0;
}

bool engineOwn(const char *name)
{
    return startsWith(name, "sqlite_") || startsWith(name, "pragma_");
}

} // namespace

bool isSchemaChange(int action)
{
    return (action >= SQLITE_CREATE_INDEX && action <= SQLITE_DROP_VIEW && action != SQLITE_DELETE) || action == SQLITE_ALTER_TABLE
        || action == SQLITE_REINDEX || action == SQLITE_ANALYZE || action == SQLITE_CREATE_VTABLE
        || action == SQLITE_DROP_VTABLE;
}

bool refusedByEngineGuard(int action, const char *first, const char *second)
{
    switch (action) {
    case SQLITE_PRAGMA:
        return true;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The schema table is written by schema changes alone (its own writes need a pragma);
        // they announce themselves by such a write before anything else.
        if (first && (qstricmp(first, "sqlite_master") == 0 || qstricmp(first, "sqlite_temp_master") == 0))
            return false;
        return engineOwn(first);
    case SQLITE_READ:
        return engineOwn(first);
    case SQLITE_FUNCTION:
        return engineOwn(second)
            || (second && (qstricmp(second, "last_insert_rowid") == 0 || qstricmp(second, "changes") == 0
                           || qstricmp(second, "total_changes") == 0));
    default:
        return false;
    }
}

void Database::guardEngineSql() const
{
    // PostgreSQL refuses SQLite's own objects by itself.
    if (d->pg)
        return;
    d->engineGuarded = true;
    installAuthorizer(*d);
}

} // namespace server
