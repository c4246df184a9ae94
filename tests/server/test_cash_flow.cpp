// A voucher's cash-flow split over the wire: the items of the statement, a split gathered row
// by row and written whole, the rules it must meet (it sums to the voucher's net cash
// movement, items take their own direction only), a split changed by another operator meanwhile,
// and a split that travels with a new or replaced voucher.

#include "VoucherTestClient.h"

#include "Decimal.h"

#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("0000100003");     // 1001, takes part in cash flow
const QString kIncome = QStringLiteral("0000300001");
const QString kExpense = QStringLiteral("0000400006");
// Items of the standard list: an activity and its lines.
constexpr qint64 kOperating = 1;       // 01, a parent
constexpr qint64 kSales = 2;           // 0101, inflow
constexpr qint64 kOtherIn = 3;         // 0102, inflow
constexpr qint64 kPurchases = 4;       // 0103, outflow

struct Row {
    qint64 item;
    double input, output;
};

class CashFlow : public StandardSetsTest {
protected:
    std::unique_ptr<VoucherTestClient> as(const QString &operatorId)
    {
        return demoVoucherClient(*server, operatorId);
    }

    static int rowsCall(VoucherTestClient &c, qint64 mode, qint64 billId, qint64 item = 0, double input = 0, double output = 0)
    {
        const wire::OperationCall call = c.invoke(QStringLiteral("CashFlowAssignmentRows"), {{"Mode", mode},
                                                                                             {"Date", dayIn(12, 31)},
                                                                                             {"BillID", billId},
                                                                                             {"ItemID", item},
                                                                                             {"Inflow", input},
                                                                                             {"Outflow", output}});
        return call.value("Result").toInt();
    }

    // The split sent as the dialog sends it; the closing call's result and message.
    static std::pair<int, QString> sendSplit(VoucherTestClient &c, qint64 billId, const QList<Row> &rows)
    {
        EXPECT_EQ(rowsCall(c, -2, billId), 0);
        EXPECT_EQ(rowsCall(c, -3, billId), 0);
        for (const Row &r : rows)
            EXPECT_EQ(rowsCall(c, 0, billId, r.item, r.input, r.output), 0);
        const wire::OperationCall finish = c.invoke(QStringLiteral("FinishCashFlowAssignment"), {{"BillID", billId}});
        return {finish.result().toInt(), finish.value("Message").toString()};
    }

    // The stored split as the dialog reads it: item, input, output in code order.
    static QList<Row> readSplit(VoucherTestClient &c, qint64 billId)
    {
        const wire::OperationCall answered = c.invoke(QStringLiteral("PrepareVoucherCashFlow"), {{"BillID", billId}});
        QList<Row> rows;
        if (answered.value("Result").toInt() == -100)
            return rows;
        const wire::DataPacket packet = c.dataRequest(QStringLiteral("QueryProvider"));
        for (int r = 0; r < packet.rows.size(); ++r)
            rows << Row{cell(packet, r, QStringLiteral("msdType")).toLongLong(), cell(packet, r, QStringLiteral("input")).toDouble(),
                        cell(packet, r, QStringLiteral("output")).toDouble()};
        return rows;
    }

    // A voucher of period 1: cash received (debit) or paid (credit) against income or expense.
    static qint64 cashVoucher(VoucherTestClient &c, double received, double paid = 0)
    {
        QList<TestLine> lines{{kCash, received, paid}};
        if (received != 0)
            lines << TestLine{kIncome, 0, received};
        if (paid != 0)
            lines << TestLine{kExpense, paid, 0};
        const SaveResult r = c.saveVoucher(dayIn(1), lines);
        EXPECT_EQ(r.result, 0) << r.message.toStdString();
        return r.id;
    }
};

bool operator==(const Row &a, const Row &b)
{
    return a.item == b.item && a.input == b.input && a.output == b.output;
}

void PrintTo(const Row &r, std::ostream *os)
{
    *os << "{" << r.item << ", " << r.input << ", " << r.output << "}";
}

TEST_F(CashFlow, TheItemsOfTheStatementAreListedInCodeOrder)
{
    auto c = as(QStringLiteral("00000"));
    const wire::OperationCall call = c->invoke(QStringLiteral("PrepareCashFlowItems"), {{"Mode", 1}});
    EXPECT_EQ(call.value("Result").toInt(), 19);
    const wire::DataPacket items = c->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(items.rows.size(), 19);
    EXPECT_EQ(cell(items, 0, QStringLiteral("CodeName")).toString(), QStringLiteral("01"));
    EXPECT_EQ(cell(items, 1, QStringLiteral("ShortName")).toString(), QStringLiteral("销售产成品、商品、提供劳务收到的现金"));
    EXPECT_EQ(cell(items, 3, QStringLiteral("Direction")).toString(), QStringLiteral("-"));
    EXPECT_FALSE(cell(items, 0, QStringLiteral("D_Ttl12")).isNull()) << "mode 1 carries the opening months";
}

TEST_F(CashFlow, ASplitIsSavedWithTheVouchersDateReadBackAndReplacedWhole)
{
    auto c = as(QStringLiteral("00000"));
    const qint64 id = cashVoucher(*c, 100);
    EXPECT_TRUE(readSplit(*c, id).isEmpty());
    const auto [result, message] = sendSplit(*c, id, {{kSales, 100, 0}});
    ASSERT_EQ(result, 0) << message.toStdString();
    EXPECT_EQ(readSplit(*c, id), (QList<Row>{{kSales, 100, 0}}));
    EXPECT_EQ(c->queryRows(QStringLiteral("SELECT \"DATE\" FROM CashFlowSplit WHERE BillID = %1").arg(id)).rows.value(0).value(0),
              QVariant(dayIn(1)))
        << "the rows carry the voucher's date, not the date the client sends";

    ASSERT_EQ(sendSplit(*c, id, {{kSales, 60.5, 0}, {kOtherIn, 39.5, 0}}).first, 0);
    EXPECT_EQ(readSplit(*c, id), (QList<Row>{{kSales, 60.5, 0}, {kOtherIn, 39.5, 0}}));
    // No rows: the split is cleared.
    ASSERT_EQ(sendSplit(*c, id, {}).first, 0);
    EXPECT_TRUE(readSplit(*c, id).isEmpty());
}

TEST_F(CashFlow, ASplitThatDoesNotFitTheVoucherIsRefusedAndTheStoredOneStays)
{
    auto c = as(QStringLiteral("00000"));
    const qint64 id = cashVoucher(*c, 0, 80);   // 80 paid out
    ASSERT_EQ(sendSplit(*c, id, {{kPurchases, 0, 80}}).first, 0);
    const struct {
        const char *why;
        QList<Row> rows;
        const char *says;
    } cases[] = {
        {"less than the net movement", {{kPurchases, 0, 70}}, "不符"},
        {"an inflow on an outflow voucher", {{kSales, 80, 0}}, "不符"},   // sums to +80, the wrong sign
        {"an outflow item given an inflow", {{kPurchases, 20, 100}}, "是流出项目"},
        {"an inflow item given an outflow", {{kSales, 0, 80}}, "是流入项目"},
        {"a parent item", {{kOperating, 0, 80}}, "有下级项目"},
    };
    for (const auto &k : cases) {
        const auto [result, message] = sendSplit(*c, id, k.rows);
        EXPECT_EQ(result, -127) << k.why;
        EXPECT_TRUE(message.contains(QString::fromUtf8(k.says))) << k.why << ": " << message.toStdString();
        EXPECT_EQ(readSplit(*c, id), (QList<Row>{{kPurchases, 0, 80}})) << k.why;
    }
    // An item that does not exist is refused row by row.
    EXPECT_EQ(rowsCall(*c, -2, id), 0);
    EXPECT_EQ(rowsCall(*c, 0, id, 999, 0, 80), -1);
}

TEST_F(CashFlow, ASplitChangedByAnotherOperatorMeanwhileIsRefusedNotOverwritten)
{
    auto first = as(QStringLiteral("00000"));
    auto second = as(QStringLiteral("00002"));
    const qint64 id = cashVoucher(*first, 100);
    EXPECT_TRUE(readSplit(*first, id).isEmpty());
    EXPECT_TRUE(readSplit(*second, id).isEmpty());
    ASSERT_EQ(sendSplit(*second, id, {{kSales, 100, 0}}).first, 0);

    const auto [result, message] = sendSplit(*first, id, {{kOtherIn, 100, 0}});
    EXPECT_EQ(result, -2);
    EXPECT_TRUE(message.contains(QStringLiteral("已被其他操作员修改"))) << message.toStdString();
    EXPECT_EQ(readSplit(*second, id), (QList<Row>{{kSales, 100, 0}}));
    // Having read it again, the first operator replaces it.
    EXPECT_EQ(readSplit(*first, id), (QList<Row>{{kSales, 100, 0}}));
    EXPECT_EQ(sendSplit(*first, id, {{kOtherIn, 100, 0}}).first, 0);
    EXPECT_EQ(readSplit(*second, id), (QList<Row>{{kOtherIn, 100, 0}}));
}

TEST_F(CashFlow, ASplitTravelsWithANewOrReplacedVoucherAndKeepsItFromDeletion)
{
    auto c = as(QStringLiteral("00000"));
    const auto withSplit = [&](const QList<Row> &rows) {
        c->beforeClose = [&c, rows](qint64 staged) { EXPECT_EQ(sendSplit(*c, staged, rows).first, 0); };
    };
    // A new voucher whose split does not fit is not saved at all.
    withSplit({{kSales, 90, 0}});
    const SaveResult refused = c->saveVoucher(dayIn(1), {{kCash, 100, 0}, {kIncome, 0, 100}});
    EXPECT_EQ(refused.result, -127);
    EXPECT_TRUE(c->queryRows(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE BillID = %1").arg(refused.id)).rows.isEmpty());

    withSplit({{kSales, 100, 0}});
    const SaveResult saved = c->saveVoucher(dayIn(1), {{kCash, 100, 0}, {kIncome, 0, 100}});
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    EXPECT_EQ(readSplit(*c, saved.id), (QList<Row>{{kSales, 100, 0}}));

    // Replaced with other cash amounts and no split of its own: refused, the voucher stays.
    c->beforeClose = nullptr;
    const SaveResult changed = c->saveVoucher(dayIn(1), {{kCash, 120, 0}, {kIncome, 0, 120}}, 1, 0, saved.id);
    EXPECT_EQ(changed.result, -127) << changed.message.toStdString();
    EXPECT_EQ(readSplit(*c, saved.id), (QList<Row>{{kSales, 100, 0}}));
    // Replaced with the same cash and a new date: the split follows with the date.
    const SaveResult moved = c->saveVoucher(dayIn(1, 20), {{kCash, 100, 0}, {kIncome, 0, 100}}, 1, 0, saved.id);
    ASSERT_EQ(moved.result, 0) << moved.message.toStdString();
    EXPECT_EQ(readSplit(*c, moved.id), (QList<Row>{{kSales, 100, 0}}));
    EXPECT_EQ(c->queryRows(QStringLiteral("SELECT \"DATE\" FROM CashFlowSplit WHERE BillID = %1").arg(moved.id)).rows.value(0).value(0),
              QVariant(dayIn(1, 20)));
    // Replaced with new cash and a new split: both go.
    withSplit({{kSales, 70, 0}, {kOtherIn, 50, 0}});
    const SaveResult both = c->saveVoucher(dayIn(1), {{kCash, 120, 0}, {kIncome, 0, 120}}, 1, 0, moved.id);
    ASSERT_EQ(both.result, 0) << both.message.toStdString();
    EXPECT_EQ(readSplit(*c, both.id), (QList<Row>{{kSales, 70, 0}, {kOtherIn, 50, 0}}));
    c->beforeClose = nullptr;

    const SaveResult deleted = c->deleteVoucher(both.id);
    EXPECT_EQ(deleted.result, -127);
    EXPECT_TRUE(deleted.message.contains(QStringLiteral("已经分配现金流量")));
    // Client SQL neither writes nor clears a split.
    try {
        EXPECT_LT(c->execSql(QStringLiteral("DELETE FROM CashFlowSplit")), 0);
    } catch (const wire::ServerError &) {
        // refused as an error
    }
    EXPECT_EQ(readSplit(*c, both.id).size(), 2);
    ASSERT_EQ(sendSplit(*c, both.id, {}).first, 0);
    EXPECT_EQ(c->deleteVoucher(both.id).result, 0) << "without its split the voucher goes";
}

} // namespace
