// The demonstration set as a new user gets it: opening figures of every kind, opened books,
// January and February carried forward and closed, March in every state a voucher can be in,
// dated in the current year, with the saved statements of the closed months; and the master
// data alone for those who practise the set-up.

#include "BooksFixture.h"
#include "Depreciation.h"
#include "StatementComputeCalls.h"

#include <QDate>

namespace {

using seeded::exact;

class DemoBooks : public DemoBooksTest {
protected:
    void SetUp() override { client = logIn(); }

    qint64 count(const QString &where)
    {
        return seeded::queryRows(*client, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE %1").arg(where))
            .rows.value(0)
            .value(0)
            .toLongLong();
    }
    QString value(const QString &sql) { return seeded::queryRows(*client, sql).rows.value(0).value(0).toString(); }
    QString parameter(const QString &name)
    {
        return value(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = '%1'").arg(name));
    }

    std::unique_ptr<wire::WireClient> client;
};

TEST_F(DemoBooks, OpenedWithFiguresOfEveryKind)
{
    EXPECT_EQ(parameter(QStringLiteral("INIOVER")), QStringLiteral("1"));
    EXPECT_EQ(parameter(QStringLiteral("OpenPeriod")), QStringLiteral("1"));
    EXPECT_EQ(periodStart(1), QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate));
    // A plain leaf, one in dollars, and rows per customer, supplier and employee that sum
    // to their leaf.
    const auto figure = [&](const QString &column, const QString &subject) {
        return exact(value(QStringLiteral("SELECT %1 FROM AAAAAGE WHERE SelfID = '%2'").arg(column, subject)));
    };
    EXPECT_EQ(figure(QStringLiteral("DEBITTTL00"), QStringLiteral("0000100003")), Decimal(850000, 2));
    const QString dollars = value(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE CodeName = '100203' AND CheckWaiBi = 1"));
    ASSERT_FALSE(dollars.isEmpty());
    EXPECT_EQ(figure(QStringLiteral("wDEBITTTL00"), dollars), Decimal(1000000, 2));
    EXPECT_EQ(figure(QStringLiteral("DEBITTTL00"), dollars), Decimal(7100000, 2));
    struct Rows {
        const char *subject, *column, *item;
        int rows;
    };
    for (const Rows &r : {Rows{"0000100008", "DEBITTTL00", "client2id", 2}, Rows{"0000200003", "LENDTTL00", "ClientID", 2},
                          Rows{"0000100012", "DEBITTTL00", "PersonID", 1}}) {
        const QString subject = QString::fromLatin1(r.subject), column = QString::fromLatin1(r.column);
        const wire::DataPacket rows = seeded::queryRows(
            *client, QStringLiteral("SELECT %1, %2 FROM AAAAAGP WHERE AccountID = '%3'").arg(column, QString::fromLatin1(r.item), subject));
        ASSERT_EQ(rows.rows.size(), r.rows) << r.subject;
        Decimal sum;
        for (const QVariantList &row : rows.rows) {
            EXPECT_FALSE(row.at(1).toString().isEmpty()) << r.subject;
            sum = sum + exact(row.at(0));
        }
        EXPECT_EQ(sum, figure(column, subject)) << r.subject;
        EXPECT_FALSE(sum.isZero()) << r.subject;
    }
    // The opening balances: debit leaves equal credit leaves.
    EXPECT_EQ(exact(value(QStringLiteral("SELECT sum(DEBITTTL00) FROM AAAAAGE WHERE NodeSum = 0"))),
              exact(value(QStringLiteral("SELECT sum(LENDTTL00) FROM AAAAAGE WHERE NodeSum = 0"))));
}

TEST_F(DemoBooks, TwoMonthsClosedAndTheThirdInEveryState)
{
    EXPECT_EQ(parameter(QStringLiteral("period")), QStringLiteral("3"));
    EXPECT_EQ(count(QStringLiteral("CarryForward = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("CarryForward = 1 AND ACCOUNTE <> '' AND Period IN (1, 2)")), 2);
    EXPECT_EQ(count(QStringLiteral("Draft = 2 AND Period IN (1, 2) AND ACCOUNTE = ''")), 0);
    EXPECT_GT(count(QStringLiteral("Draft = 2 AND Period IN (1, 2)")), 30);
    EXPECT_GT(count(QStringLiteral("Draft = 2 AND Period = 3 AND ACCOUNTE <> ''")), 5);
    EXPECT_EQ(count(QStringLiteral("Draft = 2 AND Period = 3 AND CHECKE <> '' AND ACCOUNTE = ''")), 1);
    EXPECT_GE(count(QStringLiteral("Draft = 2 AND Period = 3 AND CHECKE = ''")), 2);
    EXPECT_EQ(count(QStringLiteral("Draft = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("Draft = 2 AND Period > 3")), 0);
    // One red reversal, posted, both marked and linked both ways, its amounts the original's negated.
    const wire::DataPacket red = seeded::queryRows(
        *client, QStringLiteral("SELECT BillID, AbolishID, ACCOUNTE FROM AAAAAHR WHERE Abolish = 'T' AND OldAbolish = 'T'"));
    ASSERT_EQ(red.rows.size(), 1);
    const QString redId = red.rows[0][0].toString(), original = red.rows[0][1].toString();
    EXPECT_FALSE(red.rows[0][2].toString().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT AbolishID FROM AAAAAHR WHERE BillID = %1 AND OldAbolish = 'T'").arg(original)), redId);
    const auto total = [&](const QString &id) {
        return exact(value(QStringLiteral("SELECT sum(debittotal) FROM AAAAAHO WHERE BillID = %1").arg(id)));
    };
    EXPECT_FALSE(total(original).isZero());
    EXPECT_EQ(total(redId), Decimal() - total(original));
    // Every finished voucher lies in the set's year, in the first three months.
    EXPECT_EQ(count(QStringLiteral("Draft = 2 AND (\"DATE\" < '%1' OR \"DATE\" > '%2')").arg(periodStart(1), periodEnd(3))), 0);
    // Numbers run from 1 without gaps in each type and period.
    const wire::DataPacket numbers = seeded::queryRows(
        *client, QStringLiteral("SELECT Period, COUNTTYPE, count(*), max(VoucherNo) FROM AAAAAHR WHERE Draft = 2 "
                                "GROUP BY Period, COUNTTYPE"));
    ASSERT_GE(numbers.rows.size(), 9);
    for (const QVariantList &r : numbers.rows)
        EXPECT_EQ(r[2].toInt(), r[3].toInt()) << "period " << r[0].toInt() << " type " << r[1].toInt();
}

// January's and February's balance sheet, profit statement, cash-flow statement and profit
// distribution are saved as copies that 打开报表 lists under their kind, holding what
// computing that month gives (without its empty rows); February's are also the working
// heads, one each.
TEST_F(DemoBooks, ClosedMonthsHoldTheirSavedStatements)
{
    const struct {
        int kind, columns, workingTag;
        qint64 definition;
    } statements[] = {{-1, 8, -1000, -100}, {-2, 4, -2000, -200}, {-3, 3, -3000, -300}, {-4, 4, -4000, -400}};
    for (const auto &s : statements) {
        const auto heads = [&](int tag) {
            return seeded::queryRows(*client, QStringLiteral("SELECT SelfID, Version, ColCount, AuditEID FROM AAAAAGN "
                                                             "WHERE Tag = %1 ORDER BY SelfID").arg(tag)).rows;
        };
        const QList<QVariantList> copies = heads(s.kind), working = heads(s.workingTag);
        ASSERT_EQ(copies.size(), 2) << s.kind;
        ASSERT_EQ(working.size(), 1) << s.kind;
        for (int month = 1; month <= 2; ++month) {
            const ComputedStatement fresh = computeStoredStatement(*client, s.definition, month);
            ASSERT_TRUE(fresh.failure.isEmpty()) << fresh.failure.toStdString();
            EXPECT_TRUE(fresh.errors.isEmpty()) << fresh.errors.join(u'\n').toStdString();
            QList<QStringList> saved;
            for (const QStringList &row : fresh.values)
                if (!row.join(QString()).isEmpty())
                    saved << row;
            ASSERT_GE(saved.size(), 9);
            const QVariantList &copy = copies[month - 1];
            EXPECT_EQ(copy[1].toString(), QString::number(month));
            EXPECT_EQ(copy[2].toInt(), s.columns + 1) << "the grid's columns with the row numbers";
            EXPECT_EQ(copy[3].toString(), QString()) << "nobody audited it";
            EXPECT_EQ(storedDefinition(*client, copy[0].toLongLong(), s.columns), saved) << s.kind << " month " << month;
            if (month == 2) {
                EXPECT_EQ(working[0][1].toString(), QStringLiteral("2"));
                EXPECT_EQ(storedDefinition(*client, working[0][0].toLongLong(), s.columns), saved) << s.kind;
            }
        }
    }
    // February's balance sheet balances over figures of the books.
    const ComputedStatement february = computeStoredStatement(*client, -100, 2);
    const int total = int(february.values.size());
    EXPECT_EQ(february.values[total - 1][0], QStringLiteral("资产总计"));
    EXPECT_FALSE(february.amount(u'D', total).isZero());
    EXPECT_EQ(february.amount(u'D', total), february.amount(u'H', total));
}

// Every month of the set, March's red reversal of a cash payment included: the cash-flow
// statement assigns every cash voucher, so its closing cash is its opening plus its net
// increase, and equals the balance sheet's 货币资金 at the month's end.
TEST_F(DemoBooks, EachMonthsCashFlowReconcilesWithItselfAndWithTheBalanceSheet)
{
    const auto rowOf = [&](qint64 key, int columns, const QString &caption) {
        const QList<QStringList> rows = storedDefinition(*client, key, columns);
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].value(0).trimmed() == caption)
                return r + 1;
        return 0;
    };
    const int funds = rowOf(-100, 8, QStringLiteral("货币资金")), net = rowOf(-300, 3, QStringLiteral("四、现金净增加额")),
              opening = rowOf(-300, 3, QStringLiteral("加：期初现金余额")), closing = rowOf(-300, 3, QStringLiteral("五、期末现金余额"));
    ASSERT_GT(funds, 0);
    ASSERT_GT(net, 0);
    ASSERT_GT(opening, 0);
    ASSERT_GT(closing, 0);
    ASSERT_EQ(count(QStringLiteral("Abolish = 'T' AND ACCOUNTE <> ''")), 1) << "the posted red reversal of March";
    for (int month = 1; month <= 3; ++month) {
        SCOPED_TRACE(month);
        const ComputedStatement flow = computeStoredStatement(*client, -300, month);
        ASSERT_TRUE(flow.failure.isEmpty()) << flow.failure.toStdString();
        EXPECT_TRUE(flow.errors.isEmpty()) << flow.errors.join(u'\n').toStdString();
        EXPECT_FALSE(flow.amount(u'C', net).isZero());
        EXPECT_EQ(flow.amount(u'C', closing), flow.amount(u'C', opening) + flow.amount(u'C', net));
        const ComputedStatement sheet = computeStoredStatement(*client, -100, month);
        ASSERT_TRUE(sheet.failure.isEmpty()) << sheet.failure.toStdString();
        EXPECT_EQ(sheet.amount(u'D', funds), flow.amount(u'C', closing));
    }
}

// The set-up can be practised on the same company with --demo-master-data.
TEST(DemoMasterData, HoldsNoBooks)
{
    ServerProcess server;
    server.extraArguments = {QStringLiteral("--demo-master-data")};
    ASSERT_TRUE(server.start());
    wire::WireClient client;
    ASSERT_TRUE(seeded::logIn(client, server.port(), QStringLiteral("Demo"), QStringLiteral("00000")));
    const auto scalar = [&](const QString &sql) { return seeded::queryRows(client, sql).rows.value(0).value(0).toString(); };
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AAAAAHR")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AAAAAGP")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = 'INIOVER'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM AAAAAGV")), QStringLiteral("0"));
}

} // namespace

// The asset cards behind 1601 and 1602: entered with the opening data at the opening
// balances, with the three months' depreciation that the books charge on them, so that
// 对账控制 finds cards and ledger equal (1602 on its credit side); each card's monthly figure
// is the engine's for the card as it stands.
TEST_F(DemoBooks, TheAssetCardsAgreeWithTheLedger)
{
    const auto sum = [&](const QString &expression) {
        return exact(value(QStringLiteral("SELECT SUM(%1) FROM AAAAAID WHERE deleted = 0 AND Period = 0").arg(expression)));
    };
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM AAAAAID")), QStringLiteral("12"));
    EXPECT_EQ(sum(QStringLiteral("OriTotal")), Decimal(12000000, 2));
    EXPECT_EQ(sum(QStringLiteral("Monthdep")), Decimal(200000, 2));
    const auto depreciation = [&](const QString &where) {
        return exact(value(QStringLiteral("SELECT SUM(SumTo) FROM AAAAAIC WHERE %1").arg(where)));
    };
    EXPECT_EQ(sum(QStringLiteral("Hisdep")) - depreciation(QStringLiteral("1 = 1")), Decimal(2400000, 2)) << "the opening balance of 1602";
    for (int period = 1; period <= 3; ++period)
        EXPECT_EQ(depreciation(QStringLiteral("Period = %1").arg(period)), Decimal(200000, 2)) << period;

    const wire::DataPacket cards = seeded::queryRows(
        *client, QStringLiteral("SELECT CodeName, Deptype, OriTotal, Netvalue, Pvalue, Pmonth, Amonth, Monthdep FROM AAAAAID"));
    for (const QVariantList &c : cards.rows) {
        const MonthlyDepreciation m = CalcMonthlyDepreciation(
            {c[1].toString(), exact(c[2]), exact(c[3]), exact(c[4]), c[5].toLongLong(), c[6].toLongLong(), {}}, 2, 4);
        EXPECT_EQ(m.amount, exact(c[7])) << c[0].toString().toStdString();
    }

    const wire::DataPacket check = seeded::callProcedure(*client, QStringLiteral("AAAABKA"), {}, true).packet;
    const auto item = [&](const char *project) {
        for (int r = 0; r < check.rows.size(); ++r)
            if (seeded::cell(check, r, QStringLiteral("ProjectID")).toString() == QLatin1String(project))
                return std::pair{exact(seeded::cell(check, r, QStringLiteral("total1"))),
                                 exact(seeded::cell(check, r, QStringLiteral("SumTo")))};
        ADD_FAILURE() << "no item " << project;
        return std::pair{Decimal(), Decimal()};
    };
    EXPECT_EQ(item("00001"), std::pair(Decimal(12000000, 2), Decimal(12000000, 2)));
    EXPECT_EQ(item("00002"), std::pair(Decimal(3000000, 2), Decimal(-3000000, 2)));

    // The books are open: the opening cards stay as they are.
    const QList<wire::Param> refused =
        seeded::callProcedure(*client, QStringLiteral("AAAABKD"),
                              {{QStringLiteral("@szType"), QStringLiteral("A")}, {QStringLiteral("@BillID"), 1},
                               {QStringLiteral("@CodeName"), QStringLiteral("GD001")}, {QStringLiteral("@LongName"), QStringLiteral("仓库")},
                               {QStringLiteral("@Date"), QDate::currentDate().toString(Qt::ISODate)},
                               {QStringLiteral("@OriTotal"), QStringLiteral("1")}, {QStringLiteral("@isStart"), 0}})
            .params;
    EXPECT_EQ(refused.value(0).value.toInt(), -1);
    EXPECT_EQ(exact(value(QStringLiteral("SELECT OriTotal FROM AAAAAID WHERE BillID = 1"))), Decimal(2400000, 2));
}
