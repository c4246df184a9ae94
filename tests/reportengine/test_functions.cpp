#include "ReportFixture.h"

#include "ZrCapitalMoney.h"

#include <QDate>
#include <QSysInfo>

namespace {

struct Case
{
    const char *formula;
    TZrVariant expected;
};

void RunTable(TestReport &r, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        TZrVariant got;
        try {
            got = r.Calc(QString::fromUtf8(c.formula));
        } catch (const EZrError &e) {
            ADD_FAILURE() << c.formula << " raised " << e.what();
            continue;
        }
        EXPECT_EQ(got.IsText(), c.expected.IsText()) << c.formula;
        EXPECT_TRUE(got == c.expected) << c.formula << " gave " << got.ToText().toStdString() << " expected "
                                       << c.expected.ToText().toStdString();
    }
}

} // namespace

TEST(ZrFunctions, RegistryOrderCaptionsAndCategories)
{
    TZrFunctionManger &m = ZrFunctionManager();
    ASSERT_EQ(m.Count(), 61);
    EXPECT_EQ(m.Item(0).Name, QStringLiteral("count"));
    EXPECT_EQ(m.Item(12).Name, QStringLiteral("SubStr"));
    EXPECT_EQ(m.Item(60).Name, QStringLiteral("IsNull"));
    EXPECT_EQ(m.FindByName(QStringLiteral("SUMIF")).ArgText, QStringLiteral("表名, 条件表达式, 表达式"));
    EXPECT_EQ(m.FindByName(QStringLiteral("sumIf")).GetArgCount(), 2);
    EXPECT_EQ(m.FindByName(QStringLiteral("count")).GetArgCount(), 0);
    EXPECT_THROW(m.FindByName(QStringLiteral("nothing")), EZrError);
    EXPECT_EQ(TZrFunctionManger::GetCategories(),
              QStringList({"字符串", "数学", "日期/时间", "合计", "条件合计", "系统", "其它"}));

    QStringList names, descriptions;
    m.GetFunctionsOfCategory(QStringLiteral("其它"), names, descriptions);
    EXPECT_EQ(names, QStringList({"GetCMoney", "GetCMoneyTAX", "iif"}));
    EXPECT_EQ(descriptions[1], QStringLiteral("金额,字间距~返回金额的中文大写形式套打样式。"));
    m.GetFunctionsOfCategory(QString(), names, descriptions);
    EXPECT_EQ(names.size(), 61);
    EXPECT_EQ(descriptions[43], QStringLiteral("格式字符串, 日期时间~将日期或时间按指定的格式转换为字符串返回,\r"
                                               "格式串举例:\"yyyy-mm-dd hh:nn:ss\"、\"yy年mm月dd日, \"yy/m/d\""));
    m.GetFunctionsOfCategory(QStringLiteral("无此类"), names, descriptions);
    EXPECT_TRUE(names.isEmpty());
}

TEST(ZrFunctions, TextFunctions)
{
    TestReport r;
    RunTable(r, {
        {"SubStr('abcdef', 2, 3)", "bcd"}, {"SubStr('abcdef', 2)", ""}, {"SubStr('中国银行', 3, 2)", "国"},
        {"SubStr('中国银行', 2, 2)", ""}, {"SubStr('abc', 0, 2)", "ab"},
        {"SubStrByIndex('abcdef', 2, 4)", "bcd"}, {"SubStrByIndex('abcdef', 4, 2)", ""},
        {"StrRight('abcdef', 2)", "ef"}, {"StrRight('ab', 5)", "ab"}, {"StrLeft('中国abc', 4)", "中国"},
        {"StrLeft('abc', -1)", ""},
        {"Upper('abc中文xyz')", "ABC中文XYZ"}, {"Lower('ABC臺灣XYZ')", "abc臺灣xyz"}, {"Upper('ｂ')", "ｂ"},
        {"StrReplace('a-b-c', '-', '+')", "a+b+c"}, {"StrReplace('aAa', 'a', 'x')", "xAx"},
        {"StrReplace('abc', '', 'x')", "abc"},
        {"Space(3)+'|'", "   |"}, {"Space(-2)", ""}, {"Len('中国ab')", 6}, {"Trim('  x y \t')", "x y"},
        {"Pos('c', 'abcabc')", 3}, {"Pos('国', '中国')", 3}, {"Pos('z', 'abc')", 0},
    });
}

TEST(ZrFunctions, NumberFunctions)
{
    TestReport r;
    RunTable(r, {
        {"RoundCN(2.5)", 3}, {"RoundCN(-2.5)", -3}, {"RoundCN(-2.7)", -3}, {"RoundCN(-2.4)", -2}, {"RoundCN(2.4999)", 2},
        {"RoundTo(1.25, 1)", 1.3}, {"RoundTo(-1.25, 1)", -1.3}, {"RoundTo(1.005, 2)", 1.01}, {"RoundTo(1234, -2)", 1200.0},
        {"floor(-1.29, 1)", -1.2}, {"floor(0.29, 2)", 0.29}, {"floor(2.999, 0)", 2.0},
        {"power(2, 10)", 1024.0}, {"power(2, 0.5)*power(2, 0.5)", 2.0000000000000004},
        {"NZ(1)", 1}, {"IsNull(5, 7)", 5},
        {"FloatToStr(0.1+0.2)", "0.3"}, {"FloatToStr(1/3)", "0.333333333333333"}, {"FloatToStr(100000000000000000000)", "1E20"},
        {"StrToFloat('12.5')", 12.5}, {"StrToFloat('x')", 0.0}, {"StrToInt(' 42 ')", 42}, {"StrToInt('4.2')", 0},
        {"IntToStr(41.6)", "42"},
        {"HZStrToFloat('  -3.5公斤')", -3.5}, {"HZStrToFloat('abc')", 0.0}, {"HZStrToFloat('1.2.3')", 1.2},
        {"HZStrToFloat('12.5元')", 12.5}, {"HZStrToFloat('2e3米')", 2000.0}, {"HZStrToFloat('e5')", 0.0},
        {"HZStrToFloat('   ')", 0.0},
        {"FormatFloat(',0.00', 1234.5)", "1,234.50"}, {"FormatFloat('0.##', 2.5)", "2.5"}, {"FormatFloat('0', -2.5)", "-3"},
        {"iif(2>1, 'a', 'b')", "a"}, {"iif(TRUE, 'a', 'b')", "b"},
    });
    EXPECT_THROW(r.Calc(QStringLiteral("HZStrToFloat('1e5e5')")), EZrError);
}

TEST(ZrFunctions, DateFunctionsAgainstPythonDatetime)
{
    // Day and month differences and weekdays as Python's datetime computes them (months
    // counted whole: a month that has not run its full course does not count).
    TestReport r;
    RunTable(r, {
        {"MonthDiff(StrToDateTime('2023-01-15'), StrToDateTime('2024-03-01'))", 13},
        {"MonthDiff(StrToDateTime('2024-01-31'), StrToDateTime('2024-02-29'))", 1},
        {"MonthDiff(StrToDateTime('2024-03-01'), StrToDateTime('2023-01-15'))", -13},
        {"MonthDiff(StrToDateTime('2020-02-29'), StrToDateTime('2021-02-28'))", 12},
        {"MonthDiff(StrToDateTime('1999-05-10'), StrToDateTime('2026-12-14'))", 331},
        {"DayDiff(StrToDateTime('2023-01-15'), StrToDateTime('2024-03-01'))", 411},
        {"DayDiff(StrToDateTime('2024-03-01'), StrToDateTime('2023-01-15'))", -411},
        {"DayDiff(StrToDateTime('2023-12-31 18:00:00'), StrToDateTime('2024-01-01 06:00:00'))", 0},
        {"DayDiff(StrToDateTime('1999-05-10'), StrToDateTime('2026-12-14'))", 10080},
        {"YearDiff(StrToDateTime('2023-12-31 18:00:00'), StrToDateTime('2024-01-01 06:00:00'))", 1},
        {"DayOfWeek(StrToDateTime('2024-03-05'))", 3}, {"DayOfWeek(StrToDateTime('2026-12-14'))", 2},
        {"DayOfWeek(StrToDateTime('2000-01-01'))", 7}, {"DayOfWeek(StrToDateTime('1900-03-01'))", 5},
        {"DayOfWeekName(StrToDateTime('2000-01-02'))", "日"}, {"DayOfWeekName(StrToDateTime('2024-03-05'))", "二"},
        {"FormatDate('yy/m/d', StrToDateTime('2024-03-05'))", "24/3/5"},
        {"FormatDate('yyyy-mm-dd hh:nn:ss', StrToDateTime('2024-03-05 07:08:09'))", "2024-03-05 07:08:09"},
        {"FormatDate('yyyy年m月d日', '2024-11-25')", "2024年11月25日"},
        {"DayOf('2024-03-05')", 5}, {"MonthOf('2024-03-05')", 3}, {"YearOf('2024-03-05')", 2024},
        {"TimeOf(StrToDateTime('2024-03-05 12:00:00'))", 0.5},
        {"StrToTime('06:00')", TZrVariant::DateTime(0.25)},
    });
    const QDate today = QDate::currentDate();
    EXPECT_EQ(r.Text(QStringLiteral("FormatDate('yyyy-mm-dd', Now())")), today.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(r.Text(QStringLiteral("Date()")), today.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_THROW(r.Calc(QStringLiteral("StrToDate('2024/02/30')")), EZrError);
    EXPECT_THROW(r.Calc(QStringLiteral("DayOf('someday')")), EZrError);
}

TEST(ZrFunctions, SystemFunctions)
{
    TestReport r;
    r.cells = {{QStringLiteral("a1"), QStringLiteral("b1")}, {QStringLiteral("a2")}};
    EXPECT_EQ(r.Text(QStringLiteral("Cell(1, 1)")), QStringLiteral("a1"));
    EXPECT_EQ(r.Text(QStringLiteral("Cell(2, 1)")), QStringLiteral("a2"));
    EXPECT_TRUE(r.Calc(QStringLiteral("Cell(0, 1)")).IsEmpty());
    EXPECT_TRUE(r.Calc(QStringLiteral("Cell(2, 2)")).IsEmpty());
    EXPECT_THROW(r.Calc(QStringLiteral("Cell(1+1, 1)")), EZrError);

    ZrDataRecNo().GetCounter(QStringLiteral("明细数据")).SetCounter(7);
    EXPECT_TRUE(r.Calc(QStringLiteral("LineNo(明细数据)")) == TZrVariant(7));
    EXPECT_TRUE(r.Calc(QStringLiteral("LineNo( 明细数据 )")) == TZrVariant(7));
    EXPECT_TRUE(r.Calc(QStringLiteral("LineNo('明细数据')")) == TZrVariant(0));
    ZrDataRecNo().Clear();

    EXPECT_EQ(r.Text(QStringLiteral("AppPath()")), ZrAppPath());
    EXPECT_EQ(r.Text(QStringLiteral("GetMachineName()")), QSysInfo::machineHostName().left(15));
}

// Written from the rules of Chinese financial capital numerals: 壹拾 for a leading ten, one
// 零 for a run of zeros inside the number (also for a zero 万 place before a digit), none
// for zeros that end the whole number, 整 after 元 only.
TEST(ZrFunctions, CapitalAmounts)
{
    const std::pair<double, const char *> table[] = {
        {0, "零元整"}, {0.004, "零元整"}, {0.01, "壹分"}, {0.05, "伍分"}, {0.5, "伍角"}, {0.55, "伍角伍分"},
        {1, "壹元整"}, {10, "壹拾元整"}, {15, "壹拾伍元整"}, {20.5, "贰拾元伍角"}, {100, "壹佰元整"},
        {100.05, "壹佰元零伍分"}, {101, "壹佰零壹元整"}, {1010, "壹仟零壹拾元整"}, {1001.1, "壹仟零壹元壹角"},
        {1234.5, "壹仟贰佰叁拾肆元伍角"}, {1409.5, "壹仟肆佰零玖元伍角"}, {6007.14, "陆仟零柒元壹角肆分"},
        {10000, "壹万元整"}, {100050, "壹拾万零伍拾元整"}, {105000, "壹拾万零伍仟元整"},
        {1000001, "壹佰万零壹元整"}, {1680.32, "壹仟陆佰捌拾元叁角贰分"}, {325000.09, "叁拾贰万伍仟元零玖分"},
        {100000000, "壹亿元整"}, {100010000, "壹亿零壹万元整"}, {1000000000, "壹拾亿元整"},
        {1000000000000, "壹万亿元整"}, {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {-12, "负壹拾贰元整"}, {-0.5, "负伍角"}, {-0.001, "零元整"}, {2.675, "贰元陆角捌分"}, {1e16, ""},
    };
    for (const auto &[amount, text] : table)
        EXPECT_EQ(ZrCapitalMoney(amount), QString::fromUtf8(text)) << amount;
    // An exact total gives the same words, also where a double has lost the fen.
    const std::pair<const char *, const char *> exact[] = {
        {"1234.5", "壹仟贰佰叁拾肆元伍角"}, {"-0.5", "负伍角"}, {"0", "零元整"}, {"2.675", "贰元陆角捌分"},
        {"1234567890123456.78", "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆元柒角捌分"},
        {"10000000000000000", ""},
    };
    for (const auto &[amount, text] : exact)
        EXPECT_EQ(ZrCapitalMoney(*Decimal::parse(QString::fromUtf8(amount))), QString::fromUtf8(text)) << amount;
    EXPECT_NE(ZrCapitalMoney(1234567890123456.78), ZrCapitalMoney(*Decimal::parse(u"1234567890123456.78")));

    TestReport r;
    EXPECT_EQ(r.Text(QStringLiteral("GetCMoney(20.5)")), QStringLiteral("贰拾元伍角"));
    EXPECT_EQ(r.Text(QStringLiteral("GetCMoneyTAX(12.3, ' ')")), QStringLiteral("壹 贰 叁 零 "));
    EXPECT_EQ(r.Text(QStringLiteral("GetCMoneyTAX(0, ' ')")), QString());
    EXPECT_EQ(ZrMoneyToCapitalDigits(-5, QStringLiteral(" ")), QString());
    EXPECT_EQ(ZrMoneyToCapitalDigits(0.004, QStringLiteral("|")), QStringLiteral("零|"));
    EXPECT_EQ(ZrMoneyToCapitalDigits(0.01, QString()), QStringLiteral("壹"));
}
