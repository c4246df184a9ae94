#pragma once
// The storage seam: the only code that talks to a database engine (SQLite, or PostgreSQL:
// README.md says what each operation means there). Everything above it speaks in statements
// with bound values, nested transactions and DbError.
// Values cross the seam as QVariant: null (invalid), qint64, double, QString, QByteArray;
// SQL functions read their arguments through SqlValue without a copy.

#include "Decimal.h"
#include "Messages.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>

namespace server {

// The two engines a Database is open on.
enum class DbEngine { SQLite, PostgreSQL };
// The SQL an engine speaks, for the code above the storage that writes statements for it.
enum class SqlDialect { SQLite, PostgreSQL };

// A database failure: what kind of fault it is (alike on both engines), and, when an engine
// reported it, that engine's own code, so that a caller can tell a broken constraint from
// other faults without knowing the engine.
class DbError : public std::runtime_error {
public:
    enum class Fault {
        Other,
        Duplicate,     // a UNIQUE or PRIMARY KEY constraint refused the row
        Denied,        // the authorizer (or the engine's rights) refused the statement
        Busy,          // another connection kept the database busy or locked past the wait
        Interrupted,   // a TimeLimit stopped the statement
    };
    // A failure the server found itself, of the kind given.
    explicit DbError(const QString &text, Fault fault = Fault::Other)
        : std::runtime_error(text.toStdString()), m_fault(fault) {}
    // A failure SQLite reported with its extended result code.
    static DbError fromSqlite(const QString &text, int code);
    // A failure PostgreSQL reported with its error state (SQLSTATE).
    static DbError fromPostgres(const QString &text, const QByteArray &sqlState);

    QString text() const { return QString::fromStdString(what()); }
    Fault fault() const { return m_fault; }
    // The engine whose code the error carries; none for a failure the server found itself.
    std::optional<DbEngine> engine() const { return m_engine; }
    // SQLite's extended result code when SQLite reported it, else 0.
    int sqliteCode() const { return m_engine == DbEngine::SQLite ? m_code : 0; }
    // PostgreSQL's error state when PostgreSQL reported it, else empty: for the faults that
    // have no name here.
    QByteArray sqlState() const { return m_sqlState; }
    // The result code (ResultCodes.h) of what the engine refused alike on either engine: a
    // rule of the data that refused a row, a value too long, a pattern it cannot run, rows
    // another writer held past the wait. 0 for any other failure.
    int refusalCode() const;
    // What a client is told: the refusal code's Chinese message (never the name of a
    // constraint or the engine's own words); the engine's text for anything else.
    QString clientText() const;
    bool isDuplicate() const { return m_fault == Fault::Duplicate; }
    bool isDenied() const { return m_fault == Fault::Denied; }
    bool isBusy() const { return m_fault == Fault::Busy; }
    bool isInterrupted() const { return m_fault == Fault::Interrupted; }

private:
    Fault m_fault;
    std::optional<DbEngine> m_engine;
    int m_code = 0;
    QByteArray m_sqlState;
};

// The longest LIKE pattern either engine runs (SQL Server's own bound is 8,000 bytes): a
// longer one is refused before it is translated or matched, on PostgreSQL by tsql_like_regex
// (schema/postgresql/003_conversions.sql), on SQLite by the T-SQL LIKE function, which
// fails with the extended code below (an SQL function's failure keeps its code).
inline constexpr int kMaxLikePatternChars = 4000;
inline constexpr int kSqlitePatternRefused = 1 | (200 << 8);   // SQLITE_ERROR, ours

// An exact value as a query answers it, at `scale`: a Decimal as it is, an integer as units
// of `scale` (SQLite's sums of exact columns of that scale).
Decimal exactValue(const QVariant &answered, int scale);

class Database;

// One engine's value of an SQL function's argument: its form stays inside the storage.
struct EngineValue;

// One argument of an SQL function, read in the form the function wants (valid during the call).
class SqlValue {
public:
    enum class Type { Null, Integer, Real, Text, Blob };
    explicit SqlValue(EngineValue *value) : m_value(value) {}
    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    qint64 toInt64() const;
    double toDouble() const;
    // The value as text; numbers as the engine writes them.
    QString toText() const;
    // The same as UTF-8 bytes, without a copy.
    QByteArrayView utf8() const;
    // null (invalid), qint64, double, QString or QByteArray
    QVariant toVariant() const;

private:
    EngineValue *m_value;
};

// The arguments of one call.
class SqlArgs {
public:
    SqlArgs(EngineValue **values, int count) : m_values(values), m_count(count) {}
    int size() const { return m_count; }
    SqlValue operator[](int i) const { return SqlValue(m_values[i]); }
    // From `from` on, as values.
    QVariantList toList(int from = 0) const;

private:
    EngineValue **m_values;
    int m_count;
};

// A function callable from SQL. Its result is a QVariant: null (invalid), an integer,
// a double, bytes, or anything else as text. It reports a failure by throwing
// std::exception (its what() becomes the statement's error).
using SqlFunction = std::function<QVariant(const SqlArgs &args, const Database &db)>;

// An aggregate: step() per row, then finish() for the result (also over no rows).
class SqlAggregate {
public:
    virtual ~SqlAggregate() = default;
    virtual void step(const SqlArgs &args) = 0;
    virtual QVariant finish() = 0;
};
using SqlAggregateFactory = std::function<std::unique_ptr<SqlAggregate>()>;

// Compares two texts given in UTF-8: <0, 0, >0.
using SqlCollation = int (*)(const char *a, int lengthA, const char *b, int lengthB);
// Writes the key of a text under a collation into key and answers true, or answers false
// when the text is its own key.
using SqlSortKey = bool (*)(const char *text, int length, std::string &key);

// What a statement asks to do, for an authorizer.
enum class SqlAction { Select, Read, Recursive, Savepoint, Function, Insert, Update, Delete, Other };
// Answers whether the action may run; detail is the function's name for Function, the
// table's for Read, Insert, Update and Delete.
using SqlAuthorizer = std::function<bool(SqlAction action, const char *detail)>;

class Database {
public:
    Database();
    ~Database();
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (and with create, makes) the file: WAL journal, busy timeout, foreign keys.
    // Throws DbError.
    void open(const QString &path, bool create);
    // Opens (and with create, makes) a database of a PostgreSQL cluster: connection is a
    // libpq connection string or service ("service=ledra"), database the database's name
    // over it. The password comes from libpq's password file or the environment, never
    // from here. Throws DbError.
    void openPostgres(const QString &connection, const QString &database, bool create);
    void close();
    bool isOpen() const;
    using Engine = DbEngine;
    Engine engine() const;

    // What the engine can do, for the code above the storage that would otherwise ask which
    // engine it is. The SQL it speaks.
    SqlDialect dialect() const;
    // True when each statement is a round trip to a server: a write is best sent whole in
    // one statement. An engine in the process answers each statement at once.
    bool statementsAreRoundTrips() const;
    // True when setAuthorizer's authorizer is asked about each table a statement touches;
    // else the caller checks a statement's tables itself before it runs it.
    bool authorizesEachTable() const;
    // True when backupTo copies the file itself; else a copy is made of its rows
    // (SqliteImages.h, writeSqliteSnapshot).
    bool copiesPageByPage() const;
    // The file; on PostgreSQL "postgresql:" and the database's name.
    QString path() const;

    // Statements with "?" placeholders bound from values; never text joined into SQL.
    // Columns declared money, decimal(p,s) or numeric(p,s) hold units of 10^-scale: they
    // are read as Decimal, and a Decimal binds as its units (rescale it to the column first).
    // A sum or difference of such columns answers integer units on SQLite and a Decimal on
    // PostgreSQL: read it with exactValue.
    wire::DataPacket query(const QString &sql, const QVariantList &binds = {}) const;
    qint64 execute(const QString &sql, const QVariantList &binds = {}) const;
    // Several statements without values (schema scripts).
    void executeScript(const QString &sql) const;

    // An expression of the server's SQL compared or sorted as texts of the account sets'
    // collation (CHINESE_PRC_CI_AS: blind to case, width and trailing blanks, Chinese in GBK
    // order), for both sides of =, <, IN and for ORDER BY terms: on SQLite the expression
    // itself, since a collated column brings its collation and its index; on PostgreSQL its
    // key ledra_text_key(...), which the expression indexes of such columns hold.
    QString collated(const QString &sql) const;
    // value LIKE pattern (ESCAPE escape, when given) under the collation: SQL expressions.
    QString collatedLike(const QString &value, const QString &pattern, const QString &escape = {}) const;

    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    // True while a transaction is open on this connection.
    bool inTransaction() const;

    int userVersion() const;
    void setUserVersion(int version) const;
    // PostgreSQL only (DbError on SQLite): the last of the scripts of schema/postgresql that
    // the database holds; 0 for none, and for a database made before it was kept.
    int engineScriptsVersion() const;
    void setEngineScriptsVersion(int version) const;
    // From now on the connection only reads: every write, by anyone's SQL, is refused.
    void setReadOnly() const;
    bool isReadOnly() const;

    // Copies the database into a new file as one consistent snapshot (the engine's online
    // backup: other connections keep reading and writing meanwhile). SQLite only: a database
    // on PostgreSQL is copied row by row (RowCopy.h). Throws DbError.
    void backupTo(const QString &path) const;
    // The engine's integrity check: empty when the file is sound, else the problems found
    // (at most `limit`).
    QStringList integrityProblems(int limit = 20) const;
    // Rewrites the file without its free pages, keeping every row. Throws DbError.
    void compact() const;
    // Moves whenever the tables or views of the file change.
    int schemaVersion() const;
    // Moves whenever any connection commits to the file; nullopt when the engine cannot tell.
    std::optional<unsigned> dataVersion() const;
    // Identifies the open connection, for what is kept per connection.
    const void *connection() const { return d.get(); }

    // Hands the open connection to `recycle` instead of closing it when this object goes, if
    // it is idle by then (see idle()) and holds no named lock and no read-only mark: the
    // way a pool keeps connections that are dear to open. Once: a recycled one is armed anew.
    using Recycler = std::function<void(Database &&)>;
    void recycleWith(Recycler recycle) const;
    // Open, outside any transaction, and its server still there as far as can be told
    // without asking it. SQLite's connections, cheap to open, are never idle.
    bool idle() const;

    // What the file holds, asked without the engine's own tables or pragmas.
    // The rowid (INTEGER PRIMARY KEY) of the row that the last INSERT of this connection
    // made.
    qint64 lastInsertId() const;
    // True when the file holds a table (not a view) of that name.
    bool tableExists(const QString &name) const;
    // The file's tables, and with views its views too, in the order they were made (never
    // the engine's own).
    QStringList tableNames(bool withViews = false) const;
    struct Column {
        QString name;
        QByteArray declaredType;   // as the table declares it, "" when it declares none
    };
    // The stored columns of a table or view, in their order; empty when there is none.
    // Throws DbError for a view that no longer compiles.
    QList<Column> columns(const QString &table) const;
    // The next value of a named sequence, kept in the file (table ServerSequence), so that
    // every connection of every process draws from the same one; it is the value last drawn
    // and one, or floor and one when that is more (rows that were given ids of their own,
    // such as a set's content, push it up). A write: it stands or falls with the
    // transaction it runs in, and outside one it commits at once.
    // With count, that many values are drawn at once; the last of them is answered.
    qint64 nextInSequence(const QString &name, qint64 floor = 0, qint64 count = 1) const;
    // After rows written with ids of their own: each table's identity draws past them (SQLite's
    // rowids do by themselves, PostgreSQL's identity sequences are moved on).
    void identitiesPastTheirRows() const;
    // Folds the write-ahead log into the file and empties it. False when a reader still
    // needs the log (it is folded in later then). Throws DbError.
    bool checkpoint() const;

    // Locks of a name that every connection to the database sees, of any process: held by
    // this connection until unlocked or until it closes, so that a server that crashes
    // leaves none behind. The locks of one connection never keep each other out, and
    // stack: unlock each as often as it was taken. PostgreSQL only (its advisory locks);
    // on SQLite a DbError, as one server process serves a folder of SQLite files and its
    // own locks suffice.
    enum class LockMode { Shared, Exclusive };
    // Waits while another connection holds it against this mode, up to the busy timeout or
    // the wait given (then a busy DbError).
    void lockName(const QString &name, LockMode mode, std::optional<std::chrono::milliseconds> wait = {}) const;
    // False at once when another connection holds it against this mode.
    bool tryLockName(const QString &name, LockMode mode) const;
    void unlockName(const QString &name, LockMode mode) const;

    // From now on the statements of the code above the storage may not name the engine's
    // own objects: pragmas, its sqlite_* tables and functions, last_insert_rowid, changes
    // and total_changes (lastInsertId and changes answer those). Such a
    // statement is refused as the authorizer refuses (a refused function as a plain error), so
    // that the code that runs on this engine would run on another; the storage's own pass.
    // Statements under an authorizer of setAuthorizer follow its rules instead.
    void guardEngineSql() const;

    // Extensions of the SQL dialect, for this connection (argc -1: any number).
    void registerFunction(const char *name, int argc, SqlFunction function, bool deterministic = true) const;
    void registerAggregate(const char *name, int argc, SqlAggregateFactory factory) const;
    void registerCollation(const char *name, SqlCollation compare) const;
    // name(x): x's sort key when x is a text, x itself otherwise. Grouping by keys sorts
    // in plain byte order, which the engine does several times faster than through a
    // collation.
    void registerSortKey(const char *name, SqlSortKey key) const;
    // Every following statement is prepared under the authorizer; an empty one removes it.
    // Statements prepared under a named authorizer are kept for the next use of the same
    // text under that name: give one name to one set of rules only.
    void setAuthorizer(SqlAuthorizer authorizer, const QByteArray &name = {}) const;

    // True when the word is reserved in the engine's SQL and must be quoted as a name.
    static bool isKeyword(const QByteArray &word);

    struct Connection;

private:
    friend class OwnStatements;
    friend class ServerWrite;
    friend class Statement;
    friend class TimeLimit;
    friend class Transaction;
    std::unique_ptr<Connection> d;
};

// One column of a statement's row without a value made of it: the storage class, and the
// number or the text's UTF-8 bytes (valid until the next step).
struct SqlCell {
    SqlValue::Type type = SqlValue::Type::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView text;
};

// The engine's side of a statement (DatabaseEngine.h).
class EngineStatement;

// One prepared statement, stepped row by row.
class Statement {
public:
    // Throws DbError (also for an empty text).
    Statement(const Database &db, const QByteArray &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int parameterCount() const;
    // 0 when the statement has no parameter of that name ("$name", ":name", "@name").
    int parameterIndex(const char *name) const;
    void bind(int index, const QVariant &value);   // from 1
    void bindAll(const QVariantList &values);       // checks the count

    // True while a row is there; throws DbError.
    bool step();
    // True when stepping it would change rows outside any transaction (on SQLite; on
    // PostgreSQL its own locks order the writers).
    bool writesAlone() const;
    int columnCount() const;
    QString columnName(int column) const;
    // The declared type of the column ("" for an expression).
    QByteArray declaredType(int column) const;
    QVariant value(int column) const;
    // The same without making a value: the storage class, then the number or the text's
    // UTF-8 bytes (valid until the next step).
    SqlValue::Type columnType(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QByteArrayView utf8(int column) const;
    // All of it at once, in a third of the engine calls.
    SqlCell cell(int column) const;
    // Asks for the rows a batch at a time rather than whole at the first step, where the
    // engine reads a result whole (PostgreSQL): for a large result whose first rows are
    // wanted before its last. It costs a few round trips more: not for small results. Call
    // before the first step.
    void readInBatches();

private:
    const Database &m_db;
    EngineStatement *m_engine;   // the engine's, handed back to it at the end
};

// While one lives, the server's own code may write the guarded tables (the SQL function
// ledra_server_write() answers 1).
class ServerWrite {
public:
    explicit ServerWrite(const Database &db);
    ~ServerWrite();
    ServerWrite(const ServerWrite &) = delete;
    ServerWrite &operator=(const ServerWrite &) = delete;

private:
    int &m_count;
};

// A transaction: commits on commit(), rolls back when left otherwise. The outermost one
// begins the transaction (a writer takes the write lock at once, so it never fails
// half-way on a busy database); one opened inside another is a savepoint, so work that
// calls other work nests.
class Transaction {
public:
    enum Kind { Read, Write };
    Transaction(const Database &db, Kind kind);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    const Database &m_db;
    bool m_nested = false;
    bool m_open = false;
};

// While one lives, a statement of the connection that runs past the time stops with a
// DbError whose isInterrupted() is true.
class TimeLimit {
public:
    TimeLimit(const Database &db, int seconds);
    TimeLimit(const Database &db, std::chrono::steady_clock::time_point deadline);
    ~TimeLimit();
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;

private:
    const Database &m_db;
    std::chrono::steady_clock::time_point m_previous;   // of an enclosing TimeLimit, or none
};

// Whole databases of a PostgreSQL cluster, reached by a connection to its maintenance
// database "postgres" (the password from libpq's password file or PGPASSWORD). Throws DbError.
bool postgresDatabaseExists(const QString &connection, const QString &database);
// The names of the cluster's databases that begin with `prefix`.
QStringList postgresDatabasesNamed(const QString &connection, const QString &prefix);
// Makes the database as a copy of `source`, a template no connection may use. When the cluster
// has no `source` yet, one process makes it first: makeSource fills a new empty database, which
// then takes the name. False, making nothing, when the database exists already.
bool copyPostgresDatabase(const QString &connection, const QString &database, const QString &source,
                          const std::function<void(const QString &making)> &makeSource);
// Drops the database when there is one; nobody may be connected to it.
void dropPostgresDatabase(const QString &connection, const QString &database);
// Renames `replacement` to `database` in one transaction, after renaming the database of that
// name, when there is one, to `previous`: readers find the old database or the new one, never
// none. Nobody may be connected to either.
void swapPostgresDatabase(const QString &connection, const QString &replacement, const QString &database,
                          const QString &previous);

// An exact column's declaration: money, smallmoney, decimal(p,s), numeric(p,s), whose
// values are stored as units of 10^-scale. A decimal without precision is not exact.
struct ExactDeclaration {
    int precision = 0;   // 0: not an exact declaration
    int scale = 0;
    bool money = false;
    bool isExact() const { return precision > 0; }
};
ExactDeclaration exactDeclaration(const QString &declared);

// The packet field type for a declared column type (INTEGER, REAL, TEXT, ...).
wire::FieldType fieldTypeForDeclared(const QString &declared);

} // namespace server
