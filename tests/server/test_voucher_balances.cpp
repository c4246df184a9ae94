// Random balanced vouchers saved, audited by another operator and posted through the wire;
// the balance procedure then answers, for every leaf and parent subject, exactly the sums
// computed here from the vouchers generated.

#include "VoucherTestClient.h"

#include "Decimal.h"
#include "SetFileWrite.h"

#include <QHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Saves balanced vouchers through the wire, has a second operator audit them, posts them, and
// compares the server's balances with sums computed in the test. The fixture sets two settings of
// the Demo set once for the whole suite. as() opens a separate client per operator, so maker and
// auditor are different logins. The first test keeps generated amounts in integer cents per leaf
// and sums them by prefix for parents. The second takes figures for the whole chart before and
// after one posted voucher, and expects change only for subjects above its two lines.
class VoucherBalances : public StandardSetsTest {
protected:
    static void SetUpTestSuite()
    {
        StandardSetsTest::SetUpTestSuite();
        ExecOnSet(*server, QStringLiteral("Demo"),
                  QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period')"));
    }

    std::unique_ptr<VoucherTestClient> as(const QString &operatorId)
    {
        return demoVoucherClient(*server, operatorId);
    }
};

TEST_F(VoucherBalances, PostedBalancesEqualTheExactSumsOfTheVouchers)
{
    auto maker = as(QStringLiteral("00000"));
    // Leaves without auxiliary items.
    QStringList leaves;
    for (const QVariantList &row :
         maker->queryRows(QStringLiteral("SELECT SelfID FROM AAAAAGE s WHERE len(SelfID) > 5 AND CHECKDEP = 0 AND CHECKETYPE = 0 "
                                         "AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 "
                                         "AND CheckJtype = 0 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"))
             .rows)
        leaves << row[0].toString();
    // More than 20 leaves spread the random lines over many subjects.
    ASSERT_GT(leaves.size(), 20);

    // LEDRA_EXACTNESS_VOUCHERS=10000 runs the full proof by hand.
    const int kVouchers = qEnvironmentVariableIsSet("LEDRA_EXACTNESS_VOUCHERS")
                              ? qEnvironmentVariableIntValue("LEDRA_EXACTNESS_VOUCHERS") : 1000;
    // A fixed seed makes every run generate the same vouchers, so a failing subject can be
    // reproduced.
    QRandomGenerator random(20261214);
    QHash<QString, qint64> debitCents, creditCents;
    QList<qint64> ids;
    for (int v = 0; v < kVouchers; ++v) {
        // Each voucher has 2 to 8 lines: n - 1 debit lines of 0.01 to 100,000.00 each, and one
        // credit line for their total, so it always balances.
        const int n = 2 + int(random.bounded(7));
        // About one voucher in ten is red: all its amounts are negative, the credit total
        // included.
        const bool red = random.bounded(10) == 0;
        QList<TestLine> lines;
        qint64 debitTotal = 0;
        for (int i = 0; i < n - 1; ++i) {
            const qint64 cents = (1 + qint64(random.bounded(10000000))) * (red ? -1 : 1);
            const QString subject = leaves[int(random.bounded(qsizetype(leaves.size())))];
            lines.append({subject, double(cents) / 100, 0});
            // Amounts are kept in integer cents, so the expected sums carry no rounding error
            // however many lines are added.
            debitCents[subject] += cents;
            debitTotal += cents;
        }
        const QString other = leaves[int(random.bounded(qsizetype(leaves.size())))];
        lines.append({other, 0, double(debitTotal) / 100});
        creditCents[other] += debitTotal;
        const SaveResult r = maker->saveVoucher(dayIn(1), lines);
        ASSERT_EQ(r.result, 0) << r.message.toStdString();
        ids << r.id;
    }
    auto auditor = as(QStringLiteral("00002"));
    for (qint64 id : ids)
        ASSERT_EQ(maker->setState(QStringLiteral("O"), id), -113);
    for (qint64 id : ids) {
        // The audit ("O") by the second operator comes before posting ("P"), voucher by voucher.
        ASSERT_EQ(auditor->setState(QStringLiteral("O"), id), 0);
        ASSERT_EQ(maker->setState(QStringLiteral("P"), id), 0);
    }

    // Leaves first, then every other subject of the chart, parents included.
    QStringList subjects = leaves;
    for (const QVariantList &row : maker->queryRows(QStringLiteral("SELECT SelfID FROM AAAAAGE")).rows)
        if (!subjects.contains(row[0].toString()))
            subjects << row[0].toString();
    for (const QString &subject : subjects) {
        qint64 debit = 0, credit = 0;
        // A subject's expected total is the sum over every leaf whose id starts with it, so a
        // parent gets all its descendants and a leaf only itself.
        for (auto it = debitCents.cbegin(); it != debitCents.cend(); ++it)
            if (it.key().startsWith(subject))
                debit += it.value();
        for (auto it = creditCents.cbegin(); it != creditCents.cend(); ++it)
            if (it.key().startsWith(subject))
                credit += it.value();
        const QList<wire::Param> p = maker->runProcedure(
            QStringLiteral("AAAABEM"), {{QStringLiteral("@prm_select"), QStringLiteral("AccAccountInfo_A")},
                                        {QStringLiteral("@prm_atypeid"), subject},
                                        {QStringLiteral("@prm_enddate"), dayIn(1, 31)}});
        const auto exact = [](const QVariant &v) { return Decimal::parse(v.toString()); };
        // Decimal(debit, 2) reads the cents as a value with two decimals, 123456 as 1234.56;
        // comparing parsed Decimals keeps floating error out of the check.
        EXPECT_EQ(exact(paramValue(p, QStringLiteral("@prm_ljdebit"))), Decimal(debit, 2)) << subject.toStdString();
        EXPECT_EQ(exact(paramValue(p, QStringLiteral("@prm_ljlend"))), Decimal(credit, 2)) << subject.toStdString();
        // The same through the balance function of client SQL.
        const wire::DataPacket f = maker->queryRows(
            QStringLiteral("SELECT dbo.AAAAAOJ('%1',2,2,0,'01') AS d, dbo.AAAAAOJ('%1',2,3,0,'01') AS c").arg(subject));
        EXPECT_EQ(exact(cell(f, 0, QStringLiteral("d"))), Decimal(debit, 2)) << subject.toStdString();
        EXPECT_EQ(exact(cell(f, 0, QStringLiteral("c"))), Decimal(credit, 2)) << subject.toStdString();
    }
}

// Figures worked out for one query are kept only while nothing is written: a voucher posted
// between two queries over the chart shows in the second, in its subjects and those above.
TEST_F(VoucherBalances, AVoucherPostedBetweenTwoQueriesShowsInTheSecond)
{
    auto maker = as(QStringLiteral("00000"));
    const wire::DataPacket leaves = maker->queryRows(
        QStringLiteral("SELECT min(SelfID), max(SelfID) FROM AAAAAGE s WHERE len(SelfID) > 5 AND CHECKDEP = 0 "
                       "AND CHECKETYPE = 0 AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 "
                       "AND CheckJtype = 0 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"));
    // The smallest and largest qualifying leaf ids: the first is debited and the second credited.
    const QString debited = leaves.rows[0][0].toString(), credited = leaves.rows[0][1].toString();
    // They must differ in the first five characters, so that some parents see the voucher on one
    // side only instead of netting it to zero.
    ASSERT_NE(debited.left(5), credited.left(5));
    // The balance before the 20th of period 1 (its lines up to the day) and the year's debit
    // up to period 1 (the period balance table).
    const QString sql = QStringLiteral("SELECT SelfID, dbo.AAAAAOA(SelfID,0,0,0,'%1','%2') AS b, "
                                       "dbo.AAAAAOJ(SelfID,2,2,0,'01') AS d FROM AAAAAGE")
                            .arg(dayIn(1, 20), dayIn(1, 31));
    const auto figures = [&] {
        QHash<QString, std::pair<Decimal, Decimal>> bySubject;
        for (const QVariantList &r : maker->queryRows(sql).rows)
            bySubject.insert(r[0].toString(), {*Decimal::parse(r[1].toString()), *Decimal::parse(r[2].toString())});
        return bySubject;
    };
    const auto before = figures();
    ASSERT_GT(before.size(), 50);

    // Dated the 10th of period 1, before the 20th, so it falls inside the window of column b.
    const SaveResult r = maker->saveVoucher(dayIn(1, 10), {{debited, 12.34, 0}, {credited, 0, 12.34}});
    ASSERT_EQ(r.result, 0) << r.message.toStdString();
    ASSERT_EQ(as(QStringLiteral("00002"))->setState(QStringLiteral("O"), r.id), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), r.id), 0);

    const auto after = figures();
    // Posting adds no subjects, so both queries cover the same rows.
    ASSERT_EQ(after.size(), before.size());
    const Decimal amount(1234, 2), none(0, 2);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString &s = it.key();
        // A subject that is a prefix of the debited leaf only gains 12.34 in b and d; one over the
        // credited leaf only loses 12.34 in b with d unchanged; an unrelated subject keeps both
        // figures.
        const Decimal debit = debited.startsWith(s) ? amount : none;
        const Decimal credit = credited.startsWith(s) ? amount : none;
        EXPECT_EQ(after[s].first, it->first + debit - credit) << s.toStdString();
        EXPECT_EQ(after[s].second, it->second + debit) << s.toStdString();
    }
}

} // namespace
