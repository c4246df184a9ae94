#pragma once
// What each engine does for a Database: one class per engine (SqliteEngine.h,
// PostgresEngine.h) behind Database::Connection. Database, Statement, Transaction and the
// rest of Database.h hold what both engines share and hand the rest to these; no code of
// the storage outside the engines' own files asks which engine it runs on.

#include "CopyText.h"
#include "Database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

namespace server {

// One prepared statement of an engine (see Statement, which forwards to it).
class EngineStatement {
public:
    virtual ~EngineStatement() = default;
    virtual int parameterCount() const = 0;
    virtual int parameterIndex(const char *name) const = 0;
    virtual void bind(int index, const QVariant &value) = 0;
    virtual bool writesAlone() const = 0;
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual QByteArray declaredType(int column) const = 0;
    virtual QVariant value(int column) const = 0;
    virtual SqlValue::Type columnType(int column) const = 0;
    virtual qint64 int64(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual QByteArrayView utf8(int column) const = 0;
    virtual SqlCell cell(int column) const = 0;
    // See Statement::readInBatches.
    virtual void readInBatches() {}
};

// One open connection of an engine. The operations mean what Database.h says of them;
// README.md says how each reads on PostgreSQL.
class DatabaseEngine {
public:
    virtual ~DatabaseEngine() = default;
    virtual DbEngine kind() const = 0;
    // What the engine can do: see Database.h.
    virtual SqlDialect dialect() const = 0;
    virtual bool statementsAreRoundTrips() const = 0;
    virtual bool authorizesEachTable() const = 0;
    virtual bool copiesPageByPage() const = 0;

    // A statement of the text (DbError for an empty one), handed back by finish() once done.
    virtual EngineStatement *prepare(const QByteArray &sql) = 0;
    // Keeps the statement for the next use of its text, or frees it.
    virtual void finish(EngineStatement *statement) = 0;
    virtual void executeScript(const QString &sql) = 0;
    virtual qint64 changes() const = 0;
    virtual bool inTransaction() const = 0;
    // Fit to serve another caller: see Database::idle.
    virtual bool idle() { return false; }
    virtual QString collated(const QString &sql) const = 0;
    virtual QString collatedLike(const QString &value, const QString &pattern, const QString &escape) const = 0;

    // Transaction control: the outermost transaction when not nested, else a savepoint.
    virtual void begin(Transaction::Kind kind, bool nested) = 0;
    virtual void commit(bool nested) = 0;
    // Never throws: a connection that is gone has no transaction left either.
    virtual void rollback(bool nested) = 0;
    // A TimeLimit began (on) or the last one ended (off); the deadline is the connection's.
    virtual void watchDeadline(bool on) = 0;

    virtual int userVersion() = 0;
    virtual void setUserVersion(int version) = 0;
    virtual int engineScriptsVersion() = 0;
    virtual void setEngineScriptsVersion(int version) = 0;
    virtual void setReadOnly() = 0;
    virtual bool isReadOnly() = 0;
    virtual void backupTo(const QString &path) = 0;
    virtual QStringList integrityProblems(int limit) = 0;
    virtual void compact() = 0;
    virtual int schemaVersion() = 0;
    virtual std::optional<unsigned> dataVersion() = 0;
    // See ReadSnapshot.h.
    virtual std::optional<unsigned> readSnapshot() = 0;

    virtual qint64 lastInsertId() = 0;
    virtual bool tableExists(const QString &name) = 0;
    virtual QStringList tableNames(bool withViews) = 0;
    virtual QList<Database::Column> columns(const QString &table) = 0;
    virtual qint64 nextInSequence(const QString &name, qint64 floor, qint64 count) = 0;
    // See WatchedSequences.h: only an engine shared by several processes tells the others.
    virtual qint64 nextInWatchedSequence(const QString &name) { return nextInSequence(name, 0, 1); }
    virtual void identitiesPastTheirRows() {}
    virtual qint64 watchedSequenceValue(const QString &name) = 0;
    virtual bool checkpoint() = 0;
    virtual void guardEngineSql() = 0;

    virtual void lockName(const QString &name, Database::LockMode mode, std::optional<std::chrono::milliseconds> wait) = 0;
    virtual bool tryLockName(const QString &name, Database::LockMode mode) = 0;
    virtual void unlockName(const QString &name, Database::LockMode mode) = 0;

    virtual void registerFunction(const char *name, int argc, SqlFunction function, bool deterministic) = 0;
    virtual void registerAggregate(const char *name, int argc, SqlAggregateFactory factory) = 0;
    virtual void registerCollation(const char *name, SqlCollation compare) = 0;
    virtual void registerSortKey(const char *name, SqlSortKey key) = 0;
    virtual void setAuthorizer(SqlAuthorizer authorizer, const QByteArray &name) = 0;

    // For copies of whole databases (RowCopy.h). The tables the foreign keys of `table`
    // point at, in lower case.
    virtual QStringList referencedTables(const QString &table) = 0;
    // Keeps the triggers of the tables from firing until the statements answered run (or
    // the transaction rolls back).
    virtual QStringList silenceTriggers(const QStringList &tables) = 0;
    // Drops the indexes and checks that the tables' rows do not need while they are written
    // in bulk (made whole afterwards, sorted once, instead of entry by entry; a foreign key
    // checks all rows at once when made again): the statements that make them again, or
    // none where the engine keeps them.
    virtual QStringList setIndexesAside(const QStringList &tables) = 0;
    // Hands the rows of the table's columns (their names as the table spells them) to the
    // sink in COPY's text form (CopyText.h), as the open transaction sees them.
    virtual void readCopyText(const QString &table, const QList<CopyColumn> &columns, CopyTextSink &sink) = 0;
    // A sink that writes rows of COPY's text form into the table's columns, in the open
    // transaction; a failure leaves the transaction to roll back.
    virtual std::unique_ptr<CopyTextSink> copyTextInto(const QString &table, const QList<CopyColumn> &columns) = 0;
    // The highest id the identity of the table gave or was given, or 0.
    virtual qint64 identityHighWater(const QString &table) = 0;
    // Moves the identities of the copied table past its ids and past `highWater`, never back.
    virtual void advanceIdentities(const QString &table, qint64 highWater) = 0;
};

// For the engines' answers to a copy (RowCopy.cpp): names from the catalog, quoted all the
// same, with their quotes doubled; the first column of the rows, as texts.
QString quotedName(const QString &name);
QStringList textsOf(const wire::DataPacket &rows);

} // namespace server
