// The T-SQL function library on PostgreSQL (server/schema/postgresql/002_functions.sql)
// answers as the SQLite backend's does: each call runs through the T-SQL engine on SQLite
// and as the PostgreSQL writer will call it, and the answers (or the failures) must agree.
// The server's own dbo. functions run through the engine on both databases.

#include "Decimal.h"
#include "PgTestSession.h"
#include "TestStorage.h"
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
    TsqlDb sqlite(TsqlDb::Engine::SQLite);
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

// dbo. functions as the server registers them: plain, money, reading the database, failing,
// and one that tells the arguments it was handed (their types too).
void registerTestFunctions()
{
    tsql::registerScalarFunction(QStringLiteral("TestTwice"), [](const server::Database &, const QVariantList &args) {
        return QVariant(args.value(0).toLongLong() * 2);
    });
    tsql::registerScalarFunction(
        QStringLiteral("TestThird"),
        [](const server::Database &, const QVariantList &args) {
            return QVariant::fromValue(Decimal(args.value(0).toLongLong() * 10000 / 3, 4));
        },
        tsql::ScalarResult::Money);
    tsql::registerScalarFunction(QStringLiteral("TestUpTo"), [](const server::Database &db, const QVariantList &args) {
        return db.query(QStringLiteral("SELECT count(*) FROM Figures WHERE N <= ?"), {args.value(0)}).rows.value(0).value(0);
    });
    tsql::registerScalarFunction(QStringLiteral("TestFails"), [](const server::Database &, const QVariantList &) -> QVariant {
        throw tsql::Error(QStringLiteral("no such figure"));
    });
    tsql::registerScalarFunction(QStringLiteral("TestArgs"), [](const server::Database &, const QVariantList &args) {
        QStringList out;
        for (const QVariant &a : args) out << (a.isNull() ? QStringLiteral("null") : QStringLiteral("%1:%2").arg(a.typeName(), a.toString()));
        return QVariant(out.join(u' '));
    });
}

struct DboText {
    const char *text;
    const char *differs = nullptr;   // why PostgreSQL answers otherwise
};

const DboText kDboTexts[] = {
    {"select dbo.TestTwice(21) as v"},
    {"select Code, dbo.TestTwice(N) as Twice, dbo.testthird(N) Third from Figures order by Code"},
    {"select dbo.TestThird(N) from Figures where Code = 'B'"},
    {"select N, dbo.TestUpTo(N) as Below from Figures order by N desc"},
    {"select distinct dbo.TestUpTo(2) as n from Figures"},
    {"select top 1 dbo.TestArgs(Code, N, NULL, 'x', -7) as a from Figures order by N"},
    {"select dbo.TestThird(N) as t from Figures where N > 100"},
    {"select dbo.TestFails(1)"},
    {"select dbo.NotThere(1)"},
    // over constants, anywhere: the server computes them before the statement runs
    {"select dbo.TestTwice(21) + 1 as v, dbo.TestThird(10) * 2 as w"},
    {"select dbo.TestThird(10) + dbo.TestThird(10), dbo.TestTwice(-4)"},
    {"select Code from Figures where N > dbo.TestUpTo(2) order by Code"},
    {"select case when dbo.TestTwice(3) = 6 then dbo.TestArgs('x', 7, NULL) else 'n' end as c"},
    {"select Code from Figures where N in (dbo.TestTwice(1), dbo.TestTwice(5)) order by Code"},
    {"select count(*) from Figures where N < dbo.TestFails(1)"},
    {"select dbo.TestTwice(N) + 1 from Figures",
     "PostgreSQL cannot call the server's functions: over a column they stand only alone as a column of the list"},
    {"select count(*) from Figures where dbo.TestTwice(N) > 10", "as above: refused inside a condition"},
};

// The names, types and rows of the answer, or "error".
QString answerOf(const server::Database &db, const QString &text)
{
    try {
        const tsql::BatchResult r = tsql::run(db, text, tsql::Access::ReadOnly);
        if (!r.rows) return QStringLiteral("no rows");
        QStringList types;
        for (const QMetaType::Type t : r.rows->types) types << QString::fromLatin1(QMetaType(t).name());
        return r.rows->columns.join(u',') + u' ' + types.join(u',') + QStringLiteral(": ") + renderRows(*r.rows);
    } catch (const tsql::Error &) {
        return QStringLiteral("error");
    }
}

TEST(TsqlDboFunctions, AnswerAsOnSqlite)
{
    PostgresCluster *cluster = PostgresCluster::shared();
    if (!cluster->isRunning()) GTEST_SKIP() << qPrintable(cluster->skipReason());
    server::Database pg;
    pg.openPostgres(cluster->connectionString(QStringLiteral("postgres")), QStringLiteral("tsql_dbo"), true);
    for (const QString &script : teststorage::postgresScripts()) pg.executeScript(script);
    TsqlDb sqlite(TsqlDb::Engine::SQLite);
    for (const server::Database *db : {&sqlite.db, &pg})
        db->executeScript(QStringLiteral("DROP TABLE IF EXISTS Figures; CREATE TABLE Figures (code text, n integer); "
                                         "INSERT INTO Figures VALUES ('A', 10), ('B', 2), ('C', -5), ('D', NULL)"));
    registerTestFunctions();
    for (const DboText &t : kDboTexts) {
        SCOPED_TRACE(t.text);
        const QString want = answerOf(sqlite.db, QString::fromUtf8(t.text));
        const QString got = answerOf(pg, QString::fromUtf8(t.text));
        if (t.differs) {
            EXPECT_NE(got, want) << "now answers alike (" << t.differs << ")";
            EXPECT_EQ(got, QStringLiteral("error"));
        } else {
            EXPECT_EQ(got.toStdString(), want.toStdString());
        }
    }
}

} // namespace
