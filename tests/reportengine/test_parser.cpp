#include "ReportFixture.h"

#include <QLocale>
#include <QRandomGenerator>

namespace {

struct Case
{
    const char *formula;
    TZrVariant expected;
};

void ExpectSame(const TZrVariant &got, const TZrVariant &expected, const char *formula)
{
    EXPECT_EQ(got.Kind() == TZrVariant::vkString, expected.Kind() == TZrVariant::vkString) << formula;
    EXPECT_TRUE(got == expected) << formula << " gave " << got.ToText().toStdString() << " expected "
                                 << expected.ToText().toStdString();
}

} // namespace

TEST(ZrParser, OperatorsPrecedenceAndQuirks)
{
    const Case cases[] = {
        {"1+2*3", 7}, {"(1+2)*3", 9}, {"8-3-2", 3}, {"2*3/4", 1.5},
        {"1<2", 1}, {"2<>2", 0}, {"(1<2) AND (3<4)", 1}, {"(1<2) OR (3<4)", 2}, {"(1>2) OR (3>4)", 0},
        {"1=1=1", 1}, {"5>1 AND 0", 1}, {"3>=3", 1}, {"2<=1", 0},
        {"5/0", 0}, {"7 MOD 3", 1}, {"7 mod 3 + 1", 2},
        {"ROUND(2.5)", 2}, {"ROUND(3.5)", 4}, {"INT(-2.7)", -2.0}, {"INT(2.99999999999)", 3.0},
        {"FRAC(2.75)", 0.75}, {"INT 2.5 * 2", 4.0}, {"Round(2.5)", 2},
        {"NOT 1=0", 1}, {"-2+3", 1}, {"-3*2", -6}, {"+4", 4},
        {"'a'+'b'", "ab"}, {"'it''s'", "it's"}, {"STR 12", "12"},
        {"1,5+1", 2.5}, {"1,000", 1.0}, {"3a", 0.0}, {"1e5", 100000.0}, {"1e-5", -5.0},
        {"IF(0.9, 'y', 'n')", "n"}, {"IF(2>1, 'y', COPY('a', 'x', 1))", "y"}, {"IF(-1, 'y', 'n')", "n"},
        {"IF(TRUE, 'y', 'n')", "y"}, {"IF(FALSE, 'y', 'n')", "n"},
        {"COPY('abcdef', 2, 3)", "bcd"}, {"COPY('中国银行', 3, 4)", "国银"}, {"COPY('中国', 2, 2)", ""},
        {"x ;y", 0}, {"1+2;3", 1}, {"", 0}, {"TRUE", true}, {"false", false},
        {"ORDER", "order"},
    };
    TestReport r;
    r.Variants().SetVariable(QStringLiteral("X"), TZrVariant(0));
    r.Variants().SetVariable(QStringLiteral("ORDER"), TZrVariant("order"));
    for (const Case &c : cases)
        ExpectSame(r.Calc(QString::fromUtf8(c.formula)), c.expected, c.formula);
}

TEST(ZrParser, PostfixForm)
{
    EXPECT_EQ(TZrParser::ToPostfix(QStringLiteral("1+2*3")), QStringLiteral("1 2 3 *+"));
    EXPECT_EQ(TZrParser::ToPostfix(QStringLiteral("a>1 AND b")), QStringLiteral("a 1 b ") + QChar(5) + QStringLiteral(">"));
    EXPECT_EQ(TZrParser::ToPostfix(QStringLiteral("f(1,2)+1")), QStringLiteral("f(1,2)1 +"));
    EXPECT_EQ(TZrParser::ToPostfix(QStringLiteral("-3")), QStringLiteral("3 ") + QChar(9));
}

TEST(ZrParser, ArgumentsAndCalls)
{
    QString args[3];
    const QString text = QStringLiteral("f(1,2,3,4)");
    qsizetype pos = 1;
    TZrParser::SplitArguments(text, pos, args);
    EXPECT_EQ(args[0], QStringLiteral("1"));
    EXPECT_EQ(args[1], QStringLiteral("3"));
    EXPECT_EQ(args[2], QString());
    EXPECT_EQ(pos, text.size() - 1);

    QString seen[4];
    TZrParser p;
    p.OnFunction = [&](const QString &name, const QString &a1, const QString &a2, const QString &a3, TZrVariant &v) {
        seen[0] = name, seen[1] = a1, seen[2] = a2, seen[3] = a3;
        v = TZrVariant(42);
    };
    p.OnGetValue = [](const QString &name, TZrVariant &v) {
        v = TZrVariant(name);
        return true;
    };
    EXPECT_TRUE(p.Calculate(QStringLiteral("myFunc( 'a,b' , (1,2) )")) == TZrVariant(42));
    EXPECT_EQ(seen[0], QStringLiteral("MYFUNC"));
    EXPECT_EQ(seen[1], QStringLiteral(" 'a,b' "));
    EXPECT_EQ(seen[2], QStringLiteral(" (1,2) "));
    // A blank before "(" makes a name and a group.
    EXPECT_TRUE(p.Calculate(QStringLiteral("sum (1)")) == TZrVariant("SUM"));
    // Indexed names become GETARRAY calls.
    p.Calculate(QStringLiteral("arr[2]"));
    EXPECT_EQ(seen[0], QStringLiteral("GETARRAY"));
    EXPECT_EQ(seen[1], QStringLiteral("arr"));
    EXPECT_EQ(seen[2], QStringLiteral(" 2"));
}

TEST(ZrParser, NamesThroughBindingsAndVariables)
{
    TestReport r;
    TZrMemoryDataSet ds(QStringLiteral("cdsDetail"));
    FillDetail(ds, {{1, 12.5, QStringLiteral("甲")}, {2, QVariant(), QString()}});
    r.DataSets().AddDataSet(QStringLiteral("明细数据"), &ds);
    ds.First();
    EXPECT_TRUE(r.Calc(QStringLiteral("[明细数据.金额]*2")) == TZrVariant(25.0));
    EXPECT_TRUE(r.Calc(QStringLiteral("明细数据.金额")) == TZrVariant(12.5));
    EXPECT_TRUE(r.Calc(QStringLiteral("明细数据.amount")) == TZrVariant(12.5));
    EXPECT_EQ(r.Text(QStringLiteral("明细数据.金额$")), QStringLiteral("12.5"));
    EXPECT_EQ(r.Text(QStringLiteral("[明细数据.备注]+'!'")), QStringLiteral("甲!"));
    ds.Next();
    // Null reads as 0 for numbers and "" for texts.
    EXPECT_TRUE(r.Calc(QStringLiteral("明细数据.金额")) == TZrVariant(0));
    EXPECT_TRUE(r.Calc(QStringLiteral("明细数据.备注")) == TZrVariant(""));

    r.Variants().SetVariable(QStringLiteral("日期"), TZrVariant(1));
    EXPECT_TRUE(r.Calc(QStringLiteral("日期")) == TZrVariant(1));
    ZrGlobalVar().PageNo = 3;
    EXPECT_TRUE(r.Calc(QStringLiteral("[页码#]+1")) == TZrVariant(4));
    ZrGlobalVar().Reset();
    EXPECT_EQ(r.Text(QStringLiteral("工作路径")), ZrAppPath());
}

TEST(ZrParser, MalformedFormulasFailWithAnError)
{
    const char *bad[] = {
        "2*-3", "a - -b", "1 AND NOT 0", "*", "1+", "+", "1 2 3 4 5 6 7 8 9",
        "1+(2+(3+(4+(5+(6+(7+(8+9)))))))", "f(1", "(1+2", "'a'+1", "7 MOD 0", "NOSUCHNAME",
        "COPY('abc', '2.5', 1)", "STRTODATE('2024-13-01')", "STRTOTIME('x')",
    };
    TestReport r;
    for (const char *formula : bad)
        EXPECT_THROW(r.Calc(QString::fromUtf8(formula)), EZrError) << formula;
    // Eight pending operands still fit.
    EXPECT_TRUE(r.Calc(QStringLiteral("1+(1+(1+(1+(1+(1+(1+1))))))")) == TZrVariant(8));
    // Unknown functions give an empty value, not an error.
    EXPECT_TRUE(r.Calc(QStringLiteral("NoSuchFunction(1)")).IsEmpty());
    EXPECT_TRUE(r.Calc(QStringLiteral("STRTODATE('2024-03-05')")) == TZrVariant::DateTime(45356));
}

TEST(ZrParser, LocaleDoesNotChangeNumbersOrDates)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestReport r;
    EXPECT_TRUE(r.Calc(QStringLiteral("1.5*2")) == TZrVariant(3.0));
    EXPECT_EQ(r.Text(QStringLiteral("2.5+0")), QStringLiteral("2.5"));
    EXPECT_EQ(r.Text(QStringLiteral("STRTODATE('2024-03-05')")), QStringLiteral("2024-03-05"));
    QLocale::setDefault(saved);
}

// Random and mutated formulas: every one ends, with a value or an EZrError, in good time.
TEST(ZrParser, FuzzNeverCrashesNorHangs)
{
    const QStringList pieces = {
        "1", "2.5", ",", ".", "'a'", "'", "''", "\"", "[", "]", "[明细数据.金额]", "明细数据.金额$", "(", ")", "+", "-",
        "*", "/", "<", ">", "=", "<>", ">=", "<=", " AND ", " OR ", " NOT ", " MOD ", "INT ", "FRAC ", "STR ",
        "ROUND ", "IF(", "COPY(", "STRTODATE(", "sum(明细数据,", "countIf(明细数据,", "SubStr(", "GetCMoney(",
        "Cell(", "LineNo(", "iif(", ",", ";", "%", "\t", "\n", "\r", " ", "x", "中", "1e", "TRUE", "日期", "页码#",
    };
    const QStringList seeds = {
        "IF(2>1, 'y', COPY('a', 'x', 1))", "sum(明细数据, 明细数据.金额)*2+1", "(1<2) AND (3<4) OR NOT 0",
        "SubStr('abcdef', 2, 3)+Upper('x')", "GetCMoney([明细数据.金额])", "RoundTo(1.25, 1)-floor(-1.29, 1)",
    };
    TestReport r;
    TZrMemoryDataSet ds(QStringLiteral("cds"));
    FillDetail(ds, {{1, 10, QStringLiteral("a")}, {2, 0, QString()}, {3, 5, QStringLiteral("c")}});
    r.DataSets().AddDataSet(QStringLiteral("明细数据"), &ds);
    r.cells = {{QStringLiteral("1"), QStringLiteral("2")}};
    QRandomGenerator rng(20261214);
    // A formula that hangs the parser shows as the test running into its ctest timeout.
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        QString f;
        if (i % 2 == 0) {
            const int n = rng.bounded(1, 16);
            for (int k = 0; k < n; ++k)
                f += pieces[rng.bounded(int(pieces.size()))];
        } else {
            f = seeds[rng.bounded(int(seeds.size()))];
            for (int k = rng.bounded(1, 4); k > 0; --k) {
                const int at = rng.bounded(int(f.size()) + 1);
                switch (rng.bounded(3)) {
                case 0: f.insert(at, pieces[rng.bounded(int(pieces.size()))]); break;
                case 1: f.remove(at, rng.bounded(1, 4)); break;
                default: f.insert(at, QChar(char16_t(rng.bounded(1, 0x9fff)))); break;
                }
            }
        }
        try {
            r.Calc(f);
        } catch (const EZrError &) {
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 100000);
}
