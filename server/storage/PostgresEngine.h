#pragma once
// The PostgreSQL engine behind Database: the operations of DatabaseEngine over one
// PgConnection (PostgresConnection.h). Only the storage's own files include it.

#include "DatabaseConnection.h"
#include "PostgresConnection.h"

#include <memory>

namespace server {

class PostgresEngine;

// The statement runs whole at its first step and its rows are read from the result (no
// statement there streams: one result holds what SQLite would step through).
class PostgresStatement final : public EngineStatement {
public:
    PostgresStatement(PostgresEngine &engine, const QByteArray &sql);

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

private:
    // The result, once its values are bound (run when first asked for a row or a column).
    const PGresult *ran() const;
    // A row is there to read (off one, columns read as null, as on SQLite).
    bool onRow() const;

    PostgresEngine &m_engine;
    QByteArray m_written;   // as the caller wrote it
    QByteArray m_sql;       // with $n placeholders
    QVariantList m_values;
    mutable PgResult m_result;   // null until it ran (and again once a value is bound anew)
    mutable int m_row = -1;
};

class PostgresEngine final : public DatabaseEngine {
public:
    // Connects to the database (made first with create). Throws DbError.
    PostgresEngine(Database::Connection &shared, const QString &connection, const QString &database, bool create);

    DbEngine kind() const override { return DbEngine::PostgreSQL; }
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

    Database::Connection &m_shared;
    std::unique_ptr<PgConnection> m_pg;
};

} // namespace server
