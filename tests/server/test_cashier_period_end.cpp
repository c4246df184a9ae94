// The ledger's period end and the cashier: a period closes only once a started cashier is
// closed (出纳轧账) through its last day, and the system rebuild keeps or clears the cashier's
// journals, openings and state as its cashier option says; the year close carries each
// journal's balances into the new year.

#include "CashierCalls.h"
#include "GroupRights.h"
#include "JournalCarryStepBack.h"
#include "PeriodEndFixture.h"
#include "ServerDatabase.h"
#include "SetFileWrite.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace cashiercalls;

namespace {

const QString kCash = QStringLiteral("0000100003");
const QString kBank = QStringLiteral("000010000400001");
const QString kCapital = QStringLiteral("0000500001");

class CashierPeriodEnd : public PeriodEndFixture {
protected:
    QString periodDay(int period, const char *column)
    {
        return cell(maker->queryRows(QStringLiteral("select %1 from AAAAAGH where period = %2").arg(QLatin1String(column)).arg(period)),
                    0, QLatin1String(column))
            .toString();
    }
    QString day(int period, int offset)
    {
        return QDate::fromString(periodDay(period, "StartDate"), Qt::ISODate).addDays(offset).toString(Qt::ISODate);
    }
    QString lastDay(int period) { return periodDay(period, "EndDate"); }
    QString parameter(const QString &name) { return systemValue(*maker, name); }
    qint64 count(const QString &sql) { return cell(maker->queryRows(sql), 0, QStringLiteral("n")).toLongLong(); }

    int rebuild(int cashierOption)
    {
        const QList<wire::Param> answer = maker->runProcedure(QStringLiteral("AAAABHL"),
                                                              {{QStringLiteral("@szCurOperateId"), QStringLiteral("00000")},
                                                               {QStringLiteral("@lBeginPeriod"), -1},
                                                               {QStringLiteral("@lBakDly"), 1},
                                                               {QStringLiteral("@lBasicinfo"), 1},
                                                               {QStringLiteral("@iClearGD"), 1},
                                                               {QStringLiteral("@iClearGZ"), 1},
                                                               {QStringLiteral("@iClearCN"), cashierOption}});
        return paramValue(answer, QStringLiteral("@RETURN_VALUE")).toInt();
    }
};

TEST_F(CashierPeriodEnd, ALedgerPeriodClosesOnlyOnceTheStartedCashierIsClosedThroughIt)
{
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    ASSERT_EQ(startCashier(*maker).result, 0);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), 0) << "January lies before the cashier's start";

    ASSERT_EQ(closeCashier(*maker, day(2, 10)).result, 0);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), resultcode::kCashierOpenInPeriod);
    EXPECT_EQ(parameter(QStringLiteral("period")), QStringLiteral("2"));
    ASSERT_EQ(closeCashier(*maker, lastDay(2)).result, 0);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), 0) << "closed on the period's last day";
    EXPECT_EQ(parameter(QStringLiteral("period")), QStringLiteral("3"));

    // Reopening asks nothing of the cashier; March waits for its own close.
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("U")), 0);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), resultcode::kCashierOpenInPeriod);
    EXPECT_EQ(reverseClose(*maker), day(2, 10));
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), resultcode::kCashierOpenInPeriod);

    // A stopped cashier holds nothing back.
    ASSERT_EQ(stopCashier(*maker), 0);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    EXPECT_EQ(parameter(QStringLiteral("period")), QStringLiteral("4"));
}

// The close warns (and does not wait) when a journal and the books differ at the period's
// last day for a subject, and while drafts of the period are still in 凭证草稿.
TEST_F(CashierPeriodEnd, TheCloseIsToldOfJournalsThatDifferFromTheBooksAndOfThePeriodsDrafts)
{
    const auto notes = [&](VoucherTestClient &c) {
        const wire::OperationCall call = c.invoke(QStringLiteral("PreparePeriodCloseNotes"), {{"Notes", QString()},
                                                                                              {"Result", -1}});
        return std::pair{call.value("Result").toInt(), call.value("Notes").toString()};
    };
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    ASSERT_EQ(saveOpening(*maker, 0, kCash, 10000), 0);
    ASSERT_EQ(startCashier(*maker).result, 0);
    onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '2' WHERE Name = 'period'"));
    EXPECT_EQ(notes(*maker), (std::pair{0, QString()}));

    // A voucher taken into the journal keeps both sides equal; an entry of the cashier alone
    // does not.
    const SaveResult voucher = maker->saveVoucher(day(2, 2), {{kCash, 250, 0}, {kCapital, 0, 250}});
    ASSERT_EQ(voucher.result, 0) << voucher.message.toStdString();
    ASSERT_EQ(saveEntry(*maker, {.kind = 0, .date = day(2, 2), .subject = kCash, .debit = 250, .bill = voucher.id}).code, 0);
    EXPECT_EQ(notes(*maker), (std::pair{0, QString()}));
    ASSERT_EQ(saveEntry(*maker, {.kind = 0, .date = day(2, 3), .subject = kCash, .debit = 30}).code, 0);
    const wire::DataPacket cash = maker->queryRows(QStringLiteral("select CodeName, LongName from AAAAAGE where SelfID = '%1'").arg(kCash));
    const QString differs = QStringLiteral("出纳日记账与账簿余额不符：\n  %1 %2：日记账 10280.00，账簿 10250.00")
                                .arg(cell(cash, 0, "CodeName").toString(), cell(cash, 0, "LongName").toString());
    EXPECT_EQ(notes(*maker), (std::pair{1, differs}));

    // A draft of the period, copied from the voucher.
    ASSERT_GT(paramValue(maker->runProcedure(QStringLiteral("AAAABDW"), {{QStringLiteral("@BillID"), voucher.id}}),
                         QStringLiteral("@RETURN_VALUE"))
                  .toLongLong(),
              voucher.id);
    EXPECT_EQ(notes(*maker),
              (std::pair{2, differs + QStringLiteral("\n凭证草稿中还有本期凭证 1 张（借方合计 250.00）未保存为正式凭证。")}));

    auto clerk = as(clerkWithRights(only({220})));
    EXPECT_EQ(refusalOf([&] { notes(*clerk); }), wire::ErrorCode::NoRight) << "the close's own right";
}

TEST_F(CashierPeriodEnd, TheRebuildKeepsOrClearsTheCashierAsItsOptionSays)
{
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    ASSERT_EQ(saveOpening(*maker, 0, kCash, 500), 0);
    ASSERT_EQ(saveOpening(*maker, 1, kBank, 280), 0);
    ASSERT_EQ(saveOpening(*maker, 2, kBank, 300), 0);
    // A payment of 20 the company booked and the bank had not, reconciled since.
    const Saved item = saveEntry(*maker, {.kind = 1, .date = day(1, 20), .subject = kBank, .credit = 20, .opening = true});
    ASSERT_EQ(item.code, 0) << item.error.toStdString();
    ASSERT_EQ(startCashier(*maker).result, 0);
    onFile(QStringLiteral("UPDATE AAAAAHU SET IsCheck = 1, IsAutoCheck = '√' WHERE BankDailyAcntID = %1").arg(item.id));

    // Each round, with the books in February (the rebuild takes them back to January): a
    // voucher taken into the cash journal, a statement entry, the cashier closed on their day.
    int round = 0;
    const auto dailyData = [&] {
        onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '2' WHERE Name = 'period'"));
        const QString date = day(2, 5 + round++);
        const SaveResult voucher = maker->saveVoucher(date, {{kCash, 40, 0}, {kCapital, 0, 40}});
        ASSERT_EQ(voucher.result, 0) << voucher.message.toStdString();
        const Saved taken = saveEntry(*maker, {.kind = 0, .date = date, .subject = kCash, .debit = 40, .bill = voucher.id});
        ASSERT_EQ(taken.code, 0) << taken.error.toStdString();
        const Saved statement = saveEntry(*maker, {.kind = 2, .date = date, .subject = kBank, .credit = 40});
        ASSERT_EQ(statement.code, 0) << statement.error.toStdString();
        ASSERT_EQ(closeCashier(*maker, date).result, 0);
    };
    const QString entries = QStringLiteral("select (select count(*) from AAAAAHX where Period > 0) + (select count(*) from AAAAAHT "
                                           "where Period > 0) as n");

    EXPECT_EQ(rebuild(2), resultcode::kFailed) << "no such option";
    ASSERT_NO_FATAL_FAILURE(dailyData());
    const QString firstClose = day(2, 5);

    // 保留出纳管理: everything stays, the entries no longer naming the vouchers that went.
    ASSERT_EQ(rebuild(0), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from AAAAAHR")), 0);
    EXPECT_EQ(count(entries), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from AAAAAHX where BillID <> 0")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from AAAAAHU where Period = 0 and IsCheck = 1")), 1);
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), firstClose);
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));

    // 清除当前出纳管理: the daily data and the close go, the openings stay, unreconciled.
    ASSERT_NO_FATAL_FAILURE(dailyData());
    ASSERT_EQ(rebuild(-1), 0);
    EXPECT_EQ(count(entries), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from AAAAAHV")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from AAAAAHU where Period = 0 and IsCheck = 0 and IsAutoCheck = ''")), 1);
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), QString());
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDateBak")), QString());
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("1"));
    EXPECT_EQ(parameter(QStringLiteral("RPOpenMonth")), QStringLiteral("2"));
    EXPECT_EQ(centsOf(journalBalance(*maker, 0, kCash, lastDay(2))), 50000);

    // 清除期初及当前出纳管理: nothing of the cashier is left; it starts again from its month.
    ASSERT_NO_FATAL_FAILURE(dailyData());
    ASSERT_EQ(rebuild(1), 0);
    EXPECT_EQ(count(QStringLiteral("select (select count(*) from AAAAAHX) + (select count(*) from AAAAAHU) + "
                                   "(select count(*) from AAAAAHT) + (select count(*) from AAAAAHV) as n")),
              0);
    EXPECT_EQ(parameter(QStringLiteral("RPInitOver")), QStringLiteral("0"));
    EXPECT_EQ(parameter(QStringLiteral("RPOpenMonth")), QString());
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), QString());
    EXPECT_EQ(setOpenMonth(*maker, 2), 0) << "the cashier can be set up anew";

    // The log says what became of the cashier each time.
    QStringList logged;
    for (const QVariantList &row :
         maker->queryRows(QStringLiteral("select WorkContent from AAAAAHL where ModuleName = '系统重建' order by Id")).rows)
        logged << row[0].toString().section(QStringLiteral("，"), -1);
    EXPECT_EQ(logged, (QStringList{QStringLiteral("出纳保留"), QStringLiteral("出纳清除当前"), QStringLiteral("出纳清除期初及当前")}));
}

// The year close carries each journal's balance of a subject into the new year: balances
// and the month's journal read the figures a plain sum of every entry gives, before and after
// the close and again once an older set's schema step has carried them; the carried year's
// entries are locked, and its archive reads as before.
TEST_F(CashierPeriodEnd, TheYearCloseCarriesTheJournalsBalancesWithTheirFiguresUnchanged)
{
    struct Line {
        int kind;
        QString date;
        qint64 debit, credit;   // cents
    };
    QList<Line> lines;
    const QHash<int, qint64> openings{{0, 50000}, {1, 30000}, {2, 30000}};
    const auto subjectOf = [](int kind) { return kind == 0 ? kCash : kBank; };
    // The plain sum: the opening and every entry up to the day, the statement's credits adding.
    const auto plainSum = [&](int kind, const QString &day) {
        qint64 cents = openings.value(kind);
        for (const Line &l : lines)
            if (l.kind == kind && l.date <= day)
                cents += kind == 2 ? l.credit - l.debit : l.debit - l.credit;
        return cents;
    };
    QHash<int, qint64> lastIds;
    const auto enter = [&](int kind, const QString &date, qint64 debit, qint64 credit, int serial) {
        const Saved saved = saveEntry(*maker, {.kind = kind, .date = date, .subject = subjectOf(kind), .debit = debit / 100.0,
                                               .credit = credit / 100.0, .serial = serial});
        ASSERT_EQ(saved.code, 0) << saved.error.toStdString();
        lines.append({kind, date, debit, credit});
        lastIds[kind] = saved.id;
    };
    ASSERT_EQ(setOpenMonth(*maker, 2), 0);
    for (int kind : {0, 1, 2})
        ASSERT_EQ(saveOpening(*maker, kind, subjectOf(kind), openings.value(kind) / 100.0), 0);
    ASSERT_EQ(startCashier(*maker).result, 0);

    const int year = periodDay(1, "StartDate").left(4).toInt();
    QStringList oldDays;
    for (int month = 1; month <= 12; ++month) {
        if (month >= 2) {
            for (int kind : {0, 1, 2}) {
                ASSERT_NO_FATAL_FAILURE(enter(kind, day(month, 2), 10025 * month + kind, 0, 1));
                ASSERT_NO_FATAL_FAILURE(enter(kind, day(month, 9), 0, 3750 * month + 7 * kind, 1));
            }
            ASSERT_EQ(closeCashier(*maker, lastDay(month)).result, 0) << month;
        }
        oldDays << day(month, 4) << lastDay(month);
        ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0) << month;
    }
    const auto expectPlainSums = [&](const QStringList &days, const char *when) {
        for (int kind : {0, 1, 2})
            for (const QString &d : days)
                EXPECT_EQ(centsOf(journalBalance(*maker, kind, subjectOf(kind), d)), plainSum(kind, d))
                    << when << " kind " << kind << " " << d.toStdString();
    };
    expectPlainSums(oldDays, "before the close");

    ASSERT_EQ(closeYear(*maker), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from JournalCarry where CarriedBefore = '%1'").arg(day(1, 0))), 3);
    EXPECT_EQ(parameter(QStringLiteral("RPOpenMonth")), QStringLiteral("1")) << "the new year's January is the cashier's too";
    expectPlainSums(oldDays, "after the close");

    // The new year's entries and its first months' balances and journal.
    for (int month : {1, 2})
        for (int kind : {0, 1, 2})
            ASSERT_NO_FATAL_FAILURE(enter(kind, day(month, 5), 0, 1999 + kind, 1));
    QStringList newDays{QDate::fromString(day(1, 0), Qt::ISODate).addDays(-1).toString(Qt::ISODate), day(1, 0), day(1, 4),
                        day(1, 5), lastDay(1), lastDay(2)};
    expectPlainSums(newDays, "in the new year");
    for (int kind : {0, 1, 2}) {
        const wire::DataPacket january = journalList(*maker, kind, subjectOf(kind), day(1, 0), lastDay(1));
        ASSERT_EQ(january.rows.size(), 1) << kind;
        EXPECT_EQ(centsOf(cell(january, 0, "BalanceTotal")), plainSum(kind, lastDay(1))) << kind;
    }

    // The carried year's entries are locked, even with the cashier's closes taken back.
    reverseClose(*maker);
    reverseClose(*maker);
    EXPECT_EQ(parameter(QStringLiteral("RPSettleDate")), QString());
    const qint64 oldEntry =
        cell(maker->queryRows(QStringLiteral("select max(CashDailyAcntID) as n from AAAAAHX where KeepAcntDate < '%1'").arg(day(1, 0))),
             0, "n")
            .toLongLong();
    ASSERT_GT(oldEntry, 0);
    EXPECT_EQ(deleteEntry(*maker, 0, oldEntry), resultcode::kJournalClosed);
    EXPECT_EQ(saveEntry(*maker, {.kind = 0, .date = day(1, 6), .subject = kCash, .debit = 1, .serial = 2, .id = oldEntry}).code,
              resultcode::kJournalClosed);
    expectPlainSums(oldDays + newDays, "after the refused changes");

    // An older set: the carried figures are made by the schema step from the entries kept.
    maker.reset();
    auditor.reset();
    server.stop();
    ExecOnSet(server, QStringLiteral("Demo"), kUndoJournalCarryStep);
    openServerDatabase(server, QStringLiteral("Demo")).setUserVersion(88);
    ASSERT_TRUE(server.start(server.port()));
    maker = as(QStringLiteral("00000"));
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from JournalCarry where CarriedBefore = '%1'").arg(day(1, 0))), 3);
    expectPlainSums(oldDays + newDays, "after the step");

    // The archive reads its year as it did.
    auto archive = as(QStringLiteral("00000"), QStringLiteral("Demo_%1").arg(year));
    for (int kind : {0, 1, 2})
        EXPECT_EQ(centsOf(journalBalance(*archive, kind, subjectOf(kind), oldDays.last())), plainSum(kind, oldDays.last())) << kind;
}

} // namespace
