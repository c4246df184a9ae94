// Bank reconciliation on the server: for a bank account with outstanding items on both
// sides, the balance reconciliation statement's adjusted balances agree and equal those the
// test works out from the entries; saved reconciliations leave exactly the unmatched lines
// outstanding, and cancelling them brings them back. Marks are pending per session: another
// session sees them held, never done, cannot mark the same line, and a save of marks that do
// not agree is refused. A reconciled pair whose other side came later is open on the days
// between. The openings' figures are the opening balances and items.

#include "CashierFixture.h"

using namespace cashiercalls;

namespace {

// Bank journal and statement of one account: two movements on both sides, one receipt and
// one payment only the company booked, interest and a fee only the bank booked.
class BankReconciliation : public CashierTest {
protected:
    void SetUp() override
    {
        CashierTest::SetUp();
        ASSERT_EQ(setOpenMonth(*maker, 2), 0);
        ASSERT_EQ(saveOpening(*maker, 1, kBank, 1000), 0);
        ASSERT_EQ(saveOpening(*maker, 2, kBank, 1000), 0);
        ASSERT_EQ(startCashier(*maker).result, 0);
        int serial = 0;
        const auto entry = [&](int kind, int offset, double debit, double credit) {
            const Saved s = saveEntry(*maker, {.kind = kind, .date = day(2, offset), .subject = kBank, .debit = debit,
                                               .credit = credit, .serial = ++serial});
            EXPECT_EQ(s.code, 0) << s.error.toStdString();
            return s.id;
        };
        received = entry(1, 1, 300, 0);
        paid = entry(1, 2, 0, 120);
        companyIn = entry(1, 3, 50, 0);
        companyOut = entry(1, 4, 0, 80);
        bankReceived = entry(2, 1, 0, 300);
        bankPaid = entry(2, 3, 120, 0);   // the bank pays a day after the company
        interest = entry(2, 5, 0, 15);
        fee = entry(2, 6, 7, 0);
    }

    static QList<qint64> ids(const wire::DataPacket &rows)
    {
        QList<qint64> list;
        for (int r = 0; r < rows.rows.size(); ++r)
            list << cell(rows, r, "DailyAcntID").toLongLong();
        return list;
    }
    // The statement's last row: the two adjusted balances in cents.
    QPair<qint64, qint64> adjusted(const QString &end)
    {
        const wire::DataPacket rows = balanceAdjust(*maker, kBank, end);
        const int last = int(rows.rows.size()) - 1;
        return {centsOf(cell(rows, last, "CoTotal")), centsOf(cell(rows, last, "BankTotal"))};
    }
    // The matched pairs marked automatically and saved on the day.
    void reconcileMatched(const QString &on)
    {
        for (const auto &[kind, id] : {std::pair{1, received}, {2, bankReceived}, {1, paid}, {2, bankPaid}})
            ASSERT_EQ(reconcile(*maker, kind, 3, 1, id, on), 0);
        ASSERT_EQ(reconcile(*maker, 3, 1, 0, 0, on), 0);
    }

    qint64 received = 0, paid = 0, companyIn = 0, companyOut = 0;
    qint64 bankReceived = 0, bankPaid = 0, interest = 0, fee = 0;
};

} // namespace

TEST_F(BankReconciliation, StatementAgreesAndLeavesExactlyTheUnmatchedLinesOutstanding)
{
    const QString end = day(2, 10);
    // Worked out from the entries: the book and bank balances, and each adjusted by the
    // other side's open items; before anything is reconciled every line is open.
    const qint64 book = (1000 + 300 - 120 + 50 - 80) * 100;
    const qint64 bank = (1000 + 300 - 120 + 15 - 7) * 100;
    const qint64 agreed = book + 1500 - 700;
    ASSERT_EQ(agreed, bank + 5000 - 8000);
    EXPECT_EQ(adjusted(end), qMakePair(book + 30000 + 1500 - 12000 - 700, bank + 30000 + 5000 - 12000 - 8000));

    reconcileMatched(day(2, 8));
    const wire::DataPacket rows = balanceAdjust(*maker, kBank, end);
    EXPECT_EQ(centsOf(cell(rows, 0, "CoTotal")), book);
    EXPECT_EQ(centsOf(cell(rows, 0, "BankTotal")), bank);
    EXPECT_EQ(adjusted(end), qMakePair(agreed, agreed));
    QStringList items;
    for (int r = 0; r < rows.rows.size(); ++r)
        for (const char *column : {"CoItem", "BankItem"})
            if (const QString text = cell(rows, r, column).toString(); text.startsWith(u' '))
                items << text.trimmed().left(10);
    items.sort();
    EXPECT_EQ(items, (QStringList{day(2, 3), day(2, 4), day(2, 5), day(2, 6)})) << "the unmatched lines, one each";

    // The lists without reconciled rows hold exactly the unmatched lines; with them, the
    // matched ones carry their mark and date.
    EXPECT_EQ(ids(bankRows(*maker, 1, kBank, false)), (QList<qint64>{companyIn, companyOut}));
    EXPECT_EQ(ids(bankRows(*maker, 2, kBank, false)), (QList<qint64>{interest, fee}));
    const wire::DataPacket all = bankRows(*maker, 1, kBank, true);
    ASSERT_EQ(ids(all), (QList<qint64>{received, paid, companyIn, companyOut}));
    EXPECT_EQ(cell(all, 0, "IsCheck").toInt(), 1);
    EXPECT_EQ(cell(all, 0, "IsAutoCheck").toString(), QStringLiteral("自"));
    EXPECT_EQ(cell(all, 0, "CheckDate").toString(), day(2, 8));
    EXPECT_EQ(cell(all, 2, "IsCheck").toInt(), 0);
    EXPECT_EQ(cell(all, 2, "IsAutoCheck").toString(), QString());

    // On the day the company paid, the bank had not: that payment was open then, though
    // reconciled since; the receipt both booked that day was not.
    EXPECT_EQ(adjusted(day(2, 2)), qMakePair(qint64(118000), qint64(130000 - 12000)));
    const wire::DataPacket early = balanceAdjust(*maker, kBank, day(2, 2));
    EXPECT_EQ(centsOf(cell(early, 0, "CoTotal")), 118000);
    EXPECT_EQ(centsOf(cell(early, 0, "BankTotal")), 130000);

    // Cancelling the day's reconciliations opens the lines again; once more finds none.
    EXPECT_EQ(reconcile(*maker, 4, 0, 0, 0, day(2, 8), day(2, 8)), 0);
    EXPECT_EQ(ids(bankRows(*maker, 1, kBank, false)).size(), 4);
    EXPECT_EQ(reconcile(*maker, 4, 0, 0, 0, day(2, 8), day(2, 8)), resultcode::kNotFound);
}

TEST_F(BankReconciliation, PendingMarksAreTheirSessionsAndALineIsMarkedOnce)
{
    auto other = as(auditorId);
    const QString on = day(2, 8);
    ASSERT_EQ(reconcile(*maker, 1, 3, 0, received, on), 0);
    EXPECT_EQ(reconcile(*maker, 1, 3, 0, received, on), resultcode::kExists);
    EXPECT_EQ(reconcile(*other, 1, 3, 1, received, on), resultcode::kExists) << "held by the first cashier";
    const wire::DataPacket seen = bankRows(*other, 1, kBank, true);
    ASSERT_EQ(cell(seen, 0, "DailyAcntID").toLongLong(), received);
    EXPECT_EQ(cell(seen, 0, "IsCheck").toInt(), 0) << "pending is not done";
    EXPECT_EQ(cell(seen, 0, "IsAutoCheck").toString(), QStringLiteral("待"));
    EXPECT_EQ(cell(bankRows(*maker, 1, kBank, true), 0, "IsAutoCheck").toString(), QStringLiteral("√"));
    EXPECT_EQ(reconcile(*other, 1, 0, 0, received, on), resultcode::kNotFound) << "nor taken back by another";

    // Pending marks are no reconciliation: the other session's statement still counts the
    // line open, and its save saves none of them.
    const wire::DataPacket before = balanceAdjust(*other, kBank, day(2, 10));
    ASSERT_EQ(reconcile(*other, 3, 1, 0, 0, on), 0);
    EXPECT_EQ(cell(bankRows(*maker, 1, kBank, true), 0, "IsCheck").toInt(), 0);

    // A save of marks that do not agree crosswise is refused and keeps them pending.
    ASSERT_EQ(reconcile(*maker, 2, 3, 0, bankPaid, on), 0);
    EXPECT_EQ(reconcile(*maker, 3, 1, 0, 0, on), resultcode::kUnbalanced);
    EXPECT_EQ(reconcile(*maker, 2, 0, 0, bankPaid, on), 0) << "a hand tick is taken back";
    ASSERT_EQ(reconcile(*maker, 2, 3, 0, bankReceived, on), 0);
    ASSERT_EQ(reconcile(*maker, 3, 1, 0, 0, on), 0);
    EXPECT_EQ(cell(bankRows(*other, 1, kBank, true), 0, "IsAutoCheck").toString(), QStringLiteral("手"));
    EXPECT_EQ(reconcile(*other, 1, 3, 0, received, on), resultcode::kFailed) << "reconciled already";
    EXPECT_LT(centsOf(cell(balanceAdjust(*other, kBank, day(2, 10)), 1, "CoTotal")),
              centsOf(cell(before, 1, "CoTotal")));

    // Dropping takes the operator's pending marks, also those an earlier window left.
    ASSERT_EQ(reconcile(*maker, 1, 3, 1, paid, on), 0);
    auto again = as(QStringLiteral("00000"));
    ASSERT_EQ(reconcile(*again, 3, 0, 0, 0, QString()), 0);
    EXPECT_EQ(reconcile(*other, 1, 3, 1, paid, on), 0);
}

TEST_F(BankReconciliation, OpeningsAreTheBalancesAndTheOtherSidesOpeningItems)
{
    EXPECT_EQ(centsOf(initialBankBalance(*maker, 1, kBank)), 100000);
    EXPECT_EQ(centsOf(initialBankBalance(*maker, 2, kBank)), 100000);
    const auto none = initialBankAdjust(*maker, 1, kBank);
    EXPECT_EQ(centsOf(none.first), 0);
    EXPECT_EQ(centsOf(none.second), 0);
}

TEST_F(BankReconciliation, EachRequestAsksItsRight)
{
    auto clerk = as(clerkWithRights(only({405, 406})));
    EXPECT_TRUE(refusalOf([&] { bankRows(*clerk, 1, kBank, false); }));
    EXPECT_TRUE(refusalOf([&] { reconcile(*clerk, 1, 3, 0, received, day(2, 8)); }));
    EXPECT_TRUE(refusalOf([&] { balanceAdjust(*clerk, kBank, day(2, 8)); }));
    EXPECT_TRUE(refusalOf([&] { initialBankBalance(*clerk, 1, kBank); }));
    // The marks and reconciliations are the server's: client SQL writes neither.
    ASSERT_EQ(reconcile(*maker, 1, 3, 0, received, day(2, 8)), 0);
    for (const QString &sql : {QStringLiteral("delete from BankCheckPending"),
                               QStringLiteral("insert into BankCheckPending (Kind, DailyAcntID) values (2, %1)").arg(fee),
                               QStringLiteral("update AAAAAHU set IsCheck = 1")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(maker->openQuery(sql), wire::ServerError);
    }
}

namespace {

class BankOpenings : public CashierTest {};

} // namespace

TEST_F(BankOpenings, AdjustEachSideByTheOtherSidesItemsBeforeTheStart)
{
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    ASSERT_EQ(saveOpening(*maker, 1, kBank, 1000), 0);
    ASSERT_EQ(saveOpening(*maker, 2, kBank, 1170), 0);
    // Statement items the company lacks: 200 received, 50 paid; a journal item the bank
    // lacks: 20 paid. 1000 + 200 - 50 = 1170 + 0 - 20.
    int serial = 0;
    for (const auto &[kind, debit, credit] : {std::tuple{2, 0.0, 200.0}, {2, 50.0, 0.0}, {1, 0.0, 20.0}}) {
        const Saved s = saveEntry(*maker, {.kind = kind, .date = day(1, 3), .subject = kBank, .debit = debit, .credit = credit,
                                           .serial = ++serial, .opening = true});
        ASSERT_EQ(s.code, 0) << s.error.toStdString();
    }
    const auto journalSide = initialBankAdjust(*maker, 1, kBank);
    EXPECT_EQ(centsOf(journalSide.first), 20000);
    EXPECT_EQ(centsOf(journalSide.second), 5000);
    const auto statementSide = initialBankAdjust(*maker, 2, kBank);
    EXPECT_EQ(centsOf(statementSide.first), 0);
    EXPECT_EQ(centsOf(statementSide.second), 2000);
    ASSERT_EQ(saveOpening(*maker, 2, kBank, 1171), 0);
    EXPECT_EQ(startCashier(*maker).subject, kBank) << "unequal adjusted openings";
    ASSERT_EQ(saveOpening(*maker, 2, kBank, 1170), 0);
    ASSERT_EQ(startCashier(*maker).result, 0);
    // The opening items are outstanding on the statement from the start.
    const wire::DataPacket rows = balanceAdjust(*maker, kBank, day(2));
    const int last = int(rows.rows.size()) - 1;
    EXPECT_EQ(centsOf(cell(rows, last, "CoTotal")), 115000);
    EXPECT_EQ(centsOf(cell(rows, last, "BankTotal")), 115000);
}
