#pragma once
// Runs the SQL Server text that the client sends on an account set's database.
// The server calls only this header; everything behind it belongs to server/tsql/.

#include "Database.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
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
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// ReadOnly batches run under an SQLite authorizer that lets only reads through, and
// EXEC is refused there. SQLite-only statements (ATTACH, PRAGMA, ...) are refused either way.
enum class Access { ReadWrite, ReadOnly };

struct ResultSet {
    QStringList columns;
    QList<QMetaType::Type> types;   // best known type of each column (Decimal for exact ones)
    QList<int> scales;              // the scale of each exact column, -1 for the others
    QList<QVariantList> rows;
};

struct BatchResult {
    int code = 0;                    // the OpenQuery result: 0 rows, -2 none, -100, rowcount, EXEC's code
    std::optional<ResultSet> rows;   // the batch's first result set (the one a client data set opens)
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

// Makes dbo.<name> (case-insensitive) available to every connection, also those
// installed before. Registering a name again replaces the function.
void registerScalarFunction(const QString &name, ScalarFunction function);

// Registers the collation and the T-SQL functions on a freshly opened connection.
void install(const server::Database &db);

// Runs one batch. The caller owns the transaction around it; a batch that fails takes
// back what it wrote (a savepoint of its own) and throws tsql::Error. The batch runs
// under an authorizer of its own, which is removed again afterwards.
BatchResult run(const server::Database &db, const QString &text, Access access, ProcedureHost *procedures = nullptr);

} // namespace tsql
