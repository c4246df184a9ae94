// The T-SQL functions, one table of calls and SQL Server's answers. The suite runs on both
// databases: on SQLite the calls reach the C++ functions (server/tsql/Functions.cpp), in the
// PostgreSQL pass the SQL functions of server/schema/postgresql, through the PostgreSQL
// writer; both must give SQL Server's answer, or fail with its message.

#include "TsqlDb.h"

#include <gtest/gtest.h>

namespace {

// Each entry pairs an expression with the rendering it must produce. The expression becomes the
// whole select list of a one-statement batch. An answer that starts with "error: " is not compared
// in full: it only needs to appear, in any case, inside the error text.
struct Call {
    const char *call;     // as the client writes it
    const char *answer;   // as renderRows writes the value, or "error: " and a part of the message
};

// Every call only reads, and all of them run in turn on one database. A new function is covered by
// adding its call and SQL Server's answer here. Some entries pin edge rules. SUBSTRING('abcdef',
// 0, 3) gives "ab" because the span covers positions 0 to 2, and only 1 and 2 exist.
// CHARINDEX('b', 'abcb', -5) treats the negative start as 1. DATEADD(day, 1, '') reads the empty
// text as day 0, 1900-01-01. ROUND(2.675, 2) keeps the literal's three places and gives 2.680.
const Call kCalls[] = {
    // texts: lengths without trailing blanks, positions from 1, the collation's comparisons
    {"LEN('ab  ')", "2"},
    {"LEN('')", "0"},
    {"LEN('  现金')", "4"},
    {"LEN(N'中文')", "2"},
    {"LEN(NULL)", "NULL"},
    {"LEFT('现金科目', 2)", "现金"},
    {"LEFT('0000100003', LEN('00001'))", "00001"},
    {"LEFT('abc', -1)", "error: Invalid length"},
    {"RIGHT('abcdef', 2)", "ef"},
    {"RIGHT('abc', 5)", "abc"},
    {"RIGHT('abc', -2)", "error: Invalid length"},
    {"SUBSTRING('abcdef', 2, 3)", "bcd"},
    {"SUBSTRING('abc', 0, 2)", "a"},
    {"SUBSTRING('abcdef', 0, 3)", "ab"},
    {"SUBSTRING('abcdef', -2, 3)", ""},
    {"SUBSTRING('abc', 2, 10)", "bc"},
    {"SUBSTRING('abc', 5, 1)", ""},
    {"SUBSTRING('abc', 1, -1)", "error: Invalid length"},
    {"CHARINDEX('C', 'abcd')", "3"},
    {"CHARINDEX('b', 'abab', 3)", "4"},
    {"CHARINDEX('b', 'abcb', -5)", "2"},
    {"CHARINDEX('z', 'ab')", "0"},
    {"CHARINDEX('', 'abc')", "0"},
    {"CHARINDEX('ｂ', 'aBc')", "2"},
    {"CHARINDEX('i', 'ıi')", "2"},
    {"CHARINDEX('金', '现金现金', 3)", "4"},
    {"UPPER('aBc')", "ABC"},
    {"LOWER('AbC')", "abc"},
    {"LTRIM('  a ')", "a "},
    {"RTRIM(' a  ')", " a"},
    {"REPLACE('aBcb', 'b', 'x')", "axcx"},
    {"REPLACE('aXbxc', 'x', '-')", "a-b-c"},
    {"REPLACE('现金现金', '金', '')", "现现"},
    {"REPLACE('abc', '', 'z')", "abc"},
    {"REPLICATE('ab', 3)", "ababab"},
    {"REPLICATE('ab', -1)", "NULL"},
    {"SPACE(2) + 'x'", "  x"},
    // dates, stored as texts; whole numbers count days from 1900-01-01
    {"DATEADD(day, 30, '2026-01-15')", "2026-02-14"},
    {"DATEADD(day, -1, '2026-03-01')", "2026-02-28"},
    {"DATEADD(month, 1, '2026-01-31')", "2026-02-28"},
    {"DATEADD(year, 1, '2024-02-29')", "2025-02-28"},
    {"DATEADD(qq, 1, '2026/11/30')", "2027-02-28"},
    {"DATEADD(hh, 2, '2026-01-15')", "2026-01-15 02:00:00"},
    {"DATEADD(hh, 5, '2026-01-01')", "2026-01-01 05:00:00"},
    {"DATEADD(ms, 1500, '2026-01-01')", "2026-01-01 00:00:01.500"},
    {"DATEADD(day, 1, 0)", "1900-01-02"},
    {"DATEADD(day, 1, '')", "1900-01-02"},
    {"DATEADD(month, DATEDIFF(month, 0, '2026-12-14'), 0)", "2026-12-01"},
    {"DATEADD(day, 1, '2026-13-01')", "error: Conversion failed when converting date"},
    {"DATEADD(day, 1, 'x')", "error: Conversion failed when converting date"},
    {"DATEADD(fortnight, 1, '2026-01-01')", "error: fortnight"},
    {"DATEDIFF(day, '2026-01-01', '2026-03-01')", "59"},
    {"DATEDIFF(day, '2026-03-01', '2026-02-01')", "-28"},
    {"DATEDIFF(month, '2026-01-31', '2026-02-01')", "1"},
    {"DATEDIFF(month, '2025-12-31', '2026-01-01')", "1"},
    {"DATEDIFF(year, '2025-12-31', '2026-01-01')", "1"},
    {"DATEDIFF(year, '', '2026-06-30')", "126"},
    {"DATEDIFF(quarter, '2025-11-15', '2026-04-01')", "2"},
    {"DATEDIFF(week, '2026-01-03', '2026-01-04')", "1"},
    {"DATEDIFF(hour, '2026-01-01 23:59', '2026-01-02 00:01')", "1"},
    {"DATEDIFF(ss, '2026-01-01 10:00:00', '2026-01-01 09:58:30')", "-90"},
    {"DATEPART(quarter, '2026-05-01')", "2"},
    {"DATEPART(dw, '2026-01-04')", "1"},
    {"DATEPART(wk, '2026-01-04')", "2"},
    {"DATEPART(wk, '2026-12-31')", "53"},
    {"DATEPART(dy, '2026-12-31')", "365"},
    {"DATEPART(ms, '2026-01-01 10:00:00.250')", "250"},
    {"DATEPART(mi, '20260105')", "0"},
    {"YEAR('2026-01-05 10:30:00')", "2026"},
    {"MONTH('2026-01-05')", "1"},
    {"MONTH('2026-03-05')", "3"},
    {"DAY('2026-03-05 10:00:00')", "5"},
    {"DAY('2026.01.05')", "5"},
    {"YEAR('tomorrow')", "error: Conversion failed when converting date"},
    // numbers: exact values keep their scale
    {"ROUND(2.675, 2)", "2.680"},
    {"ROUND(-2.675, 2)", "-2.680"},
    {"ROUND(2.675, 2, 1)", "2.670"},
    {"ROUND(1234.567, -2)", "1200.000"},
    {"ROUND(1234, -2)", "1200"},
    {"ROUND(CAST(2.5 AS decimal(5,1)), 0)", "3.0"},
    {"ABS(-3)", "3"},
    {"ABS(-1.50)", "1.50"},
    {"CEILING(1.01)", "2"},
    {"FLOOR(-1.01)", "-2"},
    // conversions
    {"CAST('12' AS int)", "12"},
    {"CONVERT(int, '  42 ')", "42"},
    {"CAST(2.7 AS int)", "2"},
    {"CAST(-2.7 AS int)", "-2"},
    {"CAST(ISNULL(NULL, '0') AS int)", "0"},
    {"CAST('1.5' AS int)", "error: Conversion failed when converting the varchar value '1.5' to data type int"},
    {"CAST(1234.5678 AS decimal(10,2))", "1234.57"},
    {"CAST('12.345' AS decimal(10,2))", "12.35"},
    {"CAST('abc' AS decimal(10,2))", "error: Error converting data type varchar to numeric"},
    {"CAST('true' AS bit)", "1"},
    {"CAST('FALSE' AS bit)", "0"},
    {"CAST(12 AS varchar(10)) + 'x'", "12x"},
    {"CAST(N'中文abc' AS varchar(5))", "中文a"},
    {"CAST(N'ＡＢ' AS varchar(3))", "Ａ"},
    {"CAST('ab' AS char(4)) + '|'", "ab  |"},
    {"CAST(CAST(0.5 AS decimal(5,2)) AS varchar(10))", "0.50"},
    {"CAST(CAST(1234.5 AS money) AS varchar(20))", "1234.50"},
    {"CONVERT(varchar(20), CAST(1234567.891 AS money), 1)", "1,234,567.89"},
    {"CONVERT(varchar(20), CAST(-1234567.891 AS money), 1)", "-1,234,567.89"},
    {"CONVERT(varchar(20), CAST(1234567.891 AS money), 2)", "1234567.8910"},
    {"CONVERT(varchar(10), '2026-03-05 10:11:12', 120)", "2026-03-05"},
    {"CONVERT(varchar(8), '2026-03-05', 112)", "20260305"},
    {"CAST('2026-03-05 00:00:00' AS datetime)", "2026-03-05"},
    {"CAST('' AS datetime)", "1900-01-01"},
    // nulls
    {"ISNULL(NULL, 5)", "5"},
    {"ISNULL('x', 'y')", "x"},
    {"ISNULL(NULL, 1.25)", "1.25"},
    {"ISNULL(CAST(NULL AS varchar(2)), 'abcd')", "ab"},
    {"COALESCE(NULL, NULL, 'z')", "z"},
    {"COALESCE(NULL, 1, 2.5)", "1.0"},
    {"COALESCE(NULL, CAST(NULL AS int), '7')", "7"},
    {"NULLIF(' ', '')", "NULL"},
    {"NULLIF('abc', 'ABC  ')", "NULL"},
    {"NULLIF('abc', 'abd')", "abc"},
    {"NULLIF(1.50, 1.5)", "NULL"},
};

// Returns the batch's rendered rows, "no rows" when the batch gave no row set, or "error: "
// followed by the error's text. "no rows" matches no answer in the table. Exceptions other than
// tsql::Error are not caught here, so they end the test.
QString answerOf(TsqlDb &db, const char *call)
{
    try {
        // The call text is appended as is, so a call is the whole select list of one SELECT.
        const tsql::BatchResult r = db.run(QStringLiteral("SELECT ") + QString::fromUtf8(call));
        return r.rows ? renderRows(*r.rows) : QStringLiteral("no rows");
    } catch (const tsql::Error &e) {
        // The prefix lets the test tell a refused call from a value when it compares.
        return QStringLiteral("error: ") + e.text();
    }
}

// A single test walks the whole table, so the first failures do not hide the later ones.
TEST(Functions, AnswerAsSqlServer)
{
    // One database serves every call, and no call changes it, so the calls do not depend on each
    // other's order.
    TsqlDb db;
    for (const Call &c : kCalls) {
        // Labels any failure inside the loop with the call that caused it, since all calls share
        // one test.
        SCOPED_TRACE(c.call);
        const QString got = answerOf(db, c.call);
        const QString want = QString::fromUtf8(c.answer);
        // For "error: Invalid length", mid(7) drops the seven-character prefix. The check then
        // needs got to start with "error: " and contain "Invalid length" in any case. Values are
        // compared as std::string so that a mismatch prints both texts.
        if (want.startsWith(QLatin1String("error: ")))
            EXPECT_TRUE(got.startsWith(QLatin1String("error: ")) && got.contains(want.mid(7), Qt::CaseInsensitive))
                << qPrintable(got) << "\nwanted " << qPrintable(want);
        else
            EXPECT_EQ(got.toStdString(), want.toStdString());
    }
}

} // namespace
