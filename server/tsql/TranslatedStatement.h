#pragma once
// A batch as the translator writes it for a database: its statements, each with the
// database's text and what the runner needs to know of it.

#include "SqlType.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QMetaType>
#include <QVariantList>
#include <atomic>
#include <memory>
#include <vector>

namespace tsql {

// Name of the SQLite parameter that carries @@ROWCOUNT into a statement.
inline constexpr const char *kRowcountParameter = "$rowcount";

// A column of a query's list that is a dbo. function where the database cannot call the
// server's C++ functions: the row carries the call's arguments (see WriterDialect::dboArguments),
// and whoever reads the rows calls the function with them.
struct DboColumn {
    int column;
    QString function;   // as written after "dbo."
};

// A dbo. function over constants where the database cannot call the server's C++
// functions: the server calls it before the statement runs and binds its answer to the
// statement's parameter ?n, n its place in Statement::dboValues (from 1).
struct DboValue {
    QString function;   // as written after "dbo."
    QVariantList args;

    bool operator==(const DboValue &) const = default;
};

// The head of a query's result: its columns' names, types and scales as the database
// describes them, before the first window settles the types it leaves open.
struct ResultHead {
    QStringList columns;
    QList<QMetaType::Type> types;   // best known type of each column (Decimal for exact ones)
    QList<int> scales;              // the scale of each exact column, -1 for the others
    QList<int> unsettled;           // the columns whose type the first window decides
};

// A statement's result head, kept once a run read it: the same text on the same tables has
// the same head, so later runs (of any session: they share the translation) take it
// from here instead of asking the database column by column. A copy starts empty.
class KeptHead {
public:
    KeptHead() = default;
    KeptHead(const KeptHead &) {}
    KeptHead &operator=(const KeptHead &)
    {
        delete m_head.exchange(nullptr);
        return *this;
    }
    ~KeptHead() { delete m_head.load(); }

    const ResultHead *get() const { return m_head.load(std::memory_order_acquire); }
    // Keeps the head unless another run kept one first.
    void keep(std::unique_ptr<ResultHead> head) const
    {
        const ResultHead *none = nullptr;
        if (m_head.compare_exchange_strong(none, head.get(), std::memory_order_acq_rel))
            head.release();
    }

private:
    mutable std::atomic<const ResultHead *> m_head{nullptr};
};

struct Statement {
    enum Kind {
        Query,    // SELECT: rows
        Change,   // INSERT, UPDATE, DELETE
        NoOp,     // SET NOCOUNT
        If,       // sql answers 1 or 0; body runs on 1, otherwise on 0
        Block,    // BEGIN ... END: body
        Exec      // coded procedure with positional arguments
    };
    Statement() = default;
    explicit Statement(Kind k) : kind(k) {}

    Kind kind = NoOp;
    QByteArray sql;               // the database's text (Query, Change, If)
    QStringList reads;            // the tables that text reads, as the client names them
    QString writes;               // Change: the table it writes
    QList<SqlType> columns;       // Query: the type of each column, when all are known
    QList<DboColumn> dboColumns;  // Query: the columns the reader computes
    QList<DboValue> dboValues;    // the values the server computes before sql runs
    KeptHead head;                // Query: its result's head, once a run read it
    bool answer = false;          // "Select -100", "Select @@rowcount": the value is the batch's code
    QString procedure;            // Exec
    QVariantList args;            // Exec
    std::vector<Statement> body;
    std::vector<Statement> otherwise;
};

// Rows of a table a text may see, by upper-case table name: an SQLite condition on the
// table's own columns, written by the server (never by the client).
using RowFilters = QHash<QString, QString>;

} // namespace tsql
