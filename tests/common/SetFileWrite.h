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

// An exact value in the SQL of ExecOnSet, for a column of that scale: SQLite's exact columns
// hold units of the scale, PostgreSQL's numeric columns the value itself.
inline QString exactLiteral(const char *value, int scale)
{
    const Decimal exact = Decimal::parse(QString::fromLatin1(value)).value().rescaled(scale);
    return teststorage::onPostgres() ? exact.toString() : QString::number(exact.units());
}
