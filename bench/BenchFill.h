#pragma once
// SQL pieces for filling a benchmark's large sets on either engine, so that one fill script
// serves both. Header-only: each benchmark is its own program.

#include "Database.h"

#include <QString>

// "WITH name(i) AS (...)": the whole numbers first..last as rows. PostgreSQL makes them with
// generate_series, many times faster than recursion; SQLite has that only as an extension.
inline QString numberRows(const server::Database &db, const QString &name, qint64 first, qint64 last)
{
    if (db.engine() == server::Database::Engine::PostgreSQL)
        return QStringLiteral("WITH %1(i) AS (SELECT generate_series(CAST(%2 AS bigint), %3))").arg(name).arg(first).arg(last);
    return QStringLiteral("WITH RECURSIVE %1(i) AS (SELECT %2 UNION ALL SELECT i + 1 FROM %1 WHERE i < %3)")
        .arg(name)
        .arg(first)
        .arg(last);
}

// A money value given in units of 10^-4 (an integer expression): SQLite keeps money as those
// units, PostgreSQL as numeric(19,4).
inline QString moneyOfUnits(const server::Database &db, const QString &units)
{
    if (db.engine() == server::Database::Engine::PostgreSQL)
        return QStringLiteral("(%1) / 10000.0").arg(units);
    return units;
}
