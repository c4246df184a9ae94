// The oracle itself: hledger's figures from the journal of the stored lines equal the
// server's year-to-date balances of the posted vouchers (AAAABEM), for every subject and
// level; and the journal holds every finished voucher.

#include "BooksFixture.h"

#include <QSet>

namespace {

using oracle::Query;
using oracle::Side;

class HledgerOracleTest : public SeededBooksTest {};

TEST_F(HledgerOracleTest, JournalHoldsEveryFinishedVoucherAndHledgerReadsIt)
{
    ASSERT_TRUE(oracle::hledgerAvailable());
    auto client = logIn();
    QSet<qint64> ids;
    for (const oracle::StoredLine &l : oracle::readStoredLines(*client))
        ids.insert(l.billId);
    EXPECT_EQ(ids, QSet<qint64>(vouchers->saved.cbegin(), vouchers->saved.cend()));
    EXPECT_GT(vouchers->posted.size(), vouchers->saved.size() / 3);
    // Every voucher balances, so hledger's level-one total is zero.
    Decimal total;
    for (const Decimal &d : hledger->sums(1, Query{}))
        total = total + d;
    EXPECT_TRUE(hledger->error().isEmpty()) << hledger->error().toStdString();
    EXPECT_TRUE(total.isZero()) << total.toString().toStdString();
}

TEST_F(HledgerOracleTest, PostedSumsEqualTheServersYearToDateBalances)
{
    auto client = logIn();
    const QStringList subjects = [&] {
        QStringList ids;
        for (const QVariantList &r : seeded::queryRows(*client, QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE "
                                                                               "len(SelfID) <= 10")).rows)
            ids << r[0].toString();
        return ids;
    }();
    for (int period : {1, 3}) {
        for (int level : {1, 2}) {
            Query q{QString(), afterPeriod(period), true, oracle::Measure::Amount, Side::Debit, false};
            const QHash<QString, Decimal> debit = hledger->sums(level, q);
            q.side = Side::Credit;
            const QHash<QString, Decimal> credit = hledger->sums(level, q);
            for (const QString &s : subjects) {
                if (s.size() != level * 5)
                    continue;
                QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"),
                                                              wire::procedureOwnerData(QStringLiteral("AAAABEM")));
                for (wire::Param &p : params) {
                    if (p.name == QLatin1String("@prm_select"))
                        p.value = QStringLiteral("AccAccountInfo_A");
                    else if (p.name == QLatin1String("@prm_atypeid"))
                        p.value = s;
                    else if (p.name == QLatin1String("@prm_enddate"))
                        p.value = periodEnd(period);
                }
                const QList<wire::Param> out =
                    client->execute(QStringLiteral("DataSetProvider"), wire::procedureOwnerData(QStringLiteral("AAAABEM")), params)
                        .params;
                const auto figure = [&](const char *name) {
                    for (const wire::Param &p : out)
                        if (p.name == QLatin1String(name))
                            return seeded::exact(p.value);
                    return Decimal();
                };
                EXPECT_EQ(figure("@prm_ljdebit"), debit.value(s, Decimal())) << s.toStdString() << " period " << period;
                EXPECT_EQ(figure("@prm_ljlend"), credit.value(s, Decimal())) << s.toStdString() << " period " << period;
            }
        }
    }
}

} // namespace
