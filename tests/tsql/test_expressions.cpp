// T-SQL expressions translated and evaluated: operators, literals and conditions (the
// functions: test_functions.cpp).

#include "TsqlDb.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// expected decides the check. A Double is compared approximately, a null QVariant requires a null
// result, and anything else is compared as text.
struct Case {
    const char *expression;
    QVariant expected;
};

// Lets gtest print the expression when it names a failing parameter.
void PrintTo(const Case &c, std::ostream *os) { *os << c.expression; }

class Expressions : public ::testing::TestWithParam<Case> {};

TEST_P(Expressions, EvaluateAsSqlServerDoes)
{
    // Each case gets its own database holding the one-row table T, so cases that read a column
    // name T in their own text, such as "Num IS NULL FROM T".
    TsqlDb db;
    db.plain("CREATE TABLE T (Code TEXT, Num INTEGER, Amount REAL);"
              "INSERT INTO T VALUES ('12', 30, 2.5);");
    const QVariant got = db.value(QString::fromUtf8(GetParam().expression));
    const QVariant &want = GetParam().expected;
    // The Double branch covers results like 30 + 2.5 = 32.5 without requiring exact floating-point
    // equality.
    if (want.typeId() == QMetaType::Double)
        EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << got.toString().toStdString();
    else if (want.isNull())
        EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
    else
        EXPECT_EQ(got.toString(), want.toString());
}

// A default QVariant, whose isNull() is true, used for results that must come back null.
const QVariant null;

// Integer operands keep integer arithmetic, so 7 / 2 gives 3 while 7.0 / 2 gives 3.5. A text next
// to a number is converted to the number, so '1' + 2 gives 3.
INSTANTIATE_TEST_SUITE_P(
    Operators, Expressions,
    ::testing::Values(
        Case{"1 + 2", 3}, Case{"'ab' + 'cd'", "abcd"}, Case{"'1' + 2", 3},
        Case{"NULL + 'a'", null}, Case{"'a' + NULL", null}, Case{"NULL + 1", null},
        Case{"(SELECT Code + Code FROM T)", "1212"},        // texts of columns join
        Case{"(SELECT Code + Num FROM T)", 42},             // text and number add
        Case{"(SELECT Num + Amount FROM T)", 32.5},
        Case{"(SELECT 'No.' + Code FROM T)", "No.12"},
        Case{"((1 + (2 * (3 - 1))) * 2)", 10}, Case{"-(-5)", 5}, Case{"7 / 2", 3}, Case{"7.0 / 2", 3.5},
        Case{"7 % 3", 1}, Case{"'it''s'", "it's"}, Case{"N'中文'", "中文"}, Case{"N'a''b'", "a'b"},
        Case{"/* block /* nested */ */ 5 -- tail", 5}, Case{"[x] FROM (SELECT 4 AS [x]) q", 4},
        Case{"CASE WHEN 'abc ' = 'ABC' THEN 1 ELSE 0 END", 1},
        Case{"CASE WHEN 'abc' <> 'ABC  ' THEN 1 ELSE 0 END", 0},
        Case{"CASE WHEN 'a' < 'B' THEN 1 ELSE 0 END", 1},
        Case{"CASE WHEN 'abc' LIKE '[a-c]%' THEN 1 ELSE 0 END", 1},
        Case{"CASE WHEN 'dog' LIKE '[a-c]%' THEN 1 ELSE 0 END", 0},
        Case{"CASE 'X' WHEN 'x' THEN 'same' ELSE 'other' END", "same"},
        Case{"CASE WHEN 3 BETWEEN 1 AND 5 AND NOT 2 IN (1, 3) THEN 1 ELSE 0 END", 1},
        Case{"CASE WHEN 'B' IN ('a', 'b') THEN 1 ELSE 0 END", 1},
        Case{"CASE WHEN NULL IS NULL THEN 1 ELSE 0 END", 1}));

// A condition standing as a value answers 1 or 0, null when unknown: never a boolean.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Expressions,
    ::testing::Values(Case{"2 > 1", 1}, Case{"1 = 0", 0}, Case{"('abc ' = 'ABC')", 1}, Case{"NULL > 1", null},
                      Case{"'dog' LIKE '[a-c]%'", 0}, Case{"3 BETWEEN 1 AND 5 AND NOT 2 IN (1, 3)", 1},
                      Case{"EXISTS (SELECT 1 FROM T WHERE Num > 10)", 1}, Case{"Num IS NULL FROM T", 0}));

// message must appear in the error text, compared case-insensitively.
struct Failure {
    const char *expression;
    const char *message;
};

void PrintTo(const Failure &f, std::ostream *os) { *os << f.expression; }

class FailingExpressions : public ::testing::TestWithParam<Failure> {};

TEST_P(FailingExpressions, RaiseSqlServersError)
{
    TsqlDb db;
    try {
        db.run(QStringLiteral("SELECT ") + QString::fromUtf8(GetParam().expression));
        // Reached only if run returned normally, which fails the case.
        FAIL() << "no error for " << GetParam().expression;
    } catch (const tsql::Error &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String(GetParam().message), Qt::CaseInsensitive)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FailingExpressions,
    ::testing::Values(Failure{"'x' + 1", "Conversion failed"},
                      Failure{"2 + '1.5'", "Conversion failed when converting the varchar value '1.5' to data type int"},
                      Failure{"1 / 0", "Divide by zero"}));

TEST(Expressions, GetdateIsTodayInTheStoredDateForm)
{
    TsqlDb db;
    const QString now = db.value(QStringLiteral("GETDATE()")).toString();
    // GETDATE() must start with today's date in yyyy-MM-dd form and compare as later than a date
    // string.
    EXPECT_TRUE(now.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))) << now.toStdString();
    EXPECT_EQ(db.value(QStringLiteral("CASE WHEN GETDATE() > '2000-01-01' THEN 1 ELSE 0 END")).toInt(), 1);
}

TEST(Expressions, DboFunctionsResolveByNameAtRunTime)
{
    TsqlDb db;
    // Functions are looked up by name when called: one registered as TestTwice answers
    // dbo.testtwice, so the lookup ignores case.
    tsql::registerScalarFunction(QStringLiteral("TestTwice"), [](const server::Database &, const QVariantList &args) {
        return QVariant(args.value(0).toLongLong() * 2);
    });
    EXPECT_EQ(db.value(QStringLiteral("dbo.testtwice(21) AS v")).toInt(), 42);
    tsql::registerScalarFunction(QStringLiteral("TestFails"), [](const server::Database &, const QVariantList &) -> QVariant {
        throw tsql::Error(QStringLiteral("balance not found"));
    });
    // An error thrown inside a registered function surfaces from run as tsql::Error.
    EXPECT_THROW(db.run(QStringLiteral("SELECT dbo.TestFails(1)")), tsql::Error);
    try {
        db.run(QStringLiteral("SELECT dbo.NotThere(1)"));
        FAIL();
    } catch (const tsql::Error &e) {
        // Calling a function that was never registered fails with an error text that names it as
        // written, dbo.NotThere.
        EXPECT_TRUE(e.text().contains(QLatin1String("dbo.NotThere"))) << e.what();
    }
}

} // namespace
