// The demonstration set's January wages, as the payroll made them: the saved sheet's gross
// pay is what the allocation voucher debits, its net pay (实发合计) what that voucher owes in
// 应付职工薪酬 and what the payment sends, its income tax what goes to the tax withheld; both
// vouchers are posted, and hledger finds in 应付职工薪酬 what the sheet still owes. The
// ledger refuses to delete either as a payroll voucher.

#include "BooksFixture.h"
#include "PeriodEndFixture.h"
#include "VoucherTestClient.h"

#include <QDate>

namespace {

using oracle::Query;

const QString kWagesPayable = QStringLiteral("0000200005");
const QString kIncomeTaxWithheld = QStringLiteral("000020000600006");
const QString kBank = QStringLiteral("000010000400001");
constexpr int kAllocated = -400, kPaid = -300;

class DemoPayroll : public DemoBooksTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(oracle::hledgerAvailable());
        client = logIn();
    }

    wire::DataPacket rows(const QString &sql) { return seeded::queryRows(*client, sql); }
    qint64 one(const QString &sql) { return centsOf(rows(sql).rows.value(0).value(0)); }
    qint64 voucherOf(int mode)
    {
        const wire::DataPacket v = rows(QStringLiteral("SELECT Origin FROM PayrollVoucher WHERE Mode = %1 AND Date = '%2'")
                                            .arg(mode)
                                            .arg(periodStart(1)));
        return v.rows.size() == 1 ? v.rows[0][0].toLongLong() : 0;
    }
    // The voucher's total on one side of a subject ('' every subject).
    qint64 side(qint64 voucher, const char *column, const QString &subject = {})
    {
        return one(QStringLiteral("SELECT SUM(%1) FROM AAAAAHO WHERE BillID = %2%3")
                       .arg(QLatin1String(column))
                       .arg(voucher)
                       .arg(subject.isEmpty() ? QString() : QStringLiteral(" AND AccountID = '%1'").arg(subject)));
    }

    std::unique_ptr<wire::WireClient> client;
};

TEST_F(DemoPayroll, JanuarysSheetIsAllocatedAndPaidThroughPostedVouchers)
{
    // The sheet: no wage item but the base wages earns in January, so the gross pay is theirs.
    const qint64 gross = one(QStringLiteral("SELECT SUM(Emolument) FROM AAAAADG WHERE Incumbency = 1 AND Deleted = 0 AND NodeSum = 0 "
                                            "AND SelfID <> '00000'"));
    const qint64 tax = one(QStringLiteral("SELECT SUM(SumTo) FROM AAAAAIP WHERE SalaryID = 0 AND ETypeRec >= 0 AND Date = '%1'")
                               .arg(periodStart(1)));
    const qint64 net = one(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100 AND SalaryID = -100 AND Date = '%1'")
                               .arg(periodStart(1)));
    ASSERT_GT(gross, 0);
    ASSERT_GT(tax, 0) << "the demo's higher wages are taxed";
    EXPECT_EQ(net, gross - tax);

    const qint64 allocation = voucherOf(kAllocated), payment = voucherOf(kPaid);
    ASSERT_NE(allocation, 0);
    ASSERT_NE(payment, 0);
    for (const qint64 v : {allocation, payment}) {
        SCOPED_TRACE(v);
        const wire::DataPacket head =
            rows(QStringLiteral("SELECT Draft, ModeNo, OriginVchcode, Period FROM AAAAAHR WHERE BillID = %1").arg(v));
        ASSERT_EQ(head.rows.size(), 1);
        EXPECT_EQ(cell(head, 0, "Draft").toInt(), 2) << "posted";
        EXPECT_EQ(cell(head, 0, "ModeNo").toInt(), 3) << "a payroll voucher";
        EXPECT_EQ(cell(head, 0, "OriginVchcode").toLongLong(), v);
        EXPECT_EQ(cell(head, 0, "Period").toInt(), 1);
    }
    EXPECT_EQ(side(allocation, "DEBITTOTAL"), gross);
    EXPECT_EQ(side(allocation, "LENDTOTAL", kWagesPayable), net);
    EXPECT_EQ(side(allocation, "LENDTOTAL", kIncomeTaxWithheld), tax);
    EXPECT_EQ(one(QStringLiteral("SELECT Amount FROM PayrollVoucher WHERE Origin = %1").arg(payment)), net);
    EXPECT_EQ(side(payment, "DEBITTOTAL", kWagesPayable), net);
    EXPECT_EQ(side(payment, "LENDTOTAL", kBank), net);
    EXPECT_EQ(rows(QStringLiteral("SELECT SettleID FROM AAAAAHO WHERE BillID = %1 AND AccountID = '%2'").arg(payment).arg(kBank))
                  .rows.value(0)
                  .value(0)
                  .toString(),
              QStringLiteral("00006"))
        << "the bank line carries its settlement mode (网银)";

    // December's wages (the opening balance) were paid on 10 January; what the ledger owes
    // in wages after January is what the sheet has not yet paid out.
    const qint64 paid = one(QStringLiteral("SELECT SUM(Amount) FROM PayrollVoucher WHERE Mode = %1 AND Date = '%2'")
                                .arg(kPaid)
                                .arg(periodStart(1)));
    const auto books = [](const Query &q) { return hledger->sum(kWagesPayable, q).rescaled(2).units(); };
    const qint64 opening = -books(Query{.begin = {}, .end = periodStart(1)});
    EXPECT_EQ(opening, books(Query{.begin = periodStart(1), .end = afterPeriod(1), .side = oracle::Side::Debit}) - paid);
    EXPECT_EQ(-books(Query{.begin = {}, .end = afterPeriod(1)}), net - paid);

    auto ledger = demoVoucherClient(*server, QStringLiteral("00003"));
    EXPECT_EQ(ledger->deleteVoucher(allocation).result, -322);
    EXPECT_EQ(ledger->deleteVoucher(payment).result, -323);
}

} // namespace

// March is the payroll's to accrue, as January was: no voucher of the month but the payroll's
// credits wages payable, so 工资费用分配 accrues the month's wages once.
TEST_F(DemoPayroll, MarchsWagesAreLeftToThePayrollToAccrue)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                  "WHERE h.Period = 3 AND h.ModeNo <> 3 AND l.AccountID LIKE '%1%' AND l.LENDTOTAL <> 0")
                       .arg(kWagesPayable))
                  .rows.value(0)
                  .value(0)
                  .toInt(),
              0);
}
