// Statements computed on the server against hledger's figures of the same books: the
// balance sheet balances in every month and each line is its subject's balance; the profit
// statement's lines are the month's and the year's movements; two sessions computing
// different months at once each get their own. Missing codes and bad references come back
// with their cells.

#include "BooksFixture.h"
#include "StatementComputeCalls.h"

using statementdefs::balanceSheetRows;
using statementdefs::profitRows;

#include <QRegularExpression>
#include <optional>
#include <thread>

namespace {

using oracle::Query;
using oracle::Side;

class StatementBooksTest : public SeededBooksTest {
protected:
    // hledger's posted figure of the subject (everything under it), in its own direction.
    static Decimal balance(const ChartLine &l, const QString &end)
    {
        // Sums the subject's net posting through end, then flips the sign for credit subjects so
        // that a normal balance reads positive on either side. For example, a credit subject with
        // a net of -300 gives 300.
        const Decimal net = sum(l.selfId, Query{QString(), end, true, oracle::Measure::Amount, Side::Net, false});
        return l.credit ? -net : net;
    }
    static Decimal sum(const QString &subject, const Query &q) { return hledger->sum(subject, q); }
    static Decimal movement(const ChartLine &l, const QString &begin, const QString &end)
    {
        // Takes only the side the subject normally grows on: credits for credit subjects, debits
        // for all others. Because of this, a red entry reduces the movement instead of showing up
        // on the other side.
        return side(l.selfId, l.credit ? Side::Credit : Side::Debit, begin, end);
    }
    static Decimal side(const QString &subject, Side side, const QString &begin, const QString &end)
    {
        return sum(subject, Query{begin, end, true, oracle::Measure::Amount, side, false});
    }

    // hledger's value of a formula made of ZCFZ and SY terms added and subtracted alone, its
    // subjects named by tree id or code; nothing for another formula.
    static std::optional<Decimal> oracleValue(const QString &formula, int month, const QHash<QString, ChartLine> &subjects)
    {
        // Group 1 is the sign, group 2 the function name in any case, group 3 the numeric id or
        // code, and group 4 the item text up to the closing parenthesis.
        static const QRegularExpression term(QStringLiteral("([+-])(ZCFZ|SY)\\(([0-9]+),([^)]*)\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Strips spaces and puts '+' where the leading '=' was, so the first term also carries a
        // sign. For example, "=ZCFZ(1001,期末借方) - SY(…)" becomes "+ZCFZ(1001,期末借方)-SY(…)". The '='
        // check comes after this, on the untouched formula.
        const QString f = QStringLiteral("+") + QString(formula).remove(u' ').mid(1);
        if (!formula.trimmed().startsWith(u'='))
            return std::nullopt;
        Decimal total;
        qsizetype at = 0;
        for (auto it = term.globalMatch(f); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Terms must follow one another with nothing in between. A gap means some other
            // operator, constant or cell reference, and an unknown subject can't be priced. Either
            // case gives nothing, so the cell is left unchecked.
            if (m.capturedStart() != at || !subjects.contains(m.captured(3)))
                return std::nullopt;
            at = m.capturedEnd();
            const ChartLine &l = subjects[m.captured(3)];
            const QString item = m.captured(4);
            Decimal v;
            if (m.captured(2).toUpper() == QLatin1String("ZCFZ")) {
                // A ZCFZ item reads the balance only when its side (ends in 贷方 or not) matches the
                // subject's direction, and 0 otherwise. 期初 items read the balance at the start of
                // period 1; all others read it after the month.
                const bool own = item.endsWith(QStringLiteral("贷方")) == l.credit;
                v = own ? balance(l, item.startsWith(QStringLiteral("期初")) ? periodStart(1) : afterPeriod(month)) : Decimal();
            } else {
                // SY items starting with 本期 cover only the month. Any other SY item gets no begin.
                // The side is debit when the item contains 借方, and credit otherwise.
                const QString begin = item.startsWith(QStringLiteral("本期")) ? periodStart(month) : QString();
                v = side(l.selfId, item.contains(QStringLiteral("借方")) ? Side::Debit : Side::Credit, begin, afterPeriod(month));
            }
            total = m.captured(1) == QLatin1String("-") ? total - v : total + v;
        }
        // If at is 0, no term matched at all. If it stops short of the end, trailing text was not
        // understood. Both rule the cell out.
        if (at == 0 || at != f.size())
            return std::nullopt;
        return total;
    }
    // Every subject by tree id and by code.
    static QHash<QString, ChartLine> subjectsByIdAndCode(wire::WireClient &client)
    {
        // Each subject goes in twice, once under its tree id and once under its code, so a formula
        // can name it either way.
        QHash<QString, ChartLine> all;
        for (int level = 1; level <= 4; ++level)
            for (const ChartLine &l : chartLines(client, level)) {
                all.insert(l.selfId, l);
                all.insert(l.code, l);
            }
        return all;
    }
};

TEST_F(StatementBooksTest, BalanceSheetBalancesAndEachLineIsItsSubjectsBalance)
{
    auto client = logIn();
    const QList<ChartLine> lines = chartLines(*client, 2);
    const QList<QStringList> rows = balanceSheetRows(lines);
    // Rows 1 to total-1 are the chart lines in order, with row r being lines[r-1]. The total line
    // is row total, counted from 1.
    const int total = int(rows.size()) - 1;
    for (int month = 1; month <= kSeededPeriods; ++month) {
        const ComputedStatement s = computeStatement(*client, rows, -1, month);
        ASSERT_TRUE(s.failure.isEmpty()) << s.failure.toStdString();
        // The answered count is the number of rows sent.
        ASSERT_EQ(s.result, rows.size());
        EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(QLatin1Char('\n')).toStdString();
        for (int row = 1; row < total; ++row) {
            const ChartLine &l = lines[row - 1];
            // Column C is every line's balance at the start of period 1. Column D is its balance
            // after the month being computed.
            EXPECT_EQ(s.amount(u'C', row), balance(l, periodStart(1))) << l.code.toStdString() << " 年初";
            EXPECT_EQ(s.amount(u'D', row), balance(l, afterPeriod(month))) << l.code.toStdString() << " month " << month;
        }
        // The sheet balances: C against G and D against H on the total row.
        EXPECT_EQ(s.amount(u'C', total), s.amount(u'G', total)) << "年初, month " << month;
        EXPECT_EQ(s.amount(u'D', total), s.amount(u'H', total)) << "期末, month " << month;
        // A nonzero total keeps the balance check from passing as 0 = 0.
        EXPECT_FALSE(s.amount(u'D', total).isZero());
        // values is indexed from 0, so values[total] is the row after the total line, which is the
        // last row. With 10 rows, total is 9: amount(…, 9) reads values[8], and values[9] must
        // show "0" in C and D.
        EXPECT_EQ(s.values[total].value(2), QStringLiteral("0"));
        EXPECT_EQ(s.values[total].value(3), QStringLiteral("0"));
    }
}

TEST_F(StatementBooksTest, ProfitStatementIsTheMonthsAndTheYearsMovements)
{
    auto client = logIn();
    // Keeps the level-2 lines of the two trees whose movements the net-profit check below
    // combines.
    QList<ChartLine> lines;
    for (const ChartLine &l : chartLines(*client, 2))
        if (l.selfId.startsWith(QLatin1String("00003")) || l.selfId.startsWith(QLatin1String("00004")))
            lines << l;
    const QList<QStringList> rows = profitRows(lines);
    // The profit definition holds one row per kept line, with row r being lines[r-1].
    ASSERT_EQ(rows.size(), lines.size());
    Decimal moved;
    for (int month = 1; month <= kSeededPeriods; ++month) {
        const ComputedStatement s = computeStatement(*client, rows, -2, month);
        ASSERT_TRUE(s.failure.isEmpty()) << s.failure.toStdString();
        for (int row = 1; row <= rows.size(); ++row) {
            const ChartLine &l = lines[row - 1];
            // C is the month's own-side movement. D is the same side with no begin given, up to
            // the end of the month.
            EXPECT_EQ(s.amount(u'C', row), movement(l, periodStart(month), afterPeriod(month)))
                << l.code.toStdString() << " 本月 " << month;
            EXPECT_EQ(s.amount(u'D', row), movement(l, QString(), afterPeriod(month))) << l.code.toStdString() << " 本年 " << month;
            // Adds up C over every row and month, so the test fails if the seeded vouchers never
            // touch these lines.
            moved = moved + s.amount(u'C', row);
        }
    }
    EXPECT_FALSE(moved.isZero());   // the seeded vouchers reach income and expense
}

// The standard definitions the set was made with: every line made of subjects' figures alone
// is hledger's, the sheet balances and net profit is income less expenses, in every month.
TEST_F(StatementBooksTest, ShippedStatementsAgreeWithHledger)
{
    auto client = logIn();
    const QHash<QString, ChartLine> subjects = subjectsByIdAndCode(*client);
    const QList<QStringList> sheet = storedDefinition(*client, -100, 8), profit = storedDefinition(*client, -200, 4);
    // More than 30 rows in each shows that the stored definitions were actually read.
    ASSERT_GT(sheet.size(), 30);
    ASSERT_GT(profit.size(), 30);
    // Returns the 1-based row whose first cell starts with caption, or 0 when none does. Both
    // lookups are asserted nonzero before they are used.
    const auto rowOf = [](const QList<QStringList> &rows, const QString &caption) {
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].value(0).startsWith(caption))
                return r + 1;
        return 0;
    };
    const int total = rowOf(sheet, QStringLiteral("资产总计")), netProfit = rowOf(profit, QStringLiteral("四、净利润"));
    ASSERT_GT(total, 0);
    ASSERT_GT(netProfit, 0);
    int checked = 0;
    for (int month = 1; month <= kSeededPeriods; ++month) {
        for (const auto &[key, rows] : {std::pair{-100, sheet}, std::pair{-200, profit}}) {
            const ComputedStatement s = computeStoredStatement(*client, key, month);
            ASSERT_TRUE(s.failure.isEmpty()) << s.failure.toStdString();
            EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
            ASSERT_EQ(s.values.size(), rows.size());
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    if (const std::optional<Decimal> expected = oracleValue(rows[r][c], month, subjects)) {
                        EXPECT_EQ(seeded::exact(s.values[r][c]), *expected)
                            << key << " " << QChar(u'A' + c).toLatin1() << r + 1 << " month " << month;
                        ++checked;
                    }
            if (key == -100) {
                EXPECT_EQ(s.amount(u'C', total), s.amount(u'G', total)) << "年初, month " << month;
                EXPECT_EQ(s.amount(u'D', total), s.amount(u'H', total)) << "期末, month " << month;
            } else {
                // Takes the credit-minus-debit movement of both trees from begin to the end of the
                // month. For example, a sale of 500 credit with 30 debited back, plus a cost of
                // 200 debit, gives 500 - 30 - 200 = 270.
                const auto income = [&](const QString &begin) {
                    return side(QStringLiteral("00003"), Side::Credit, begin, afterPeriod(month))
                           - side(QStringLiteral("00003"), Side::Debit, begin, afterPeriod(month))
                           - side(QStringLiteral("00004"), Side::Debit, begin, afterPeriod(month))
                           + side(QStringLiteral("00004"), Side::Credit, begin, afterPeriod(month));
                };
                EXPECT_EQ(s.amount(u'C', netProfit), income(periodStart(month))) << "本月净利润, month " << month;
                EXPECT_EQ(s.amount(u'D', netProfit), income(QString())) << "本年净利润, month " << month;
            }
        }
    }
    // More than 160 cells checked across all months and both statements. This shows the term
    // matching really priced the shipped formulas and didn't skip them.
    EXPECT_GT(checked, 4 * 40);
}

TEST_F(StatementBooksTest, SessionsComputingDifferentMonthsAtOnceGetTheirOwn)
{
    auto client = logIn();
    const QList<QStringList> rows = balanceSheetRows(chartLines(*client, 2));
    const ComputedStatement month2 = computeStatement(*client, rows, -1, 2), month4 = computeStatement(*client, rows, -1, 4);
    // The two months must differ, or the comparisons below couldn't tell a session's figures from
    // the other's.
    ASSERT_NE(month2.values, month4.values);
    bool same2 = true, same4 = true;
    // A second session computes month 4 five times on its own thread while the main thread
    // computes month 2 five times. Each result must equal the figures computed alone beforehand.
    // same4 is written only by the thread and read after join.
    std::thread other([&] {
        auto late = logIn();
        for (int i = 0; i < 5; ++i)
            same4 = same4 && computeStatement(*late, rows, -1, 4).values == month4.values;
    });
    auto early = logIn();
    for (int i = 0; i < 5; ++i)
        same2 = same2 && computeStatement(*early, rows, -1, 2).values == month2.values;
    other.join();
    EXPECT_TRUE(same2);
    EXPECT_TRUE(same4);
}

TEST_F(StatementBooksTest, MissingSubjectsAndBadReferencesComeBackWithTheirCells)
{
    auto client = logIn();
    const ComputedStatement s = computeStatement(
        *client,
        {{QStringLiteral("现金"), QString(), QStringLiteral("=ZCFZ(1001,期末借方)+ZCFZ(99999,期末借方)"), QStringLiteral("=Z3")},
         {QStringLiteral("删除"), QString(), QStringLiteral("=ZCFZ(0000199999,期末借方)"), QStringLiteral("=SY(99999,本期借方累计)")}},
        -1, 4);
    ASSERT_TRUE(s.failure.isEmpty()) << s.failure.toStdString();
    // Each missing code comes with a tab and then the cells naming it, joined by commas. 99999
    // appears in C1's ZCFZ and D2's SY; 0000199999 appears in C2.
    EXPECT_EQ(s.missing, QStringList({QStringLiteral("99999\tC1,D2"), QStringLiteral("0000199999\tC2")}));
    // Only D1's =Z3 is reported as an error.
    EXPECT_EQ(s.errors, QStringList({QStringLiteral("D1：行值或列值超出范围。")})) << "a missing subject reads 0, no error";
    // C1 equals the cash subject's balance alone, because the missing 99999 term adds 0.
    EXPECT_EQ(s.amount(u'C', 1), balance({QStringLiteral("0000100003"), QStringLiteral("1001"), false}, afterPeriod(4)));
    // The cell holding the bad reference keeps its formula text as its value.
    EXPECT_EQ(s.values[0][3], QStringLiteral("=Z3"));
}

TEST_F(StatementBooksTest, RefusedWithoutAStatementRight)
{
    auto admin = logIn();
    // A string of 500 '1's with the listed rights blanked. Each right number is 1-based, hence the
    // -1.
    QString rights(500, QLatin1Char('1'));
    for (int right : {212, 213, 214, 215, 244})
        rights[right - 1] = QLatin1Char(' ');
    ASSERT_EQ(admin->invoke(QStringLiteral("SetGroupRights"), {{"GroupID", 1},
                                                               {"Rights", rights}}).value("Result").toInt(), 0);
    auto clerk = logIn(QStringLiteral("00003"));
    EXPECT_FALSE(computeStatement(*clerk, {{QStringLiteral("=1")}}, -1, 1).failure.isEmpty());
    bool refused = false;
    // The refusal may arrive either as an answer that isn't ok or as a thrown exception, and both
    // count.
    try {
        refused = !clerk->invoke(QStringLiteral("PrepareBalanceData"), {{"KindLetter", QStringLiteral("N")},
                                                                        {"Month", 1}}).answer().ok();
    } catch (const std::exception &) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    // Puts every one of the 500 rights back for group 1.
    ASSERT_TRUE(admin->invoke(QStringLiteral("SetGroupRights"), {{"GroupID", 1},
                                                                 {"Rights", QString(500, QLatin1Char('1'))}})
                    .answer()
                    .ok());
}

} // namespace
