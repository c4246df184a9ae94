#include "StatementComputation.h"
#include "StatementSubjectCheck.h"

#include <gtest/gtest.h>

namespace {

// A small chart: 资产类 with 1001 库存现金 and 1122 应收账款 (two customers below it), 收入类
// with 5001 主营业务收入 (credit) and 支出类 with 5401 主营业务成本 (debit); two cash-flow
// items, 01 with 0101 below it.
class Figures : public StatementFigureSource
{
public:
    Figures()
    {
        subjects = {subject("00001", "1", "资产类", 3, "d"), subject("0000100001", "1001", "库存现金", 0, "d"),
                    subject("0000100002", "1122", "应收账款", 2, "d"), subject("000010000200001", "112201", "甲", 0, "d"),
                    subject("000010000200002", "112202", "乙", 0, "d"), subject("00003", "3", "收入类", 1, "l"),
                    subject("0000300001", "5001", "主营业务收入", 0, "l"), subject("00004", "4", "支出类", 1, "d"),
                    subject("0000400001", "5401", "主营业务成本", 0, "d"), subject("00007", "7", "共同类", 0, "d")};
        StatementSubject &cash = subjects[1];
        cash.debitTtl = 900;
        cash.debitTtlMonth[2] = 300;
        cash.debitTtl00 = 100;
        for (StatementSubject *s : {&subjects[6], &subjects[8]}) {
            s->debitMonth = {1, 2, 4, 8};
            s->lendMonth = {10, 20, 40, 80};
            s->debit = 15;
            s->lend = 150;
            s->debitLend = 1000;
        }
        items = {{QStringLiteral("01"), QStringLiteral("经营流入"), 1, 50, 5, {}, {}},
                 {QStringLiteral("0101"), QStringLiteral("销售收款"), 0, 0, 0, {}, {}}};
        items[0].inMonth = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    }
    static StatementSubject subject(const char *id, const char *code, const char *name, int children, const char *dir)
    {
        StatementSubject s;
        s.selfId = QString::fromLatin1(id);
        s.codeName = QString::fromLatin1(code);
        s.longName = QString::fromUtf8(name);
        s.nodeSum = children;
        s.direction = QString::fromLatin1(dir);
        return s;
    }
    const QList<StatementSubject> &Subjects() const override { return subjects; }
    const QList<StatementCashFlowItem> &CashFlowItems() const override { return items; }

    QList<StatementSubject> subjects;
    QList<StatementCashFlowItem> items;
};

QList<QStringList> OneCell(const QString &formula) { return {{formula}}; }

struct ValueCase {
    const char *formula;
    StatementPeriod period;
    const char *value;
};

TEST(StatementComputation, AnswersEachValueTypeFromItsFigures)
{
    Figures f;
    f.subjects[1].debitTtl00 = -100;   // entered on the wrong side: it counts on the credit side
    f.subjects[1].debit00 = 7;
    f.subjects[1].lend00 = 2;
    const ValueCase cases[] = {
        {"=ZCFZ(1001,期末借方)", {5, 5, false}, "900"},        // the current month reads DebitTTL
        {"=ZCFZ(1001,期末借方)", {3, 5, false}, "300"},        // another month reads DebitTTL03
        {"=ZCFZ(1001,期初借方)", {3, 5, false}, "-105"},       // -100 - DEBIT00 + LEND00
        {"=ZCFZ(1001,期初贷方)", {3, 5, false}, "0"},          // a debit subject has no credit opening
        {"=SY(5001,本年贷方累计)", {3, 5, false}, "1070"},     // 10+20+40 + DebitLend on its own side
        {"=SY(5401,本年贷方累计)", {3, 5, false}, "70"},       // not on the debit subject's
        {"=SY(5401,本年借方累计)", {3, 5, false}, "1007"},
        {"=SY(5001,本年贷方累计)", {3, 3, false}, "150"},      // the current month reads Lend
        {"=SY(5001,本期贷方累计)", {2, 5, false}, "20"},
        {"=XJLL(01,流入)", {3, 5, false}, "53"},               // InTotal + the month entered by hand
        {"=XJLL(01,流入)", {3, 5, true}, "128"},               // + all twelve in year mode
        {"=XJLL(01,流出)", {3, 5, false}, "5"},
        {"=XJLL(1001,期末借方)", {5, 5, false}, "900"},        // XJLL reads subjects with 1..4
        {"=zcfz(1001,期末借方)/3", {5, 5, false}, "300"},
    };
    for (const ValueCase &c : cases) {
        const StatementComputation computation(f, c.period);
        const StatementResult r = computation.Compute(OneCell(QString::fromUtf8(c.formula)), 1);
        EXPECT_EQ(r.values[0][0], QString::fromLatin1(c.value)) << c.formula << " month " << c.period.reportMonth;
        EXPECT_TRUE(r.errors.isEmpty()) << c.formula << ": " << r.FirstError().toStdString();
    }
}

TEST(StatementComputation, ReadsEarlierCellsAsShownAndLaterOnesAsZero)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    const StatementResult r = computation.Compute(
        {{QStringLiteral("=B2+A2"), QStringLiteral("=ZCFZ(1001,期末借方)/7")}, {QStringLiteral("5"), QStringLiteral("=B1*7")}},
        2);
    EXPECT_EQ(r.values[0][0], QStringLiteral("5"));          // B2, still a formula, reads 0; A2 is a figure
    EXPECT_EQ(r.values[0][1], QStringLiteral("128.57"));
    EXPECT_EQ(r.values[1][1], QStringLiteral("899.99"));     // the shown 128.57, not 900/7
}

TEST(StatementComputation, StoresSubjectsBySelfIdAndShowsTheirCodes)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    StatementResult r = computation.Compute(OneCell(QStringLiteral("= ZCFZ(1001, 期末借方) + XJLL(01,流入)")), 1);
    EXPECT_EQ(r.storedRows[0][0], QStringLiteral("= ZCFZ(0000100001, 期末借方) + XJLL(01,流入)"));
    EXPECT_EQ(r.shownRows[0][0], QStringLiteral("= ZCFZ(1001, 期末借方) + XJLL(01,流入)"));

    // The code of 库存现金 changes: the stored formula still finds it and shows the new code.
    f.subjects[1].codeName = QStringLiteral("1009");
    const StatementComputation renamed(f, {5, 5, false});
    r = renamed.Compute(OneCell(r.storedRows[0][0]), 1);
    EXPECT_EQ(r.values[0][0], QStringLiteral("955"));
    EXPECT_EQ(r.shownRows[0][0], QStringLiteral("= ZCFZ(1009, 期末借方) + XJLL(01,流入)"));

    // Compact: the balance sheet's function name left out; custom reports keep their ids.
    const StatementComputation compact(f, {5, 5, false}, -1, true);
    EXPECT_EQ(compact.Compute(OneCell(QStringLiteral("=zcfz (0000100001,期末借方)+SY(0000100001,本期借方累计)")), 1)
                  .shownRows[0][0],
              QStringLiteral("=(1009,期末借方)+SY(1009,本期借方累计)"));
    const StatementComputation custom(f, {5, 5, false}, 7);
    EXPECT_EQ(custom.Compute(OneCell(QStringLiteral("=ZCFZ(0000100001,期末借方)")), 1).shownRows[0][0],
              QStringLiteral("=ZCFZ(0000100001,期末借方)"));
}

TEST(StatementComputation, RecordsUseOfEveryDescendantOfAParent)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    const StatementResult r = computation.Compute(
        {{QStringLiteral("=ZCFZ(1122,期末借方)"), QStringLiteral("=ZCFZ(112201,期末借方)")}, {QStringLiteral("=XJLL(01,流入)")}}, 2);
    const auto use = [&](int i) { return r.subjectUse[i]; };
    EXPECT_EQ(use(2).counts[2], 1);
    EXPECT_EQ(use(3).counts[2], 2);
    EXPECT_EQ(use(3).cells, QStringList({QStringLiteral("A1"), QStringLiteral("B1")}));
    EXPECT_EQ(use(4).counts[2], 1);
    EXPECT_EQ(use(1).counts[2], 0);
    EXPECT_EQ(r.cashFlowUse[1].counts[0], 1);
    EXPECT_EQ(r.cashFlowUse[1].cells, QStringList({QStringLiteral("A2")}));
}

TEST(StatementComputation, ReportsMissingCodesAndBadReferencesByCell)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    const StatementResult r = computation.Compute(
        {{QStringLiteral("=ZCFZ(9999,期末借方)+1"), QStringLiteral("=C1")},
         // a stored id whose subject was deleted, the same missing code again, a bad formula
         {QStringLiteral("=ZCFZ(0000100099,期末贷方)"), QStringLiteral("=SY(9999,本期借方累计)")},
         {QStringLiteral("=1/0"), QStringLiteral("=XJLL(77,流出)")},
         {QStringLiteral("=A0+1")}},
        2);
    EXPECT_EQ(r.values[0][0], QStringLiteral("1"));   // the Part's 0 for the missing subject stays
    EXPECT_EQ(r.values[0][1], QStringLiteral("=C1")); // a refused reference leaves its text
    ASSERT_EQ(r.missing.size(), 3);
    EXPECT_EQ(r.missing[0].code, QStringLiteral("9999"));
    EXPECT_EQ(r.missing[0].cells, QStringList({QStringLiteral("A1"), QStringLiteral("B2")}));
    EXPECT_EQ(r.missing[1].code, QStringLiteral("0000100099"));
    EXPECT_EQ(r.missing[2].code, QStringLiteral("77"));
    QStringList errors;
    for (const StatementCellError &e : r.errors)
        errors << e.cell + QLatin1Char('|') + e.message;
    // A missing code is listed, not an error of its cell.
    EXPECT_EQ(errors, QStringList({QStringLiteral("B1|行值或列值超出范围。"), QStringLiteral("A3|除数不能为零。"),
                                   QStringLiteral("A4|行值或列值超出范围。")}));
    EXPECT_EQ(r.FirstError(), QStringLiteral("B1：行值或列值超出范围。"));
    EXPECT_EQ(r.values[2][0], QStringLiteral("=1/0"));
}

TEST(StatementComputation, ReferencesReachTheValueGridsRows)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    const StatementResult small = computation.Compute({{QStringLiteral("=A198")}, {QStringLiteral("=A199")}}, 1);
    ASSERT_EQ(small.errors.size(), 1);
    EXPECT_EQ(small.errors[0].cell, QStringLiteral("A2"));
    QList<QStringList> rows(250, {QStringLiteral("1")});
    rows[0][0] = QStringLiteral("=A250");
    EXPECT_TRUE(computation.Compute(rows, 1).errors.isEmpty());
}

TEST(StatementComputation, WritesAmountsRoundedWithoutTrailingZeros)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    EXPECT_EQ(computation.AmountText(1.005), QStringLiteral("1.01"));
    EXPECT_EQ(computation.AmountText(-0.001), QStringLiteral("0"));
    EXPECT_EQ(computation.AmountText(120.50), QStringLiteral("120.5"));
    EXPECT_DOUBLE_EQ(computation.ReadAmount(QStringLiteral(" 12.345abc")), 12.35);
    EXPECT_DOUBLE_EQ(computation.ReadAmount(QStringLiteral("营业收入")), 0);
}

} // namespace

// 检查: a leaf used once for each of the statement's value types is in order; one used twice
// or not at all is listed, unless its class is not the statement's; a parent in use is
// listed as classified; a code that names nothing is listed with its cells.
TEST(StatementSubjectCheck, ListsLeavesNotUsedOnceParentsInUseAndMissingCodes)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    const StatementResult balance = computation.Compute(
        {{QStringLiteral("=ZCFZ(1001,期初借方)-ZCFZ(1001,期初贷方)"), QStringLiteral("=ZCFZ(1001,期末借方)-ZCFZ(1001,期末贷方)")},
         {QStringLiteral("=ZCFZ(1122,期末借方)"), QStringLiteral("=ZCFZ(112201,期末借方)+ZCFZ(9999,期末借方)")}},
        2);
    const StatementSubjectCheck check = CheckStatementSubjects(balance, -1);
    QStringList unbalanced, classified;
    for (const StatementCheckLine &l : check.unbalanced)
        unbalanced << l.code + QLatin1Char(':') + QString::number(l.counts.value(2)) + QLatin1Char(':') + l.cells;
    for (const StatementCheckLine &l : check.classified)
        classified << l.code;
    // 112201 twice at the close (A2 through its parent and B2), 112202 once; 1001 in order;
    // the classes 3 and 4 (income, expenses) are no balance-sheet leaves, and a class without
    // subjects (7 共同类) is no subject at all.
    EXPECT_EQ(unbalanced, (QStringList{QStringLiteral("112201:2:A2,B2"), QStringLiteral("112202:1:A2")}));
    EXPECT_EQ(classified, (QStringList{QStringLiteral("1122")}));
    ASSERT_EQ(check.missing.size(), 1);
    EXPECT_EQ(check.missing[0].code, QStringLiteral("9999"));
    EXPECT_EQ(check.missing[0].cells, QStringLiteral("B2"));

    const StatementResult profit = computation.Compute({{QStringLiteral("=SY(5001,本期贷方累计)")}}, 1);
    QStringList profitLeaves;
    for (const StatementCheckLine &l : CheckStatementSubjects(profit, -2).unbalanced)
        profitLeaves << l.code + QLatin1Char(':') + QString::number(l.counts.value(1));
    EXPECT_EQ(profitLeaves, (QStringList{QStringLiteral("5001:1"), QStringLiteral("5401:0")})) << "only the income and expense classes";

    const StatementResult cash = computation.Compute({{QStringLiteral("=XJLL(01,流入)+XJLL(01,流出)")}}, 1);
    const StatementSubjectCheck flows = CheckStatementSubjects(cash, -3);
    EXPECT_TRUE(flows.unbalanced.isEmpty());
    ASSERT_EQ(flows.classified.size(), 1);
    EXPECT_EQ(flows.classified[0].code, QStringLiteral("01"));
    EXPECT_EQ(flows.classified[0].counts, (QList<int>{1, 1}));
}

// A receivable netted by the side of its balance (debit balance with the assets, credit
// balance with the liabilities) is in order; the same counts on one side only are a double
// use; a parent used stands for its leaves and is listed only when one of them is out of order.
TEST(StatementComputation, CheckAcceptsBalancesNettedOnBothSidesAndParentsStandingForTheirLeaves)
{
    Figures f;
    const StatementComputation computation(f, {5, 5, false});
    const QString net = QStringLiteral("(ZCFZ(1122,%1借方)-ZCFZ(1122,%1贷方))*(ZCFZ(1122,%1借方)-ZCFZ(1122,%1贷方)>0)");
    const QString back = QStringLiteral("(ZCFZ(1122,%1贷方)-ZCFZ(1122,%1借方))*(ZCFZ(1122,%1贷方)-ZCFZ(1122,%1借方)>0)");
    const QString cash = QStringLiteral("=ZCFZ(1001,期初借方)-ZCFZ(1001,期初贷方)");
    const QString cashClose = QStringLiteral("=ZCFZ(1001,期末借方)-ZCFZ(1001,期末贷方)");
    const auto row = [](const QString &c, const QString &d, const QString &g, const QString &h) {
        return QStringList{QString(), QString(), c, d, QString(), QString(), g, h};
    };
    const struct {
        const char *what;
        QList<QStringList> rows;
        QStringList listed;   // unbalanced, then classified
    } cases[] = {
        {"netted on both sides",
         {row(cash, cashClose, QString(), QString()),
          row(QLatin1Char('=') + net.arg(QStringLiteral("期初")), QLatin1Char('=') + net.arg(QStringLiteral("期末")),
              QLatin1Char('=') + back.arg(QStringLiteral("期初")), QLatin1Char('=') + back.arg(QStringLiteral("期末")))},
         {}},
        {"netted twice on the assets' side",
         {row(cash, cashClose, QString(), QString()),
          row(QLatin1Char('=') + net.arg(QStringLiteral("期初")), QLatin1Char('=') + net.arg(QStringLiteral("期末")), QString(),
              QString()),
          row(QLatin1Char('=') + back.arg(QStringLiteral("期初")), QLatin1Char('=') + back.arg(QStringLiteral("期末")), QString(),
              QString())},
         {QStringLiteral("112201"), QStringLiteral("112202"), QStringLiteral("1122")}},
        {"a parent once for each balance",
         {row(cash, cashClose, QString(), QString()),
          row(QStringLiteral("=ZCFZ(1122,期初借方)-ZCFZ(1122,期初贷方)"), QStringLiteral("=ZCFZ(1122,期末借方)-ZCFZ(1122,期末贷方)"),
              QString(), QString())},
         {}},
        {"a parent without its closing credit",
         {row(cash, cashClose, QString(), QString()),
          row(QStringLiteral("=ZCFZ(1122,期初借方)-ZCFZ(1122,期初贷方)"), QStringLiteral("=ZCFZ(1122,期末借方)"), QString(), QString())},
         {QStringLiteral("112201"), QStringLiteral("112202"), QStringLiteral("1122")}},
    };
    for (const auto &c : cases) {
        const StatementSubjectCheck check = CheckStatementSubjects(computation.Compute(c.rows, 8), -1);
        QStringList listed;
        for (const QList<StatementCheckLine> *lines : {&check.unbalanced, &check.classified})
            for (const StatementCheckLine &l : *lines)
                listed << l.code;
        EXPECT_EQ(listed, c.listed) << c.what;
    }
}
