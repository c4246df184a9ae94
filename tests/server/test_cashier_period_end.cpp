// The ledger's period end and the cashier: a period closes only once a started cashier is
// closed (出纳轧账) through its last day, and the system rebuild keeps or clears the cashier's
// journals, openings and state as its cashier option says.

#include "CashierCalls.h"
#include "GroupRights.h"
#include "PeriodEndFixture.h"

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

} // namespace
