/*
 * Tests the TCale formula engine: single expressions through EvaluateCaleExpression, whole
 * formulas through Calculate, and the checker, line helpers and number parser beside them. The
 * fixture registers two host functions and selects the employee row through Params. The base-wage
 * function reads that row on every call, so SetRow must come before a run for that row. Evaluate
 * maps the three outcomes to no value, false or the ECale text. Run replaces Source, runs it, and
 * lists each result followed by any failure.
 */
#include "QStringPrint.h"
#include "SalaryFormula.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// An engine with the salary sheet's two functions: 基本工资 gives the base wage of the row
// named by Params, 计件工资 the piece wage; both record how many arguments they got.
class SalaryFormula : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reads the wage of the row in Params[0] and logs the argument count. A row outside the
        // list gives 0 from QList::value.
        engine.RegisterFunction(QStringLiteral("基本工资"), [this](const TCaleStringList &params, std::span<const long double> args) {
            argumentCounts << int(args.size());
            return baseWages.value(params[0].toInt());
        });
        // Gives 500 with no argument, otherwise ten times the first; any further arguments are
        // ignored.
        engine.RegisterFunction(QStringLiteral("计件工资"), [](const TCaleStringList &, std::span<const long double> args) {
            return args.empty() ? 500.0L : args[0] * 10;
        });
        baseWages = {3000, 1200, 8000, 20000};
        SetRow(0);
    }

    void SetRow(int row)
    {
        // Clearing first keeps the row at Params[0], which is where the base-wage function reads
        // it.
        engine.Params.Clear();
        engine.Params.Add(QString::number(row));
    }

    // The error text, or "false" when the expression gave no value.
    std::optional<QString> Evaluate(const QString &text, long double &value)
    {
        try {
            if (!EvaluateCaleExpression(engine, text, value))
                return QStringLiteral("false");
        } catch (const ECale &e) {
            return e.Message();
        }
        return std::nullopt;
    }

    // Runs a formula; the results as "name=value" in order, then "false" or the error text.
    QStringList Run(const QString &formula)
    {
        // Clearing keeps an earlier formula's lines out of this run.
        engine.Source.Clear();
        engine.Source.AddText(formula);
        QString outcome;
        try {
            if (!engine.Calculate())
                outcome = QStringLiteral("false");
        } catch (const ECale &e) {
            outcome = e.Message();
        }
        QStringList shown;
        for (const TResult &r : engine.Results)
            shown << r.Name + QLatin1Char('=') + QString::number(double(r.GetValue()), 'g', 12);
        // Results assigned before a failing line stay in the list ahead of the failure text.
        if (!outcome.isEmpty())
            shown << outcome;
        return shown;
    }

    TCale engine;
    QList<long double> baseWages;
    QList<int> argumentCounts;
};

} // namespace

TEST_F(SalaryFormula, ReducesExpressionsByPriority)
{
    struct Case { const char *text; long double value; };
    // Division by zero gives 0, and = and == both compare. A trailing operator after a complete
    // sum is dropped, so 1+2- gives 3. A function may be named with or without parentheses, and
    // 基本工资 ignores its arguments and reads row 0.
    const Case cases[] = {
        {"1+2*3*4-5", 20}, {"-5+3", -2}, {"1+2-", 3}, {"10-2-3", 5}, {"8/2/2", 2}, {"2*3+4*5", 26},
        {"7/0", 0}, {"0/0", 0}, {"5/0*2", 0}, {"1<>2", 1}, {"2<>2", 0}, {"3>=3", 1}, {"2<=1", 0},
        {"2>1", 1}, {"1<2", 1}, {"2=2", 1}, {"2==2", 1}, {"2==3", 0}, {"1&&0", 0}, {"1||0", 1},
        {"2>1&&1<2", 1}, {"1+1>1&&0", 0}, {"(1+2)*3", 9}, {"((2))", 2}, {"2*(3+(4-1))", 12},
        {"1.5e2", 150}, {"1.5E2+.5", 150.5}, {" 1 + 2 ", 3}, {"-5-", -5},
        {"基本工资+1", 3001}, {"基本工资()+1", 3001}, {"基本工资(1)+1", 3001}, {"基本工资(1,2)", 3000},
        {"计件工资*2", 1000}, {"计件工资(3)", 30}, {"计件工资((1+2)*2)", 60}, {"计件工资()", 500},
        {"(基本工资)*2", 6000},
    };
    for (const Case &c : cases) {
        // Preset to -1 so that a case which never set value would fail.
        long double value = -1;
        const auto error = Evaluate(QString::fromUtf8(c.text), value);
        EXPECT_FALSE(error) << c.text << ": " << error.value_or(QString()).toStdString();
        EXPECT_EQ(value, c.value) << c.text;
    }
    long double third = 0;
    // The result is compared with the long double quotient, which a double result would not match.
    ASSERT_FALSE(Evaluate(QStringLiteral("1/3"), third));
    EXPECT_EQ(third, 1.0L / 3.0L) << "values are extended precision";
}

TEST_F(SalaryFormula, PassesFunctionArguments)
{
    long double value = 0;
    for (const char *text : {"基本工资", "基本工资()", "基本工资(1)", "基本工资(1,2)", "基本工资(1,(2))"})
        ASSERT_FALSE(Evaluate(QString::fromUtf8(text), value)) << text;
    // A bare name and empty parentheses both pass no arguments, while (1,(2)) passes two.
    EXPECT_EQ(argumentCounts, QList<int>({0, 0, 1, 2, 2}));
    SetRow(2);
    ASSERT_FALSE(Evaluate(QStringLiteral("基本工资"), value));
    EXPECT_EQ(value, 8000) << "the host's function reads the row from Params";
}

TEST_F(SalaryFormula, FailsWithTheEngineTexts)
{
    struct Case { const char *text; QString error; };
    // A comma outside a call's arguments gives kCaleNoAssign. Unknown names, a tab, a quoted name
    // and a signed exponent give kCaleUndefinedItem. A stray closing parenthesis after a complete
    // sum, empty text and whitespace return false without throwing.
    const Case cases[] = {
        {"-5", kCaleSyntaxError}, {"5-", kCaleSyntaxError}, {"1&2", kCaleSyntaxError},
        {"1|2", kCaleSyntaxError}, {"2+3*", kCaleSyntaxError}, {"()", kCaleSyntaxError},
        {"1+()", kCaleSyntaxError}, {"1+基本工资()", kCaleSyntaxError}, {"(1+2", kCaleSyntaxError},
        {"(1+)+2", kCaleSyntaxError}, {"(-)", kCaleSyntaxError}, {"*5+1", kCaleSyntaxError},
        {"基本工资(1", kCaleSyntaxError}, {"(1)(2)(3)", kCaleSyntaxError}, {"(1)+2)", kCaleSyntaxError},
        {"1+++", kCaleSyntaxError}, {"1,2", kCaleNoAssign}, {"1+2,3", kCaleNoAssign},
        {"(1,2)", kCaleNoAssign}, {"abc", kCaleUndefinedItem}, {"1\t+2", kCaleUndefinedItem},
        {"'基本工资'", kCaleUndefinedItem}, {"1e+5", kCaleUndefinedItem}, {"1+2)", "false"},
        {"", "false"}, {"   ", "false"}, {"\r\n", "false"},
    };
    for (const Case &c : cases) {
        long double value = 0;
        EXPECT_EQ(Evaluate(QString::fromUtf8(c.text), value).value_or(QString()), c.error) << c.text;
    }
}

TEST_F(SalaryFormula, AssignsResultsLineByLine)
{
    struct Case { const char *formula; QStringList results; };
    // A line without a usable name=value, such as a==b, =5, X= or END, yields nothing. Lowercase
    // if is no keyword, so if a>=b assigns b to the name if a>. Names match in any case, and a
    // result hides a function of the same name. The first failing line stops the run, so D=2 never
    // runs.
    const Case cases[] = {
        {"X = 1\nX=1", {"X=1", "X=1"}},
        {"  A=1  \r\nA=2\r\nB=a+10", {"A=1", "A=2", "B=11"}},
        {"Total=5\nx=TOTAL*2", {"Total=5", "x=10"}},
        {"b=2\nif a>=b", {"b=2", "if a>=2"}},
        {"a=1\na==b\n=5\nX=\nnothing here\nEND", {"a=1"}},
        {"实发=基本工资-计件工资", {"实发=2500"}},
        {"基本工资=1\nY=基本工资", {"基本工资=1", "Y=1"}},
        {"A=1\nB=C+1\nD=2", {"A=1", kCaleUndefinedItem}},
        {"A=1\nB=1+2)\nD=2", {"A=1", "false"}},
        {"A=1\nB=(1,2)", {"A=1", kCaleNoAssign}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(QString::fromUtf8(c.formula)), c.results) << c.formula;

    Run(QStringLiteral("A=1\nA=2"));
    long double value = 0;
    ASSERT_TRUE(engine.GetResultValue(QStringLiteral("a"), value));
    EXPECT_EQ(value, 1) << "a name assigned twice is read as its first value";
    EXPECT_EQ(Run(QStringLiteral("B=3")), QStringList{"B=3"}) << "each run starts without results";
}

TEST_F(SalaryFormula, RunsConditionalBlocks)
{
    struct Case { const char *formula; QStringList results; };
    // Any line starting with ELSE opens the else branch, as ELSEVAL=1 shows, and ELSE IF with no
    // condition is taken. IF/END pairs inside a skipped branch are counted, so D=1 runs after the
    // outer END. Lowercase if, else and end are not keywords, so both A lines run.
    const Case cases[] = {
        {"IF 1\nA=1\nEND\nB=2", {"A=1", "B=2"}},
        {"IF 0\nA=1\nEND\nB=2", {"B=2"}},
        {"IF 0\nA=1", {"A=1"}},
        {"IF 0\nEND\nIF 1\nEND", {}},
        {"IF 2>1\nA=1\nELSE\nA=2\nEND", {"A=1"}},
        {"IF 2<1\nA=1\nELSE\nA=2\nEND", {"A=2"}},
        {"IF 0\nA=1\nELSE IF 0\nA=2\nELSE IF 1\nA=3\nELSE\nA=4\nEND", {"A=3"}},
        {"IF 0\nA=1\nELSE IF 1\nA=2\nELSE IF 1\nA=3\nEND\nB=1", {"A=2", "B=1"}},
        {"IF 0\nA=1\nELSE IF\nA=2\nEND", {"A=2"}},
        {"IF 1\nA=1\nELSEVAL=1\nB=2\nEND", {"A=1"}},
        {"IF 0\nA=1\nELSEVAL=1\nB=2\nEND", {"B=2"}},
        {"IF 1\nA=1\nELSE\nIF 1\nB=1\nEND\nC=1\nEND\nD=1", {"A=1", "D=1"}},
        {"IF 0\nIF 1\nA=1\nEND\nB=1\nELSE\nC=1\nEND", {"C=1"}},
        {"IF 1\nIF 0\nA=1\nELSE\nB=1\nEND\nC=1\nEND", {"B=1", "C=1"}},
        {"if 1\nA=1\nelse\nA=2\nend", {"A=1", "A=2"}},
        {"IF 1\nA=1+2)\nEND\nB=1", {"false"}},
        {"IF 1+2)\nA=1\nEND", {"false"}},
        {"IF X\nA=1\nEND", {kCaleUndefinedItem}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(QString::fromUtf8(c.formula)), c.results) << c.formula;
}

// A whole calculation method: allowances by grade, overtime, deductions in bands.
TEST_F(SalaryFormula, ComputesWholeFormulasPerEmployee)
{
    const QString formula = QStringLiteral(
        "基本 = 基本工资\n"
        "IF 基本 >= 10000\n"
        "  津贴 = 基本 * 0.1\n"
        "  IF 基本 > 15000 && 计件工资 > 0\n"
        "    奖金 = 2000\n"
        "  ELSE\n"
        "    奖金 = 1000\n"
        "  END\n"
        "ELSE IF 基本 >= 5000\n"
        "  津贴 = 500\n"
        "  奖金 = 300\n"
        "ELSE IF 基本 < 1500\n"
        "  津贴 = 0\n"
        "  奖金 = 0\n"
        "ELSE\n"
        "  津贴 = 200\n"
        "  奖金 = 计件工资 / 5\n"
        "END\n"
        "应发 = 基本 + 津贴 + 奖金\n"
        "扣款 = (应发 - 3500) * 0.03\n"
        "IF 扣款 < 0\n"
        "  扣款 = 0\n"
        "END\n"
        "实发 = 应发 - 扣款\n");
    struct Case { int row; QStringList results; };
    // Row 0 follows the first-value rule: 扣款 is -6 and then 0, but 实发 reads the first, giving
    // 3300-(-6)=3306. Row 3 takes the top branch: 津贴 2000, 奖金 2000 since 计件工资 is 500, 应发 24000,
    // and 扣款 (24000-3500)*0.03=615.
    const Case cases[] = {
        {0, {"基本=3000", "津贴=200", "奖金=100", "应发=3300", "扣款=-6", "扣款=0", "实发=3306"}},
        {1, {"基本=1200", "津贴=0", "奖金=0", "应发=1200", "扣款=-69", "扣款=0", "实发=1269"}},
        {2, {"基本=8000", "津贴=500", "奖金=300", "应发=8800", "扣款=159", "实发=8641"}},
        {3, {"基本=20000", "津贴=2000", "奖金=2000", "应发=24000", "扣款=615", "实发=23385"}},
    };
    for (const Case &c : cases) {
        SetRow(c.row);
        EXPECT_EQ(Run(formula), c.results) << "row " << c.row;
    }
}

TEST_F(SalaryFormula, ListRoutines)
{
    TCaleStringList lines;
    lines.AddText(QStringLiteral(" a \r\n\tb\rc\n"));
    // Lines split at CRLF, CR or LF and are trimmed, and the final newline adds no empty line, so
    // there are three.
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "b");
    EXPECT_EQ(ExtractCaleLines(lines, 1, 0).Count(), 0);
    // Extracting removes the lines from the source, leaving one of the three, and deleting beyond
    // that one line throws.
    TCaleStringList cut = ExtractCaleLines(lines, 1, 2);
    EXPECT_EQ(cut.Count(), 2);
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_THROW(DeleteCaleLines(lines, 3, 3), std::out_of_range);

    TCaleStringList block;
    block.AddText(QStringLiteral("ELSE\nIF 1\nX=1\nEND\nY=1\nEND\nZ=1"));
    // The nested IF is matched with its own END, so skipping stops after the outer END and only
    // Z=1 remains.
    SkipToBlockEnd(block);
    ASSERT_EQ(block.Count(), 1);
    EXPECT_EQ(block[0], "Z=1");

    long double value = 0;
    for (const char *good : {"12", "1.5", ".5", "5.", "1e3", "2.5E-2"})
        EXPECT_TRUE(ParseCaleNumber(QString::fromUtf8(good), value)) << good;
    struct Exact { const char *text; long double value; };
    // Each value is compared exactly with a long double literal, so parsing must keep extended
    // precision.
    for (const Exact &e : {Exact{"0.1", 0.1L}, Exact{"2.675", 2.675L}, Exact{"123456789.123456789", 123456789.123456789L},
                           Exact{"12345678901234567890.5", 12345678901234567890.5L}, Exact{"0.3e1", 3.0L}}) {
        ASSERT_TRUE(ParseCaleNumber(QString::fromUtf8(e.text), value)) << e.text;
        EXPECT_EQ(value, e.value) << e.text;
    }
    // A sign and hex are refused, and an exponent marker needs digits on both sides.
    for (const char *bad : {"", ".", "e3", "1e", "1.2.3", "12a", "0x1F", "-1"})
        EXPECT_FALSE(ParseCaleNumber(QString::fromUtf8(bad), value)) << bad;
}

TEST_F(SalaryFormula, RefusesExpressionsBeyondAnyFormulaLine)
{
    // Alternating *1 and +1 over 2000 terms makes 1000 products of 1, which sum to 1000. At 100000
    // terms the engine refuses with a syntax error.
    const auto chain = [](int terms) {
        QString text = QStringLiteral("1");
        for (int i = 1; i < terms; ++i)
            text += i % 2 ? QStringLiteral("*1") : QStringLiteral("+1");
        return text;
    };
    long double value = 0;
    EXPECT_FALSE(Evaluate(chain(2000), value));
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(Evaluate(chain(100000), value).value_or(QString()), kCaleSyntaxError);
}

// The editor refuses a formula by the first line that cannot be evaluated, whichever way its
// conditions would go for a row; a name is read only after a line assigns it.
TEST_F(SalaryFormula, CheckNamesTheFirstLineThatCannotBeEvaluated)
{
    struct Case {
        const char *text;
        int line;
        QString message;
    };
    const Case cases[] = {
        {"岗位工资 = 基本工资 * 0.2\r\n奖金 = 岗位工资 + 100", 0, {}},
        {"IF 基本工资 > 5000\r\n  津贴 = 0\r\nELSE\r\n  津贴 = 200\r\nEND\r\n应发 = 津贴 + 基本工资", 0, {}},
        {"\r\n奖金 = 基本工资 * (0.1\r\n", 2, kCaleSyntaxError},
        {"IF 基本工资 > 9000000\r\n  奖金 = 没有的项目 * 2\r\nEND", 2, kCaleUndefinedItem},
        {"奖金 = 100\r\nIF 奖金 >\r\nEND", 2, kCaleSyntaxError},
        {"扣款 = 迟到次数 * 50\r\n迟到次数 = 2", 1, kCaleUndefinedItem},
    };
    for (const Case &c : cases) {
        engine.Source.Clear();
        engine.Source.AddText(QString::fromUtf8(c.text));
        const std::optional<TCaleProblem> problem = engine.Check();
        if (c.line == 0) {
            EXPECT_FALSE(problem) << c.text << " line " << problem->Line;
            continue;
        }
        ASSERT_TRUE(problem) << c.text;
        EXPECT_EQ(problem->Line, c.line) << c.text;
        EXPECT_EQ(problem->Message, c.message) << c.text;
    }
}
