// The subject reconciliation over the wire: a subject's lines of a date range with their group
// numbers, group numbers set and cleared line by line, kept when the voucher is replaced by
// an edit, and the balance before the range (dbo.AAAAAOA) that counts the lines of its period
// before the first day.

#include "VoucherTestClient.h"

#include "Decimal.h"

#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("0000100003");
const QString kIncome = QStringLiteral("0000300001");
const QString kExpense = QStringLiteral("0000400006");

struct Line {
    QString date;
    qint64 billId = 0, serial = 0, group = 0;
    Decimal debit, credit;
};

class SubjectReconciliation : public StandardSetsTest {
protected:
    void SetUp() override
    {
        c = demoVoucherClient(*server, QStringLiteral("00000"));
        ASSERT_TRUE(c);
    }

    QList<Line> lines(const QString &subject, const QString &first, const QString &last)
    {
        const wire::Answer a = c->invoke(QStringLiteral("PrepareSubjectReconciliationRows"), {{"SubjectID", subject},
                                                                                              {"FirstDate", first},
                                                                                              {"LastDate", last}}).answer();
        EXPECT_TRUE(a.ok()) << a.error.toStdString();
        const wire::DataPacket rows = c->dataRequest(QStringLiteral("SubProvider"));
        QList<Line> out;
        for (int r = 0; r < rows.rows.size(); ++r)
            out << Line{cell(rows, r, QStringLiteral("DATE")).toString(),  cell(rows, r, QStringLiteral("BillID")).toLongLong(),
                        cell(rows, r, QStringLiteral("BillSerial")).toLongLong(), cell(rows, r, QStringLiteral("DetailGroup")).toLongLong(),
                        exactOf(cell(rows, r, QStringLiteral("DEBITTOTAL"))), exactOf(cell(rows, r, QStringLiteral("LENDTOTAL")))};
        return out;
    }

    int reconcile(qint64 serial, qint64 group, const QString &marker = QStringLiteral("a"))
    {
        const wire::OperationCall call = c->invoke(QStringLiteral("ReconcileEntry"), {{"NegatedSerial", -serial},
                                                                                      {"GroupNo", group},
                                                                                      {"TableMark", marker}});
        return call.value("Result").toInt();
    }

    static Decimal exactOf(const QVariant &v)
    {
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>();
        return Decimal::parse(v.toString()).value_or(Decimal());
    }

    // dbo.AAAAAOA through client SQL, as the window asks for the balance before the range.
    Decimal openingBefore(const QString &subject, int side, int state, const QString &first)
    {
        const wire::DataPacket rows = c->queryRows(
            QStringLiteral("select dbo.AAAAAOA('%1',0,%2,%3,'%4','%4') as figure").arg(subject).arg(side).arg(state).arg(first));
        return exactOf(rows.rows.value(0).value(0));
    }

    std::unique_ptr<VoucherTestClient> c;
};

TEST_F(SubjectReconciliation, GroupNumbersAreSetClearedAndSurviveAnEditOfTheVoucher)
{
    const SaveResult first = c->saveVoucher(dayIn(3, 5), {{kCash, 100, 0}, {kIncome, 0, 100}});
    const SaveResult second = c->saveVoucher(dayIn(3, 9), {{kExpense, 40, 0}, {kCash, 0, 40}});
    ASSERT_EQ(first.result, 0) << first.message.toStdString();
    ASSERT_EQ(second.result, 0) << second.message.toStdString();

    QList<Line> cash = lines(kCash, dayIn(3, 1), dayIn(3, 28));
    ASSERT_EQ(cash.size(), 2);
    EXPECT_EQ(cash[0].billId, first.id);
    EXPECT_EQ(cash[0].debit, Decimal(100, 0));
    EXPECT_EQ(cash[1].credit, Decimal(40, 0));
    EXPECT_EQ(cash[0].group, 0);

    EXPECT_EQ(reconcile(cash[0].serial, 7), 0);
    EXPECT_EQ(reconcile(cash[1].serial, 7), 0);
    cash = lines(kCash, dayIn(3, 1), dayIn(3, 28));
    EXPECT_EQ(cash[0].group, 7);
    EXPECT_EQ(cash[1].group, 7);
    // The other lines of those vouchers keep no number.
    EXPECT_EQ(lines(kIncome, dayIn(3, 1), dayIn(3, 28)).value(0).group, 0);

    // An edit writes the voucher anew under a new id; its cash line keeps its number.
    const SaveResult edited = c->saveVoucher(dayIn(3, 6), {{kCash, 120, 0}, {kIncome, 0, 120}}, 1, 0, first.id);
    ASSERT_EQ(edited.result, 0) << edited.message.toStdString();
    cash = lines(kCash, dayIn(3, 1), dayIn(3, 28));
    ASSERT_EQ(cash.size(), 2);
    const Line &moved = cash[0].billId == edited.id ? cash[0] : cash[1];
    EXPECT_EQ(moved.billId, edited.id);
    EXPECT_EQ(moved.debit, Decimal(120, 0));
    EXPECT_EQ(moved.group, 7);

    // Cleared with 0; refusals for a line that is not there and a marker it does not take.
    EXPECT_EQ(reconcile(moved.serial, 0), 0);
    for (const Line &l : lines(kCash, dayIn(3, 1), dayIn(3, 28)))
        EXPECT_EQ(l.group, l.billId == edited.id ? 0 : 7);
    EXPECT_EQ(reconcile(999999, 3), -1);
    EXPECT_EQ(reconcile(moved.serial, 3, QStringLiteral("b")), -2);
    // Client SQL cannot write the numbers itself.
    bool refused = false;
    try {
        refused = c->execSql(QStringLiteral("INSERT INTO ReconcileGroup (BillID, LineNo, AccountID, GroupNo) VALUES (1, 1, 'x', 1)")) < 0;
    } catch (const std::exception &) {
        refused = true;
    }
    EXPECT_TRUE(refused);
}

TEST_F(SubjectReconciliation, BalanceBeforeTheRangeCountsTheDaysOfItsPeriodBeforeIt)
{
    ASSERT_EQ(c->saveVoucher(dayIn(5, 3), {{kCash, 300, 0}, {kIncome, 0, 300}}).result, 0);
    ASSERT_EQ(c->saveVoucher(dayIn(5, 20), {{kExpense, 50, 0}, {kCash, 0, 50}}).result, 0);
    const Decimal before = openingBefore(kCash, 0, 2, dayIn(5, 1));
    // With the unposted vouchers: the line of the 3rd lies before the 10th.
    EXPECT_EQ(openingBefore(kCash, 0, 2, dayIn(5, 10)), before + Decimal(300, 0));
    EXPECT_EQ(openingBefore(kCash, 1, 2, dayIn(5, 10)), -(before + Decimal(300, 0)));
    // Posted only: neither voucher is posted.
    EXPECT_EQ(openingBefore(kCash, 0, 0, dayIn(5, 10)), openingBefore(kCash, 0, 0, dayIn(5, 1)));
    // The range's lines run from that balance.
    const QList<Line> cash = lines(kCash, dayIn(5, 10), dayIn(5, 31));
    ASSERT_EQ(cash.size(), 1);
    EXPECT_EQ(cash[0].credit, Decimal(50, 0));
}

TEST_F(SubjectReconciliation, UnknownSubjectsAndDatesAreRefused)
{
    EXPECT_THROW(c->invoke(QStringLiteral("PrepareSubjectReconciliationRows"), {{"SubjectID", QStringLiteral("99999")},
                                                                                {"FirstDate", dayIn(1, 1)},
                                                                                {"LastDate", dayIn(1, 31)}}), wire::ServerError);
    EXPECT_THROW(c->invoke(QStringLiteral("PrepareSubjectReconciliationRows"), {{"SubjectID", kCash},
                                                                                {"FirstDate", QStringLiteral("2026-13-01")},
                                                                                {"LastDate", dayIn(1, 31)}}), wire::ServerError);
}

} // namespace
