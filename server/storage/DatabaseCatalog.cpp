// What the database holds (tables, columns, sequences), its checkpoint, the guard that keeps
// the engine's own objects to the storage, and the locks of names: the questions other code
// would otherwise ask through the engine's pragmas and tables.

#include "DatabaseConnection.h"
#include "WatchedSequences.h"

#include <algorithm>

namespace server {

qint64 Database::lastInsertId() const
{
    return d->engine->lastInsertId();
}

bool Database::tableExists(const QString &name) const
{
    return d->engine->tableExists(name);
}

QStringList Database::tableNames(bool withViews) const
{
    return d->engine->tableNames(withViews);
}

QList<Database::Column> Database::columns(const QString &table) const
{
    return d->engine->columns(table);
}

qint64 Database::nextInSequence(const QString &name, qint64 floor, qint64 count) const
{
    return d->engine->nextInSequence(name, floor, count);
}

void Database::identitiesPastTheirRows() const
{
    d->engine->identitiesPastTheirRows();
}

qint64 nextInWatchedSequence(const Database &db, const QString &name)
{
    return connectionOf(db).engine->nextInWatchedSequence(name);
}

qint64 watchedSequenceValue(const Database &db, const QString &name)
{
    return connectionOf(db).engine->watchedSequenceValue(name);
}

bool Database::checkpoint() const
{
    return d->engine->checkpoint();
}

void Database::guardEngineSql() const
{
    d->engine->guardEngineSql();
}

void Database::lockName(const QString &name, LockMode mode, std::optional<std::chrono::milliseconds> wait) const
{
    if (!d)
        throw DbError(QStringLiteral("no database is open"));
    d->engine->lockName(name, mode, wait);
    ++d->namedLocks;
}

bool Database::tryLockName(const QString &name, LockMode mode) const
{
    if (!d)
        throw DbError(QStringLiteral("no database is open"));
    const bool locked = d->engine->tryLockName(name, mode);
    d->namedLocks += locked ? 1 : 0;
    return locked;
}

void Database::unlockName(const QString &name, LockMode mode) const
{
    if (!d)
        throw DbError(QStringLiteral("no database is open"));
    d->engine->unlockName(name, mode);
    d->namedLocks = std::max(0, d->namedLocks - 1);
}

} // namespace server
