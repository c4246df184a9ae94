// The server's own dbo. functions run through the T-SQL engine on SQLite and on PostgreSQL,
// and the answers (or the failures) must agree. The T-SQL function library itself is held to
// SQL Server's answers on both databases by tests/tsql/test_functions.cpp.

#include "Decimal.h"
#include "PgTestSession.h"
#include "TestStorage.h"
#include "TsqlDb.h"

namespace {

// dbo. functions as the server registers them: plain, money, reading the database, failing,
// and one that tells the arguments it was handed (their types too).
void registerTestFunctions()
{
    // Doubles the first argument as a 64-bit integer; a call with no arguments reads 0, because
    // QList::value gives an invalid QVariant and that converts to 0.
    tsql::registerScalarFunction(QStringLiteral("TestTwice"), [](const server::Database &, const QVariantList &args) {
        return QVariant(args.value(0).toLongLong() * 2);
    });
    tsql::registerScalarFunction(
        QStringLiteral("TestThird"),
        [](const server::Database &, const QVariantList &args) {
            // The product by 10000 is cut by integer division before the Decimal is built with 4
            // as its second argument: N = 10 gives 100000 / 3 = 33333 and N = -5 gives -16666, so
            // both engines must pass the same integer in.
            return QVariant::fromValue(Decimal(args.value(0).toLongLong() * 10000 / 3, 4));
        },
        tsql::ScalarResult::Money);
    tsql::registerScalarFunction(QStringLiteral("TestUpTo"), [](const server::Database &db, const QVariantList &args) {
        // Queries the database it is handed, so each engine counts its own Figures rows;
        // TestUpTo(2) over 10, 2, -5 and NULL counts 2 and -5 and answers 2, and an empty result
        // falls back to an invalid QVariant.
        return db.query(QStringLiteral("SELECT count(*) FROM Figures WHERE N <= ?"), {args.value(0)}).rows.value(0).value(0);
    });
    tsql::registerScalarFunction(QStringLiteral("TestFails"), [](const server::Database &, const QVariantList &) -> QVariant {
        // The tsql::Error reaches answerOf as "error", so both engines must fail the whole
        // statement, not return a row with a null.
        throw tsql::Error(QStringLiteral("no such figure"));
    });
    tsql::registerScalarFunction(QStringLiteral("TestArgs"), [](const server::Database &, const QVariantList &args) {
        QStringList out;
        // Each non-null argument shows its QVariant type name next to its text, so the comparison
        // also catches an engine that hands the function a different type for the same column or
        // literal.
        for (const QVariant &a : args) out << (a.isNull() ? QStringLiteral("null") : QStringLiteral("%1:%2").arg(a.typeName(), a.toString()));
        return QVariant(out.join(u' '));
    });
}

// A statement and, when set, the reason PostgreSQL is expected to fail where SQLite answers.
struct DboText {
    const char *text;
    const char *differs = nullptr;   // why PostgreSQL answers otherwise
};

// Run over the Figures rows made in the test (A 10, B 2, C -5, D NULL); for example, `N >
// dbo.TestUpTo(2)` compares with 2 and keeps only A.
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
        // A batch that returns no result set gets its own answer, so it is not mixed up with an
        // empty row set.
        if (!r.rows) return QStringLiteral("no rows");
        QStringList types;
        // Column types are part of the answer, so a money result that arrives as a plain number on
        // one engine shows as a difference.
        for (const QMetaType::Type t : r.rows->types) types << QString::fromLatin1(QMetaType(t).name());
        return r.rows->columns.join(u',') + u' ' + types.join(u',') + QStringLiteral(": ") + renderRows(*r.rows);
    } catch (const tsql::Error &) {
        // Only tsql::Error is turned into "error", and its message is dropped; any other exception
        // escapes and fails the test.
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
    // The same table and rows go into both engines, so the functions that read the database count
    // the same data.
    for (const server::Database *db : {&sqlite.db, &pg})
        db->executeScript(QStringLiteral("DROP TABLE IF EXISTS Figures; CREATE TABLE Figures (code text, n integer); "
                                         "INSERT INTO Figures VALUES ('A', 10), ('B', 2), ('C', -5), ('D', NULL)"));
    registerTestFunctions();
    for (const DboText &t : kDboTexts) {
        SCOPED_TRACE(t.text);
        // The SQLite answer is the reference that PostgreSQL must match.
        const QString want = answerOf(sqlite.db, QString::fromUtf8(t.text));
        const QString got = answerOf(pg, QString::fromUtf8(t.text));
        if (t.differs) {
            // Reports when the engines begin to agree, so a reason that no longer holds is
            // noticed.
            EXPECT_NE(got, want) << "now answers alike (" << t.differs << ")";
            EXPECT_EQ(got, QStringLiteral("error"));
        } else {
            // Compared as std::string so that gtest prints both answers when they differ.
            EXPECT_EQ(got.toStdString(), want.toStdString());
        }
    }
}

} // namespace
