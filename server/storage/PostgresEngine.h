#pragma once
// The PostgreSQL engine behind Database: the operations of DatabaseEngine over one
// PgConnection (PostgresConnection.h). Only the storage's own files include it.

#include "DatabaseConnection.h"
#include "PostgresConnection.h"

#include <deque>
#include <memory>

namespace server {

class PostgresEngine;

// The statement runs whole at its first step and its rows are read from the result (one
// result holds what SQLite would step through). One asked to read in batches, outside a
// transaction or in a read transaction, reads through a cursor instead, a batch of rows a
// round trip: in a read transaction of its own, or in the caller's, whose commit then waits
// for the cursor's end (a reader's snapshot lasts while its statement steps, as on SQLite).
// Whatever else wants the connection first reads the rest of its rows into memory and ends
// the cursor (readRest).
class PostgresStatement final : public EngineStatement {
public:
    PostgresStatement(PostgresEngine &engine, const QByteArray &sql);
    ~PostgresStatement() override;

    int parameterCount() const override;
    int parameterIndex(const char *name) const override;
    void bind(int index, const QVariant &value) override;
    bool writesAlone() const override;
    bool step() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QByteArray declaredType(int column) const override;
    QVariant value(int column) const override;
    SqlValue::Type columnType(int column) const override;
    qint64 int64(int column) const override;
    double real(int column) const override;
    QByteArrayView utf8(int column) const override;
    SqlCell cell(int column) const override;
    void readInBatches() override { m_inBatches = true; }

    // Reads the rows its cursor has left into memory and ends the cursor, so that the
    // connection serves another statement.
    void readRest() const;
    // The read transaction its cursor was declared in is now the cursor's to end.
    void keepTransaction() const;

private:
    // The result, once its values are bound (run when first asked for a row or a column).
    const PGresult *ran() const;
    // The result that describes the columns.
    const PGresult *columns() const;
    // A row is there to read (off one, columns read as null, as on SQLite).
    bool onRow() const;
    // Declares the cursor and reads its first batch; false when the statement cannot be a
    // cursor's (it then runs whole).
    bool openCursor() const;
    // The next batch into m_result; the cursor ends with the last. In a transaction of its
    // own the batch after it is asked for at once, so that the database reads it meanwhile.
    void fetchBatch() const;
    // The batch asked for ahead, if any, onto m_rest: the connection is free again.
    void landAhead() const;
    void closeCursor() const;

    PostgresEngine &m_engine;
    QByteArray m_written;   // as the caller wrote it
    QByteArray m_sql;       // with $n placeholders
    QVariantList m_values;
    mutable PgResult m_result;   // null until it ran (and again once a value is bound anew)
    mutable int m_row = -1;
    bool m_inBatches = false;
    mutable bool m_cursorOpen = false;
    mutable bool m_ownsTransaction = false;   // the cursor's transaction ends with it
    mutable PgResult m_described;   // the cursor's columns; null when the rows came whole
    mutable std::deque<PgResult> m_rest;   // rows after m_result's, in hand
    mutable bool m_ahead = false;          // a batch is asked for and not yet received
};

class PostgresEngine final : public DatabaseEngine {
public:
    // Connects to the database (made first with create). Throws DbError.
    PostgresEngine(Database::Connection &shared, const QString &connection, const QString &database, bool create);

    DbEngine kind() const override { return DbEngine::PostgreSQL; }
    SqlDialect dialect() const override { return SqlDialect::PostgreSQL; }
    bool statementsAreRoundTrips() const override { return true; }
    bool authorizesEachTable() const override { return false; }
    bool copiesPageByPage() const override { return false; }
    EngineStatement *prepare(const QByteArray &sql) override;
    void finish(EngineStatement *statement) override;
    void executeScript(const QString &sql) override;
    qint64 changes() const override;
    bool inTransaction() const override;
    bool idle() override;
    QString collated(const QString &sql) const override;
    QString collatedLike(const QString &value, const QString &pattern, const QString &escape) const override;

    void begin(Transaction::Kind kind, bool nested) override;
    void commit(bool nested) override;
    void rollback(bool nested) override;
    void watchDeadline(bool on) override;

    int userVersion() override;
    void setUserVersion(int version) override;
    int engineScriptsVersion() override;
    void setEngineScriptsVersion(int version) override;
    void setReadOnly() override;
    bool isReadOnly() override;
    void backupTo(const QString &path) override;
    QStringList integrityProblems(int limit) override;
    void compact() override;
    void identitiesPastTheirRows() override;
    int schemaVersion() override;
    std::optional<unsigned> dataVersion() override;
    std::optional<unsigned> readSnapshot() override;

    qint64 lastInsertId() override;
    bool tableExists(const QString &name) override;
    QStringList tableNames(bool withViews) override;
    QList<Database::Column> columns(const QString &table) override;
    qint64 nextInSequence(const QString &name, qint64 floor, qint64 count) override;
    qint64 nextInWatchedSequence(const QString &name) override;
    qint64 watchedSequenceValue(const QString &name) override;
    bool checkpoint() override;
    void guardEngineSql() override;

    void lockName(const QString &name, Database::LockMode mode, std::optional<std::chrono::milliseconds> wait) override;
    bool tryLockName(const QString &name, Database::LockMode mode) override;
    void unlockName(const QString &name, Database::LockMode mode) override;

    void registerFunction(const char *name, int argc, SqlFunction function, bool deterministic) override;
    void registerAggregate(const char *name, int argc, SqlAggregateFactory factory) override;
    void registerCollation(const char *name, SqlCollation compare) override;
    void registerSortKey(const char *name, SqlSortKey key) override;
    void setAuthorizer(SqlAuthorizer authorizer, const QByteArray &name) override;

    QStringList referencedTables(const QString &table) override;
    QStringList silenceTriggers(const QStringList &tables) override;
    QStringList setIndexesAside(const QStringList &tables) override;
    void readCopyText(const QString &table, const QList<CopyColumn> &columns, CopyTextSink &sink) override;
    std::unique_ptr<CopyTextSink> copyTextInto(const QString &table, const QList<CopyColumn> &columns) override;
    qint64 identityHighWater(const QString &table) override;
    void advanceIdentities(const QString &table, qint64 highWater) override;

private:
    friend class PostgresStatement;
    const Database &db() const { return *m_shared.owner; }
    // A statement of the storage's own with its values, under the connection's deadline.
    PgResult run(const QByteArray &sql, const QVariantList &params);
    // The connection, freed first of a statement reading in batches (other than `reader`).
    PgConnection &pg(const PostgresStatement *reader = nullptr) const;
    // A statement's text with $n placeholders, and their count: written once per text, as
    // the same texts come again and again.
    struct PlaceholderText {
        QByteArray sql;
        int placeholders = 0;
    };
    const PlaceholderText &placeholderText(const QByteArray &sql);

    Database::Connection &m_shared;
    std::unique_ptr<PgConnection> m_pg;
    // The statement whose cursor is open, if any.
    const PostgresStatement *m_batched = nullptr;
    // The outermost transaction open is a read transaction.
    bool m_reading = false;
    QHash<QByteArray, PlaceholderText> m_placeholderTexts;
};

} // namespace server
