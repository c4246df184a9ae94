#pragma once
// A batch of T-SQL as the parser reads it: statements, queries and expressions as the
// client wrote them, with nothing of the database the batch will run on. The typing pass
// fills in what SQL Server's rules make of each expression (the `typed` members); a writer
// then turns the typed tree into the SQL of its database.

#include "SqlType.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

namespace tsql {

// What the typing pass learns of an expression.
struct Typed {
    Typed() = default;
    explicit Typed(SqlType t) : type(t) {}

    SqlType type;
    bool answer = false;     // an integer constant or @@ROWCOUNT
    bool column = false;     // a plain column reference
    bool literal = false;    // a number written in the text: `units` holds it at type.scale
    bool aggregate = false;  // a call of an aggregate function, or holds one
    qint64 units = 0;
    QString name;            // the column's name when it is one
};

namespace syntax {

struct Expr;
struct Query;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

// A data type of CAST or CONVERT: its name as written (lower case), its length, and the
// SQL Server type it stands for.
struct DataType {
    QString name;
    int length = -1;
    SqlType type;
};

// How one operator of an arithmetic chain computes, as the typing pass decides it from
// its operands' types.
struct Arithmetic {
    enum Form {
        DateShift,   // a date plus or minus days
        Concat,      // text + text
        Float,       // either side a float
        Exact,       // either side exact: scaled integers
        Whole,       // whole numbers, or text that converts to them
        RunTime      // decided row by row
    };
    QChar op;
    Form form = RunTime;
    SqlType left, right;   // Exact: the operands' types as the operation takes them
    Typed result;          // the value so far
};

struct Expr {
    enum Kind {
        Number,          // text: as written
        String,          // text: without quotes
        Null,
        Rowcount,        // @@ROWCOUNT
        Column,          // text: the column; table: its table when qualified
        Parens,          // args[0]
        Negate,          // args[0]
        BitNot,          // args[0]
        Chain,           // args[0] op args[1] op ...: + - * / % & | from the left (steps)
        And,             // args, two or more
        Or,              // args, two or more
        Not,             // args[0]
        Compare,         // args[0] text args[1]; text: = <> < > <= >=
        Like,            // args: value, pattern [, escape]; negated
        InList,          // args: value, items...; negated
        InQuery,         // args[0] in query; negated
        Between,         // args: value, low, high; negated
        IsNull,          // args[0]; negated: IS NOT NULL
        Exists,          // query
        Subquery,        // query, used as a value
        Call,            // text: the function (upper case), args, distinct
        CountStar,       // COUNT(*)
        DatePart,        // text: DATEADD, DATEDIFF or DATEPART; table: the part (lower case); args
        Dbo,             // text: dbo.<name> as written; args
        ObjectId,        // OBJECT_ID(args[0])
        ObjectProperty,  // args[0]; text: IsUserTable or IsView
        Case,            // args: [base,] when, then, ... [, else]; hasBase, hasElse
        Cast             // args[0] as dataType; text: the CONVERT style as written, "NULL" for none
    };
    explicit Expr(Kind k) : kind(k) {}

    Kind kind;
    QString text;
    QString table;
    std::vector<ExprPtr> args;
    QueryPtr query;
    QList<QChar> ops;        // Chain: the operator before each of args[1...]
    bool qualified = false;  // Column: written with its table
    bool negated = false;
    bool distinct = false;
    bool hasBase = false;
    bool hasElse = false;
    DataType dataType;

    // Filled by the typing pass.
    Typed typed;
    std::vector<Arithmetic> steps;   // Chain: one per operator
};

// A table, a derived table or sysobjects in FROM, with the join that brings it.
struct TableRef {
    enum Join { First, Comma, Inner, Left, Right, Full, Cross };
    Join join = First;
    QString table;        // empty for a derived table
    QueryPtr derived;
    QString alias;        // as written, empty when none
    ExprPtr on;           // Inner, Left, Right, Full
    bool sysobjects = false;
};

// One entry of a select list: an expression, or a star standing for several columns.
struct Item {
    ExprPtr expr;
    QString alias;          // as written, empty when none
    bool namedFirst = false;   // written "alias = expression"
    bool star = false;
    QString starTable;      // "t.*": t; "*": empty

    // Filled by the typing pass.
    QList<Catalog::Column> starColumns;
    bool starKnown = false;
};

// One SELECT of a query, or a parenthesised query as a member of a union (whose list is
// one star for the inner query's columns).
struct Core {
    QueryPtr parenthesised;
    bool distinct = false;
    QString top;            // as written, empty when none
    std::vector<Item> items;
    bool hasFrom = false;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct OrderTerm {
    ExprPtr expr;
    bool descending = false;
};

struct Query {
    enum SetOp { Union, UnionAll, Except, Intersect };
    std::vector<Core> cores;
    QList<SetOp> ops;       // between the cores
    std::vector<OrderTerm> order;

    // Filled by the typing pass.
    QList<Catalog::Column> columns;   // names and types of what the query gives
    bool typed = true;                // every column's type is known
    bool singleRow = false;           // aggregates without GROUP BY, or TOP 1
    QList<SqlType> unionTypes;        // a union: the type its members meet in, per column
};

struct Assignment {
    QString column;
    ExprPtr value;
    SqlType columnType;   // typing pass
};

struct Statement {
    enum Kind { Select, Insert, Update, Delete, If, Block, NoCount, Exec };
    explicit Statement(Kind k) : kind(k) {}

    Kind kind;
    QueryPtr query;            // Select; Insert ... SELECT
    QString table;             // Insert, Update, Delete
    QStringList columns;       // Insert: as written, empty for all
    std::vector<std::vector<ExprPtr>> rows;   // Insert ... VALUES
    bool defaultValues = false;
    std::vector<Assignment> sets;   // Update
    ExprPtr condition;         // Update and Delete: WHERE; If
    std::vector<Statement> body;
    std::vector<Statement> otherwise;
    QString procedure;         // Exec
    QVariantList args;         // Exec

    // Filled by the typing pass.
    QList<SqlType> targets;    // Insert: the types of the columns written, in order
    bool answer = false;       // "Select -100", "Select @@rowcount": the value is the batch's code
};

using Batch = std::vector<Statement>;

} // namespace syntax

} // namespace tsql
