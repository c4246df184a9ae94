#pragma once
// Runs the SQL Server text that the client sends on an account set's database.
// The server calls only this header; everything behind it belongs to server/tsql/.

#include "Database.h"
#include "ResultLimits.h"
#include "ResultSet.h"
#include "ScalarFunctions.h"
#include "TsqlError.h"

#include <QString>
#include <QVariantList>
#include <memory>

namespace tsql {

// ReadOnly batches run under an SQLite authorizer that lets only reads through, and
// EXEC is refused there. SQLite-only statements (ATTACH, PRAGMA, ...) are refused either way.
enum class Access { ReadWrite, ReadOnly };

// Coded stored procedures that EXEC in a batch may call; the server implements it.
class ProcedureHost {
public:
    virtual ~ProcedureHost() = default;
    virtual bool hasProcedure(const QString &name) const = 0;
    // Runs the procedure with positional arguments; returns its return value.
    virtual int execProcedure(const QString &name, const QVariantList &args, ResultSet *rows) = 0;
};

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
