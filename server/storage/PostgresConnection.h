#pragma once
// The PostgreSQL side of the storage: one libpq connection to one database of a cluster.
// Only the storage's own files include it; code above the storage sees Database.h alone.

#include "Database.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

namespace server {

struct PgResultFree {
    void operator()(PGresult *result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

// The statement as PostgreSQL takes it: quoted names folded to lower case (PostgreSQL's form
// of the case-blind names the server's SQL uses) and, with placeholders given, its "?" and
// "?NNN" written as $n (placeholders gets their number). Literals, comments and
// dollar-quoted bodies are left as they are.
QByteArray postgresText(const QByteArray &sql, int *placeholders);

// The declared type of a column as the code above the storage reads it (see
// fieldTypeForDeclared and exactDeclaration): "numeric(19,4)", "bigint", "blob", ...
QByteArray declaredTypeOf(unsigned typeOid, int typeModifier);

// A value of a result (text format) as the storage gives values: numeric columns with a
// scale as qint64 units of that scale, as SQLite keeps them.
QVariant valueOf(const PGresult *result, int row, int column);

// The same cell as the storage's statements give it without making a value (SqlCell):
// numbers, texts and nulls read from the text, the rest as valueOf makes them.
SqlCell cellOf(const PGresult *result, int row, int column);

// True when the connection string or URI names a password; throws DbError when it does not
// parse (without repeating it: it may hold one).
bool holdsPassword(const QString &connection);

// The channels every connection listens on, to hear that a value it keeps moved: the
// schema-change count (notified by the event trigger's function,
// schema/postgresql/009_notifications.sql) and watched sequences (by their draws).
inline constexpr char kSchemaChannel[] = "ledra_schema_change";
inline constexpr char kSequenceChannel[] = "ledra_sequence";

class PgConnection {
public:
    // Connects to `database` with the rest of the libpq connection string or service. A
    // password comes from the password file or the environment: a connection that names one
    // is refused. Throws DbError.
    PgConnection(const QString &connection, const QString &database);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    QString database() const { return m_database; }
    bool inTransaction() const { return PQtransactionStatus(m_conn) != PQTRANS_IDLE; }
    // Outside a transaction, with nothing to read: between statements a server sends only the
    // news that it ended the backend, and then closes the socket (notifications it also
    // sends are taken here).
    bool idle();
    qint64 changes() const { return m_changes; }

    // Runs one statement with its $n parameters bound from values, inside a transaction
    // under a savepoint of its own: a failed statement leaves the transaction usable, as on
    // SQLite. Past the deadline (when one is set) it stops with an interrupted DbError;
    // serverWrite is what ledra_server_write() answers meanwhile.
    PgResult run(const QByteArray &sql, const QVariantList &params,
                 std::chrono::steady_clock::time_point deadline = {}, bool serverWrite = false);
    // Statements without values, as one batch. Throws DbError.
    void runScript(const QByteArray &sql);
    // COPY ... TO STDOUT: each row in COPY's text form to `take`, newline and all. A failure
    // of take reads the rest away, so that the connection serves again. Throws DbError.
    void copyOut(const QByteArray &copy, const std::function<void(QByteArrayView row)> &take);
    // COPY ... FROM STDIN: started, fed rows in COPY's text form, then ended (answering the
    // rows written) or abandoned (nothing written, never throws). Throws DbError.
    void startCopyIn(const QByteArray &copy);
    void putCopyData(QByteArrayView rows);
    qint64 endCopyIn();
    void abandonCopyIn();
    // Sends a statement without values and leaves its result for receive(); nothing else may
    // use the connection in between. Throws DbError.
    void send(const QByteArray &sql);
    PgResult receive();
    // The columns of a cursor declared in the transaction, as its rows' results would give
    // them with the tables they come from (a FETCH's result names none). Throws DbError.
    PgResult describeCursor(const char *name);
    // Transaction control (BEGIN, COMMIT, ROLLBACK, savepoints): as runScript, keeping what
    // the session's settings are known to be unless it rolled back. Throws DbError.
    void control(const QByteArray &sql);
    // The same for statements of the code above: as run() does them, without values (their
    // quoted names folded, see postgresText).
    void runStatements(const QByteArray &sql, std::chrono::steady_clock::time_point deadline, bool serverWrite);
    // The transaction met an error that it cannot go on from (only a rollback ends it).
    bool transactionFailed() const { return PQtransactionStatus(m_conn) == PQTRANS_INERROR; }
    // The name quoted as an identifier.
    QByteArray quoted(const QString &name) const;
    // The cluster's version as libpq gives it (150000 for 15.0).
    int serverVersion() const { return PQserverVersion(m_conn); }

    // What the database holds, from the catalog (PostgresCatalog.cpp): as Database answers
    // them, for the tables of the current schema, names compared as SQL Server's (folded).
    int userVersion();
    void setUserVersion(int version);
    int engineScriptsVersion();
    void setEngineScriptsVersion(int version);
    bool tableExists(const QString &name);
    QStringList tableNames(bool withViews);
    QList<Database::Column> columns(const QString &table);
    // The name of a result's column: a table's column as the schema script declared it
    // (PostgreSQL keeps names in lower case), a name given with AS as the statement `sql`
    // (as the caller wrote it) spells it, as on SQLite; anything else as PostgreSQL names it.
    QString columnName(const PGresult *result, int column, const QByteArray &sql);
    // The declared type of a result's column: a table's column of one of our domains by the
    // domain's name (as columns() gives it), anything else as declaredTypeOf gives it.
    QByteArray declaredType(const PGresult *result, int column);
    // Moves with every change of the schema's tables and columns: the count of changes that
    // the database's event trigger keeps, else a sum over the catalog. The count is read
    // again only when the trigger's notification says it moved, or inside a transaction
    // (whose own changes are not told before its commit).
    int schemaVersion();
    qint64 lastInsertId();
    // Watched: told at its commit to the connections that watch the sequence (see
    // watchedSequenceValue).
    qint64 nextInSequence(const QString &name, qint64 floor, qint64 count, std::chrono::steady_clock::time_point deadline,
                          bool watched = false);
    // The sequence's value as last committed, read again only when a notification told of
    // a watched draw, or inside a transaction.
    qint64 watchedSequenceValue(const QString &name);

private:
    // What the session's settings must be while a statement runs.
    struct StatementSettings {
        qint64 timeoutMs = 0;   // statement_timeout, 0: none
        bool serverWrite = false;
    };

    // Values bound as libpq takes them, kept while the statement is sent.
    struct BoundValues {
        explicit BoundValues(const QVariantList &params);
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        std::vector<Oid> types;
    };

    // A statement with its values; outside a transaction as a prepared statement once its
    // text came before (preparedName).
    PgResult exec(const QByteArray &sql, const QVariantList &params);
    // The name the statement is prepared under, or empty when it runs unprepared this time.
    QByteArray preparedName(const QByteArray &sql, const BoundValues &bound);
    // Drops every prepared statement of the session.
    void forgetPrepared();
    PgResult execScript(const QByteArray &sql);
    // A statement's result, or DbError when it failed; counts the rows it changed.
    PgResult checked(PgResult result);
    // exec() inside a transaction under a savepoint of its own, as run() does statements.
    PgResult execUnderSavepoint(const QByteArray &sql, const QVariantList &params);
    // Sets what a statement runs under: the time left before the deadline, ServerWrite.
    void settleFor(std::chrono::steady_clock::time_point deadline, bool serverWrite);
    void applySettings(const StatementSettings &wanted);
    // Runs work inside a transaction under a savepoint that a failure rolls back to.
    template <typename Work>
    auto underSavepoint(Work work) -> decltype(work());
    [[noreturn]] void fail(const PGresult *result) const;
    // The name as `AS` in sql spells it, or a null string when sql gives no such alias.
    QString aliasSpelling(const QByteArray &sql, const QString &named);
    // True when the database counts its schema changes (an event trigger does).
    bool countsSchemaChanges();
    // Takes the notifications the server sent meanwhile, from the socket without a round
    // trip (noteNotifications). False when the connection failed. Between statements a
    // backend sends a commit's notifications as soon as it is told of them, which is before
    // the committing session hears that its commit is done.
    bool takeNotifications();
    // takeNotifications at the first look of a request (beginRequest), at every look elsewhere.
    void takeRequestNotifications();
    // Notes the notifications libpq read with the answers, for every connection of the
    // process: the committing connection reads its own with its commit's answer, so the
    // other connections of this process see its change at once.
    void noteNotifications();
    // The version kept in one of the storage's own tables (0 without it), and keeping one.
    int storedVersion(const char *table);
    void setStoredVersion(const char *table, int version);
    // What the schema declares of a table's column in a result: its name as the script
    // spelled it (null when the catalog keeps none) and its domain's type ("" for none).
    struct DeclaredColumn {
        QString name;
        QByteArray domainType;
    };
    // Read from the catalog once per column; null for a column that is no table's.
    const DeclaredColumn *declaredColumn(const PGresult *result, int column);

    PGconn *m_conn = nullptr;
    QString m_database;
    qint64 m_changes = 0;
    // As last set; unknown after transaction control, whose rollbacks undo settings.
    std::optional<StatementSettings> m_settings;
    // Declared names and domains by table and column number, once asked.
    QHash<QPair<Oid, int>, DeclaredColumn> m_declaredColumns;
    // Statements by text and value types: the name prepared under, empty when seen once.
    QHash<QByteArray, QByteArray> m_prepared;
    qint64 m_preparedCount = 0;
    // Whether schemaVersion reads the count of schema changes; asked at its first call.
    std::optional<bool> m_countsSchemaChanges;
    // The count of schema changes as last read outside a transaction, kept while the
    // process's count of their notifications stays as it was before it was read.
    std::optional<int> m_schemaChanges;
    quint64 m_schemaNoticesBefore = 0;
    // The values of watched sequences as last read outside a transaction, kept while no
    // connection of the process was told of a higher one.
    QHash<QString, qint64> m_watchedValues;
    // The notices the server sent: warnings of statements, and between statements the news
    // that it ends the backend.
    int m_noticesHeard = 0;
    // The request (beginRequest) in which the notifications were last taken; 0 for none.
    quint64 m_notificationsTakenIn = 0;
    // Aliases by statement and result name, once searched for (aliasSpelling).
    QHash<QByteArray, QHash<QString, QString>> m_aliases;
};

// Makes a database of the cluster when it is missing (by a connection to its maintenance
// database "postgres"). Throws DbError.
void createPostgresDatabase(const QString &connection, const QString &database);

} // namespace server
