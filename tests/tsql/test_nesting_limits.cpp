// Hostile shapes of text: nesting that would exhaust the parser's stack, operator chains that
// would make translation quadratic, and translation past the statement's deadline. Each is
// refused with tsql::Error; the same shapes at a sane depth still run.

#include "TsqlDb.h"
#include "Database.h"
#include "Translator.h"

#include <gtest/gtest.h>

namespace {

// The name becomes the test's name once spaces are replaced.
struct Shape {
    const char *name;
    std::function<QString(int)> text;   // the shape nested `n` deep
    int sane;                           // a depth real texts reach, which must run (SQLite's own
                                        // parser takes no more than about 90 nested parentheses)
};

QString repeated(const char *piece, int n)
{
    return QString::fromLatin1(piece).repeated(n);
}

// Each builder nests its construct n times around an innermost value. The "in subqueries" builder
// closes n + 1 parentheses because the outer IN opens one of its own. Every sane shape yields
// exactly one row, since each condition holds.
const Shape kShapes[] = {
    {"parentheses", [](int n) { return "select " + repeated("(", n) + "1" + repeated(")", n); }, 50},
    {"scalar subqueries", [](int n) { return repeated("select (", n) + "select 1" + repeated(")", n); }, 5},
    {"abs", [](int n) { return "select " + repeated("abs(", n) + "1" + repeated(")", n); }, 20},
    {"case", [](int n) { return "select " + repeated("case when 1=1 then ", n) + "1" + repeated(" end", n); }, 10},
    {"in subqueries", [](int n) { return "select 1 where 1 in (" + repeated("select 1 where 1 in (", n) + "select 1" + repeated(")", n + 1); },
     8},
    {"exists", [](int n) { return "select 1 where " + repeated("exists (select 1 where ", n) + "1=1" + repeated(")", n); }, 8},
    {"unary minus", [](int n) { return "select " + repeated("- ", n) + "1"; }, 20},
    {"bit not", [](int n) { return "select " + repeated("~", n) + "1"; }, 20},
    {"not", [](int n) { return "select 1 where " + repeated("not ", n) + "1=1"; }, 20},
    {"if", [](int n) { return repeated("if 1=1 ", n) + "select 1"; }, 100},
    {"begin", [](int n) { return repeated("begin ", n) + "select 1" + repeated(" end", n); }, 100},
    {"union member", [](int n) { return repeated("select * from (", n) + "select 1 as a" + repeated(") t", n); }, 8},
};

class NestingLimits : public ::testing::TestWithParam<Shape> {
protected:
    TsqlDb db;
};

} // namespace

// Two large depths must each be refused with the nesting message, not by exhausting the stack. The
// same database then runs the shape at its sane depth and must return one row, so the refusals
// leave it usable and the limit stays above real depths.
TEST_P(NestingLimits, DeepNestingIsRefusedAndSaneNestingRuns)
{
    const Shape &shape = GetParam();
    for (const int depth : {3000, 50000}) {
        try {
            db.run(shape.text(depth));
            ADD_FAILURE() << shape.name << " nested " << depth << " deep ran";
        } catch (const tsql::Error &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("nested deeper than"))) << e.what();
        }
    }
    const tsql::BatchResult sane = db.run(shape.text(shape.sane));
    ASSERT_TRUE(sane.rows) << shape.name;
    EXPECT_EQ(sane.rows->rows.size(), 1);
}

// GoogleTest test names allow only letters, digits and underscores, so "scalar subqueries" becomes
// "scalar_subqueries".
INSTANTIATE_TEST_SUITE_P(Shapes, NestingLimits, ::testing::ValuesIn(kShapes),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             return name.replace(u' ', u'_').toStdString();
                         });

TEST(OperatorChains, LongChainsAreRefusedAtOnceAndShortOnesRun)
{
    TsqlDb db;
    // Builds terms - 1 joints after the first term: chain("1", "+1", 3) gives "1+1+1".
    const auto chain = [](const char *first, const char *joint, int terms) {
        return QString::fromLatin1(first) + QString::fromLatin1(joint).repeated(terms - 1);
    };
    // Flat chains of 200000 or 100000 terms, without nesting, must be refused by the chain-length
    // check.
    const QString refused[] = {
        "select " + chain("1", "+1", 200000),
        "select " + chain("2", "*1", 200000),
        "select 1 where " + chain("1=1", " and 1=1", 100000),
        "select 1 where " + chain("1=0", " or 1=1", 100000),
    };
    for (const QString &text : refused) {
        try {
            db.run(text);
            ADD_FAILURE() << "a chain of " << text.size() << " characters ran";
        } catch (const tsql::Error &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("terms in one chain"))) << e.what();
        }
    }
    // Sixty ones sum to 60.
    EXPECT_EQ(db.value(chain("1", "+1", 60)).toInt(), 60);
    // 401 terms where only the last holds, so the select returns its single row.
    const tsql::BatchResult ors = db.run("select 7 where " + chain("1=0", " or 1=0", 400) + " or 1=1");
    ASSERT_TRUE(ors.rows);
    EXPECT_EQ(ors.rows->rows.size(), 1);
    // a chain joined once keeps the meaning of its nesting
    EXPECT_EQ(db.value(QStringLiteral("case when 1=0 and 1=1 or 1=1 then 1 else 0 end")).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("case when 1=0 and (1=1 or 1=1) then 1 else 0 end")).toInt(), 0);
}

TEST(TranslationLimits, TranslatingStopsAtTheDeadlineAndLongTextsAreRefusedUnread)
{
    TsqlDb db;
    // many short statements: no limit of shape applies, only the time
    const QString text = QStringLiteral("select 1+2; ").repeated(5000);
    tsql::ResultLimits past;
    // A deadline already past must interrupt the run with an Interrupted fault. The same text
    // translates without limits, so only the time stopped it.
    past.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    try {
        tsql::run(db.db, text, tsql::Access::ReadOnly, nullptr, past);
        ADD_FAILURE() << "translation past its deadline went on";
    } catch (const tsql::Error &e) {
        EXPECT_EQ(e.databaseFault(), server::DbError::Fault::Interrupted) << e.what();
    }
    EXPECT_NO_THROW(tsql::translate(text));

    tsql::ResultLimits small;
    small.maxTextChars = 1000;
    // 2009 characters exceed the 1000 allowed, so readsOnly throws LimitReached. The short
    // statement passes and is judged read-only.
    EXPECT_THROW(tsql::readsOnly(db.db, QStringLiteral("select 1 ") + QString(2000, u' '), small), tsql::LimitReached);
    EXPECT_TRUE(tsql::readsOnly(db.db, QStringLiteral("select 1"), small));
}
