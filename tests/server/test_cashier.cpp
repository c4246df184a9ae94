// The cashier on the server: its life cycle (start month, openings, start against the bank
// openings, stop only without daily data), the rules of a journal entry on every road (close
// date, start month, subject kind, handler, amounts, rights, client SQL), distinct day serials
// for cashiers saving at once, an entry taken from a voucher once, and the close with its one
// step of history, each close logged with its operator.

#include "CashierFixture.h"

#include <QDate>
#include <gtest/gtest.h>
#include <thread>

using namespace cashiercalls;
using wire::ServerError;

namespace {

// The books in period 3, so that the cashier started in period 2 closes its days.
class Cashier : public CashierTest {
protected:
    void SetUp() override
    {
        CashierTest::SetUp();
        onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '3' WHERE Name = 'period';"));
    }
};

} // namespace

TEST_F(Cashier, StartsFromAChosenMonthWithAgreeingBankOpeningsAndStopsOnlyWithoutDailyData)
{
    EXPECT_EQ(errorOf([&] { startCashier(*maker); }), QStringLiteral("未选择初始启用月份，不能启用！请检查！"));
    EXPECT_EQ(setOpenMonth(*maker, 13), resultcode::kCashierBadMonth);
    EXPECT_TRUE(refusalOf([&] {
        maker->invoke(QStringLiteral("WriteSystemValue"), {{"Name", QStringLiteral("RPOpenMonth")},
                                                           {"Value", QStringLiteral("3")},
                                                           {"Description", QString()}});
    })) << "the start month is the server's";
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    EXPECT_EQ(parameter(QStringLiteral("RPOpenMonth")), QStringLiteral("2"));

    // A bank's opening journal must agree with its statement, unreconciled opening items
    // counted: the journal's 500 and a deposit of 200 on the statement that the company has
    // not booked yet make the statement's 700.
    EXPECT_EQ(saveOpening(*maker, 0, kCash, 1234.5), 0);
    EXPECT_EQ(saveOpening(*maker, 1, kBank, 500), 0);
    EXPECT_EQ(saveOpening(*maker, 2, kBank, 700), 0);
    EXPECT_EQ(saveOpening(*maker, 0, kBanks, 1), resultcode::kJournalSubjectGone) << "a subject with subjects under it";
    const Started differing = startCashier(*maker);
    EXPECT_LT(differing.result, 0);
    EXPECT_EQ(differing.subject, kBank);
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("0"));
    // Opening items lie on or before the start day, the day the entry editor proposes.
    EXPECT_EQ(saveEntry(*maker, {.kind = 2, .date = day(2, 1), .subject = kBank, .credit = 200, .opening = true}).error,
              QStringLiteral("开始日期不能大于出纳启用日期(%1)！").arg(day(2)));
    const Saved item = saveEntry(*maker, {.kind = 2, .date = day(2), .subject = kBank, .credit = 200, .opening = true});
    ASSERT_EQ(item.code, 0) << item.error.toStdString();
    ASSERT_EQ(startCashier(*maker).result, 0);
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));
    EXPECT_EQ(centsOf(journalBalance(*maker, 0, kCash, day(2))), 123450);

    // Started: the openings, their items and the month are fixed.
    EXPECT_EQ(saveOpening(*maker, 0, kCash, 1), resultcode::kJournalRefused);
    EXPECT_EQ(saveEntry(*maker, {.kind = 2, .date = day(1, 4), .subject = kBank, .debit = 5, .serial = 2, .opening = true}).error,
              QStringLiteral("出纳已经启用，期初未达项不能再修改！"));
    EXPECT_EQ(setOpenMonth(*maker, 3), resultcode::kCashierStarted);

    EXPECT_EQ(stopCashier(*maker), 0) << "openings alone are no daily data";
    ASSERT_EQ(startCashier(*maker).result, 0);
    ASSERT_EQ(saveEntry(*maker, {.kind = 0, .date = day(2, 1), .subject = kCash, .debit = 10}).code, 0);
    EXPECT_EQ(stopCashier(*maker), resultcode::kCashierHasData);
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));
}

TEST_F(Cashier, EntriesAreRefusedOnEveryRoadWhereTheRulesSay)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Closes through day(2, 4) first, so that every case below has a close date to be judged
    // against.
    ASSERT_EQ(closeCashier(*maker, day(2, 4)).result, 0);
    const QString closeDay = day(2, 4);
    struct Case {
        const char *what;
        Entry entry;
        // Only looked at when error is empty. A case is allowed only when error is empty and code
        // is 0.
        int code;             // the result when the server answers one
        // Matched as a substring of the server's text, so that a case does not depend on the
        // amount or date the server puts into the message.
        const char *error;    // else a part of its error text
    };
    // Cases run in order against one database. The three allowed cases at the top each add an
    // entry dated day(2, 5), and none of them changes what the later cases are judged against.
    const QList<Case> cases{
        {"a cash entry after the close", {.kind = 0, .date = day(2, 5), .subject = kCash, .debit = 10, .person = handler}, 0, ""},
        {"a bank entry after the close", {.kind = 1, .date = day(2, 5), .subject = kBank, .credit = 7}, 0, ""},
        {"a statement entry after the close", {.kind = 2, .date = day(2, 5), .subject = kBank, .credit = 7}, 0, ""},
        {"on the close date", {.kind = 0, .date = closeDay, .subject = kCash, .debit = 10, .serial = 2}, resultcode::kJournalClosed, ""},
        {"before the close date", {.kind = 0, .date = day(2, 1), .subject = kCash, .debit = 10}, resultcode::kJournalClosed, ""},
        {"before the start month", {.kind = 0, .date = day(1, 5), .subject = kCash, .debit = 10}, 0, "不能小于出纳启用日期"},
        {"a bank subject in the cash journal", {.kind = 0, .date = day(2, 6), .subject = kBank, .debit = 10}, 0, "不是现金科目"},
        {"a cash subject in the bank journal", {.kind = 1, .date = day(2, 6), .subject = kCash, .debit = 10}, 0, "不是银行科目"},
        {"a subject with subjects under it", {.kind = 1, .date = day(2, 6), .subject = kBanks, .debit = 10}, resultcode::kJournalSubjectClass, ""},
        {"a subject that is not there", {.kind = 0, .date = day(2, 6), .subject = QStringLiteral("0000199999"), .debit = 10},
         resultcode::kJournalSubjectGone, ""},
        {"a handler who is not there", {.kind = 0, .date = day(2, 6), .subject = kCash, .debit = 10, .person = QStringLiteral("99999")},
         resultcode::kJournalHandlerGone, ""},
        {"both amounts", {.kind = 0, .date = day(2, 6), .subject = kCash, .debit = 10, .credit = 1}, 0, "不能同时有值"},
        {"no amount", {.kind = 0, .date = day(2, 6), .subject = kCash}, 0, "不能同时为零"},
        {"a date that is no date", {.kind = 0, .date = QStringLiteral("2026-02-30"), .subject = kCash, .debit = 1}, 0, "日期不正确"},
        {"an opening item after the start", {.kind = 1, .date = day(1, 2), .subject = kBank, .debit = 1, .opening = true}, 0,
         "期初未达项不能再修改"},
    };
    // Each case counts the rows of AAAACBK before and after the save. Cash, bank and statement
    // entries each add one row there, so a refused case must leave the count as it was.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = maker->queryRows(QStringLiteral("select * from AAAACBK")).rows.size();
        const Saved saved = saveEntry(*maker, c.entry);
        // A case with error text passes on a substring match and ignores the code. A case without
        // error text must come back with an empty error and the exact code.
        if (*c.error) {
            EXPECT_TRUE(saved.error.contains(QString::fromUtf8(c.error))) << saved.error.toStdString();
        } else {
            EXPECT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
            EXPECT_EQ(saved.code, c.code);
        }
        // For example, "on the close date" has no error text but code kJournalClosed, so it is not
        // allowed and the count must not move.
        const bool allowed = !*c.error && c.code == 0;
        EXPECT_EQ(maker->queryRows(QStringLiteral("select * from AAAACBK")).rows.size(), before + (allowed ? 1 : 0));
    }

    // Client SQL writes no journal, and no close date.
    for (const QString &sql :
         {QStringLiteral("insert into AAAAAHX (KeepAcntDate, Period, SerialNo, AccountID, DebitTotal) values ('%1', 2, 9, '%2', 1)")
              .arg(day(2, 1), kCash),
          QStringLiteral("update AAAAAHX set KeepAcntDate = '%1'").arg(day(2, 1)), QStringLiteral("delete from AAAAAHU"),
          QStringLiteral("update AAAAAHJ set Value = '' where Name = 'RPSettleDate'"),
          QStringLiteral("update AAAAAHJ set Value = '1' where Name = 'RPOpenMonth'")}) {
        // Each statement sent through openQuery must throw ServerError. The list covers an insert,
        // an update and a delete on the journal tables, and updates to the close date and the
        // start month.
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(maker->openQuery(sql), ServerError);
    }
    // The refused update that blanks RPSettleDate left the close date set at the top of the test
    // as it was.
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), closeDay);

    // A closed entry is not deleted (the close is taken back to reach it), an open one is.
    ASSERT_EQ(reverseClose(*maker), QString());
    const Saved early = saveEntry(*maker, {.kind = 0, .date = day(2, 1), .subject = kCash, .debit = 3});
    ASSERT_EQ(early.code, 0) << early.error.toStdString();
    ASSERT_EQ(closeCashier(*maker, day(2, 2)).result, 0);
    // The entry on day(2, 1) now lies inside the close through day(2, 2), so the delete is
    // refused.
    EXPECT_EQ(deleteEntry(*maker, 0, early.id), resultcode::kJournalClosed);
    // The change names early.id and asks for the open day(2, 6). It is still refused because the
    // entry's current date is closed.
    EXPECT_EQ(saveEntry(*maker, {.kind = 0, .date = day(2, 6), .subject = kCash, .debit = 4, .id = early.id}).code,
              resultcode::kJournalClosed)
        << "nor moved out of the closed days";
    const Saved late = saveEntry(*maker, {.kind = 0, .date = day(2, 8), .subject = kCash, .debit = 3});
    ASSERT_EQ(late.code, 0) << late.error.toStdString();
    EXPECT_EQ(deleteEntry(*maker, 0, late.id), 0);
    // The second delete of the same id finds nothing, which shows that the first one removed the
    // row.
    EXPECT_EQ(deleteEntry(*maker, 0, late.id), resultcode::kNotFound);
}

TEST_F(Cashier, EachJournalAndItsCloseAskTheirOwnRight)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The clerk holds right 405 alone. Under it a bank journal entry saves, while the cash
    // journal, statement deletion, close, reverse close, stop and start-month calls are all
    // refused.
    auto clerk = as(clerkWithRights(only({405})));
    const Saved bank = saveEntry(*clerk, {.kind = 1, .date = day(2, 1), .subject = kBank, .debit = 8});
    EXPECT_EQ(bank.code, 0) << bank.error.toStdString();
    EXPECT_FALSE(saveEntry(*clerk, {.kind = 0, .date = day(2, 1), .subject = kCash, .debit = 8}).error.isEmpty());
    EXPECT_TRUE(refusalOf([&] { deleteEntry(*clerk, 2, 1); }));
    EXPECT_TRUE(refusalOf([&] { closeCashier(*clerk, day(2, 3)); }));
    EXPECT_TRUE(refusalOf([&] { reverseClose(*clerk); }));
    EXPECT_TRUE(refusalOf([&] { stopCashier(*clerk); }));
    EXPECT_TRUE(refusalOf([&] { setOpenMonth(*clerk, 2); }));
    // The refused close wrote nothing, so the close date is still empty after start().
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), QString());
}

// Opening items are their journal's openings: the cash journal's under the cash openings'
// right (413), the bank's under the bank openings' (402), neither under the other's.
TEST_F(Cashier, OpeningItemsAskTheOpeningRightOfTheirJournal)
{
    // The month is set but the cashier is not started, which is the only state in which opening
    // items are accepted.
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    auto clerk = as(clerkWithRights(only({402})));
    const Entry cashItem{.kind = 0, .date = day(1, 3), .subject = kCash, .debit = 30, .opening = true};
    const Entry bankItem{.kind = 1, .date = day(1, 3), .subject = kBank, .debit = 40, .opening = true};
    // Counts opening items in a table: the rows with Period 0.
    const auto items = [&](const QString &table) {
        return maker->queryRows(QStringLiteral("select count(*) from %1 where Period = 0").arg(table)).rows[0][0].toInt();
    };
    // The cash item is refused under 402, and AAAAAHX shows no row was written.
    EXPECT_FALSE(saveEntry(*clerk, cashItem).error.isEmpty());
    EXPECT_EQ(items(QStringLiteral("AAAAAHX")), 0);
    const Saved bank = saveEntry(*clerk, bankItem);
    EXPECT_EQ(bank.code, 0) << bank.error.toStdString();
    // Replaces the same clerk's rights with 413 alone. The session in clerk is reused, and the
    // bank item at the end shows that 402 no longer applies.
    clerkWithRights(only({413}));
    const Saved cash = saveEntry(*clerk, cashItem);
    EXPECT_EQ(cash.code, 0) << cash.error.toStdString();
    EXPECT_EQ(items(QStringLiteral("AAAAAHX")), 1);
    EXPECT_FALSE(saveEntry(*clerk, {.kind = 1, .date = day(1, 4), .subject = kBank, .debit = 5, .serial = 2, .opening = true})
                     .error.isEmpty());
    // AAAAAHU still holds only the bank item saved under 402, so the refused one under 413 wrote
    // nothing.
    EXPECT_EQ(items(QStringLiteral("AAAAAHU")), 1);
}

// A voucher taken into a journal may still be changed and deleted by its maker: the entry
// follows a change to the voucher's new id, and a deleted voucher leaves the entry without a
// voucher (the money moved all the same), never pointing at a voucher that is gone.
TEST_F(Cashier, AJournalEntryFollowsItsVoucherThroughAChangeAndLosesItWithTheDelete)
{
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    ASSERT_EQ(startCashier(*maker).result, 0);
    // The books are set back to period 2 before the vouchers dated in month 2 are saved.
    onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '2' WHERE Name = 'period'"));
    // A balanced voucher: 80 debit on kCash and 80 credit on the other subject.
    const QList<TestLine> lines{{kCash, 80, 0}, {QStringLiteral("0000500001"), 0, 80}};
    const SaveResult voucher = maker->saveVoucher(day(2, 2), lines);
    ASSERT_EQ(voucher.result, 0) << voucher.message.toStdString();
    const Saved taken = saveEntry(*maker, {.kind = 0, .date = day(2, 2), .subject = kCash, .debit = 80, .bill = voucher.id});
    ASSERT_EQ(taken.code, 0) << taken.error.toStdString();
    // Reads the BillID stored on the taken entry, by its CashDailyAcntID.
    const auto link = [&] {
        return cell(maker->queryRows(QStringLiteral("select BillID from AAAAAHX where CashDailyAcntID = %1").arg(taken.id)), 0,
                    "BillID")
            .toLongLong();
    };
    // Passing voucher.id as the last argument changes the voucher and moves it to day(2, 3). The
    // answer carries a new id, which is asserted to differ from the old one.
    const SaveResult changed = maker->saveVoucher(day(2, 3), lines, 1, 0, voucher.id);
    ASSERT_EQ(changed.result, 0) << changed.message.toStdString();
    ASSERT_NE(changed.id, voucher.id);
    EXPECT_EQ(link(), changed.id);
    const SaveResult deleted = maker->deleteVoucher(changed.id);
    ASSERT_EQ(deleted.result, 0) << deleted.message.toStdString();
    // After the voucher is deleted, the entry's BillID reads 0 rather than the id of the deleted
    // voucher.
    EXPECT_EQ(link(), 0);
    // No cash opening was saved in this test, so the balance on day(2, 5) is the entry's 80 alone:
    // 8000 cents.
    EXPECT_EQ(centsOf(journalBalance(*maker, 0, kCash, day(2, 5))), 8000) << "the entry stays";
}

// Two cashiers save entries of one day at once, each taking the next free serial and taking
// the following one when the other was first: every serial is given once, and a serial
// already taken is answered -105.
TEST_F(Cashier, CashiersSavingTheSameDayAtOnceGetDistinctSerials)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString date = day(2, 3);
    // 15 saves per cashier, so 30 rows are expected in all.
    constexpr int kEach = 15;
    auto cashier = [&](const QString &operatorId, int &taken, QString &failure) {
        // Each thread logs in with its own client and connection, so the two saves really race on
        // the server.
        ServerTestClient c;
        if (!c.connectTo(server) || c.openProductSession() != 0 || c.openAccountSet(QStringLiteral("Demo")) != 0
            || c.checkPassword(operatorId, QString()) != 0) {
            failure = QStringLiteral("no login");
            return;
        }
        // The counter moves only on a successful save. A serial answered as taken is retried with
        // a fresh nextSerial, so a lost race costs a loop and not an entry.
        for (int saved = 0; saved < kEach;) {
            // The serial read here can be taken by the other cashier before this save reaches the
            // server, which is the race the test provokes.
            const Saved s = saveEntry(c, {.kind = 0, .date = date, .subject = kCash, .debit = 1, .serial = nextSerial(c, 0, date)});
            if (s.code == resultcode::kJournalSerialTaken) {
                ++taken;
                continue;
            }
            // Any other refusal ends this cashier and hands its error text to the main thread.
            if (s.code != 0 || !s.error.isEmpty()) {
                failure = s.error;
                return;
            }
            ++saved;
        }
    };
    int takenA = 0, takenB = 0;
    QString failureA, failureB;
    std::thread a([&] { cashier(QStringLiteral("00000"), takenA, failureA); });
    std::thread b([&] { cashier(auditorId, takenB, failureB); });
    // Both threads are joined before any result is read, so taken and failure are complete.
    a.join();
    b.join();
    ASSERT_TRUE(failureA.isEmpty()) << failureA.toStdString();
    ASSERT_TRUE(failureB.isEmpty()) << failureB.toStdString();
    const wire::DataPacket serials =
        maker->queryRows(QStringLiteral("select SerialNo from AAAAAHX where KeepAcntDate = '%1' order by SerialNo").arg(date));
    // Checks that no entry was lost or doubled. Serials 1 through 30 in order then show that none
    // was given twice or skipped.
    ASSERT_EQ(serials.rows.size(), 2 * kEach);
    for (int r = 0; r < serials.rows.size(); ++r)
        EXPECT_EQ(cell(serials, r, "SerialNo").toInt(), r + 1);
    // Serial 4 is already held by one of the 30 entries.
    EXPECT_EQ(saveEntry(*maker, {.kind = 0, .date = date, .subject = kCash, .debit = 1, .serial = 4}).code,
              resultcode::kJournalSerialTaken);
}

TEST_F(Cashier, AVoucherIsTakenIntoAJournalOnceAndTheJournalRunsAsTheLedger)
{
    // Started in period 2 from the ledger's cash balance there.
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    // Runs AAAABJE for a month and returns the Balance of the row whose SelfID is kCash, in cents,
    // or -1 when no such row comes back.
    const auto ledgerCash = [&](int month) {
        const wire::DataPacket rows = maker->queryRows(QStringLiteral("exec AAAABJE %1").arg(month));
        for (int r = 0; r < rows.rows.size(); ++r)
            if (cell(rows, r, "SelfID").toString() == kCash)
                return centsOf(cell(rows, r, "Balance"));
        return qint64(-1);
    };
    // 1000000 cents is 10000.00, the amount saved as the cash opening on the next line, so journal
    // and ledger start level.
    ASSERT_EQ(ledgerCash(2), 1000000);
    ASSERT_EQ(saveOpening(*maker, 0, kCash, 10000), 0);
    ASSERT_EQ(startCashier(*maker).result, 0);

    onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '2' WHERE Name = 'period'"));
    const qint64 voucher = postVoucher(day(2, 2), {{kCash, 250.75, 0}, {QStringLiteral("0000500001"), 0, 250.75}});
    const Saved taken = saveEntry(*maker, {.kind = 0, .date = day(2, 2), .subject = kCash, .debit = 250.75, .bill = voucher});
    ASSERT_EQ(taken.code, 0) << taken.error.toStdString();
    // The same voucher taken a second time, even with another serial, is refused with the server's
    // text.
    EXPECT_EQ(saveEntry(*maker, {.kind = 0, .date = day(2, 2), .subject = kCash, .debit = 250.75, .serial = 2, .bill = voucher}).error,
              QStringLiteral("该凭证已经登记过日记账，不能重复登记！"));
    // The voucher has no kBank line, so a bank entry naming it is refused.
    EXPECT_EQ(saveEntry(*maker, {.kind = 1, .date = day(2, 2), .subject = kBank, .debit = 250.75, .bill = voucher}).error,
              QStringLiteral("凭证不存在，或者凭证中没有该科目，不能登记！"));
    // A change keeps the link and the serial.
    const Saved changed =
        saveEntry(*maker, {.kind = 0, .date = day(2, 2), .subject = kCash, .debit = 250.75, .serial = 7, .bill = voucher, .id = taken.id});
    ASSERT_EQ(changed.code, 0) << changed.error.toStdString();
    EXPECT_EQ(changed.serial, taken.serial);
    EXPECT_EQ(cell(maker->queryRows(QStringLiteral("select BillID from AAAAAHX where CashDailyAcntID = %1").arg(taken.id)), 0,
                   "BillID")
                  .toLongLong(),
              voucher);
    // The journal at the month's end is the ledger's balance at the next month's start.
    EXPECT_EQ(centsOf(journalBalance(*maker, 0, kCash, day(3, -1))), ledgerCash(3));
    // 1000000 + 25075 (the 250.75 voucher) = 1025075 cents.
    EXPECT_EQ(ledgerCash(3), 1025075);
}

TEST_F(Cashier, ACloseMovesForwardAndOnlyTheLastIsTakenBackEachLoggedWithItsOperator)
{
    // Closing before the cashier is started is refused with kCashierNotStarted.
    EXPECT_EQ(closeCashier(*maker, day(2, 1)).result, resultcode::kCashierNotStarted);
    ASSERT_NO_FATAL_FAILURE(start());
    // Day(1, 20) lies before the start month 2.
    EXPECT_EQ(closeCashier(*maker, day(1, 20)).result, resultcode::kCashierBeforeStart);
    EXPECT_EQ(closeCashier(*maker, QStringLiteral("2026-13-01")).result, resultcode::kCashierBadDate);
    // The close may not pass into the month after the current period. The assert keeps current + 1
    // a real month, so the case tests the period rule and not a bad date.
    const int current = parameter(QStringLiteral("period")).toInt();
    ASSERT_LT(current, 12);
    EXPECT_EQ(closeCashier(*maker, day(current + 1)).result, resultcode::kCashierAfterPeriod);
    // None of the refused closes above wrote a close date.
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), QString());
    const Closed first = closeCashier(*maker, day(2, 5));
    EXPECT_EQ(first.result, 0);
    // With no earlier close, the call reports 1800-01-01 as the last close, while the log stores
    // an empty PreviousDate for it.
    EXPECT_EQ(first.lastClose, QStringLiteral("1800-01-01"));
    // A close earlier than the current one is refused and reports the close that stands, day(2,
    // 5).
    const Closed earlier = closeCashier(*maker, day(2, 4));
    EXPECT_EQ(earlier.result, resultcode::kCashierBeforeClose);
    EXPECT_EQ(earlier.lastClose, day(2, 5));
    EXPECT_EQ(closeCashier(*maker, day(2, 5)).result, 0) << "the same day again";
    auto second = as(auditorId);
    EXPECT_EQ(closeCashier(*second, day(3, 1)).result, 0);
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), day(3, 1));
    // Only one step of history is kept: after day(3, 1), RPSettleDateBak holds day(2, 5) and
    // nothing earlier.
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDateBak")), day(2, 5));

    // Taking back the close returns the restored date and empties RPSettleDateBak, so a second
    // reversal has nothing to restore.
    EXPECT_EQ(reverseClose(*maker), day(2, 5));
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDateBak")), QString());
    EXPECT_EQ(reverseClose(*maker), QString()) << "a second reversal unlocks everything";
    EXPECT_EQ(saveEntry(*maker, {.kind = 0, .date = day(2, 1), .subject = kCash, .debit = 1}).code, 0);

    // The refused closes left no rows, so exactly five remain: three closes (the repeat of day(2,
    // 5) included) and two reversals, in order of Id.
    const wire::DataPacket log = maker->queryRows(
        QStringLiteral("select OperatorID, IsClose, PreviousDate, CloseDate from CashierCloseLog order by Id"));
    // IsClose 0 marks a reversal. Its PreviousDate is the date taken back and its CloseDate is the
    // date left standing, empty after the last one.
    const QList<QStringList> expected{{"00000", "1", "", day(2, 5)},
                                      {"00000", "1", day(2, 5), day(2, 5)},
                                      {"00004", "1", day(2, 5), day(3, 1)},
                                      {"00000", "0", day(3, 1), day(2, 5)},
                                      {"00000", "0", day(2, 5), ""}};
    ASSERT_EQ(log.rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(log.rows[r][c].toString(), expected[r][c]) << r << " " << c;
}
