// What an SQLite file holds (tables, columns, sequences), its checkpoint, and what a copy of
// the whole file needs of it: asked through the engine's pragmas and schema table.

#include "SqliteEngine.h"

namespace server {

namespace {

const QString kNoLocksOfNames = QStringLiteral("locks of names are kept on PostgreSQL only");

} // namespace

qint64 SqliteEngine::lastInsertId()
{
    return sqlite3_last_insert_rowid(m_db);
}

bool SqliteEngine::tableExists(const QString &name)
{
    OwnStatements own(db());
    Statement s(db(), QByteArrayLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? "
                                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    s.bind(1, name);
    return s.step();
}

QStringList SqliteEngine::tableNames(bool withViews)
{
    OwnStatements own(db());
    Statement s(db(), withViews ? QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') "
                                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                                : QByteArrayLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    while (s.step())
        names << s.value(0).toString();
    return names;
}

QList<Database::Column> SqliteEngine::columns(const QString &table)
{
    OwnStatements own(db());
    Statement s(db(), QByteArrayLiteral("SELECT name, type FROM pragma_table_info(?)"));
    s.bind(1, table);
    QList<Database::Column> columns;
    while (s.step())
        columns.append({s.value(0).toString(), s.utf8(1).toByteArray()});
    return columns;
}

qint64 SqliteEngine::nextInSequence(const QString &name, qint64 floor, qint64 count)
{
    OwnStatements own(db());
    ServerWrite sequences(db());   // the table's triggers keep client SQL off it
    Statement s(db(), QByteArrayLiteral("INSERT INTO ServerSequence (Name, LastValue) VALUES (?1, ?2 + ?3) "
                                        "ON CONFLICT (Name) DO UPDATE SET LastValue = max(LastValue + ?3, excluded.LastValue) "
                                        "RETURNING LastValue"));
    s.bind(1, name);
    s.bind(2, floor);
    s.bind(3, count);
    AloneWrite alone(db(), s);
    if (!s.step())
        throw DbError(QStringLiteral("sequence %1 gave no value").arg(name));
    const qint64 value = s.int64(0);
    while (s.step()) {
    }
    alone.commit();
    return value;
}

bool SqliteEngine::checkpoint()
{
    OwnStatements own(db());
    Statement s(db(), QByteArrayLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // One row: whether a reader kept it from finishing, the log's frames, the frames copied.
    return s.step() && s.int64(0) == 0;
}

// One server process serves a folder of SQLite files, and its own locks suffice.
void SqliteEngine::lockName(const QString &, Database::LockMode, std::optional<std::chrono::milliseconds>)
{
    throw DbError(kNoLocksOfNames);
}

bool SqliteEngine::tryLockName(const QString &, Database::LockMode)
{
    throw DbError(kNoLocksOfNames);
}

void SqliteEngine::unlockName(const QString &, Database::LockMode)
{
    throw DbError(kNoLocksOfNames);
}

// --- copies of the whole file ------------------------------------------------------------

QStringList SqliteEngine::referencedTables(const QString &table)
{
    OwnStatements own(db());
    return textsOf(db().query(QStringLiteral("SELECT DISTINCT lower(\"table\") FROM pragma_foreign_key_list(?)"), {table}));
}

// The triggers are dropped and made again.
QStringList SqliteEngine::silenceTriggers(const QStringList &)
{
    OwnStatements own(db());
    QStringList again;
    const wire::DataPacket triggers =
        db().query(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' ORDER BY rowid"));
    for (const QVariantList &trigger : triggers.rows) {
        db().execute(QStringLiteral("DROP TRIGGER %1").arg(quotedName(trigger.value(0).toString())));
        again << trigger.value(1).toString();
    }
    return again;
}

// The indexes made by CREATE INDEX (those of keys and UNIQUE columns have no statement and
// stay): each row written would move through every one of them, comparing texts under the
// collation of the sets' columns.
QStringList SqliteEngine::setIndexesAside(const QStringList &)
{
    OwnStatements own(db());
    QStringList again;
    const wire::DataPacket indexes =
        db().query(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"));
    for (const QVariantList &index : indexes.rows) {
        db().execute(QStringLiteral("DROP INDEX %1").arg(quotedName(index.value(0).toString())));
        again << index.value(1).toString();
    }
    return again;
}

// SQLite keeps it for AUTOINCREMENT tables.
qint64 SqliteEngine::identityHighWater(const QString &table)
{
    OwnStatements own(db());
    if (db().query(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = 'sqlite_sequence'")).rows.isEmpty())
        return 0;
    return db().query(QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table})
        .rows.value(0).value(0).toLongLong();
}

void SqliteEngine::advanceIdentities(const QString &table, qint64 highWater)
{
    // SQLite moves an AUTOINCREMENT table's mark with every id written; only the other
    // engine's mark may stand higher.
    OwnStatements own(db());
    if (!db().query(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = 'sqlite_sequence'")).rows.isEmpty())
        db().execute(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE AND seq < ?"),
                     {highWater, table, highWater});
}

} // namespace server
