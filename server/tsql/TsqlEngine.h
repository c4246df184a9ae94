#pragma once
// Runs the SQL Server text that the client sends on an account set's database.
// The server calls only this header; everything behind it belongs to server/tsql/.

#include "Database.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tsql {

// Name of the collation that text columns and literals use: case-insensitive,
// blind to trailing blanks, Chinese in GBK order.
inline constexpr const char *kCollation = "CHINESE_PRC_CI_AS";

// A construct the translator does not know, or SQL that fails, raises this with a
// clear text naming the construct; nothing of the batch stays written.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text, int databaseCode = 0)
        : std::runtime_error(text.toStdString()), m_databaseCode(databaseCode) {}
    QString text() const { return QString::fromStdString(what()); }
    // The database's extended result code when the database failed the statement, else 0.
    int databaseCode() const { return m_databaseCode; }

private:
    int m_databaseCode;
};

// A result grew past the caller's limits (ResultLimits).
class LimitReached : public Error {
public:
    using Error::Error;
};

// How large the first result set may grow; 0 for no limit. Bytes are counted as the
// server's memory holds the rows, not as the wire carries them. With a window, a batch
// that is one query answers the rows of its first window and leaves the rest to be read
// as they are asked for (BatchResult::rest); the limits count the whole result.
// The text itself may be refused for its size before it is parsed, and translating and
// running it stop at the deadline (a statement interrupted as a TimeLimit stops it).
// The tables an operator's client SQL may not write or read beyond the engine's own rules
// (his rights decide them), with a name for this set of rules: statements prepared under
// one set are kept for that set only.
struct TableRules {
    QSet<QString> unwritable;   // upper-case table names
    QSet<QString> unreadable;
    QHash<QString, QString> rowFilters;   // the rows of a table he may read (see translate())
    QByteArray key;
};

struct ResultLimits {
    qint64 maxRows = 0;
    qint64 maxBytes = 0;
    qint64 windowRows = 0;
    qint64 windowBytes = 0;
    qint64 maxTextChars = 0;
    std::chrono::steady_clock::time_point deadline{};
    std::shared_ptr<const TableRules> tables{};   // none: the engine's rules alone
};

// ReadOnly batches run under an SQLite authorizer that lets only reads through, and
// EXEC is refused there. SQLite-only statements (ATTACH, PRAGMA, ...) are refused either way.
enum class Access { ReadWrite, ReadOnly };

struct ResultSet {
    QStringList columns;
    QList<QMetaType::Type> types;   // best known type of each column (Decimal for exact ones)
    QList<int> scales;              // the scale of each exact column, -1 for the others
    QList<QVariantList> rows;
    // The rows already in their wire form (one CBOR array each) instead: the first window of
    // a streamed query comes so, without values made of it.
    QByteArray encodedRows;
    qint64 encodedCount = 0;
};

// The rows of a result after its first window. The query stays open on its connection
// (keep the connection open meanwhile); dropping the cursor finalises it.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    // The next rows: at most maxRows, and no more once they take maxBytes (0: no bound).
    // Throws LimitReached past the run's limits, Error when the database fails.
    virtual QList<QVariantList> next(qint64 maxRows, qint64 maxBytes) = 0;
    // The same rows in their wire form (one CBOR array each) appended to out, without
    // making values of them; answers how many.
    virtual qint64 encodeNext(QByteArray &out, qint64 maxRows, qint64 maxBytes) = 0;
    virtual bool atEnd() const = 0;
};

struct BatchResult {
    int code = 0;                    // the OpenQuery result: 0 rows, -2 none, -100, rowcount, EXEC's code
    std::optional<ResultSet> rows;   // the batch's first result set (the one a client data set opens)
    std::unique_ptr<RowCursor> rest; // its rows past the first window, when there are more
    qint64 rowsAffected = 0;         // rows changed by the batch's INSERT, UPDATE and DELETE
};

// Coded stored procedures that EXEC in a batch may call; the server implements it.
class ProcedureHost {
public:
    virtual ~ProcedureHost() = default;
    virtual bool hasProcedure(const QString &name) const = 0;
    // Runs the procedure with positional arguments; returns its return value.
    virtual int execProcedure(const QString &name, const QVariantList &args, ResultSet *rows) = 0;
};

// A scalar function the client calls as dbo.<name>(...). It may read the database;
// it reports a failure by throwing tsql::Error.
using ScalarFunction = std::function<QVariant(const server::Database &db, const QVariantList &args)>;

// What a scalar function answers: values as they come, or amounts (Decimal), which then are
// money in the query (sums, comparisons and result fields exact, as the ledger's columns).
enum class ScalarResult { AsStored, Money };

// Makes dbo.<name> (case-insensitive) available to every connection, also those
// installed before. Registering a name again replaces the function.
void registerScalarFunction(const QString &name, ScalarFunction function, ScalarResult result = ScalarResult::AsStored);
// What the function of that name answers (AsStored for one not registered).
ScalarResult scalarFunctionResult(const QString &name);

// Registers the collation and the T-SQL functions on a freshly opened connection.
void install(const server::Database &db);

struct Translation;

// A batch translated for the tables of a database, and what it does.
class TranslatedBatch {
public:
    // It cannot change data: no INSERT, UPDATE, DELETE, SELECT INTO or EXEC.
    bool readsOnly() const;
    // It is one query alone: the query reads one snapshot of its own, with no transaction
    // around it.
    bool isSingleQuery() const;

private:
    explicit TranslatedBatch(std::shared_ptr<const Translation> translation) : m_translation(std::move(translation)) {}
    friend TranslatedBatch translate(const server::Database &db, const QString &text, const ResultLimits &limits);
    friend BatchResult run(const server::Database &db, const TranslatedBatch &batch, Access access,
                           ProcedureHost *procedures, ResultLimits limits);
    std::shared_ptr<const Translation> m_translation;
};

// Translates the batch, or finds it translated already: the client sends the same texts
// again and again. Throws Error for a text that does not translate (or past the limits'
// size and deadline).
TranslatedBatch translate(const server::Database &db, const QString &text, const ResultLimits &limits = {});

// Runs one batch. The caller owns the transaction around it; a batch that fails takes
// back what it wrote (a savepoint of its own) and throws tsql::Error. The batch runs
// under an authorizer of its own, which is removed again afterwards.
BatchResult run(const server::Database &db, const TranslatedBatch &batch, Access access,
                ProcedureHost *procedures = nullptr, ResultLimits limits = {});
// The same for a text not translated yet.
BatchResult run(const server::Database &db, const QString &text, Access access, ProcedureHost *procedures = nullptr,
                ResultLimits limits = {});

// True when the batch cannot change data (TranslatedBatch::readsOnly).
bool readsOnly(const server::Database &db, const QString &text, const ResultLimits &limits = {});

} // namespace tsql
