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

// 会计对账 on the demo set: each day row's ledger figures are the day's debits and credits of
// the subject in the books as hledger reckons them, the journal's equal them (the journals
// follow the vouchers), and the balances are the books' at the end of each day. An entry
// added to the journal alone shows as a difference from its day on.
TEST_F(DemoCashier, LedgerCheckDaysAreTheBooksDaysAndShowAnEntryOnOneSideOnly)
{
    const auto side = [](const QString &subject, const QString &day, oracle::Side s) {
        const QString next = QDate::fromString(day, Qt::ISODate).addDays(1).toString(Qt::ISODate);
        return cents(hledger->sum(subject, Query{.begin = day, .end = next, .side = s}));
    };
    const auto daysOf = [](const QString &subject) {
        QStringList days;
        for (const oracle::RegisterRow &r : hledger->reg(subject, Query{.begin = periodStart(3), .end = afterPeriod(3)}))
            if (!days.contains(r.date))
                days << r.date;
        return days;
    };
    for (const QString &subject : {kCash, QStringLiteral("000010000400001")}) {
        SCOPED_TRACE(subject.toStdString());
        const wire::DataPacket check = cashiercalls::ledgerCheck(*client, subject, periodStart(3), periodEnd(3), 2);
        const QString year = periodStart(3).left(4);
        QStringList days;
        for (int r = 0; r < check.rows.size(); ++r) {
            const QString day = QStringLiteral("%1-%2-%3").arg(year).arg(cell(check, r, "Month").toInt(), 2, 10, QLatin1Char('0'))
                                    .arg(cell(check, r, "Day").toInt(), 2, 10, QLatin1Char('0'));
            days << day;
            SCOPED_TRACE(day.toStdString());
            EXPECT_EQ(centsOf(cell(check, r, "DebitTotal")), side(subject, day, oracle::Side::Debit));
            EXPECT_EQ(centsOf(cell(check, r, "LendTotal")), side(subject, day, oracle::Side::Credit));
            EXPECT_EQ(centsOf(cell(check, r, "RPDebitTotal")), centsOf(cell(check, r, "DebitTotal")));
            EXPECT_EQ(centsOf(cell(check, r, "RPLendTotal")), centsOf(cell(check, r, "LendTotal")));
            EXPECT_EQ(centsOf(cell(check, r, "SumTo")), booksAt(subject, day));
            EXPECT_EQ(centsOf(cell(check, r, "RPTotal")), booksAt(subject, day));
            EXPECT_EQ(centsOf(cell(check, r, "Balance")), 0);
        }
        EXPECT_EQ(days, daysOf(subject));
        EXPECT_GE(days.size(), 2);
    }

    // A cash receipt of 12.34 on the 20th in the journal alone.
    ServerTestClient cashier;
    ASSERT_TRUE(seeded::logIn(cashier, server->port(), QStringLiteral("Demo"), QStringLiteral("00000")));
    const QString added = QDate::fromString(periodStart(3), Qt::ISODate).addDays(19).toString(Qt::ISODate);
    const cashiercalls::Saved entry = cashiercalls::saveEntry(
        cashier, {.kind = 0, .date = added, .subject = kCash, .debit = 12.34, .serial = cashiercalls::nextSerial(cashier, 0, added)});
    ASSERT_EQ(entry.code, 0) << entry.error.toStdString();
    const wire::DataPacket check = cashiercalls::ledgerCheck(*client, kCash, periodStart(3), periodEnd(3), 2);
    for (int r = 0; r < check.rows.size(); ++r) {
        const bool after = cell(check, r, "Day").toInt() >= 20;
        const bool on = cell(check, r, "Day").toInt() == 20;
        EXPECT_EQ(centsOf(cell(check, r, "DebitBalance")), on ? 1234 : 0) << r;
        EXPECT_EQ(centsOf(cell(check, r, "Balance")), after ? 1234 : 0) << r;
    }
    EXPECT_EQ(cashiercalls::deleteEntry(cashier, 0, entry.id), 0);
}

// The funds daily report of a day reads the cashier's journals: where they follow the books,
// each cash and bank subject's movements that day and its balance before it are the books'
// as hledger reckons them, with an entry counted per voucher on each side; an entry made in
// the journal alone counts as well.
TEST_F(DemoCashier, FundsDailyReportIsTheSubjectsMovementsOfTheDay)
{
    const auto side = [](const QString &subject, const QString &day, oracle::Side s) {
        const QString next = QDate::fromString(day, Qt::ISODate).addDays(1).toString(Qt::ISODate);
        return cents(hledger->sum(subject, Query{.begin = day, .end = next, .side = s}));
    };
    const QList<oracle::RegisterRow> bank = hledger->reg(QStringLiteral("0000100004"), Query{.begin = periodStart(3), .end = afterPeriod(3)});
    ASSERT_FALSE(bank.isEmpty());
    const QString day = bank.first().date;
    const QString before = QDate::fromString(day, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    const wire::DataPacket report = cashiercalls::fundsReport(*client, QStringLiteral("1001"), QStringLiteral("1002"), 2, 5, day);
    const wire::DataPacket ids = rows(QStringLiteral("SELECT CodeName, SelfID FROM AAAAAGE"));
    QHash<QString, QString> idOf;
    for (int r = 0; r < ids.rows.size(); ++r)
        idOf.insert(cell(ids, r, "CodeName").toString(), cell(ids, r, "SelfID").toString());
    ASSERT_GE(report.rows.size(), 4) << "the cash subject, the bank subject and its accounts";
    bool moved = false;
    for (int r = 0; r < report.rows.size(); ++r) {
        const QString subject = idOf.value(cell(report, r, "CodeName").toString());
        SCOPED_TRACE(subject.toStdString());
        ASSERT_TRUE(subject.startsWith(kCash) || subject.startsWith(QStringLiteral("0000100004")));
        const qint64 debit = side(subject, day, oracle::Side::Debit);
        EXPECT_EQ(centsOf(cell(report, r, "NOWDEBIT")), debit);
        EXPECT_EQ(centsOf(cell(report, r, "NOWLEND")), side(subject, day, oracle::Side::Credit));
        EXPECT_EQ(centsOf(cell(report, r, "BEFOREDEBIT")) - centsOf(cell(report, r, "BEFORELEND")), booksAt(subject, before));
        EXPECT_EQ(cell(report, r, "DEBITVCH").toInt() > 0, debit != 0);
        moved = moved || debit != 0 || centsOf(cell(report, r, "NOWLEND")) != 0;
    }
    EXPECT_TRUE(moved);
    // Levels 2..2: the top subjects only.
    EXPECT_EQ(cashiercalls::fundsReport(*client, QStringLiteral("1001"), QStringLiteral("1002"), 2, 2, day).rows.size(), 2);

    // A cash payment of 200 on the 20th (after the close) in the journal alone: the report
    // follows the journal.
    ServerTestClient cashier;
    ASSERT_TRUE(seeded::logIn(cashier, server->port(), QStringLiteral("Demo"), QStringLiteral("00000")));
    const QString added = QDate::fromString(periodStart(3), Qt::ISODate).addDays(19).toString(Qt::ISODate);
    const auto cashRow = [&] {
        const wire::DataPacket r = cashiercalls::fundsReport(*client, QStringLiteral("1001"), QStringLiteral("1001"), 2, 5, added);
        return r.rows.isEmpty() ? QVariantList() : r.rows[0];
    };
    const QVariantList cashBefore = cashRow();
    ASSERT_FALSE(cashBefore.isEmpty());
    const cashiercalls::Saved entry = cashiercalls::saveEntry(
        cashier, {.kind = 0, .date = added, .subject = kCash, .credit = 200, .serial = cashiercalls::nextSerial(cashier, 0, added)});
    ASSERT_EQ(entry.code, 0) << entry.error.toStdString();
    const QVariantList cashAfter = cashRow();
    ASSERT_FALSE(cashAfter.isEmpty());
    EXPECT_EQ(centsOf(cashAfter[6]) - centsOf(cashBefore[6]), 20000) << "NOWLEND";
    EXPECT_EQ(cashAfter[8].toInt(), cashBefore[8].toInt() + 1) << "LENDVCH";
    EXPECT_EQ(centsOf(cashiercalls::journalBalance(*client, 0, kCash, added)),
              centsOf(cashAfter[3]) - centsOf(cashAfter[4]) + centsOf(cashAfter[5]) - centsOf(cashAfter[6]));
    EXPECT_EQ(cashiercalls::deleteEntry(cashier, 0, entry.id), 0);
}

} // namespace
