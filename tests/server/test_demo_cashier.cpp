// The demonstration set's cashier against its books: started in March from the books'
// balances of its subjects, every journal entry the line of a finished voucher of March on
// its subject (taken once, every such line taken), and each journal's running balance, as the
// journal list gives it, equal to the subject's balance in the books as hledger reckons it
// from the same vouchers; the bank statement starts where the bank journal does.

#include "BooksFixture.h"
#include "CashierCalls.h"
#include "PeriodEndFixture.h"

#include <QDate>
#include <QSet>

namespace {

using oracle::Query;

const QString kCash = QStringLiteral("0000100003");

class DemoCashier : public DemoBooksTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(oracle::hledgerAvailable());
        client = logIn();
    }

    wire::DataPacket rows(const QString &sql) { return seeded::queryRows(*client, sql); }
    QString parameter(const QString &name)
    {
        return rows(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = '%1'").arg(name)).rows.value(0).value(0).toString();
    }
    static qint64 cents(const Decimal &d) { return d.rescaled(2).units(); }
    // The books' balance of the subject at the end of the day, every finished voucher counted.
    static qint64 booksAt(const QString &subject, const QString &day)
    {
        const QString next = QDate::fromString(day, Qt::ISODate).addDays(1).toString(Qt::ISODate);
        return cents(hledger->sum(subject, Query{.begin = {}, .end = next}));
    }

    std::unique_ptr<wire::WireClient> client;
};

TEST_F(DemoCashier, StartedInMarchAndClosedPartWay)
{
    EXPECT_EQ(parameter(QStringLiteral("RPOpenMonth")), QStringLiteral("3"));
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")),
              QDate::fromString(periodStart(3), Qt::ISODate).addDays(14).toString(Qt::ISODate));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM CashierCloseLog")).rows.value(0).value(0).toInt(), 1);
}

TEST_F(DemoCashier, EachJournalRunsAsItsSubjectInTheBooks)
{
    const QString before = QDate::fromString(periodStart(3), Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    const wire::DataPacket subjects =
        rows(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE (SelfID = '%1' OR ParentID = '0000100004') AND NodeSum = 0 "
                            "ORDER BY SelfID").arg(kCash));
    ASSERT_EQ(subjects.rows.size(), 4);
    int checkedDays = 0;
    for (const QVariantList &s : subjects.rows) {
        const QString subject = s[0].toString();
        const int kind = subject == kCash ? 0 : 1;
        SCOPED_TRACE(subject.toStdString());
        EXPECT_EQ(centsOf(cashiercalls::journalBalance(*client, kind, subject, before)), booksAt(subject, before));
        if (kind == 1) {
            EXPECT_EQ(centsOf(cashiercalls::journalBalance(*client, 2, subject, before)), booksAt(subject, before))
                << "the statement opens where the journal does";
        }

        // The entries are March's finished voucher lines on the subject, one each.
        const wire::DataPacket lines = rows(
            QStringLiteral("SELECT l.BillID, h.\"DATE\" AS day, l.DEBITTOTAL AS debit, l.LENDTOTAL AS credit FROM AAAAAHO l "
                           "JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2 AND h.Period = 3 AND l.AccountID = '%1'")
                .arg(subject));
        // "day debit credit" in cents.
        const auto movement = [](const QVariant &day, const QVariant &debit, const QVariant &credit) {
            return QStringLiteral("%1 %2 %3").arg(day.toString()).arg(centsOf(debit)).arg(centsOf(credit));
        };
        QHash<qint64, QString> lineOf;
        for (int r = 0; r < lines.rows.size(); ++r)
            lineOf.insert(cell(lines, r, "BillID").toLongLong(),
                          movement(cell(lines, r, "day"), cell(lines, r, "debit"), cell(lines, r, "credit")));
        const wire::DataPacket journal = cashiercalls::journalList(*client, kind, subject, periodStart(3), periodEnd(3));
        ASSERT_EQ(journal.rows.size(), lineOf.size());
        QSet<qint64> taken;
        for (int r = 0; r < journal.rows.size(); ++r) {
            const qint64 bill = cell(journal, r, "BillID").toLongLong();
            const QString day = cell(journal, r, "KeepAcntDate").toString();
            ASSERT_TRUE(lineOf.contains(bill)) << "entry " << r << " names voucher " << bill;
            EXPECT_FALSE(taken.contains(bill));
            taken << bill;
            EXPECT_EQ(lineOf[bill], movement(day, cell(journal, r, "DebitTotal"), cell(journal, r, "LendTotal")));
            // The balance after a day's last entry is the books' at the end of that day.
            if (r + 1 == journal.rows.size() || cell(journal, r + 1, "KeepAcntDate").toString() != day) {
                EXPECT_EQ(centsOf(cell(journal, r, "BalanceTotal")), booksAt(subject, day)) << day.toStdString();
                ++checkedDays;
            }
        }
        EXPECT_EQ(centsOf(cashiercalls::journalBalance(*client, kind, subject, periodEnd(3))), booksAt(subject, periodEnd(3)));
    }
    EXPECT_GE(checkedDays, 8);
}

} // namespace
