// Exact numbers: decimal, numeric and money computed, stored, compared and written as
// SQL Server does, and float kept apart.

#include "Decimal.h"
#include "TsqlDb.h"

#include <gtest/gtest.h>

namespace {

struct Exact {
    const char *expression;
    const char *text;   // every digit of the result's scale, or the text a text result is
};

// GoogleTest calls PrintTo to name a parameter in failure output. This one prints the expression
// instead of the struct's bytes.
void PrintTo(const Exact &c, std::ostream *os) { *os << c.expression; }

// GoogleTest makes a new fixture for each parameter, so every expression gets a fresh database.
class ExactExpressions : public ::testing::TestWithParam<Exact> {
protected:
    TsqlDb db;
};

TEST_P(ExactExpressions, EvaluateAsSqlServerDoes)
{
    const QVariant v = db.value(QString::fromUtf8(GetParam().expression));
    // A Decimal is written with all the digits of its scale: CAST(1.5 AS money) * 2 must read
    // "3.0000", not "3". Other values use QVariant's text.
    const QString text = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString();
    EXPECT_EQ(text, QString::fromUtf8(GetParam().text));
}

// Exact literals add and compare without binary error: 0.1 + 0.2 equals 0.3. The float row shows
// the opposite, where 0.1 as float plus 0.2 is above 0.3. Division takes SQL Server's result
// scale: 1.00 / 3 has six places, while decimal(5,1) / int has twelve. Money keeps four places, so
// 1.005 survives and 1.005 + 0.02 is 1.0250. A CASE mixing 1 and 0.5 yields the decimal 1.0.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExactExpressions,
    ::testing::Values(Exact{"0.1 + 0.2", "0.3"}, Exact{"CASE WHEN 0.1 + 0.2 = 0.3 THEN 1 ELSE 0 END", "1"},
                      Exact{"1.10 - 0.2", "0.90"}, Exact{"0.1 * 3", "0.3"}, Exact{"1.25 * 1.5", "1.875"},
                      Exact{"1 + 0.5", "1.5"}, Exact{"-0.02 * 2", "-0.04"}, Exact{"1.00 / 3", "0.333333"},
                      Exact{"2.0 / 3", "0.666666"}, Exact{"CAST(2 AS decimal(5,1)) / CAST(3 AS int)", "0.666666666666"}, Exact{"CAST(10 AS money) / 3", "3.3333"},
                      Exact{"CAST(20 AS money) / 3", "6.6667"}, Exact{"CAST(1.5 AS money) * 2", "3.0000"},
                      Exact{"CAST(1.005 AS money) + 0.02", "1.0250"}, Exact{"10 % 3.5", "3.0"},
                      Exact{"CAST(0.1 AS float) + 0.2 > 0.3", "1"},
                      Exact{"CASE WHEN 1 = 1 THEN 1 ELSE 0.5 END", "1.0"}, Exact{"(SELECT 0.25) * 2", "0.50"}));

// Casting decimal or money to text keeps the value's scale ("1234.50", "0.5"), and money style 0
// writes two places. Texts containing percent signs must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Text, ExactExpressions,
    ::testing::Values(Exact{"CAST(1234.50 AS varchar(20))", "1234.50"}, Exact{"CAST(0.5 AS varchar(10))", "0.5"},
                      Exact{"CONVERT(varchar(20), CAST(1234567.891 AS money), 0)", "1234567.89"},
                      Exact{"'Total ' + CAST(CAST(12 AS decimal(10,2)) AS varchar(20))", "Total 12.00"},
                      Exact{"CAST('%1 %2' AS varchar(5))", "%1 %2"}, Exact{"CONVERT(varchar(8), '%1', 1)", "%1"}));

// Ledger has one column of each exact type, plus a REAL and a collated text column. The tables are
// made with plain SQL, but the rows go through the T-SQL runner, so literals are converted to each
// column's stored form.
class Amounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.plain("CREATE TABLE Ledger (Id INTEGER PRIMARY KEY, Amount MONEY, Price DECIMAL(18,2), Qty NUMERIC(10,3),"
                  " Rate REAL, Memo TEXT COLLATE CHINESE_PRC_CI_AS);");
        db.run(QStringLiteral("insert into Ledger (Id, Amount, Price, Qty, Rate, Memo) values (1, 0.1, 0.1, 1.5, 0.1, 'a')"));
        // Row 2 stores Qty 2 as 2.000 and row 3 stores Qty 0.125, so sums mix whole and fractional
        // values.
        db.run(QStringLiteral("insert into Ledger values (2, 0.2, 0.2, 2, 0.2, 'b'), (3, 1234.5, 1234.5, 0.125, 1234.5, 'c')"));
    }
    // Dereferences rows without a check, so it is only for statements that return a row set. Rows
    // are joined with ';' and columns with '|'.
    QString rows(const char *sql) { return renderRows(*db.run(QString::fromUtf8(sql)).rows); }
    TsqlDb db;
};

TEST_F(Amounts, AreStoredAsUnitsOfTheirScale)
{
    // Exact columns hold whole numbers of their smallest unit. Money 1234.5 is 12345000
    // ten-thousandths, decimal(18,2) 1234.5 is 123450 hundredths, and numeric(10,3) 1.5 is 1500.
    // The REAL column stays a double.
    EXPECT_EQ(db.plainValue("SELECT Amount FROM Ledger WHERE Id = 3").toLongLong(), 12345000);
    EXPECT_EQ(db.plainValue("SELECT Price FROM Ledger WHERE Id = 3").toLongLong(), 123450);
    EXPECT_EQ(db.plainValue("SELECT Qty FROM Ledger WHERE Id = 1").toLongLong(), 1500);
    EXPECT_DOUBLE_EQ(db.plainValue("SELECT Rate FROM Ledger WHERE Id = 3").toDouble(), 1234.5);
    // more places than the column has round half away from zero
    db.run(QStringLiteral("insert into Ledger (Id, Price) values (4, 2.675), (5, -2.675), (6, '7.005')"));
    // 2.675 becomes 2.68 and -2.675 becomes -2.68. The text '7.005' is converted and rounded the
    // same way, to 7.01.
    EXPECT_EQ(rows("select Price from Ledger where Id >= 4 order by Id"), QStringLiteral("2.68;-2.68;7.01"));
}

// Smallmoney also stores four places. 1.23456 rounds to 1.2346, stored as 12346, and reads back
// the same through a view.
TEST_F(Amounts, TablesMadeLaterAreTypedToo)
{
    // SQLite keeps a view that no longer compiles (PostgreSQL refuses to make one): it must
    // not hide the types of the others
    if (db.db.engine() == server::Database::Engine::SQLite)
        db.plain("CREATE VIEW Broken AS SELECT Missing FROM Ledger;");
    db.plain("CREATE TABLE Later (Fee SMALLMONEY); CREATE VIEW Fees AS SELECT Fee FROM Later;");
    db.run(QStringLiteral("insert into Later values (1.23456)"));
    EXPECT_EQ(db.plainValue("SELECT Fee FROM Later").toLongLong(), 12346);
    // Doubling through the view keeps the money scale: 1.2346 * 2 is 2.4692.
    EXPECT_EQ(rows("select Fee, Fee * 2 from Fees"), QStringLiteral("1.2346|2.4692"));
}

TEST_F(Amounts, SumAndCompareExactly)
{
    // Each sum keeps its column's scale. Amount 0.1 + 0.2 + 1234.5 gives 1234.8000, Price gives
    // 1234.80, and Qty 1.500 + 2.000 + 0.125 gives 3.625.
    EXPECT_EQ(rows("select sum(Amount), sum(Price), sum(Qty) from Ledger"), QStringLiteral("1234.8000|1234.80|3.625"));
    EXPECT_EQ(rows("select count(*) from Ledger having sum(Price) = 1234.8"), QStringLiteral("3"));
    // Row 1 matches because 0.1 + 0.1 is exactly 0.2, and row 3 because 1234.5 equals 1234.50.
    EXPECT_EQ(rows("select Id from Ledger where Amount + Price = 0.2 or Amount = 1234.50"), QStringLiteral("1;3"));
    EXPECT_EQ(rows("select Id from Ledger where Price + 0.02 = 0.22"), QStringLiteral("2"));
    EXPECT_EQ(rows("select Id from Ledger where Amount between 0.1 and 0.2 order by Id"), QStringLiteral("1;2"));
    EXPECT_EQ(rows("select Id from Ledger where Price in (0.2, 1234.5)"), QStringLiteral("2;3"));
    EXPECT_EQ(rows("select Id from Ledger where Amount in (select Price from Ledger where Id > 1)"), QStringLiteral("2;3"));
    // The text '0.1' is converted to the money column's value before comparing.
    EXPECT_EQ(rows("select Id from Ledger where Amount = '0.1'"), QStringLiteral("1"));
    // avg(Price) is 1234.8 / 3 = 411.6, so only row 3 lies above it.
    EXPECT_EQ(rows("select Id from Ledger where Amount > (select avg(Price) from Ledger)"), QStringLiteral("3"));
    // float stays float: the binary sum misses 0.3
    EXPECT_EQ(rows("select count(*) from Ledger where Id < 3 having sum(Rate) = 0.3"), QString());
    EXPECT_EQ(rows("select count(*) from Ledger where Id < 3 having sum(Amount) = 0.3"), QStringLiteral("2"));
}

// A balance function registered as answering money: its figures are decimals of the money
// scale, summed and compared exactly with the columns, whether the body gives a Decimal or
// a text; a missing figure stays null.
TEST_F(Amounts, MoneyFunctionsAnswerDecimals)
{
    // Registered as a Money result, the function's answer is brought to money scale whether the
    // body returns a Decimal, a text or nothing. Here 'none' gives null, 'text' gives "0.2", and
    // any other argument gives the Decimal that must read 0.1000.
    tsql::registerScalarFunction(
        QStringLiteral("TestBalance"),
        [](const server::Database &, const QVariantList &args) -> QVariant {
            const QString id = args.value(0).toString();
            if (id == QLatin1String("none"))
                return QVariant();
            if (id == QLatin1String("text"))
                return QStringLiteral("0.2");
            return QVariant::fromValue(Decimal(1, 1));
        },
        tsql::ScalarResult::Money);
    const QVariant figure = db.value(QStringLiteral("dbo.TestBalance('a')"));
    ASSERT_EQ(figure.metaType(), QMetaType::fromType<Decimal>());
    EXPECT_EQ(figure.value<Decimal>().toString(), QStringLiteral("0.1000"));
    // 0.1000 + 0.2 and 0.1000 * 3 both give exactly 0.3000.
    EXPECT_EQ(rows("select dbo.TestBalance('a') + dbo.TestBalance('text'), dbo.TestBalance('a') * 3"),
              QStringLiteral("0.3000|0.3000"));
    // Row 1's 0.1 + 0.1 equals the text figure 0.2 brought to money.
    EXPECT_EQ(rows("select Id from Ledger where Amount + Price = dbo.TestBalance('text')"), QStringLiteral("1"));
    EXPECT_EQ(rows("select case when dbo.TestBalance('a') + 0.2 = 0.3 then 1 else 0 end"), QStringLiteral("1"));
    EXPECT_TRUE(db.value(QStringLiteral("dbo.TestBalance('none')")).isNull());
}

TEST_F(Amounts, ComputeWithSqlServersTypes)
{
    // Row 1 gives money times numeric 0.150000, decimal(18,2) times numeric(10,3) 0.15000, money
    // divided by 3 with money's four places 0.0333, and decimal divided by 4 widened to 0.025000.
    EXPECT_EQ(rows("select Amount * Qty, Price * Qty, Amount / 3, Price / 4 from Ledger where Id = 1"),
              QStringLiteral("0.150000|0.15000|0.0333|0.025000"));
    // avg of money keeps four places, avg of decimal(18,2) widens to six, and max and min keep the
    // column's scale.
    EXPECT_EQ(rows("select avg(Amount), avg(Price), max(Price), min(Amount) from Ledger"),
              QStringLiteral("411.6000|411.600000|1234.50|0.1000"));
    // Adding 0.005 to Price 0.20 widens the result to three places: 0.205.
    EXPECT_EQ(rows("select isnull(Price, 0) + 0.005 from Ledger where Id = 2"), QStringLiteral("0.205"));
    EXPECT_EQ(rows("select Memo + ': ' + cast(Price as varchar(20)) from Ledger where Id = 3"), QStringLiteral("c: 1234.50"));
    const tsql::BatchResult r = db.run(QStringLiteral("select Amount, Rate, Amount + Rate from Ledger where Id = 1"));
    // The result's metadata must name Decimal with scale 4 for money. Any mix with REAL becomes
    // Double.
    EXPECT_EQ(r.rows->types[0], QMetaType::Type(qMetaTypeId<Decimal>()));
    EXPECT_EQ(r.rows->scales[0], 4);
    EXPECT_EQ(r.rows->types[1], QMetaType::Double);
    EXPECT_EQ(r.rows->types[2], QMetaType::Double);
}

TEST_F(Amounts, ChangeAndCopyKeepTheColumnsScale)
{
    // Updated values are brought back to each column's scale: 0.1 + 0.01 is 0.1100, and 0.10 * 2
    // is 0.20.
    db.run(QStringLiteral("update Ledger set Amount = Amount + 0.01, Price = Price * 2 where Id = 1"));
    EXPECT_EQ(rows("select Amount, Price from Ledger where Id = 1"), QStringLiteral("0.1100|0.20"));
    // Copying swaps Amount into Price and back for row 13. Each value takes its target column's
    // scale.
    db.run(QStringLiteral("insert into Ledger (Id, Price, Amount) select Id + 10, Amount, Price from Ledger where Id = 3"));
    EXPECT_EQ(rows("select Price, Amount from Ledger where Id = 13"), QStringLiteral("1234.50|1234.5000"));
    // Columns the copy did not set stay NULL.
    EXPECT_EQ(rows("select * from Ledger where Id = 13"), QStringLiteral("13|1234.5000|1234.50|NULL|NULL|NULL"));
    // a union's members meet in the wider scale
    EXPECT_EQ(rows("select Price from Ledger where Id = 2 union all select Amount from Ledger where Id = 2"),
              QStringLiteral("0.2000;0.2000"));
    // A derived table keeps the scale of its expression: 1234.50 * 2 gives 2469.00.
    EXPECT_EQ(rows("select x.p from (select Price * 2 as p from Ledger where Id = 3) x"), QStringLiteral("2469.00"));
}

TEST_F(Amounts, OverflowIsAnErrorNotADouble)
{
    // decimal(18,2) holds 16 digits before the point, and this literal has 17. The product exceeds
    // money's range, and dividing by zero must also raise tsql::Error.
    EXPECT_THROW(db.run(QStringLiteral("insert into Ledger (Id, Price) values (9, 99999999999999999.99)")), tsql::Error);
    EXPECT_THROW(db.run(QStringLiteral("select Amount * 100000000000000 * 100000 from Ledger")), tsql::Error);
    EXPECT_THROW(db.run(QStringLiteral("select Price / 0 from Ledger")), tsql::Error);
}

// Other places where SQL Server's rules differ from SQLite's.
struct Rule {
    const char *expression;
    const char *text;   // NULL for SQL NULL
};

// Same role as the PrintTo for Exact.
void PrintTo(const Rule &c, std::ostream *os) { *os << c.expression; }

class SqlServerRules : public ::testing::TestWithParam<Rule> {
protected:
    TsqlDb db;
};

TEST_P(SqlServerRules, Hold)
{
    const QVariant v = db.value(QString::fromUtf8(GetParam().expression));
    // A null text means the expression must give SQL NULL.
    if (!GetParam().text) EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    else EXPECT_EQ(v.toString(), QString::fromUtf8(GetParam().text));
}

// Adding 1 to a datetime adds a day, crossing years and months. The text '' plus 1 converts the
// text to 0, giving 1, and '5' * 2 converts to 10.
INSTANTIATE_TEST_SUITE_P(
    Gaps, SqlServerRules,
    ::testing::Values(Rule{"DATEADD(day, 0, 0)", "1900-01-01"}, Rule{"CAST('2026-12-31' AS datetime) + 1", "2027-01-01"},
                      Rule{"CAST('2026-03-01' AS datetime) - 1", "2026-02-28"}, Rule{"'' + 1", "1"},
                      Rule{"'5' * 2", "10"}, Rule{"ISNULL(NULL, 'abcd')", "abcd"}));

// A scalar subquery with one row gives its value, and one with no rows gives NULL. Two rows have
// Id 2, so each statement in the loop must fail with SQL Server's error 512 text. The three cases
// are a subquery in the select list, one in a comparison, and a correlated one evaluated for the
// row with Id 2.
TEST(SqlServerErrors, ScalarSubqueryWithSeveralRowsIsError512)
{
    TsqlDb db;
    db.plain("CREATE TABLE T (Id INTEGER, Name TEXT); INSERT INTO T VALUES (1, 'a'), (2, 'b'), (2, 'c');");
    EXPECT_EQ(db.value(QStringLiteral("(select Name from T where Id = 1)")).toString(), QStringLiteral("a"));
    EXPECT_TRUE(db.value(QStringLiteral("(select Name from T where Id = 9)")).isNull());
    EXPECT_EQ(db.value(QStringLiteral("(select count(*) from T)")).toInt(), 3);
    for (const char *sql : {"select (select Name from T where Id = 2)", "select Id from T where Name = (select Name from T)",
                            "select Id, (select t2.Name from T t2 where t2.Id = t1.Id) from T t1"}) {
        try {
            db.run(QString::fromUtf8(sql));
            // The test uses a try block instead of EXPECT_THROW, so it can also check the error's
            // text.
            ADD_FAILURE() << "no error for " << sql;
        } catch (const tsql::Error &e) {
            EXPECT_TRUE(e.text().contains(QLatin1String("Subquery returned more than 1 value"))) << e.text().toStdString();
        }
    }
}

// When text meets an int, the text is converted: ISNULL(Qty, '0') yields 0. In the loop, 'none',
// 'one' and 'x' cannot become int, so each statement must fail with error 245's text.
TEST(SqlServerErrors, TextThatDoesNotConvertIsError245)
{
    TsqlDb db;
    db.plain("CREATE TABLE T (Id INTEGER, Qty INTEGER); INSERT INTO T VALUES (1, NULL), (2, 5);");
    EXPECT_EQ(renderRows(*db.run(QStringLiteral("select isnull(Qty, '0') from T order by Id")).rows), QStringLiteral("0;5"));
    for (const char *sql : {"select isnull(Qty, 'none') from T", "select case when Id = 1 then 'one' else Id end from T",
                            "select case when Id = 1 then 1 else 'x' end from T"}) {
        try {
            db.run(QString::fromUtf8(sql));
            ADD_FAILURE() << "no error for " << sql;
        } catch (const tsql::Error &e) {
            EXPECT_TRUE(e.text().contains(QLatin1String("Conversion failed when converting the varchar value")))
                << e.text().toStdString();
        }
    }
}

} // namespace
