#pragma once
// The dbo. functions the server registers in C++ (balances, opening figures...): the client
// calls them as dbo.<name>(...) in its texts; the typing pass asks what they answer, and the
// database or the reader of the rows calls them.

#include "Database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace tsql {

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

// dbo.<name>(args) as registered: a money function's answer as a Decimal at money's scale.
// Throws Error.
QVariant callScalarFunction(const server::Database &db, const QString &name, const QVariantList &args);

} // namespace tsql
