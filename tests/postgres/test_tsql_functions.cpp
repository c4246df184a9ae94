// The T-SQL function library on PostgreSQL (server/schema/postgresql/002_functions.sql)
// answers as the SQLite backend's does: each call runs through the T-SQL engine on SQLite
// and as the PostgreSQL writer will call it, and the answers (or the failures) must agree.

#include "PgTestSession.h"
#include "TsqlDb.h"

#include <stdexcept>

namespace {

struct Call {
    const char *tsql;        // as the client writes it
    const char *postgresql;  // the library's function, as the PostgreSQL writer calls it
};

const Call kCalls[] = {
    {"LEN('ab  ')", "tsql_len('ab  ')"},
    {"LEN('')", "tsql_len('')"},
    {"LEN('  现金')", "tsql_len('  现金')"},
    {"LEFT('现金科目', 2)", "tsql_left('现金科目', 2)"},
    {"LEFT('abc', -1)", "tsql_left('abc', -1)"},
    {"RIGHT('abc', 5)", "tsql_right('abc', 5)"},
    {"RIGHT('abc', -2)", "tsql_right('abc', -2)"},
    {"SUBSTRING('abcdef', 0, 3)", "tsql_substring('abcdef', 0, 3)"},
    {"SUBSTRING('abcdef', -2, 3)", "tsql_substring('abcdef', -2, 3)"},
    {"SUBSTRING('abc', 2, 10)", "tsql_substring('abc', 2, 10)"},
    {"SUBSTRING('abc', 5, 1)", "tsql_substring('abc', 5, 1)"},
    {"SUBSTRING('abc', 1, -1)", "tsql_substring('abc', 1, -1)"},
    {"CHARINDEX('ｂ', 'aBc')", "tsql_charindex('ｂ', 'aBc')"},
    {"CHARINDEX('b', 'abcb', 3)", "tsql_charindex('b', 'abcb', 3)"},
    {"CHARINDEX('b', 'abcb', -5)", "tsql_charindex('b', 'abcb', -5)"},
    {"CHARINDEX('', 'abc')", "tsql_charindex('', 'abc')"},
    {"CHARINDEX('z', 'abc')", "tsql_charindex('z', 'abc')"},
    {"CHARINDEX('i', 'ıi')", "tsql_charindex('i', 'ıi')"},
    {"CHARINDEX('金', '现金现金', 3)", "tsql_charindex('金', '现金现金', 3)"},
    {"REPLACE('aXbxc', 'x', '-')", "tsql_replace('aXbxc', 'x', '-')"},
    {"REPLACE('现金现金', '金', '')", "tsql_replace('现金现金', '金', '')"},
    {"REPLACE('abc', '', 'z')", "tsql_replace('abc', '', 'z')"},
    {"LTRIM('  a ')", "tsql_ltrim('  a ')"},
    {"RTRIM(' a  ')", "tsql_rtrim(' a  ')"},
    {"REPLICATE('ab', 3)", "tsql_replicate('ab', 3)"},
    {"REPLICATE('ab', -1)", "tsql_replicate('ab', -1)"},
    {"SPACE(2) + 'x'", "tsql_space(2) || 'x'"},
    {"DATEADD(month, 1, '2026-01-31')", "tsql_dateadd('month', 1, '2026-01-31')"},
    {"DATEADD(day, -1, '2026-03-01')", "tsql_dateadd('day', -1, '2026-03-01')"},
    {"DATEADD(hh, 5, '2026-01-01')", "tsql_dateadd('hh', 5, '2026-01-01')"},
    {"DATEADD(year, 1, '2024-02-29')", "tsql_dateadd('year', 1, '2024-02-29')"},
    {"DATEADD(qq, 1, '2026/11/30')", "tsql_dateadd('qq', 1, '2026/11/30')"},
    {"DATEADD(ms, 1500, '2026-01-01')", "tsql_dateadd('ms', 1500, '2026-01-01')"},
    {"DATEADD(day, 1, 0)", "tsql_dateadd('day', 1, tsql_date(0))"},
    {"DATEADD(day, 1, '')", "tsql_dateadd('day', 1, '')"},
    {"DATEADD(day, 1, '2026-13-01')", "tsql_dateadd('day', 1, '2026-13-01')"},
    {"DATEADD(day, 1, 'x')", "tsql_dateadd('day', 1, 'x')"},
    {"DATEDIFF(month, '2025-12-31', '2026-01-01')", "tsql_datediff('month', '2025-12-31', '2026-01-01')"},
    {"DATEDIFF(week, '2026-01-03', '2026-01-04')", "tsql_datediff('week', '2026-01-03', '2026-01-04')"},
    {"DATEDIFF(day, '2026-03-01', '2026-02-01')", "tsql_datediff('day', '2026-03-01', '2026-02-01')"},
    {"DATEDIFF(hour, '2026-01-01 23:59', '2026-01-02 00:01')", "tsql_datediff('hour', '2026-01-01 23:59', '2026-01-02 00:01')"},
    {"DATEDIFF(year, '', '2026-06-30')", "tsql_datediff('year', '', '2026-06-30')"},
    {"DATEDIFF(quarter, '2025-11-15', '2026-04-01')", "tsql_datediff('quarter', '2025-11-15', '2026-04-01')"},
    {"DATEDIFF(ss, '2026-01-01 10:00:00', '2026-01-01 09:58:30')", "tsql_datediff('ss', '2026-01-01 10:00:00', '2026-01-01 09:58:30')"},
    {"DATEPART(dw, '2026-01-04')", "tsql_datepart('dw', '2026-01-04')"},
    {"DATEPART(wk, '2026-01-04')", "tsql_datepart('wk', '2026-01-04')"},
    {"DATEPART(wk, '2026-12-31')", "tsql_datepart('wk', '2026-12-31')"},
    {"DATEPART(quarter, '2026-08-01')", "tsql_datepart('quarter', '2026-08-01')"},
    {"DATEPART(dy, '2026-12-31')", "tsql_datepart('dy', '2026-12-31')"},
    {"DATEPART(ms, '2026-01-01 10:00:00.250')", "tsql_datepart('ms', '2026-01-01 10:00:00.250')"},
    {"DATEPART(mi, '20260105')", "tsql_datepart('mi', '20260105')"},
    {"YEAR('2026-01-05 10:30:00')", "tsql_datepart('year', '2026-01-05 10:30:00')"},
    {"MONTH('2026-01-05')", "tsql_datepart('month', '2026-01-05')"},
    {"DAY('2026.01.05')", "tsql_datepart('day', '2026.01.05')"},
};

// The single value, or "error: " and the message.
QString sqliteAnswer(TsqlDb &db, const QString &expression)
{
    try {
        const tsql::BatchResult r = db.run(QStringLiteral("SELECT ") + expression);
        return r.rows ? renderRows(*r.rows) : QStringLiteral("no rows");
    } catch (const std::exception &e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
}

QString postgresAnswer(PgTestSession &pg, const QString &expression)
{
    try {
        return pg.value(QStringLiteral("SELECT ") + expression);
    } catch (const std::exception &e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
}

class TsqlFunctions : public PostgresTest {};

TEST_F(TsqlFunctions, AnswerAsOnSqlite)
{
    TsqlDb sqlite;
    for (const Call &call : kCalls) {
        SCOPED_TRACE(call.tsql);
        const QString want = sqliteAnswer(sqlite, QString::fromUtf8(call.tsql));
        const QString got = postgresAnswer(pg(), QString::fromUtf8(call.postgresql));
        if (want.startsWith(QLatin1String("error: "))) {
            // the same failure, in SQL Server's words
            EXPECT_TRUE(got.contains(want.mid(7))) << qPrintable(got) << "\nwanted " << qPrintable(want);
        } else {
            EXPECT_EQ(got, want) << qPrintable(got) << " wanted " << qPrintable(want);
        }
    }
}

} // namespace
