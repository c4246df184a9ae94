#pragma once
// Writes a set's tables on a server's data folder as the server's own code does, in SQLite's
// SQL, translated on PostgreSQL as the schema scripts are: for what client SQL may not write
// (options, periods, vouchers), and for seeding. Only for test executables that link the server.

#include "Decimal.h"
#include "ServerDatabase.h"
#include "TsqlEngine.h"

inline void ExecOnSet(const ServerProcess &server, const QString &set, const QString &sql)
{
    server::Database db = openServerDatabase(server, set);
    tsql::install(db);
    server::ServerWrite serverRows(db);
    executeSchemaScript(db, sql);
}

// A money amount in SQL written for ExecOnSet, given in units of 0.0001: SQLite's money
// columns keep those units, PostgreSQL's the amount itself.
inline QString MoneySql(qint64 units)
{
    return teststorage::onPostgres() ? Decimal(units, Decimal::kMoneyScale).toString() : QString::number(units);
}
