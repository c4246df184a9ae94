#pragma once
// Translated expressions with their SQL Server type, and the SQL that converts them as
// SQL Server converts implicitly. An expression of an exact type is, in the SQLite text,
// its value in units of 10^-scale; every other expression is its plain value.

#include "SqlType.h"

#include <QString>
#include <optional>

namespace tsql {

struct Frag {
    Frag() = default;
    Frag(QString s, SqlType t) : sql(std::move(s)), type(t) {}

    QString sql;
    SqlType type;
    bool answer = false;     // an integer constant or @@ROWCOUNT
    bool column = false;     // a plain column reference
    bool literal = false;    // a number written in the text: `units` holds it at type.scale
    bool aggregate = false;  // a call of an aggregate function
    qint64 units = 0;
    QString name;            // the column's name when it is one
};

extern const QString kCollate;   // " COLLATE <the server's collation>"

// A number written in the text: an integer, an exact decimal, or a float (with an exponent).
Frag numberLiteral(const QString &text);

// The value in units of 10^-scale.
QString exactSql(const Frag &f, int scale);
// The value as a double (exact values divided by their power of ten).
QString floatSql(const Frag &f);
// The plain value: exact values as the text of their digits ("1234.50").
QString naturalSql(const Frag &f);
// The value converted to `to` as SQL Server converts implicitly (assignment, the
// branches of CASE and COALESCE, ISNULL's replacement, union members); a text that does
// not convert to a number fails at run time with SQL Server's conversion error.
QString convertedSql(const Frag &f, const SqlType &to);
// The value as an explicit CAST/CONVERT to `to` gives it (exact types round half away
// from zero; money to text in `style` 0, 1 or 2). `typeName` and `length` are as written.
Frag castFrag(const Frag &f, const SqlType &to, const QString &typeName, int length, const QString &style);

// + - * / % & | with SQL Server's result types.
Frag arithmetic(const Frag &a, QChar op, const Frag &b);
// = <> < > <= >= (op in SQLite's spelling), exact types compared exactly, texts under
// the collation.
Frag comparison(const Frag &a, const QString &op, const Frag &b);
// The common form of several operands compared with one another (IN, BETWEEN): each
// operand's SQL in the same representation.
QStringList comparable(const QList<Frag> &operands);

// A T-SQL function (LEN, ISNULL, SUM...) by its upper-case name with its result type,
// or nothing when it is not one of them. Throws tsql::Error on a wrong argument count.
std::optional<Frag> functionCall(const QString &upperName, const QList<Frag> &args, bool distinct);

} // namespace tsql
