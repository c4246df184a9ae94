#pragma once
// What differs between the databases a text may run on. The parser asks a Dialect for the
// engine's own statements and tables, which a client text never reaches; the batch writer
// (BatchWriter.h) walks the typed tree the same way for every database and asks a
// WriterDialect how that database spells names, numbers, texts and the T-SQL functions.

#include "SyntaxTree.h"

#include <QString>
#include <QStringList>

namespace tsql {

class Dialect {
public:
    virtual ~Dialect() = default;
    // A statement word (upper case) of the engine's own: ATTACH, PRAGMA...
    virtual bool isEngineStatement(const QString &upperWord) const = 0;
    // A table of the engine's own catalogue; the client sees the catalogue as sysobjects.
    virtual bool isEngineTable(const QString &table) const = 0;
};

// An expression written: its SQL text with what the typing pass knows of it.
struct Frag : Typed {
    Frag() = default;
    Frag(QString s, SqlType t) : Typed(t), sql(std::move(s)) {}
    Frag(QString s, const Typed &t) : Typed(t), sql(std::move(s)) {}

    QString sql;
};

class WriterDialect : public Dialect {
public:
    // A table, column or alias name.
    virtual QString name(const QString &name) const = 0;
    // A number as written in the text, typed.
    virtual QString number(const syntax::Expr &literal) const = 0;
    // The parameter that carries @@ROWCOUNT into a statement.
    virtual QString rowcount() const = 0;

    // The value converted to `to` as SQL Server converts implicitly (assignment, CASE
    // branches, union members); a text that does not convert fails at run time.
    virtual QString converted(const Frag &f, const SqlType &to) const = 0;
    // The plain value, as a function argument takes it.
    virtual QString natural(const Frag &f) const = 0;
    // A select-list expression.
    virtual QString listed(const Frag &f) const = 0;
    // A condition (a comparison, LIKE, EXISTS, ...) standing as a value: 1, 0, or null when
    // unknown, as SQLite answers one.
    virtual QString conditionValue(const QString &condition) const = 0;
    // Operands compared with one another (=, IN, BETWEEN) in one common form.
    virtual QStringList comparable(const QList<Frag> &operands) const = 0;
    // A simple CASE: its base once, and each WHEN value to compare with it.
    virtual QString caseBase(const Frag &base) const = 0;
    virtual QString caseTest(const Frag &base, const Frag &test) const = 0;
    virtual QString arithmetic(const Frag &a, const syntax::Arithmetic &step, const Frag &b) const = 0;
    virtual QString call(const QString &upperName, const QList<Frag> &args, bool distinct,
                         const Typed &result) const = 0;
    virtual QString cast(const Frag &f, const syntax::DataType &to, const QString &style) const = 0;
    virtual QString like(const Frag &value, const Frag &pattern, const QString &escapeSql, bool negated) const = 0;
    // DATEADD, DATEDIFF, DATEPART (function in upper case, part in lower case).
    virtual QString datePart(const QString &function, const QString &part, const QList<Frag> &args) const = 0;
    virtual QString dbo(const QString &name, const QList<Frag> &args) const = 0;
    // A dbo. function standing alone as a column of a statement's list, where the database
    // cannot call the server's function: what the row carries of its arguments, for the
    // reader of the rows to call it (empty: the database calls it, through dbo()).
    virtual QString dboArguments(const QList<Frag> &args) const = 0;
    // A dbo. function over constants elsewhere, where the database cannot call it: the
    // parameter `number` (from 1) that the server binds to the function's answer before the
    // statement runs (empty: the database calls it, through dbo()).
    virtual QString dboValue(int number) const = 0;

    // SELECT DISTINCT over the list's values, with the terms the query is ordered by first;
    // no values given where the list has a star or the query an ORDER BY the writer cannot
    // lead with (compared then as the database compares them).
    virtual QString selectDistinct(const QList<Frag> &values, const QStringList &leading) const = 0;
    // ORDER BY and GROUP BY terms: texts in the collation's order.
    virtual QString orderTerm(const Frag &f) const = 0;
    // What follows an ORDER BY term: its direction, nulls first ascending as in SQL Server.
    virtual QString direction(bool descending) const = 0;
    virtual QString groupTerm(const Frag &f) const = 0;
    // A text the query groups by, used beside the aggregates (where the database groups by
    // a key of the text and not by the text itself, one of the group's values).
    virtual QString groupedText(const QString &sql) const = 0;
    // Texts sort by a key of them rather than by the column's collation: a position of a
    // text column sorts by the column's key, an ordered union as a derived table.
    virtual bool ordersTextsByKey() const = 0;

    // What follows a derived table the client did not name (a TOP member of a union, a
    // parenthesised query), where the database wants a name.
    virtual QString derivedName() const = 0;
    // The values of an IN subquery (its SQL `list`, of type `values`) in the form
    // comparable() gives them beside the left side `left` of the IN.
    virtual QString comparableList(const QString &list, const Frag &left, const SqlType &values) const = 0;

    // The catalogue as SQL Server's sysobjects shows it (id, name, xtype, type).
    virtual QString sysobjects() const = 0;
    virtual QString objectId(const QString &nameSql) const = 0;
    virtual QString objectProperty(const QString &idSql, bool view) const = 0;
    // A scalar subquery of more than one row fails, as in SQL Server.
    virtual QString singleValue(const QString &column, const QString &query) const = 0;
};

} // namespace tsql
