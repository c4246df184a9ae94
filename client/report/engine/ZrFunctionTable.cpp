// The plain functions of the report library and the registration of all 61, in the order
// the function pickers list them.

#include "ZrCapitalMoney.h"
#include "ZrFuncManager.h"
#include "ZrVariables.h"

#include "GbkText.h"
#include "NumberRoutines.h"

#include <QDateTime>
#include <QSysInfo>
#include <cmath>

namespace {

using V = TZrVariant;

// Shorthands that pull an argument through TZrVariant's own conversions; When turns the variant's
// day-count form of a date into a QDateTime through DaysToDateTime.
QString Text(const V &v) { return v.ToText(); }
qint64 Int(const V &v) { return v.ToInteger(); }
double Num(const V &v) { return v.ToDouble(); }
QDateTime When(const V &v) { return DaysToDateTime(v.ToDateTime()); }

// Narrows a double to int and throws EZrError when its magnitude is above 2147483647. The test is
// written negated so that NaN also throws, because every comparison with NaN is false. Example:
// 3e9 throws, while -7.9 passes and int() truncates it to -7.
int Int32(double d)
{
    if (!(std::fabs(d) <= 2147483647.0))
        throw EZrError(QStringLiteral("数值超出整数范围"));
    return int(d);
}

// Half away from zero, for negative values as for positive ones.
double RoundHalfAway(double value, int places)
{
    // Non-negative places go straight to RoundTo. Negative places round to tens, hundreds and so
    // on: 1250 at -2 places gives scale 100, so 12.5 is rounded at 0 places and the result is
    // multiplied back by 100.
    if (places >= 0)
        return RoundTo(value, places);
    const double scale = std::pow(10.0, -places);
    return RoundTo(value / scale, 0) * scale;
}

// Positions are 1-based, as StrLeft's start of 1 shows, and positions and lengths are in the same
// units that GbkLength counts.
V SubStr(const V *a) { return V(ZrTexts::ByteCopy(Text(a[0]), Int(a[1]), Int(a[2]))); }
V SubStrByIndex(const V *a)
{
    // The count is end - start + 1, worked out with the variant arithmetic of ZrOps: start 3 and
    // end 5 give 3. An end before the start gives a count of 0 or less, and the result is then an
    // empty text.
    const qint64 count = ZrOps::Add(ZrOps::Subtract(a[2], a[1]), V(1)).ToInteger();
    return V(count <= 0 ? QString() : ZrTexts::ByteCopy(Text(a[0]), Int(a[1]), count));
}
V StrRight(const V *a)
{
    const QString s = Text(a[0]);
    const qint64 n = Int(a[1]);
    // The copy starts at length - n + 1. For a length of 10 and n = 3 that is position 8, which
    // copies positions 8 to 10.
    return V(ZrTexts::ByteCopy(s, GbkLength(s) - n + 1, n));
}
V StrLeft(const V *a) { return V(ZrTexts::ByteCopy(Text(a[0]), 1, Int(a[1]))); }

// Only ASCII letters change; Chinese characters stay whole.
QString AsciiCase(QString s, bool upper)
{
    // The loop takes each QChar by reference, so it edits the copy s that was passed by value.
    // ASCII capitals and small letters are 32 apart; all other characters, full-width letters
    // included, are left as they are.
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (upper && u >= 'a' && u <= 'z')
            c = QChar(u - 32);
        else if (!upper && u >= 'A' && u <= 'Z')
            c = QChar(u + 32);
    }
    return s;
}
V Upper(const V *a) { return V(AsciiCase(Text(a[0]), true)); }
V Lower(const V *a) { return V(AsciiCase(Text(a[0]), false)); }
V StrReplace(const V *a)
{
    QString s = Text(a[0]);
    const QString from = Text(a[1]);
    // An empty match text returns the input unchanged. QString::replace with an empty pattern
    // would insert the replacement at every position instead.
    return V(from.isEmpty() ? s : s.replace(from, Text(a[2]), Qt::CaseSensitive));
}
V Space(const V *a)
{
    const qint64 n = Int(a[0]);
    // A count of zero or less gives an empty text. Larger counts are capped at 1 << 20 (1048576)
    // spaces before the narrowing to int.
    return V(n <= 0 ? QString() : QString(int(qMin<qint64>(n, 1 << 20)), QLatin1Char(' ')));
}
V Len(const V *a) { return V(GbkLength(Text(a[0]))); }
V TrimText(const V *a)
{
    const QString s = Text(a[0]);
    qsizetype b = 0, e = s.size();
    // Strips every code unit up to 32 (space and control characters) from both ends. Other Unicode
    // spaces, such as U+3000, stay, which is where this differs from QString::trimmed.
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return V(s.mid(b, e - b));
}
V Str(const V *a) { return V(Text(a[0])); }
V PosOf(const V *a)
{
    const QString sub = Text(a[0]), s = Text(a[1]);
    // An empty substring is treated as not found. A match gives the GbkLength of the text before
    // it plus one, the same 1-based units SubStr takes, so the result can be passed to SubStr. No
    // match gives 0.
    const qsizetype at = sub.isEmpty() ? -1 : s.indexOf(sub);
    return V(at < 0 ? 0 : GbkLength(s.left(at)) + 1);
}

// Truncates toward zero (-2.7 becomes -2), then checks the int range through Int32.
V IntOf(const V *a) { return V(Int32(std::trunc(Num(a[0])))); }
// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. Results beyond the int range throw.
V RoundCN(const V *a) { return V(Int32(RoundHalfAway(Num(a[0]), 0))); }
// Places are clamped to -20..20 before rounding, and the result stays a double.
V RoundToPlaces(const V *a) { return V(RoundHalfAway(Num(a[0]), int(int(qBound(qint64(-20), Int(a[1]), qint64(20)))))); }
V FloorToPlaces(const V *a)
{
    // Cut on the decimal digits of the value, so that 0.29 keeps 0.29 and not 0.28999...
    const double value = Num(a[0]);
    // Places are clamped to -20..20, as in RoundToPlaces.
    const int places = int(int(qBound(qint64(-20), Int(a[1]), qint64(20))));
    // Negative places cut toward zero at a power of ten: 1234 at -2 places becomes 12.34, then 12,
    // then 1200.
    if (places < 0) {
        const double scale = std::pow(10.0, -places);
        return V(std::trunc(value / scale) * scale);
    }
    // The value is cut as text after the given number of decimals: 0.29 at 1 place becomes "0.2",
    // and at 0 places the cut is at the dot, giving "0". A cut past the last digit changes
    // nothing, because QString::truncate ignores positions beyond the end. The cut goes toward
    // zero, so -1.25 at 1 place gives -1.2.
    QString digits = PlainNumberText(value);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        digits.truncate(places == 0 ? dot : dot + 1 + places);
    return V(digits.toDouble());
}
// std::pow returns NaN for a negative base with a fractional exponent.
V Power(const V *a) { return V(std::pow(Num(a[0]), Num(a[1]))); }
// Only Null is replaced by 0. Every other argument, an empty text included, is returned as it is.
V NZ(const V *a) { return a[0].IsNull() ? V(0) : a[0]; }
V IsNull(const V *a) { return a[0].IsNull() ? a[1] : a[0]; }
V FloatToStr(const V *a) { return V(ZrTexts::FloatToText(Num(a[0]))); }
V StrToFloat(const V *a)
{
    double d;
    // Any text that TextToFloat cannot convert gives 0.0.
    return V(ZrTexts::TextToFloat(Text(a[0]), d) ? d : 0.0);
}
V StrToInt(const V *a)
{
    bool ok = false;
    // Surrounding whitespace is trimmed and the rest is read as a base-10 int. Text that is not a
    // whole int, such as "12a", "1.5" or a value out of range, gives 0.
    const int i = Text(a[0]).trimmed().toInt(&ok);
    return V(ok ? i : 0);
}
V IntToStr(const V *a) { return V(QString::number(Int(a[0]))); }
// Reads the longest number at the start of the text and ignores whatever follows. Leading spaces
// are skipped, then come an optional '-', digits with at most one point, and exponent marks.
// Example: "12.5元" takes "12.5"; "  -3e2kg" takes "-3e2" and stops at 'k'.
V HZStrToFloat(const V *a)
{
    const QString s = Text(a[0]);
    if (s.trimmed().isEmpty())
        return V(0.0);
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    // Text whose first character after the spaces is an exponent letter gives 0 rather than being
    // read as a number.
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E')))
        return V(0.0);
    QString taken;
    if (i < s.size() && s[i] == QLatin1Char('-'))
        taken += s[i++];
    // The length of the sign alone is kept so that "-abc" or "abc" (nothing read after the sign)
    // gives 0. A leading '+' is not accepted, so "+5" also gives 0.
    const qsizetype signLength = taken.size();
    bool point = false;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            taken += c;
            ++i;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            taken += c;
            ++i;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && i + 1 < s.size()
                   && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-') || s[i + 1].isDigit())) {
            taken += c;
            taken += s[i + 1];
            i += 2;
        } else {
            break;
        }
    }
    if (taken.size() == signLength)
        return V(0.0);
    // The prefix that was read is converted through TZrVariant's own text-to-double conversion.
    return V(V(taken).ToDouble());
}
V FormatFloat(const V *a) { return V(FormatFloatText(Text(a[0]), Num(a[1]))); }

V DateNow(const V *) { return V::DateTime(TodayDays()); }
V TimeNow(const V *)
{
    // Time of day as a fraction of a day: milliseconds since midnight divided by 86400000, so six
    // in the evening gives 0.75.
    return V::DateTime(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
}
V NowValue(const V *) { return V::DateTime(DateTimeToDays(QDateTime::currentDateTime())); }
V StrToDate(const V *a) { return V::DateTime(ZrTexts::TextToDate(Text(a[0]))); }
V StrToDateTime(const V *a) { return V::DateTime(ZrTexts::TextToDateTime(Text(a[0]))); }
V StrToTime(const V *a) { return V::DateTime(ZrTexts::TextToTime(Text(a[0]))); }
// The tokens are replaced one after another over the whole text, longer ones first, so that "yyyy"
// is not eaten by "yy", nor "mm" by "m". Month 3 gives "03" for mm and "3" for m. Minutes use
// "nn". Any of these letters in literal text are replaced too.
V FormatDate(const V *a)
{
    const QDateTime dt = When(a[1]);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    QString s = Text(a[0]);
    s.replace(QLatin1String("yyyy"), QString::number(d.year()).rightJustified(4, QLatin1Char('0')));
    s.replace(QLatin1String("yy"), two(d.year() % 100));
    s.replace(QLatin1String("mm"), two(d.month()));
    s.replace(QLatin1String("m"), QString::number(d.month()));
    s.replace(QLatin1String("dd"), two(d.day()));
    s.replace(QLatin1String("d"), QString::number(d.day()));
    s.replace(QLatin1String("hh"), two(t.hour()));
    s.replace(QLatin1String("h"), QString::number(t.hour()));
    s.replace(QLatin1String("nn"), two(t.minute()));
    s.replace(QLatin1String("n"), QString::number(t.minute()));
    s.replace(QLatin1String("ss"), two(t.second()));
    s.replace(QLatin1String("s"), QString::number(t.second()));
    return V(s);
}
V TimeOf(const V *a)
{
    const double d = a[0].ToDateTime();
    // Keeps only the fraction of the day count. Because trunc cuts toward zero, the fraction keeps
    // the sign: -1.25 gives -0.25.
    return V(d - std::trunc(d));
}
V DayOf(const V *a) { return V(When(a[0]).date().day()); }
V MonthOf(const V *a) { return V(When(a[0]).date().month()); }
V YearOf(const V *a) { return V(When(a[0]).date().year()); }
// Whole months from the first date to the second, counted like DayDiff: a month that is not
// complete (by day and time of day) does not count, in either direction.
V MonthDiff(const V *a)
{
    QDateTime from = When(a[0]), to = When(a[1]);
    // The dates are put in order so that counting always runs forward, and the sign is put back on
    // the result.
    const int sign = from <= to ? 1 : -1;
    if (sign < 0)
        std::swap(from, to);
    // First the calendar difference by year and month number only; the day and the time of day are
    // ignored here.
    int months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    // One is taken off when the start moved forward by that many months passes the end. From day
    // 15 at noon to day 15 of the next month at nine, the first guess of 1 lands at noon, after
    // the end, so the result is 0. QDate::addMonths clamps to the last day of shorter months.
    if (months > 0 && from.addMonths(months) > to)
        --months;
    return V(sign * months);
}
// Only the year numbers are compared, so the last day of one year to the first day of the next
// gives 1.
V YearDiff(const V *a) { return V(When(a[1]).date().year() - When(a[0]).date().year()); }
// The difference of the day counts, time of day included, truncated toward zero: 1.9 days gives 1
// and -1.9 gives -1.
V DayDiff(const V *a) { return V(Int32(std::trunc(a[1].ToDateTime() - a[0].ToDateTime()))); }
// Qt numbers Monday 1 to Sunday 7. The % 7 makes Sunday 0, and the + 1 gives Sunday 1, Monday 2,
// up to Saturday 7.
V DayOfWeek(const V *a) { return V(When(a[0]).date().dayOfWeek() % 7 + 1); }
V DayOfWeekName(const V *a)
{
    // Indexed like DayOfWeek but from 0, so Sunday takes the first of the seven characters.
    static const QString names = QStringLiteral("日一二三四五六");
    return V(QString(names.at(When(a[0]).date().dayOfWeek() % 7)));
}
V GetCMoney(const V *a) { return V(ZrCapitalMoney(Num(a[0]))); }
V GetCMoneyTAX(const V *a) { return V(ZrMoneyToCapitalDigits(Num(a[0]), Text(a[1]))); }
V AppPath(const V *) { return V(ZrAppPath()); }
// The host name is cut to its first 15 characters.
V GetMachineName(const V *) { return V(QSysInfo::machineHostName().left(15)); }
// The condition holds only when its integer value is exactly 1. Any other value, 2 or -1 included,
// picks the third argument.
V Iif(const V *a) { return Int(a[0]) == 1 ? a[1] : a[2]; }

// Counts every value it is handed, Null and empty ones included, unlike the other aggregates,
// which test Counts.
class TCountFunc : public TAggrFunc
{
public:
    void Reset() override { m_count = 0; }
    void AddValue(const TZrVariant &) override { ++m_count; }
    void GetResult(TZrVariant &v) override { v = TZrVariant(m_count); }

private:
    int m_count = 0;
};

// A value that is not Null and whose text is not empty (only texts and Empty can be).
bool Counts(const TZrVariant &v)
{
    return !v.IsNull() && !v.IsEmpty() && !(v.IsText() && v.ToText().isEmpty());
}

// Adds only values that Counts accepts, so it gives 0 when no value counted.
class TSumFunc : public TAggrFunc
{
public:
    void Reset() override { m_sum = 0; }
    void AddValue(const TZrVariant &v) override
    {
        if (Counts(v))
            m_sum += v.ToDouble();
    }
    void GetResult(TZrVariant &v) override { v = TZrVariant(m_sum); }

private:
    double m_sum = 0;
};

// Every record counts, empty ones too, so they lower the average.
class TAvgFunc : public TAggrFunc
{
public:
    void Reset() override { m_sum = 0, m_count = 0; }
    void AddValue(const TZrVariant &v) override
    {
        // The count goes up before the Counts test, so with values 4, Null and 8 the sum is 12,
        // the count is 3 and the average is 4.
        ++m_count;
        if (Counts(v))
            m_sum += v.ToDouble();
    }
    void GetResult(TZrVariant &v) override
    {
        // With no records added, v is left as the caller passed it.
        if (m_count > 0)
            v = TZrVariant(m_sum / m_count);
    }

private:
    double m_sum = 0;
    int m_count = 0;
};

// Direction is 1 for the maximum and -1 for the minimum. Multiplying the sign of ZrOps::Compare by
// it turns both into a "strictly beyond the held value" test, so among equal values the first one
// is kept. Max over Null, "", 5, 3, 7 holds Null, then "", then 5, keeps 5, then takes 7.
template <int Direction>
class TExtremeFunc : public TAggrFunc
{
public:
    void Reset() override { m_value = TZrVariant::Null(); }
    void AddValue(const TZrVariant &v) override
    {
        // Empty values are skipped once a value that counts is held.
        if (m_value.IsNull() || (Counts(v) && (!Counts(m_value) || ZrOps::Compare(v, m_value) * Direction > 0)))
            m_value = v;
    }
    void GetResult(TZrVariant &v) override { v = m_value; }

private:
    TZrVariant m_value = TZrVariant::Null();
};
using TMaxFunc = TExtremeFunc<1>;
using TMinFunc = TExtremeFunc<-1>;

// The first value that is not Null.
class TGetFunc : public TAggrFunc
{
public:
    void Reset() override { m_value = TZrVariant::Null(); }
    void AddValue(const TZrVariant &v) override
    {
        // Once a value that is not Null is held, nothing replaces it; a Null arriving first leaves
        // the slot open for the next value.
        if (m_value.IsNull())
            m_value = v;
    }
    void GetResult(TZrVariant &v) override { v = m_value; }

private:
    TZrVariant m_value = TZrVariant::Null();
};

template <typename T>
std::unique_ptr<TAggrFunc> Make()
{
    // The factory that a table entry carries, giving each aggregate use its own fresh object.
    return std::make_unique<T>();
}

} // namespace

TZrFunctionManger::TZrFunctionManger()
{
    // Each entry gives a name, a plain function or nullptr, an aggregate factory or nothing, a
    // parameter hint, argument types, a result type, a number shared by related entries (0 for the
    // text functions, 2 for the date ones) and a description. The "If" variants use the same
    // aggregate classes as their plain forms, and those classes only ever receive values through
    // AddValue. Cell and LineNo carry neither a function nor a factory.
    const TZrFunctionItem table[] = {
        {QStringLiteral("count"), nullptr, Make<TCountFunc>, QStringLiteral("表名"), {}, dtInteger, 3,
         QStringLiteral("合计记录数")},
        {QStringLiteral("countIf"), nullptr, Make<TCountFunc>, QStringLiteral("表名, 条件表达式"), {dtVariant}, dtInteger, 4,
         QStringLiteral("合计符合条件的记录数")},
        {QStringLiteral("sum"), nullptr, Make<TSumFunc>, QStringLiteral("表名, 表达式"), {dtVariant}, dtFloat, 3,
         QStringLiteral("合计表达式的值")},
        {QStringLiteral("sumIf"), nullptr, Make<TSumFunc>, QStringLiteral("表名, 条件表达式, 表达式"), {dtVariant, dtVariant}, dtFloat, 4,
         QStringLiteral("合计符合条件记录的表达式的值")},
        {QStringLiteral("avg"), nullptr, Make<TAvgFunc>, QStringLiteral("表名,表达式"), {dtVariant}, dtFloat, 3,
         QStringLiteral("计算表达式的平均值")},
        {QStringLiteral("avgIf"), nullptr, Make<TAvgFunc>, QStringLiteral("表名, 条件表达式, 表达式"), {dtVariant, dtVariant}, dtFloat, 4,
         QStringLiteral("计算符合条记录的表达式的平均值")},
        {QStringLiteral("max"), nullptr, Make<TMaxFunc>, QStringLiteral("表名,表达式"), {dtVariant}, dtVariant, 3,
         QStringLiteral("计算所有记录中<表达式>的最大值")},
        {QStringLiteral("maxIf"), nullptr, Make<TMaxFunc>, QStringLiteral("表名, 条件表达式, 表达式"), {dtVariant, dtVariant}, dtFloat, 4,
         QStringLiteral("计算符合条的所有记录中<表达式>的最大值")},
        {QStringLiteral("min"), nullptr, Make<TMinFunc>, QStringLiteral("表名,表达式"), {dtVariant}, dtVariant, 3,
         QStringLiteral("计算所有记录中<表达式>的最小值")},
        {QStringLiteral("minIf"), nullptr, Make<TMinFunc>, QStringLiteral("表名, 条件表达式, 表达式"), {dtVariant, dtVariant}, dtFloat, 4,
         QStringLiteral("计算符合条的所有记录中<表达式>的最小值")},
        {QStringLiteral("get"), nullptr, Make<TGetFunc>, QStringLiteral("表名,表达式"), {dtVariant}, dtVariant, 3,
         QStringLiteral("从\"指定表\"中获取数据")},
        {QStringLiteral("getIf"), nullptr, Make<TGetFunc>, QStringLiteral("表名, 条件表达式, 表达式"), {dtVariant, dtVariant}, dtVariant, 4,
         QStringLiteral("从\"指定表\"中获取特定条件的数据")},
        {QStringLiteral("SubStr"), SubStr, {}, QStringLiteral("母串, 位置, 长度"), {dtString, dtInteger, dtInteger}, dtString, 0,
         QStringLiteral("取子串函数")},
        {QStringLiteral("SubStrByIndex"), SubStrByIndex, {}, QStringLiteral("母串, 开始位置, 结束位置"), {dtString, dtInteger, dtInteger}, dtString, 0,
         QStringLiteral("截取<母串>中<开始位置>至<结束位置>之间的子串")},
        {QStringLiteral("StrRight"), StrRight, {}, QStringLiteral("字符串, 长度"), {dtString, dtInteger}, dtString, 0,
         QStringLiteral("从字符串右面取指定长度的子串。")},
        {QStringLiteral("StrLeft"), StrLeft, {}, QStringLiteral("字符串, 长度"), {dtString, dtInteger}, dtString, 0,
         QStringLiteral("从字符串左面取指定长度的子串。")},
        {QStringLiteral("Upper"), Upper, {}, QStringLiteral("字符串"), {dtString}, dtString, 0,
         QStringLiteral("将字符串转为大写。")},
        {QStringLiteral("Lower"), Lower, {}, QStringLiteral("字符串"), {dtString}, dtString, 0,
         QStringLiteral("将字符串转为小写。")},
        {QStringLiteral("StrReplace"), StrReplace, {}, QStringLiteral("母串, 匹配串, 替换字串"), {dtString, dtString, dtString}, dtString, 0,
         QStringLiteral("将字符串<母串>中的<匹配串>替换为<替换字串>")},
        {QStringLiteral("Space"), Space, {}, QStringLiteral("空格数量"), {dtInteger}, dtString, 0,
         QStringLiteral("产生指定数量的空格字符")},
        {QStringLiteral("Len"), Len, {}, QStringLiteral("字符串"), {dtString}, dtInteger, 0,
         QStringLiteral("返回<字符串>的长度")},
        {QStringLiteral("Trim"), TrimText, {}, QStringLiteral("字符串"), {dtString}, dtString, 0,
         QStringLiteral("去除<字符串>首尾空格")},
        {QStringLiteral("Str"), Str, {}, QStringLiteral("表达式"), {dtVariant}, dtString, 0,
         QStringLiteral("将<表达式>的值转换为字符串。")},
        {QStringLiteral("Pos"), PosOf, {}, QStringLiteral("子串, 字符串"), {dtString, dtString}, dtInteger, 0,
         QStringLiteral("返回<子串>在<字符串>中的首次出现的位置,如果没有则返回0")},
        {QStringLiteral("INT"), IntOf, {}, QStringLiteral("表达式"), {dtInteger}, dtInteger, 1,
         QStringLiteral("返回<表达式>取整后的值，该函数不进行四舍五入处理，自动截掉全部小数位。")},
        {QStringLiteral("Round"), RoundCN, {}, QStringLiteral("表达式"), {dtInteger}, dtInteger, 1,
         QStringLiteral("返回<表达式>取整后的值，该函数对小数部分做四舍五入处理")},
        {QStringLiteral("RoundCN"), RoundCN, {}, QStringLiteral("表达式"), {dtInteger}, dtInteger, 1,
         QStringLiteral("返回<表达式>取整后的值，该函数对小数部分做四舍五入处理")},
        {QStringLiteral("RoundTo"), RoundToPlaces, {}, QStringLiteral("表达式, 小数点数"), {dtFloat, dtInteger}, dtInteger, 1,
         QStringLiteral("指定<表达式>的小数位数，截断的小数部分做四舍五入处理")},
        {QStringLiteral("floor"), FloorToPlaces, {}, QStringLiteral("表达式, 小数点数"), {dtFloat, dtInteger}, dtInteger, 1,
         QStringLiteral("指定<表达式>的小数位数，截断的小数部分不做四舍五入处理。")},
        {QStringLiteral("power"), Power, {}, QStringLiteral("基数, 幂"), {dtFloat, dtInteger}, dtFloat, 1,
         QStringLiteral("幂运算。")},
        {QStringLiteral("NZ"), NZ, {}, QStringLiteral("表达式"), {dtFloat}, dtFloat, 1,
         QStringLiteral("如果<表达式>的值为空则返回0，否则返回<表达式>的值。")},
        {QStringLiteral("FloatToStr"), FloatToStr, {}, QStringLiteral("数值表达式"), {dtFloat}, dtString, 1,
         QStringLiteral("将<数值表达式>的值转换为字符串。")},
        {QStringLiteral("StrToFloat"), StrToFloat, {}, QStringLiteral("字符串表达式"), {dtString}, dtFloat, 1,
         QStringLiteral("将<字符串表达式>的值转换为数值。")},
        {QStringLiteral("HZStrToFloat"), HZStrToFloat, {}, QStringLiteral("字符串表达式"), {dtString}, dtFloat, 1,
         QStringLiteral("将<字符串表达式>的值转换为数值,支持汉字。")},
        {QStringLiteral("FormatFloat"), FormatFloat, {}, QStringLiteral("格式字符串, 数值"), {dtString, dtFloat}, dtString, 1,
         QStringLiteral("返回数值的格式化字符串。")},
        {QStringLiteral("StrToInt"), StrToInt, {}, QStringLiteral("字符串表达式"), {dtString}, dtInteger, 1,
         QStringLiteral("将<字符串表达式>的值转换为整数。")},
        {QStringLiteral("IntToStr"), IntToStr, {}, QStringLiteral("整数表达式"), {dtInteger}, dtFloat, 1,
         QStringLiteral("将<整数表达式>的值转换为字符串。")},
        {QStringLiteral("Date"), DateNow, {}, QStringLiteral(""), {}, dtDatetime, 2,
         QStringLiteral("取当前日期")},
        {QStringLiteral("Time"), TimeNow, {}, QStringLiteral(""), {}, dtDatetime, 2,
         QStringLiteral("取当前时间")},
        {QStringLiteral("Now"), NowValue, {}, QStringLiteral(""), {}, dtDatetime, 2,
         QStringLiteral("取当前日期时间。")},
        {QStringLiteral("StrToDate"), StrToDate, {}, QStringLiteral("字符串"), {dtString}, dtDatetime, 2,
         QStringLiteral("将日期格式的字符串转换为日期值。")},
        {QStringLiteral("StrToDateTime"), StrToDateTime, {}, QStringLiteral("字符串"), {dtString}, dtDatetime, 2,
         QStringLiteral("将日期时间格式的字符串转换为日期时间。")},
        {QStringLiteral("StrToTime"), StrToTime, {}, QStringLiteral("字符串"), {dtString}, dtDatetime, 2,
         QStringLiteral("将时间格式的字符串转换为时间。")},
        {QStringLiteral("FormatDate"), FormatDate, {}, QStringLiteral("格式字符串, 日期时间"), {dtString, dtDatetime}, dtString, 2,
         QStringLiteral("将日期或时间按指定的格式转换为字符串返回,\r格式串举例:\"yyyy-mm-dd hh:nn:ss\"、\"yy年mm月dd日, \"yy/m/d\"")},
        {QStringLiteral("TimeOf"), TimeOf, {}, QStringLiteral("日期时间"), {dtDatetime}, dtDatetime, 2,
         QStringLiteral("返回<日期时间>的时间部分。")},
        {QStringLiteral("DayOf"), DayOf, {}, QStringLiteral("日期时间"), {dtDatetime}, dtInteger, 2,
         QStringLiteral("返回<日期时间>的天数部分。")},
        {QStringLiteral("MonthOf"), MonthOf, {}, QStringLiteral("日期时间"), {dtDatetime}, dtInteger, 2,
         QStringLiteral("返回<日期时间>的月份部分。")},
        {QStringLiteral("YearOf"), YearOf, {}, QStringLiteral("日期时间"), {dtDatetime}, dtInteger, 2,
         QStringLiteral("返回<日期时间>的年份部分。")},
        {QStringLiteral("MonthDiff"), MonthDiff, {}, QStringLiteral("日期1, 日期2"), {dtDatetime, dtDatetime}, dtInteger, 2,
         QStringLiteral("计算[日期1]与[日期2]之间相差的月份数。")},
        {QStringLiteral("YearDiff"), YearDiff, {}, QStringLiteral("日期1, 日期2"), {dtDatetime, dtDatetime}, dtInteger, 2,
         QStringLiteral("计算[日期1]与[日期2]之间相差的年份数。")},
        {QStringLiteral("DayDiff"), DayDiff, {}, QStringLiteral("日期1, 日期2"), {dtDatetime, dtDatetime}, dtInteger, 2,
         QStringLiteral("计算[日期1]与[日期2]之间相差的天数。")},
        {QStringLiteral("DayOfWeek"), DayOfWeek, {}, QStringLiteral("日期"), {dtDatetime}, dtInteger, 2,
         QStringLiteral("返回以整数表示的[日期]对应的星期值。")},
        {QStringLiteral("DayOfWeekName"), DayOfWeekName, {}, QStringLiteral("日期"), {dtDatetime}, dtString, 2,
         QStringLiteral("返回以中文字符表示的[日期]对应的星期值,如\"一\"或\"日\"等。")},
        {QStringLiteral("GetCMoney"), GetCMoney, {}, QStringLiteral("金额"), {dtFloat}, dtString, 6,
         QStringLiteral("返回金额的中文大写形式。")},
        {QStringLiteral("GetCMoneyTAX"), GetCMoneyTAX, {}, QStringLiteral("金额,字间距"), {dtFloat, dtString}, dtString, 6,
         QStringLiteral("返回金额的中文大写形式套打样式。")},
        {QStringLiteral("Cell"), nullptr, {}, QStringLiteral("行, 列"), {dtInteger, dtInteger}, dtVariant, 5,
         QStringLiteral("返回单元格的值")},
        {QStringLiteral("AppPath"), AppPath, {}, QStringLiteral(""), {}, dtString, 5,
         QStringLiteral("返回当前工作路径。")},
        {QStringLiteral("GetMachineName"), GetMachineName, {}, QStringLiteral(""), {}, dtString, 5,
         QStringLiteral("返回当前计算机名称。")},
        {QStringLiteral("LineNo"), nullptr, {}, QStringLiteral("数据名称"), {dtString}, dtInteger, 5,
         QStringLiteral("返回<数据名称>当前行号, <数据名称>可以是一个表名或表达式")},
        {QStringLiteral("iif"), Iif, {}, QStringLiteral("条件表达式, 表达式1, 表达式2"), {dtInteger, dtVariant, dtVariant}, dtVariant, 6,
         QStringLiteral("如果<条件表达式>成立则返回<表达式1>,否则返回<表达式2>。")},
        {QStringLiteral("IsNull"), IsNull, {}, QStringLiteral("表达式1, 表达式2"), {dtVariant, dtVariant}, dtFloat, 1,
         QStringLiteral("如果<表达式1>的值为空则返回<表达式2>的值，否则返回<表达式1>的值。")},
    };
    // Registration follows table order. Round and RoundCN register the same function under two
    // names.
    for (const TZrFunctionItem &item : table)
        RegisterFunction(item);
}
