/*
 * Tests TStatementFormula, the calculator behind statement cells. CalcExpression evaluates text to
 * a double or throws ECalculate carrying the text the user sees. ParseCellRefs checks the
 * letter-and-number references of a "=" formula against the grid's size and lists each as
 * "col|row*end". ReplaceCellRefs and CellRefValue put the grid's amounts in their place, and
 * CalcCellFormula runs the whole chain for one cell. The statement functions SY, XJLL and ZCFZ are
 * answered only through hooks set on the formula object.
 */
#include "NumberRoutines.h"
#include "QStringPrint.h"
#include "StatementFormula.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>

namespace {

// Most malformed inputs raise this text, so the failing cases compare against it.
const QString kSyntax = kCalcSyntaxError;
// Domain errors such as ln(-1), asin(2) or a fractional power of a negative raise this text.
const QString kInvalidOp = QStringLiteral("Invalid floating point operation");

// Builds the message for an unknown name. Names come back lowercased, so "Foo" reports "foo".
QString Undefined(const QString &name)
{
    return QStringLiteral("公式无效： \"%1\".").arg(name);
}

// A statement grid of 5 columns and 10 rows (fixed column and header row included), read
// with the account set's amount kind.
class Grid : public TFormulaGrid
{
public:
    // Cells are keyed by (column, row), and a cell never set reads as an empty string.
    QMap<QPair<int, int>, QString> cells;
    // The counts include the fixed column and the header row, so usable references run from A to D
    // and from 1 to 9. That is why E1 and A10 are refused while D9 is accepted.
    int ColCount() const override { return 5; }
    int RowCount() const override { return 10; }
    QString CellText(int col, int row) const override { return cells.value({col, row}); }
    // Amounts are read and written with the dkAmount decimals. A later test relies on this: after
    // ApplyDecimalPlaces, 1.23456 is substituted as 1.235.
    double ReadAmount(const QString &text) const override { return StrToFloatKind(dkAmount, text); }
    QString AmountText(double value) const override { return FloatToStrKind(dkAmount, value); }
};

class StatementFormula : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting here keeps the decimals one test applies from carrying into the next, which
        // "=1/3" showing "0.33" depends on.
        ResetDecimalSettings();
        // Messages are recorded as "caption|text" so tests can compare ParseCellRefs's error
        // reports, for example "错误|行值或列值超出范围。".
        formula.OnMessage = [this](const QString &caption, const QString &text) {
            messages << caption + QLatin1Char('|') + text;
        };
        // A1 holds 3, B1 holds -5, C1 holds text and D9 holds 7, the last usable cell.
        grid.cells[{1, 1}] = QStringLiteral("3");
        grid.cells[{2, 1}] = QStringLiteral("-5");
        grid.cells[{3, 1}] = QStringLiteral("营业收入");
        grid.cells[{4, 9}] = QStringLiteral("7");
    }

    // The error text of an evaluation, or nothing when it succeeded.
    std::optional<QString> Error(const QString &text, double &value)
    {
        // Failure shows up only as an ECalculate, so the message is returned. std::nullopt means
        // the evaluation succeeded.
        try {
            formula.CalcExpression(text, value);
        } catch (const ECalculate &e) {
            return e.Message();
        }
        return std::nullopt;
    }

    QString Shown(const QString &cell)
    {
        QString shown;
        // A formula that cannot be parsed is shown as written, as "=E1" and "=A1B" show.
        formula.CalcCellFormula(grid, cell, shown);
        return shown;
    }

    TStatementFormula formula;
    Grid grid;
    QStringList messages;
};

} // namespace

TEST_F(StatementFormula, ComputesValuesWithPrecedenceAndNumberForms)
{
    const double pi = std::numbers::pi;
    struct Case { const char *text; double value; };
    // The results show several rules. With ";" the last part's value is kept and with "," the
    // first part's: "1+2;3*4" gives 12 and "1+2,3*4" gives 3. Backticks give degrees, minutes and
    // seconds in radians, and 450` comes out as pi/2. Hex is accepted as 0x1F, $1F and 1Fh.
    const Case cases[] = {
        {"1+2;3*4", 12}, {"1+2,3*4", 3}, {"2**3", 8}, {"0**5", 1}, {"0**0", 1}, {"-2**2", -4},
        {"7%3", 1}, {"-1%3", 2}, {"-4%3", -1}, {"7.9%3.2", 1}, {"50%%20", 10},
        {"6&3", 2}, {"6^3", 5}, {"5|2", 7}, {"~0", -1}, {"!0", 1}, {"!1", 0}, {"!2", 1}, {"!257", 0},
        {"1<2", 1}, {"3><4", 1}, {"3<>3", 0}, {"3!=4", 1}, {"2==2", 1}, {"2>=3", 0}, {"2<=2", 1},
        {"1<2<3", 1}, {"3>2>1", 0},
        {"1+2*3", 7}, {"(1+2)*3", 9}, {"2*3**2", 18}, {"10-4-3", 3}, {"2*-3", -6}, {"--3", 3},
        {"1+2<4", 1}, {"1<2|4", 5}, {"6&3==2", 0}, {"+-+4", -4},
        {"1.5E3", 1500}, {"1.5E-3", 0.0015}, {"1.5e+2", 150}, {"1.5E0", 1.5}, {"12.E3", 12000}, {"12.", 12},
        {"0x1F", 31}, {"$1F", 31}, {"1Fh", 31}, {"0FFh", 255}, {"0b101", 5},
        {"30`15`20", (30 + 15.0 / 60 + 20.0 / 3600) * pi / 180}, {"90`", pi / 2}, {"450`", pi / 2},
        {"pi", pi}, {"E", std::numbers::e}, {"  2 *\t3 ", 6}, {"SQRT(16)", 4},
        {"abs(-3)", 3}, {"sqr(-3)", 9}, {"sqrt(0)", 0}, {"round(2.5)", 2}, {"round(3.5)", 4},
        {"round(-2.5)", -2}, {"trunc(-2.7)", -2}, {"int(2.7)", 2}, {"frac(-2.75)", -0.75},
        {"sin(pi/2)", 1}, {"cos(0)", 1}, {"tan(0)", 0}, {"asin(1)", pi / 2}, {"acos(1)", 0},
        {"atan(1)", pi / 4}, {"sinh(0)", 0}, {"asinh(0)", 0}, {"ln(e)", 1}, {"log10(1000)", 3},
        {"log2(8)", 3}, {"exp(0)", 1}, {"lnxp1(0)", 0}, {"sign(-5)", -1}, {"sign(0)", 0},
        {"sgn(-5)", 0}, {"sgn(5)", 1}, {"xsgn(-2)", 0}, {"xsgn(2)", 2}, {"ceil(1.2)", 2},
        {"floor(-1.2)", -2}, {"degtorad(180)", pi}, {"radtodeg(pi)", 180}, {"gradtorad(200)", pi},
        {"radtograd(pi)", 200}, {"cycletorad(1)", 2 * pi}, {"radtocycle(pi)", 0.5},
    };
    for (const Case &c : cases) {
        // Starting at -1 makes a call that never writes the value fail every case whose value is
        // not -1.
        double value = -1;
        const auto error = Error(QString::fromUtf8(c.text), value);
        EXPECT_FALSE(error) << c.text << ": " << error.value_or(QString()).toStdString();
        // The tolerance scales with the expected size, with a floor of 1: 1500 allows 1.5e-9 and
        // pi allows 1e-12.
        EXPECT_NEAR(value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
    }
}

TEST_F(StatementFormula, FailsWithTheTextsTheUserSees)
{
    // A 32-letter name is still taken as a name and reported undefined, but a 33rd letter turns it
    // into a syntax error.
    const QString name32(32, QLatin1Char('a'));
    struct Case { QString text; QString error; };
    // The empty text expects no error, and "SY(...)" fails as undefined because this fixture sets
    // no hooks.
    const Case cases[] = {
        {"(1;2)", kSyntax}, {"2**3**2", kSyntax}, {"2**-1", kSyntax}, {"1=1", kSyntax},
        {"x=1", Undefined("x")}, {"sqrt(-1)", QStringLiteral("负数不能求根")},
        {"ln(0)", QStringLiteral("零不能求对数")}, {"log2(0)", QStringLiteral("零不能求对数")},
        {"10/0", QStringLiteral("除数不能为零。")}, {"10/(1-1)", QStringLiteral("除数不能为零。")},
        {"12E3", kSyntax}, {"1F", kSyntax}, {"1.5E", kSyntax}, {"1.5E+", kSyntax}, {"0x1FG", kSyntax},
        {"$1Fh", kSyntax}, {"0x", kSyntax}, {"(1+2", kSyntax}, {"1+2)", kSyntax}, {"1+", kSyntax},
        {"3\t4", kSyntax}, {"1+营业", kSyntax}, {"1#2", kSyntax}, {"", QString()},
        {"foo(1)", Undefined("foo")}, {"Foo", Undefined("foo")}, {"sqrt(4", kSyntax},
        {name32, Undefined(name32)}, {name32 + "b", kSyntax},
        {"7%0", QStringLiteral("Division by zero")}, {"ln(-1)", kInvalidOp}, {"(-8)**0.5", kInvalidOp},
        {"asin(2)", kInvalidOp}, {"round(1.0E300)", kInvalidOp}, {"ceil(3.0E9)", kInvalidOp},
        {"exp(1000)", QStringLiteral("Floating point overflow")},
        {"1.0E300*1.0E300", QStringLiteral("Floating point overflow")},
        {"SY(101,本期借方累计)", Undefined("sy")},
    };
    for (const Case &c : cases) {
        double value = 0;
        EXPECT_EQ(Error(c.text, value).value_or(QString()), c.error) << c.text.toStdString();
    }
}

TEST_F(StatementFormula, EmptyTextIsFalseAndZero)
{
    double value = 5;
    // Blank text returns false and sets the value to 0 without throwing. Since "0" returns true,
    // the result tells blank text from a zero value.
    EXPECT_FALSE(formula.CalcExpression(QStringLiteral("   "), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(formula.CalcExpression(QStringLiteral("0"), value));
}

TEST_F(StatementFormula, StatementFunctionsCallTheirHooks)
{
    QStringList calls;
    // Builds a hook that records "function code item", writes its result and returns found.
    const auto hook = [&calls](const char *function, double result, bool found) {
        return [&calls, function, result, found](double &value, const QString &code, const QString &item) {
            calls << QString::fromUtf8(function) + QLatin1Char(' ') + code + QLatin1Char(' ') + item;
            value = result;
            return found;
        };
    };
    formula.OnCalcSY = hook("sy", 10, true);
    formula.OnCalcXJLL = hook("xjll", 20, true);
    // This hook reports nothing found, so its 30 is dropped and the call counts as 0.
    formula.OnCalcZCFZ = hook("zcfz", 30, false);

    double value = 0;
    // The sum is 10 × 2 + 20 = 40. The space after the comma is trimmed from the item, and
    // lowercase xjll still reaches its hook.
    ASSERT_TRUE(formula.CalcExpression(QStringLiteral("SY(101, 本年贷方累计) * 2 + xjll(1002,期末借方)"), value));
    EXPECT_EQ(value, 40);
    EXPECT_EQ(calls, QStringList({"sy 101 本年贷方累计", "xjll 1002 期末借方"}));

    ASSERT_TRUE(formula.CalcExpression(QStringLiteral("ZCFZ(1001,期末借方)+1"), value));
    EXPECT_EQ(value, 1) << "a hook that finds nothing gives 0";
    EXPECT_EQ(calls.last(), "zcfz 1001 期末借方");

    // An item that does not belong to the function adds a line showing that function's correct
    // syntax. A malformed code (letters, empty, a semicolon, a decimal point) gives only the plain
    // syntax error.
    const QString zcfzModel = kSyntax + QStringLiteral("\r\n正确语法：=..+ZCFZ(101,期初借方)+..");
    struct Case { const char *text; QString error; };
    const Case cases[] = {
        {"ZCFZ(1001,本年借方累计)", zcfzModel},
        {"ZCFZ(1001,期末借方x)", zcfzModel},
        {"SY(101,流入)", kSyntax + QStringLiteral("\r\n正确语法：=..+SY(101,本期借方累计)+..")},
        {"XJLL(101,本期借方累计)", kSyntax + QStringLiteral("\r\n正确语法：=..+XJLL(101,流入)+..")},
        {"ZCFZ(A01,期末借方)", kSyntax}, {"ZCFZ(,期末借方)", kSyntax}, {"ZCFZ(1001;期末借方)", kSyntax},
        {"ZCFZ(10.01,期末借方)", kSyntax},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Error(QString::fromUtf8(c.text), value).value_or(QString()), c.error) << c.text;
}

TEST_F(StatementFormula, ParsesCellReferencesAgainstTheGridSize)
{
    struct Case { const char *formula; bool accepted; const char *list; const char *message; };
    // The third number of each item is the reference's end position in the formula with spaces
    // removed. In "=D9+A1", D9 ends at 3 and A1 ends at 6; in "= a1 + b2 * c3", stripped to
    // "=a1+b2*c3", the ends are 3, 6 and 9.
    const Case cases[] = {
        {"=D9+A1", true, "4|9*3,1|1*6", nullptr},
        {"= a1 + b2 * c3", true, "1|1*3,2|2*6,3|3*9", nullptr},
        {"=LOG10(A1)", true, "1|1*9", nullptr},
        {"=AB1", true, "", nullptr},
        {"=", true, "", nullptr},
        {"=A01", true, "1|1*4", nullptr},
        {"=(A1)%B1", true, "1|1*4,2|1*8", nullptr},
        {"=E1", false, "", "错误|行值或列值超出范围。"},
        {"=A10", false, "", "错误|行值或列值超出范围。"},
        {"=A99999999999999999999", false, "", "错误|行值或列值超出范围。"},
        {"=A0", false, "", nullptr},
        {"=A1B", false, "", "错误|公式无效："},
        {"=A1,B1", false, "", "错误|公式无效："},
        {"=A1;B1", false, "", "错误|公式无效："},
        {"A1", false, "", nullptr},
        {"", false, "", nullptr},
    };
    for (const Case &c : cases) {
        messages.clear();
        // The list is only checked for accepted formulas, so "stale" is compared only when
        // ParseCellRefs reports success.
        QString list = QStringLiteral("stale");
        // 5 and 10 are the grid's column and row counts, including the fixed column and header
        // row.
        EXPECT_EQ(formula.ParseCellRefs(QString::fromUtf8(c.formula), list, 5, 10), c.accepted) << c.formula;
        if (c.accepted) {
            EXPECT_EQ(list, QString::fromUtf8(c.list)) << c.formula;
        }
        EXPECT_EQ(messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.formula;
    }
}

TEST_F(StatementFormula, ComputesCellsWithReferences)
{
    struct Case { const char *cell; const char *shown; };
    // C1's text and the empty B9 both read as 0, so "=C1*2+1" gives 1. Refused formulas are shown
    // as written, and leading spaces before "=" are allowed.
    const Case cases[] = {
        {"=D9+A1", "10"}, {"=A1-B1", "8"}, {"= a1 + b1", "-2"}, {"=C1*2+1", "1"}, {"=B9+1", "1"},
        {"=1/3", "0.33"}, {"=", "0"}, {"=LOG10(A1)", "0.48"}, {"=E1", "=E1"}, {"=A0", "=A0"},
        {"=A1B", "=A1B"}, {"营业收入", "营业收入"}, {"  =2**3", "8"}, {"=-A1", "-3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shown(QString::fromUtf8(c.cell)), QString::fromUtf8(c.shown)) << c.cell;

    // Dividing by B1+5, which is 0, throws. "=AB1" parses with an empty list, yet throws
    // ECalculate once evaluated.
    EXPECT_THROW(Shown(QStringLiteral("=A1/(B1+5)")), ECalculate);
    EXPECT_THROW(Shown(QStringLiteral("=AB1")), ECalculate);
}

TEST_F(StatementFormula, ReplacesReferencesFromTheRight)
{
    QString list;
    QString text = QStringLiteral("=A1-B1+ D9");
    // Replacing from the right keeps the earlier end positions valid while later references change
    // length. Here "=A1-B1+ D9" becomes "3--5+7": the "=" and the spaces go, and -5 follows the
    // minus sign unchanged.
    ASSERT_TRUE(formula.ParseCellRefs(text, list, 5, 10));
    ASSERT_TRUE(TStatementFormula::ReplaceCellRefs(grid, text, list));
    EXPECT_EQ(text, "3--5+7");

    ApplyDecimalPlaces("2", "2", "3", "2", "2");
    grid.cells[{1, 1}] = QStringLiteral("1.23456");
    text = QStringLiteral("=A1*10");
    ASSERT_TRUE(formula.ParseCellRefs(text, list, 5, 10));
    ASSERT_TRUE(TStatementFormula::ReplaceCellRefs(grid, text, list));
    EXPECT_EQ(text, "1.235*10") << "cells are read and written with the amount decimals";

    text = QStringLiteral("=A1+B1");
    // The malformed second item "2|1" makes the whole replacement fail.
    EXPECT_FALSE(TStatementFormula::ReplaceCellRefs(grid, text, QStringLiteral("1|1*3,2|1")));
    double value = 1;
    // Each item lacking a column, a row or an end position, or carrying a non-number, returns
    // false and sets the value to 0.
    for (const char *item : {"1|1", "1*3", "|1*3", "1|*3", "1|1*", "x|1*3"}) {
        EXPECT_FALSE(TStatementFormula::CellRefValue(grid, QString::fromUtf8(item), value)) << item;
        EXPECT_EQ(value, 0);
    }
    // "4|9*3" reads D9, which holds 7.
    ASSERT_TRUE(TStatementFormula::CellRefValue(grid, QStringLiteral("4|9*3"), value));
    EXPECT_EQ(value, 7);
}

TEST_F(StatementFormula, RefusesNestingDeeperThanAStatementNeeds)
{
    double value = 0;
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QLatin1Char('1') + QString(depth, QLatin1Char(')'));
    };
    // A hundred nested parentheses evaluate normally to 1.
    EXPECT_FALSE(Error(nested(100), value));
    EXPECT_EQ(value, 1);
    // A nesting limit turns 100000 parentheses, or 100000 unary minus signs, into the syntax
    // error.
    EXPECT_EQ(Error(nested(100000), value).value_or(QString()), kSyntax);
    EXPECT_EQ(Error(QString(100000, QLatin1Char('-')) + QLatin1Char('1'), value).value_or(QString()), kSyntax);
}
