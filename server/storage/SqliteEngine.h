#pragma once
// The SQLite side of the storage: one connection to one database file. Only the storage's
// own files include it; code above the storage sees Database.h alone.

#include "DatabaseConnection.h"
#include "SqliteWalCheckpointer.h"

#include <QHash>
#include <QMutex>
#include <memory>
#include <sqlite3.h>

namespace server {

// Writers of the file in this process queue at writeLock (see begin); its log is
// checkpointed off their path.
struct FileShare {
    explicit FileShare(const QString &file) : checkpointer(file.toUtf8(), writeLock) {}
    QMutex writeLock;
    SqliteWalCheckpointer checkpointer;
};

class SqliteEngine;

class SqliteStatement final : public EngineStatement {
public:
    // The statement is prepared.
    SqliteStatement(SqliteEngine &engine, sqlite3_stmt *statement) : m_engine(engine), m_stmt(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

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
    // SQLite's own statement, for the engine's readers and writers that step it themselves.
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    friend class SqliteEngine;
    SqliteEngine &m_engine;
    sqlite3_stmt *m_stmt;
    bool m_kept = false;    // in the engine's cache, which keeps it when done with
    bool m_inUse = false;   // handed out, not done with yet
};

class SqliteEngine final : public DatabaseEngine {
public:
    // Opens (and with create, makes) the file: WAL journal, busy timeout, foreign keys.
    // Throws DbError.
    SqliteEngine(Database::Connection &shared, const QString &path, bool create);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine &) = delete;
    SqliteEngine &operator=(const SqliteEngine &) = delete;

    DbEngine kind() const override { return DbEngine::SQLite; }
    SqlDialect dialect() const override { return SqlDialect::SQLite; }
    bool statementsAreRoundTrips() const override { return false; }
    bool authorizesEachTable() const override { return true; }
    bool copiesPageByPage() const override { return true; }
    EngineStatement *prepare(const QByteArray &sql) override;
    void finish(EngineStatement *statement) override;
    void executeScript(const QString &sql) override;
    qint64 changes() const override;
    bool inTransaction() const override;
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

    // The connection's last failure as a DbError.
    [[noreturn]] void fail() const;

private:
    friend class SqliteStatement;
    // SQLite's callbacks, with this engine as their data (SqliteFunctions.cpp).
    static int authorize(void *self, int action, const char *first, const char *second, const char *, const char *);
    static int pastDeadline(void *self);
    static void serverWrite(sqlite3_context *context, int, sqlite3_value **);

    const Database &db() const { return *m_shared.owner; }
    // Installs the authorizer callback once: for the rules of setAuthorizer and for the
    // guard of guardEngineSql.
    void installAuthorizer();
    // BEGIN, COMMIT and the savepoints run on every request: prepared once per connection.
    void runKept(const char *sql);
    void keepStatement(const QByteArray &rules, const QByteArray &sql, SqliteStatement *statement);
    void dropKeptStatements();
    void releaseWriteLock();

    Database::Connection &m_shared;
    sqlite3 *m_db = nullptr;
    SqlAuthorizer m_authorizer;
    QByteArray m_authorizerName;   // statements prepared under a named authorizer are kept too
    bool m_authorizerInstalled = false;
    // Statements of the code above the storage may not name the engine's own objects
    // (guardEngineSql).
    bool m_engineGuarded = false;
    bool m_schemaStatement = false;   // the statement being prepared changes the schema
    // Statements kept for the next use of the same text (the server's own statements and
    // the clients' queries repeat on every request), by the name of the authorizer they
    // were prepared under, then by text; none prepared under an unnamed one. A kept
    // statement stays in it while in use.
    QHash<QByteArray, QHash<QByteArray, SqliteStatement *>> m_cache;
    qsizetype m_cachedCount = 0;
    // What the connections of one file in this process share (see fileShareOf).
    std::shared_ptr<FileShare> m_file;
    QMutex *m_writeLock = nullptr;   // held from the outermost BEGIN to COMMIT or ROLLBACK
};

} // namespace server
