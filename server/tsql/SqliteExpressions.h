#pragma once
// Typed expressions as SQLite text, converted as SQL Server converts. An expression of an
// exact type is, in the SQLite text, its value in units of 10^-scale; every other
// expression is its plain value. Texts compare under the server's collation.

#include "Dialect.h"

#include <QString>
#include <QStringList>

namespace tsql {

extern const QString kCollate;   // " COLLATE <the server's collation>"

// A name as SQLite reads it: bare when plain, else in backquotes.
QString quoteName(const QString &name);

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
// A select-list expression as SQLite gets it (texts keep the collation).
QString listed(const Frag &f);
// The value as an explicit CAST/CONVERT to `to` gives it (exact types round half away
// from zero; money to text in `style` 0, 1 or 2).
QString castSql(const Frag &f, const syntax::DataType &to, const QString &style);

// One operator of a chain, in the form the typing pass chose.
QString arithmeticSql(const Frag &a, const syntax::Arithmetic &step, const Frag &b);
// The common form of several operands compared with one another (=, IN, BETWEEN): each
// operand's SQL in the same representation, exact types compared exactly, texts under
// the collation.
QStringList comparable(const QList<Frag> &operands);

// A T-SQL function of the library over its written arguments, with its typed result.
QString callSql(const QString &upperName, const QList<Frag> &args, bool distinct, const Typed &result);

} // namespace tsql
