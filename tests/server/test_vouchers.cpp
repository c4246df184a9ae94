// The voucher engine over the wire: saving, the rules of a finished voucher with their result
// codes, replacing and deleting, state changes and the period balance of posted lines.

#include "VoucherTestClient.h"

#include "Database.h"
#include "Decimal.h"
#include "SetFileWrite.h"
#include "TsqlEngine.h"
#include "VoucherRules.h"

#include <gtest/gtest.h>

namespace {

// These are SelfID values of subjects in the Demo set. The trailing comments name what a line on
// each subject must carry, and the refused-finish cases exercise each one.
const QString kCash = QStringLiteral("0000100003");
const QString kBankLeaf = QStringLiteral("000010000400001");   // settlement mode required
// This is the parent of kBankLeaf; a line on it is refused with -134.
const QString kBankParent = QStringLiteral("0000100004");
const QString kIncome = QStringLiteral("0000300001");
const QString kReceivable = QStringLiteral("0000100008");     // customer required
const QString kOffice = QStringLiteral("000040000700001");    // department required
const QString kPayable = QStringLiteral("0000200003");        // a unit required, no supplier flag
const QString kOtherIncome = QStringLiteral("0000300002");    // required custom item 1

class Vouchers : public StandardSetsTest {
protected:
    // Runs after the base setup. CHECKBTYPE 0 on kPayable and CustomItemSelect on kOtherIncome
    // prepare the two subjects described beside their constants, and items 1 and 2 are marked
    // NotNeed in AAAAAGS.
    static void SetUpTestSuite()
    {
        StandardSetsTest::SetUpTestSuite();
        // The books are opened in the demonstration set; the current period is 1. The trading
        // books are kept in the ledger, so receivable and payable lines name their unit.
        onServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period');"
                                "UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'JXCAndCW';"
                                "UPDATE AAAAAGE SET CHECKBTYPE = 0 WHERE SelfID = '%1';"
                                "UPDATE AAAAAGS SET NotNeed = 1 WHERE ItemId IN (1, 2);"
                                "UPDATE AAAAAGE SET CustomItemSelect = '000000000000000000000000000001' WHERE SelfID = '%2'")
                     .arg(kPayable, kOtherIncome));
    }

    // Runs SQL on the Demo set through ExecOnSet, apart from any test client's login.
    static void onServer(const QString &sql) { ExecOnSet(*server, QStringLiteral("Demo"), sql); }

    // Each call opens a new login to Demo as the given operator.
    std::unique_ptr<VoucherTestClient> as(const QString &operatorId)
    {
        return demoVoucherClient(*server, operatorId);
    }
    // Operators besides the administrator, each with every right of the catalogue.
    std::unique_ptr<VoucherTestClient> auditor() { return as(operatorWithRights(kWideRights, QStringLiteral("00004"))); }
    std::unique_ptr<VoucherTestClient> clerk() { return as(operatorWithRights(kWideRights)); }

    // A balanced voucher of period 1 by the maker.
    qint64 saved(VoucherTestClient &maker, double amount = 100)
    {
        const SaveResult r = maker.saveVoucher(dayIn(1), {{kCash, amount, 0}, {kIncome, 0, amount}});
        EXPECT_EQ(r.result, 0) << r.message.toStdString();
        return r.id;
    }

    int count(VoucherTestClient &c, const QString &sql)
    {
        return c.queryRows(sql).rows.value(0).value(0).toInt();
    }
};

TEST_F(Vouchers, FinishedVoucherHasHeadLinesPeriodAndNumber)
{
    auto maker = as(QStringLiteral("00000"));
    // Asked before the save, the next type 1 number of period 2 is the number the save must take.
    const QString next = maker->nextNumber(dayIn(2), 1);
    const SaveResult r = maker->saveVoucher(dayIn(2), {{kCash, 100.25, 0}, {kIncome, 0, 60.2}, {kIncome, 0, 40.05}});
    ASSERT_EQ(r.result, 0) << r.message.toStdString();
    const wire::DataPacket head = maker->queryRows(
        QStringLiteral("SELECT Period, VoucherNo, Draft, AuditingMan FROM AAAAAHR WHERE BillID = %1").arg(r.id));
    ASSERT_EQ(head.rows.size(), 1);
    // The period comes from the date, period 2, not from the current period 1.
    EXPECT_EQ(cell(head, 0, QStringLiteral("Period")).toInt(), 2);
    EXPECT_EQ(cell(head, 0, QStringLiteral("VoucherNo")).toString(), next);
    EXPECT_EQ(cell(head, 0, QStringLiteral("Draft")).toInt(), 2);
    EXPECT_EQ(cell(head, 0, QStringLiteral("AuditingMan")).toString(), QStringLiteral("00000"));
    // All three lines carry the head's period.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID = %1 AND Period = 2").arg(r.id)), 3);
    // numberTaken sees the number in use, but not when the voucher that holds it is excluded, as
    // when that same voucher is saved again.
    EXPECT_TRUE(maker->numberTaken(2, next.toLongLong(), 1));
    EXPECT_FALSE(maker->numberTaken(2, next.toLongLong(), 1, r.id));
    // The next number moves up by exactly one.
    EXPECT_EQ(maker->nextNumber(dayIn(2), 1), QString::number(next.toLongLong() + 1));
}

// Each refused finish answers its code and leaves no trace of the staged copy.
TEST_F(Vouchers, RefusedFinishAnswersTheRuleCodeAndLeavesNothing)
{
    struct Case {
        const char *what;
        QString date;
        QList<TestLine> lines;
        qint64 type;
        int code;
    };
    // Each case saves on a date in period 1 with the given type; type 1 is used unless the rule
    // depends on the type. A custom value of blanks only is refused like a missing one.
    const QList<Case> cases{
        {"unbalanced by a cent", dayIn(1), {{kCash, 100, 0}, {kIncome, 0, 99.99}}, 1, -137},
        {"line with both sides", dayIn(1), {{kCash, 100, 100}, {kIncome, 0, 0}}, 1, -161},
        {"line with no side", dayIn(1), {{kCash, 100, 0}, {kIncome, 0, 100}, {kIncome, 0, 0}}, 1, -161},
        {"parent subject", dayIn(1), {{kBankParent, 100, 0}, {kIncome, 0, 100}}, 1, -134},
        {"unknown subject", dayIn(1), {{QStringLiteral("0000199999"), 100, 0}, {kIncome, 0, 100}}, 1, -134},
        {"customer missing on the second line", dayIn(1), {{kCash, 100, 0}, {kReceivable, 0, 100}}, 1, -187},
        {"department missing", dayIn(1), {{kOffice, 100, 0}, {kCash, 0, 100}}, 1, -184},
        {"settlement missing", dayIn(1), {{kBankLeaf, 100, 0}, {kIncome, 0, 100}}, 1, -190},
        {"payable line without its unit", dayIn(1), {{kCash, 100, 0}, {kPayable, 0, 100}}, 1, -182},
        {"required custom item missing on the second line", dayIn(1), {{kCash, 100, 0}, {kOtherIncome, 0, 100}}, 1, -2},
        {"required custom item blank", dayIn(1), {{kCash, 100, 0}, {kOtherIncome, 0, 100, {}, {}, {}, {}, 0, QStringLiteral("  ")}}, 1, -2},
        {"receipt type without cash or bank on the debit side", dayIn(1), {{kOffice, 100, 0, QStringLiteral("00001")}, {kIncome, 0, 100}}, 2, -2},
        {"transfer type with cash", dayIn(1), {{kCash, 100, 0}, {kIncome, 0, 100}}, 4, -2},
        {"no lines", dayIn(1), {}, 1, -2},
    };
    auto maker = as(QStringLiteral("00000"));
    const int before = count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR"));
    // A refusal must bring a message as well as its code.
    for (const Case &c : cases) {
        const SaveResult r = maker->saveVoucher(c.date, c.lines, c.type);
        EXPECT_EQ(r.result, c.code) << c.what;
        EXPECT_FALSE(r.message.isEmpty()) << c.what;
    }
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR")), before);
    // No line is left whose head is gone, so every refused save removed its staged copy entirely.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID NOT IN (SELECT BillID FROM AAAAAHR)")), 0);
    // The same lines pass with what they missed; item 2 is required but the subject does not carry it.
    EXPECT_EQ(maker->saveVoucher(dayIn(1), {{kCash, 100, 0}, {kPayable, 0, 100, {}, {}, QStringLiteral("00001")}}).result, 0);
    const SaveResult custom =
        maker->saveVoucher(dayIn(1), {{kCash, 100, 0}, {kOtherIncome, 0, 100, {}, {}, {}, {}, 0, QStringLiteral("批次A")}});
    ASSERT_EQ(custom.result, 0) << custom.message.toStdString();
    // The custom value is stored in AAAAAHM, joined to the line by BillSerial.
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT m.CustomItem1 FROM AAAAAHM m JOIN AAAAAHO l ON l.BillSerial = m.BillSerial "
                                              "WHERE l.BillID = %1").arg(custom.id))
                  .rows.value(0).value(0).toString(),
              QStringLiteral("批次A"));
}

// A voucher is checked before it queues for the write lock; the stamp tells the writer
// whether what the checks read changed meanwhile. Every kind of change of each of those
// tables moves it, whoever writes, and nothing sets it back.
TEST_F(Vouchers, EveryChangeOfWhatTheChecksReadMovesTheRuleStamp)
{
    // Opens the Demo database directly rather than over the wire, and installs the tsql support on
    // it before any statement runs.
    server::Database db = openServerDatabase(*server, QStringLiteral("Demo"));
    tsql::install(db);
    // The AAAAAGW rows below name ForeignID 999, the same as this AAAAAGV row, which is deleted
    // again at the end.
    db.execute(QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName) VALUES (999, 'XX')"));
    // The updates assign columns to themselves and so change no value, yet each touches one row
    // and must still move the stamp. The inserts and deletes on AAAAAHJ and AAAAAGW must move it
    // as well.
    const QStringList changes{
        QStringLiteral("UPDATE AAAAAGE SET LongName = LongName WHERE SelfID = '%1'").arg(kCash),
        QStringLiteral("UPDATE AAAAAGF SET AccountID = AccountID WHERE subjectID = (SELECT min(subjectID) FROM AAAAAGF)"),
        QStringLiteral("UPDATE AAAAAGH SET EndDate = EndDate WHERE period = 12"),
        QStringLiteral("UPDATE AAAAAGS SET ItemName = ItemName WHERE ItemId = 3"),
        QStringLiteral("UPDATE AAAAAHS SET vtName = vtName WHERE vtid = 1"),
        QStringLiteral("INSERT INTO AAAAAHJ (Name, Value) VALUES ('StampProbe', '1')"),
        QStringLiteral("DELETE FROM AAAAAHJ WHERE Name = 'StampProbe'"),
        QStringLiteral("INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate) VALUES (999, 1999, 1, 1)"),
        QStringLiteral("DELETE FROM AAAAAGW WHERE ForeignID = 999"),
    };
    for (const QString &change : changes) {
        // The stamp must be strictly greater after every statement, so it only grows.
        const qint64 before = server::voucherRulesStamp(db);
        EXPECT_EQ(db.execute(change), 1) << change.toStdString();
        EXPECT_GT(server::voucherRulesStamp(db), before) << change.toStdString();
    }
    const qint64 now = server::voucherRulesStamp(db);
    // Each way of setting the stamp back, by update, delete or insert, raises DbError, and the
    // value read before stays.
    for (const char *setBack : {"UPDATE VoucherRuleStamp SET Stamp = 0", "DELETE FROM VoucherRuleStamp",
                                "INSERT INTO VoucherRuleStamp (Stamp) VALUES (0)"})
        EXPECT_THROW(db.execute(QString::fromLatin1(setBack)), server::DbError) << setBack;
    EXPECT_EQ(server::voucherRulesStamp(db), now);
    db.execute(QStringLiteral("DELETE FROM AAAAAGV WHERE ForeignId = 999"));
}

// A login keeps what the checks read from one voucher to the next; its next voucher sees
// a change that another connection made meanwhile, whichever way the change goes.
TEST_F(Vouchers, ALoginsNextVoucherSeesEveryChangeOfTheRules)
{
    struct Case {
        const char *what;
        QString change, undo;
        int code;
    };
    const QList<Case> cases{
        {"cash needs a department",
         QStringLiteral("UPDATE AAAAAGE SET CHECKDEP = 1 WHERE SelfID = '%1'").arg(kCash),
         QStringLiteral("UPDATE AAAAAGE SET CHECKDEP = 0 WHERE SelfID = '%1'").arg(kCash), -184},
        {"period 1 closed", QStringLiteral("UPDATE AAAAAHJ SET Value = '2' WHERE Name = 'period'"),
         QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'period'"), -188},
    };
    auto maker = as(QStringLiteral("00000"));
    const QList<TestLine> lines{{kCash, 100, 0}, {kIncome, 0, 100}};
    // One save comes first, so the login has already read the rules before they change under it.
    ASSERT_EQ(maker->saveVoucher(dayIn(1), lines).result, 0);
    for (const Case &c : cases) {
        onServer(c.change);
        // The save answers -184 when cash suddenly needs a department, and -188 once the current
        // period is 2 while the date lies in period 1.
        EXPECT_EQ(maker->saveVoucher(dayIn(1), lines).result, c.code) << c.what;
        onServer(c.undo);
        // After the undo the same lines pass again, so the login kept neither the change nor the
        // refusal.
        EXPECT_EQ(maker->saveVoucher(dayIn(1), lines).result, 0) << c.what;
    }
}

TEST_F(Vouchers, DatesOutsideTheYearOrUnreadableAreRefused)
{
    auto maker = as(QStringLiteral("00000"));
    const QString lastYear = QDate(QDate::currentDate().year() - 1, 6, 1).toString(Qt::ISODate);
    // Each date answers -188: one from the previous year, one with month 13, and text that is no
    // date at all.
    for (const QString &date : {lastYear, QStringLiteral("2026-13-01"), QStringLiteral("yesterday")})
        EXPECT_EQ(maker->saveVoucher(date, {{kCash, 1, 0}, {kIncome, 0, 1}}).result, -188) << date.toStdString();
}

TEST_F(Vouchers, RedAmountsStayOnTheirSideAndBalance)
{
    auto maker = as(QStringLiteral("00000"));
    // Negative amounts stay on their own side. The first voucher balances -50.5 against -50.5, and
    // the second 80 - 30 = 50 on debit against 50 on credit.
    EXPECT_EQ(maker->saveVoucher(dayIn(1), {{kCash, -50.5, 0}, {kIncome, 0, -50.5}}).result, 0);
    EXPECT_EQ(maker->saveVoucher(dayIn(1), {{kCash, 80, 0}, {kCash, -30, 0}, {kIncome, 0, 50}}).result, 0);
}

TEST_F(Vouchers, ATakenNumberIsRefusedAndABlankOneIsAssigned)
{
    auto maker = as(QStringLiteral("00000"));
    // Number 0 lets the server assign the number.
    const SaveResult first = maker->saveVoucher(dayIn(3), {{kCash, 1, 0}, {kIncome, 0, 1}}, 1, 0);
    ASSERT_EQ(first.result, 0);
    const qint64 number = maker->queryRows(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(first.id))
                              .rows[0][0].toLongLong();
    // Answers -106, because a type 1 voucher of the same period already holds that number.
    EXPECT_EQ(maker->saveVoucher(dayIn(3), {{kCash, 1, 0}, {kIncome, 0, 1}}, 1, number).result, -106);
    // The same number in another type is free.
    EXPECT_EQ(maker->saveVoucher(dayIn(3), {{kCash, 1, 0}, {kIncome, 0, 1}}, 2, number).result, 0);
}

// A blank number is the next of its type in the period, or in the year when the set numbers
// its vouchers through the year (option 25 off).
TEST_F(Vouchers, ABlankNumberFollowsTheNumberingOfTheSet)
{
    auto maker = as(QStringLiteral("00000"));
    // Finds the largest finished type 1 number in the scope; coalesce gives 0, so an empty scope
    // expects number 1.
    const auto largest = [&](const QString &where) {
        return maker->queryRows(QStringLiteral("SELECT coalesce(max(VoucherNo), 0) FROM AAAAAHR WHERE Draft = 2 "
                                               "AND COUNTTYPE = 1 AND %1")
                                    .arg(where))
            .rows[0][0].toLongLong();
    };
    struct Case {
        int perPeriod;
        int period;
        QString scope;
    };
    // Case one turns option 25 on and compares period 7 with its own largest number; case two
    // turns it off and compares period 8 with the largest of the whole year.
    for (const Case &c : {Case{1, 7, QStringLiteral("Period = 7")}, Case{0, 8, QStringLiteral("1 = 1")}}) {
        onServer(QStringLiteral("UPDATE AAAAAHK SET Stats = %1 WHERE ConID = 25").arg(c.perPeriod));
        saved(*maker);   // a voucher of period 1, so that the year's largest lies elsewhere
        // This is read after the period 1 save, so with year numbering it already includes that
        // voucher: if it took 40 and nothing else in the year is higher, the period 8 voucher must
        // take 41.
        const qint64 expected = largest(c.scope) + 1;
        const SaveResult r = maker->saveVoucher(dayIn(c.period), {{kCash, 5, 0}, {kIncome, 0, 5}});
        ASSERT_EQ(r.result, 0) << r.message.toStdString();
        EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(r.id)).rows[0][0].toLongLong(),
                  expected)
            << "per period " << c.perPeriod;
    }
    // Option 25 is set back to 1 for the tests that follow.
    onServer(QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 25"));
}

// A saved voucher's trail row and its line in the operation log name it as the operator reads
// it; its lines keep their quantities on the side of their amount and their custom values.
TEST_F(Vouchers, ASaveIsTrailedLoggedAndKeepsWhatTheLinesCarry)
{
    auto maker = as(QStringLiteral("00000"));
    TestLine withQuantity{kCash, 12.5, 0};
    // The quantity sits on a line whose amount is on the debit side.
    withQuantity.quantity = 2.5;
    TestLine withCustom{kOtherIncome, 0, 12.5};
    withCustom.custom1 = QStringLiteral("项目甲");
    const SaveResult r = maker->saveVoucher(dayIn(4), {withQuantity, withCustom});
    ASSERT_EQ(r.result, 0) << r.message.toStdString();
    const wire::DataPacket head = maker->queryRows(
        QStringLiteral("SELECT r.VoucherNo, r.Period, coalesce(t.vtShortName, '') FROM AAAAAHR r "
                       "LEFT JOIN AAAAAHS t ON t.vtid = r.COUNTTYPE WHERE r.BillID = %1")
            .arg(r.id));
    const qint64 number = head.rows[0][0].toLongLong();
    const QString type = head.rows[0][2].toString().trimmed();
    // This is the voucher's name as the operator reads it: the type's short name plus 字 when there
    // is one, then 第, the number padded to four digits with zeros, and 号. Number 12 gives 第0012号.
    const QString name = (type.isEmpty() ? QString() : type + QStringLiteral("字")) + QStringLiteral("第%1号").arg(number, 4, 10, QLatin1Char('0'));
    const QString operatorName =
        maker->queryRows(QStringLiteral("SELECT LongName FROM AAAAADG WHERE SelfID = '00000'")).rows[0][0].toString();
    // The newest log row comes first and must be this save's; its text opens with the operator's
    // long name, or the id 00000 when that name is empty.
    const wire::DataPacket logged = maker->queryRows(
        QStringLiteral("SELECT WorkContent, ModuleName, ModuleEvent, OperatorID FROM AAAAAHL ORDER BY Id DESC"));
    ASSERT_FALSE(logged.rows.isEmpty());
    EXPECT_EQ(logged.rows[0],
              (QVariantList{(operatorName.isEmpty() ? QStringLiteral("00000") : operatorName) + QStringLiteral("：凭证，保存 ") + name,
                            QStringLiteral("凭证"), QStringLiteral("保存"), QStringLiteral("00000")}));
    const wire::DataPacket trail = maker->queryRows(
        QStringLiteral("SELECT Action, OperatorID, VoucherNo, Period, COUNTTYPE FROM VoucherTrail WHERE BillID = %1").arg(r.id));
    // Exactly one trail row exists: action save, with the voucher's number, period and type 1.
    EXPECT_EQ(trail.rows, (QList<QVariantList>{{QStringLiteral("save"), QStringLiteral("00000"), number, head.rows[0][1], 1}}));
    const wire::DataPacket lines = maker->queryRows(
        QStringLiteral("SELECT l.Quantity, l.DEBITQTY, l.LENDQTY, l.CustomItem1, m.CustomItem1 FROM AAAAAHO l "
                       "LEFT JOIN AAAAAHM m ON m.BillSerial = l.BillSerial WHERE l.BillID = %1 ORDER BY l.BillSerial")
            .arg(r.id));
    ASSERT_EQ(lines.rows.size(), 2);
    // Quantity 2.5 is kept on the line and as its debit quantity, because the amount is a debit;
    // the credit quantity is zero.
    EXPECT_EQ(Decimal::parse(lines.rows[0][0].toString()), Decimal::parse(QStringLiteral("2.5")));
    EXPECT_EQ(Decimal::parse(lines.rows[0][1].toString()), Decimal::parse(QStringLiteral("2.5")));
    EXPECT_TRUE(Decimal::parse(lines.rows[0][2].toString())->isZero());
    // The first line has no custom value and no AAAAAHM row, so the left join gives null.
    EXPECT_TRUE(lines.rows[0][4].isNull());
    // The custom value is on the line itself and in its AAAAAHM row.
    EXPECT_EQ(lines.rows[1][3].toString(), QStringLiteral("项目甲"));
    EXPECT_EQ(lines.rows[1][4].toString(), QStringLiteral("项目甲"));
}

TEST_F(Vouchers, ReplaceKeepsNumberAndARefusedReplaceKeepsTheStoredVoucher)
{
    auto maker = as(QStringLiteral("00000"));
    const qint64 id = saved(*maker, 10);
    const QString numberSql = QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1");
    const qint64 number = maker->queryRows(numberSql.arg(id)).rows[0][0].toLongLong();

    // The last argument names the voucher to replace. Unbalanced lines, 20 against 19, are refused
    // with -137.
    const SaveResult refused = maker->saveVoucher(dayIn(1), {{kCash, 20, 0}, {kIncome, 0, 19}}, 1, 0, id);
    EXPECT_EQ(refused.result, -137);
    // The stored voucher is still there and finished, and the refused copy left no head.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1 AND Draft = 2").arg(id)), 1);
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(refused.id)), 0);

    const SaveResult replaced = maker->saveVoucher(dayIn(1), {{kCash, 20, 0}, {kIncome, 0, 20}}, 1, 0, id);
    ASSERT_EQ(replaced.result, 0) << replaced.message.toStdString();
    // A successful replace writes a new head, so the old BillID is gone, while the new head keeps
    // the old voucher number.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(id)), 0);
    EXPECT_EQ(maker->queryRows(numberSql.arg(replaced.id)).rows[0][0].toLongLong(), number);
}

TEST_F(Vouchers, OnlyTheMakerChangesAnUnauditedVoucher)
{
    auto maker = as(QStringLiteral("00000"));
    auto other = clerk();
    const qint64 id = saved(*maker);
    // Another operator may neither delete nor replace the maker's unaudited voucher.
    EXPECT_LT(other->deleteVoucher(id).result, 0);
    EXPECT_LT(other->saveVoucher(dayIn(1), {{kCash, 5, 0}, {kIncome, 0, 5}}, 1, 0, id).result, 0);
    // A staged copy belongs to its maker's session operator.
    EXPECT_EQ(maker->deleteVoucher(id).result, 0);
    // A second delete fails because the voucher no longer exists.
    EXPECT_LT(maker->deleteVoucher(id).result, 0);
}

// The rule table of state changes: each scenario reaches its code over the wire.
TEST_F(Vouchers, StateChangesFollowTheRules)
{
    auto maker = as(QStringLiteral("00000"));
    auto auditor = this->auditor();
    auto clerk = this->clerk();

    const qint64 id = saved(*maker);
    // Letters as the messages name them: O audit, U unaudit, P post, D unpost, E error mark, Z
    // clear the mark, Y sign, X unsign.
    EXPECT_EQ(maker->setState(QStringLiteral("O"), id), -113) << "maker audits own voucher";
    EXPECT_EQ(auditor->setState(QStringLiteral("P"), id), -115) << "post unaudited";
    EXPECT_EQ(clerk->setState(QStringLiteral("E"), id), 0) << "error mark";
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), id), -178) << "audit error-marked";
    // Only the operator who set the mark may clear it, as the clerk does on the next line.
    EXPECT_LT(auditor->setState(QStringLiteral("Z"), id), 0) << "clear another's mark";
    EXPECT_EQ(clerk->setState(QStringLiteral("Z"), id), 0);
    EXPECT_EQ(clerk->setState(QStringLiteral("Y"), id), 0) << "cashier signs a cash voucher";
    EXPECT_LT(auditor->setState(QStringLiteral("X"), id), 0) << "unsign another's signature";
    EXPECT_EQ(clerk->setState(QStringLiteral("O"), id), 0) << "audit";
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), id), -112) << "audit twice";
    EXPECT_EQ(clerk->setState(QStringLiteral("E"), id), -181) << "error mark after audit";
    EXPECT_EQ(maker->deleteVoucher(id).result, -101) << "delete audited";
    // Editing an audited voucher answers the same -101 as deleting it.
    EXPECT_EQ(maker->saveVoucher(dayIn(1), {{kCash, 1, 0}, {kIncome, 0, 1}}, 1, 0, id).result, -101) << "edit audited";
    EXPECT_EQ(clerk->setState(QStringLiteral("P"), id), 0) << "post";
    // A posted voucher must be unposted before it can be unaudited.
    EXPECT_EQ(clerk->setState(QStringLiteral("U"), id), -116) << "unaudit posted";
    EXPECT_EQ(clerk->setState(QStringLiteral("D"), id), 0) << "unpost";
    EXPECT_EQ(clerk->setState(QStringLiteral("U"), id), 0) << "unaudit by the auditor";

    EXPECT_EQ(auditor->setState(QStringLiteral("O"), id), 0);
    // The auditor has audited it again, so the clerk is no longer its auditor and gets -114.
    EXPECT_EQ(clerk->setState(QStringLiteral("U"), id), -114) << "unaudit by someone else";
    EXPECT_EQ(auditor->setState(QStringLiteral("U"), id), 0);

    // A voucher of period 2 can be audited, but not posted while the current period is 1.
    const qint64 later = maker->saveVoucher(dayIn(2), {{kCash, 1, 0}, {kIncome, 0, 1}}).id;
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), later), 0);
    EXPECT_EQ(auditor->setState(QStringLiteral("P"), later), -169) << "post outside the current period";

    // The successful calls on id are E, Z, Y, O, P, D, U, O and U, nine in all. The refused calls
    // leave no trail row.
    const int trail = count(*maker, QStringLiteral("SELECT count(*) FROM VoucherTrail WHERE BillID = %1").arg(id));
    EXPECT_EQ(trail, 10);   // save and nine state changes
    // The trail cannot be deleted through client SQL.
    EXPECT_THROW(maker->execSql(QStringLiteral("DELETE FROM VoucherTrail")), wire::ServerError);
}

TEST_F(Vouchers, PostingMovesExactAmountsIntoThePeriodBalance)
{
    auto maker = as(QStringLiteral("00000"));
    auto auditor = this->auditor();
    // This is the net debit of cash in period 1. It is taken before and after, so postings made by
    // earlier tests cancel out.
    const QString balance = QStringLiteral("SELECT coalesce(sum(Debit), 0) - coalesce(sum(Credit), 0) FROM PeriodBalance "
                                           "WHERE AccountID = '%1' AND Period = 1").arg(kCash);
    const auto cash = [&] { return maker->queryRows(balance).rows[0][0].value<Decimal>(); };
    const Decimal before = cash();
    QList<qint64> ids;
    // Binary floating point cannot add these exactly; 0.1 + 0.2 + 1234567.89 - 0.3 must come out
    // as exactly 1234567.89.
    for (double amount : {0.1, 0.2, 1234567.89, -0.3}) {
        ids << saved(*maker, amount);
        ASSERT_EQ(auditor->setState(QStringLiteral("O"), ids.last()), 0);
        ASSERT_EQ(auditor->setState(QStringLiteral("P"), ids.last()), 0);
    }
    // Decimal(123456789, 2) stands for 1234567.89.
    EXPECT_EQ(cash() - before, Decimal(123456789, 2));
    ASSERT_EQ(auditor->setState(QStringLiteral("D"), ids[2]), 0);
    // Unposting the 1234567.89 voucher leaves 0.1 + 0.2 - 0.3, which must be exactly zero with two
    // places.
    EXPECT_EQ(cash() - before, Decimal(0, 2));
    // PeriodBalance cannot be written through client SQL.
    EXPECT_THROW(maker->execSql(QStringLiteral("UPDATE PeriodBalance SET Debit = 0")), wire::ServerError);
}

// Batch posting takes the audited vouchers of the range, each on its own, and names those it
// could not post with the reason; unposting takes them back.
TEST_F(Vouchers, BatchPostPostsTheRangeAndListsTheRefused)
{
    auto maker = as(QStringLiteral("00000"));
    auto auditor = this->auditor();
    QList<qint64> ids;
    // Saves vouchers of 10, 11 and 12. The range first to first + 2 below relies on their numbers
    // being consecutive.
    for (int i = 0; i < 3; ++i)
        ids << saved(*maker, 10 + i);
    // The first and third vouchers are audited, and the second stays unaudited.
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), ids[0]), 0);
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), ids[2]), 0);
    const QString numberOf = QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1");
    const qint64 first = maker->queryRows(numberOf.arg(ids[0])).rows[0][0].toLongLong();
    const qint64 unaudited = maker->queryRows(numberOf.arg(ids[1])).rows[0][0].toLongLong();
    // AAAABIS runs the batch given by the letter over the number range, with @lNumber passed as 1
    // each time.
    const auto batch = [&](const QString &letter, qint64 from, qint64 to) {
        return auditor->runProcedure(QStringLiteral("AAAABIS"), {{QStringLiteral("@cPubLib"), letter},
                                                                 {QStringLiteral("@lSNumber"), from},
                                                                 {QStringLiteral("@lENumber"), to},
                                                                 {QStringLiteral("@lNumber"), 1}});
    };
    // The count before the run tells apart what it will post and what it will refuse.
    QList<wire::Param> p = auditor->runProcedure(QStringLiteral("CountBatchVouchers"),
                                                 {{QStringLiteral("@cPubLib"), QStringLiteral("W")},
                                                  {QStringLiteral("@lSNumber"), first},
                                                  {QStringLiteral("@lENumber"), first + 2},
                                                  {QStringLiteral("@lNumber"), 1}});
    // @lVchRow 2 matches the two audited vouchers the run below posts.
    EXPECT_EQ(paramValue(p, QStringLiteral("@lVchRow")).toInt(), 2);
    EXPECT_EQ(paramValue(p, QStringLiteral("@lNumber")).toInt(), 1);
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID IN (%1, %2) AND ACCOUNTE <> ''")
                                .arg(ids[0]).arg(ids[2])), 0) << "counting posts nothing";
    p = batch(QStringLiteral("W"), first, first + 2);
    EXPECT_EQ(paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), 0);
    EXPECT_EQ(paramValue(p, QStringLiteral("@lVchRow")).toInt(), 2);
    EXPECT_EQ(paramValue(p, QStringLiteral("@lNumber")).toInt(), 1);
    // The refusal names the unaudited voucher as the operator reads it, with the number padded to
    // four digits.
    EXPECT_EQ(paramValue(p, QStringLiteral("@sNumber")).toString(),
              QStringLiteral("记字第%1号：记账时凭证还未审核，请先审核！").arg(unaudited, 4, 10, QLatin1Char('0')));
    EXPECT_GE(paramValue(p, QStringLiteral("@lVchCount")).toInt(), 3);
    // ACCOUNTE holds the poster's id, 00004, which is the auditor.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID IN (%1, %2) AND ACCOUNTE = '00004'")
                                .arg(ids[0]).arg(ids[2])), 2);

    // U over the same range clears ACCOUNTE on both vouchers and refuses none.
    p = batch(QStringLiteral("U"), first, first + 2);
    EXPECT_EQ(paramValue(p, QStringLiteral("@lVchRow")).toInt(), 2);
    EXPECT_EQ(paramValue(p, QStringLiteral("@sNumber")).toString(), QString());
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID IN (%1, %2) AND ACCOUNTE <> ''")
                                .arg(ids[0]).arg(ids[2])), 0);
    p = batch(QStringLiteral("C"), first, first + 2);
    EXPECT_EQ(paramValue(p, QStringLiteral("@lVchRow")).toInt(), 2);
    // A range that holds no vouchers answers -131.
    EXPECT_EQ(paramValue(batch(QStringLiteral("W"), 900000, 900001), QStringLiteral("@RETURN_VALUE")).toInt(), -131);

    // Once the year is closed no batch changes anything: refused before the first voucher.
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), ids[0]), 0);
    // The option is set back right after the call and before any check, so a failed expectation
    // cannot leave the year closed for later tests.
    onServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'CheckOut12'"));
    p = batch(QStringLiteral("W"), first, first + 2);
    onServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'CheckOut12'"));
    EXPECT_EQ(paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), -169);
    EXPECT_EQ(paramValue(p, QStringLiteral("@lVchRow")).toInt(), 0);
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1 AND ACCOUNTE <> ''").arg(ids[0])), 0);
}

TEST_F(Vouchers, RedReversalNegatesAPostedVoucherAndLinksBoth)
{
    auto maker = as(QStringLiteral("00000"));
    auto auditor = this->auditor();
    // AAAABIL reverses the voucher, with @today as the working date dayIn(1, 20).
    const auto reverse = [&](qint64 id) {
        return paramValue(maker->runProcedure(QStringLiteral("AAAABIL"), {{QStringLiteral("@today"), dayIn(1, 20)},
                                                                          {QStringLiteral("@nVchcode"), id}}),
                          QStringLiteral("@RETURN_VALUE"))
            .toInt();
    };
    const qint64 id = saved(*maker, 75.25);
    // The voucher is unposted here, so the reversal answers -2.
    EXPECT_EQ(reverse(id), -2) << "an unposted voucher is not reversed";
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), id), 0);
    ASSERT_EQ(auditor->setState(QStringLiteral("P"), id), 0);
    // A working date in period 2 is refused with -114, even for a posted voucher of period 1.
    EXPECT_EQ(paramValue(maker->runProcedure(QStringLiteral("AAAABIL"), {{QStringLiteral("@today"), dayIn(2)},
                                                                         {QStringLiteral("@nVchcode"), id}}),
                         QStringLiteral("@RETURN_VALUE")).toInt(), -114) << "working date outside the current period";
    // After the period's exchange gain and loss, as for any other new voucher of the period.
    ASSERT_GE(maker->execSql(QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (1, '美元', 'USD')")), 0);
    ASSERT_GE(maker->execSql(QStringLiteral("INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period, Rate, IsOvervch) "
                                            "VALUES (1, 1, '%1', 1, 700000000, '7')")
                                 .arg(dayIn(1).left(4))),
              0);
    EXPECT_EQ(reverse(id), -188);
    ASSERT_GE(maker->execSql(QStringLiteral("UPDATE AAAAAGW SET IsOvervch = '0' WHERE SelfID = 1")), 0);
    ASSERT_EQ(reverse(id), 0);
    // The red voucher is found through AbolishID, which points at the original.
    const wire::DataPacket red = maker->queryRows(
        QStringLiteral("SELECT BillID, SUMMARY, Abolish, AbolishID, COUNTTYPE FROM AAAAAHR WHERE AbolishID = %1").arg(id));
    ASSERT_EQ(red.rows.size(), 1);
    const qint64 redId = cell(red, 0, QStringLiteral("BillID")).toLongLong();
    EXPECT_TRUE(cell(red, 0, QStringLiteral("SUMMARY")).toString().startsWith(QStringLiteral("冲销") + dayIn(1)));
    EXPECT_EQ(cell(red, 0, QStringLiteral("Abolish")).toString(), QStringLiteral("T"));
    // Both halves carry the pair mark; only the red one carries Abolish.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE OldAbolish = 'T' AND "
                                           "((BillID = %1 AND AbolishID = %2 AND Abolish = 'F') OR (BillID = %2 AND AbolishID = %1))")
                                .arg(id).arg(redId)), 2);
    // The same lines with the amounts negated on their sides.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHO r JOIN AAAAAHO o ON o.AccountID = r.AccountID "
                                           "AND o.DEBITTOTAL = -r.DEBITTOTAL AND o.LENDTOTAL = -r.LENDTOTAL "
                                           "WHERE r.BillID = %1 AND o.BillID = %2").arg(redId).arg(id)), 2);
    EXPECT_EQ(reverse(id), -116) << "reversed twice";
    EXPECT_EQ(reverse(redId), -116) << "a reversal reversed";
    // The reversed original answers -201 to unposting and -101 to deletion.
    EXPECT_EQ(auditor->setState(QStringLiteral("D"), id), -201) << "unpost a reversed voucher";
    EXPECT_EQ(maker->deleteVoucher(id).result, -101);
    // The red voucher alone would leave the other reversed for good.
    const SaveResult redDeleted = maker->deleteVoucher(redId);
    EXPECT_EQ(redDeleted.result, -2);
    EXPECT_EQ(redDeleted.message, QStringLiteral("这张凭证是红冲凭证，不能修改或删除！"));
    // The red voucher goes through audit and posting, and back, as any other.
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), redId), 0);
    EXPECT_EQ(auditor->setState(QStringLiteral("P"), redId), 0);
    EXPECT_EQ(auditor->setState(QStringLiteral("D"), redId), 0);
    EXPECT_EQ(auditor->setState(QStringLiteral("U"), redId), 0);
}

// The three vouchers are saved in this order in period 11, so locate by id runs first to last over
// them.
TEST_F(Vouchers, LocateMovesInTheOrderOfPeriodTypeNumberAndId)
{
    auto maker = as(QStringLiteral("00000"));
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids << maker->saveVoucher(dayIn(11), {{kCash, 1, 0}, {kIncome, 0, 1}}).id;
    // LocateVoucher is called with kind 1000. Direction picks the move; Key is a BillID, a period
    // or a "period-number" text; the fourth value is an operator id or a type id.
    const auto locate = [&](int direction, const QVariant &key, const QString &fourth = QStringLiteral("00000")) {
        const wire::OperationCall call = maker->invoke(QStringLiteral("LocateVoucher"), {{"KindCode", 1000},
                                                                                         {"Direction", direction},
                                                                                         {"Key", key},
                                                                                         {"OperatorOrType", fourth}});
        return call.value("FoundID").toLongLong();
    };
    // Direction 0 steps to the next voucher, and 1 steps to the previous one.
    EXPECT_EQ(locate(0, ids[0]), ids[1]);
    EXPECT_EQ(locate(1, ids[2]), ids[1]);
    EXPECT_EQ(locate(3, 11), ids[0]) << "first of the period";
    EXPECT_EQ(locate(4, 11), ids[2]) << "last of the period";
    // A key past every id, as for a voucher not yet saved, finds nothing and gives 0.
    EXPECT_EQ(locate(0, 99999999), 0) << "after a new voucher: none";
    EXPECT_EQ(locate(3, 12), 0);
    const qint64 number = maker->queryRows(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(ids[1]))
                              .rows[0][0].toLongLong();
    // Direction 2 looks up "11-number" within type 1; the same key within type 4 finds nothing.
    EXPECT_EQ(locate(2, QStringLiteral("11-%1").arg(number), QStringLiteral("1")), ids[1]);
    EXPECT_EQ(locate(2, QStringLiteral("11-%1").arg(number), QStringLiteral("4")), 0);
    // An unknown direction answers -1.
    EXPECT_EQ(locate(7, ids[0]), -1);
}

// dbo.AAAAAOJ through client SQL, AAAABEM and GetYearTotals agree with the posted lines,
// exactly, in local currency and in the foreign one.
TEST_F(Vouchers, BalanceFunctionsFollowThePostedLines)
{
    auto maker = as(QStringLiteral("00000"));
    auto auditor = this->auditor();
    // Six calls of dbo.AAAAAOJ on one subject, each with its own arguments; the results are read
    // back by their aliases.
    const QString figures = QStringLiteral("SELECT dbo.AAAAAOJ('%1',1,2,0,'01') AS Debet, dbo.AAAAAOJ('%1',2,3,0,'01') AS lendAll, "
                                           "dbo.AAAAAOJ('%1',2,0,0,'01') AS DebetY, dbo.AAAAAOJ('%1',0,0,0,'02') AS DebetTTL, "
                                           "dbo.AAAAAOJ('%1',1,2,1,'01') AS wDebet, dbo.AAAAAOJ('%1',0,0,1,'02') AS wDebetTTL");
    // A cell that does not parse becomes -1, which matches no expected difference.
    const auto value = [](const wire::DataPacket &p, const char *column) {
        return Decimal::parse(cell(p, 0, QString::fromLatin1(column)).toString()).value_or(Decimal(-1, 0));
    };
    // Calls AAAABEM for cash up to 31 January of the current year.
    const auto openingProcedure = [&] {
        return maker->runProcedure(QStringLiteral("AAAABEM"),
                                   {{QStringLiteral("@prm_select"), QStringLiteral("AccAccountInfo_A")},
                                    {QStringLiteral("@prm_atypeid"), kCash},
                                    {QStringLiteral("@prm_enddate"), QDate(QDate::currentDate().year(), 1, 31).toString(Qt::ISODate)}});
    };
    const auto decimal = [](const QList<wire::Param> &p, const char *name) {
        return Decimal::parse(paramValue(p, QString::fromLatin1(name)).toString()).value_or(Decimal(-1, 0));
    };
    const wire::DataPacket before = maker->queryRows(figures.arg(kCash));
    const QList<wire::Param> openingBefore = openingProcedure();
    // Saves 0.07 in local currency on both sides, with 0.01 foreign in the tenth field of the
    // debit line and the eleventh of the credit line.
    const SaveResult r = maker->saveVoucher(
        dayIn(1), {{kCash, 0.07, 0, {}, {}, {}, {}, 0, {}, 0.01}, {kIncome, 0, 0.07, {}, {}, {}, {}, 0, {}, 0, 0.01}});
    ASSERT_EQ(r.result, 0) << r.message.toStdString();
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), r.id), 0);
    ASSERT_EQ(auditor->setState(QStringLiteral("P"), r.id), 0);
    const wire::DataPacket after = maker->queryRows(figures.arg(kCash));
    // Differences rather than absolute values are compared, so earlier postings cancel out.
    EXPECT_EQ(value(after, "Debet") - value(before, "Debet"), Decimal(7, 2));
    EXPECT_EQ(value(after, "DebetY") - value(before, "DebetY"), Decimal(7, 2));
    EXPECT_EQ(value(after, "DebetTTL"), value(after, "DebetY")) << "period 2 opens with period 1's closing";
    // Cash took no credit, so lendAll is unchanged.
    EXPECT_EQ(value(after, "lendAll"), value(before, "lendAll"));
    EXPECT_EQ(value(after, "wDebet") - value(before, "wDebet"), Decimal(1, 2));
    EXPECT_EQ(value(after, "wDebetTTL") - value(before, "wDebetTTL"), Decimal(1, 2));
    const QList<wire::Param> openingAfter = openingProcedure();
    // AAAABEM's outputs move by the same 0.07 local and 0.01 foreign amounts.
    EXPECT_EQ(decimal(openingAfter, "@prm_ljdebit") - decimal(openingBefore, "@prm_ljdebit"), Decimal(7, 2));
    EXPECT_EQ(decimal(openingAfter, "@prm_wljdebit") - decimal(openingBefore, "@prm_wljdebit"), Decimal(1, 2));
    EXPECT_EQ(decimal(openingAfter, "@prm_wqicyue") - decimal(openingBefore, "@prm_wqicyue"), Decimal(1, 2));
    const wire::DataPacket income = maker->queryRows(figures.arg(kIncome));
    const wire::OperationCall call = maker->invoke(QStringLiteral("GetYearTotals"), {{"SubjectId", kIncome},
                                                                                     {"Debit", 0},
                                                                                     {"Credit", 0}});
    // The Credit of GetYearTotals for income equals the lendAll column of dbo.AAAAAOJ for income.
    EXPECT_EQ(Decimal::parse(call.value("Credit").toString()), value(income, "lendAll"));
}

// The voucher window loads head and lines with the names; another operator's voucher needs
// right 418 (00003 lacks it in this test).
TEST_F(Vouchers, LoadingGivesHeadAndNamedLinesToThoseAllowed)
{
    auto maker = as(QStringLiteral("00000"));
    const SaveResult r = maker->saveVoucher(dayIn(1), {{kOffice, 30, 0, QStringLiteral("00001")}, {kCash, 0, 30}});
    ASSERT_EQ(r.result, 0) << r.message.toStdString();
    // Each Prepare call decides what the next VchProvider request returns, so it must come before
    // its dataRequest.
    maker->invoke(QStringLiteral("PrepareVoucherHead"), {{"BillID", r.id}});
    const wire::DataPacket head = maker->dataRequest(QStringLiteral("VchProvider"));
    ASSERT_EQ(head.rows.size(), 1);
    EXPECT_EQ(cell(head, 0, QStringLiteral("AuditingMan")).toString(), QStringLiteral("00000"));
    maker->invoke(QStringLiteral("PrepareVoucherLines"), {{"BillID", r.id}});
    const wire::DataPacket lines = maker->dataRequest(QStringLiteral("VchProvider"));
    ASSERT_EQ(lines.rows.size(), 2);
    // The name columns AFULLNAME and DFULLNAME are filled on the first line.
    EXPECT_FALSE(cell(lines, 0, QStringLiteral("AFULLNAME")).toString().isEmpty());
    EXPECT_FALSE(cell(lines, 0, QStringLiteral("DFULLNAME")).toString().isEmpty());
    EXPECT_EQ(cell(lines, 1, QStringLiteral("DEBITTOTAL")).toString(), cell(lines, 0, QStringLiteral("LENDTOTAL")).toString());

    // Sets character 418 of the Limit for 00003 to '0': substr(1, 417) keeps characters 1 to 417,
    // then comes '0', then the rest from 419. The AAAAAGZ rows of 00003 are removed too.
    onServer(QStringLiteral("UPDATE AAAAAHA SET \"Limit\" = substr(\"Limit\", 1, 417) || '0' || substr(\"Limit\", 419) "
                            "WHERE PersonID = '00003'; DELETE FROM AAAAAGZ WHERE UserId = '00003'"));
    auto clerk = as(QStringLiteral("00003"));
    // CheckVoucherAccess answers 1 for 00003 on the maker's voucher and 0 for the maker.
    EXPECT_EQ(clerk->invoke(QStringLiteral("CheckVoucherAccess"), {{"BillID", r.id},
                                                                   {"OperatorID", QStringLiteral("00003")}}).result().toInt(), 1);
    // Without that right, loading the lines throws for 00003.
    EXPECT_THROW(clerk->invoke(QStringLiteral("PrepareVoucherLines"), {{"BillID", r.id}}), wire::ServerError);
    EXPECT_EQ(maker->invoke(QStringLiteral("CheckVoucherAccess"), {{"BillID", r.id},
                                                                   {"OperatorID", QStringLiteral("00000")}}).result().toInt(), 0);
}

// The search over the wire: the condition text finds lines, a text outside the grammar is
// refused and changes nothing.
TEST_F(Vouchers, SearchFindsLinesByTheParsedCondition)
{
    auto maker = as(QStringLiteral("00000"));
    const SaveResult r = maker->saveVoucher(dayIn(4), {{kCash, 12.34, 0}, {kIncome, 0, 12.34}});
    ASSERT_EQ(r.result, 0);
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABHD"));
    const auto search = [&](const QString &condition) {
        // The parameters are fetched for AAAABHD, @cMode and @szMainSQL are changed in place, and
        // the same list is sent back with the request.
        QList<wire::Param> params = maker->getParams(QStringLiteral("DataSetProvider"), owner);
        for (wire::Param &p : params) {
            if (p.name == QLatin1String("@cMode"))
                p.value = QStringLiteral("S");
            else if (p.name == QLatin1String("@szMainSQL"))
                p.value = condition;
        }
        return maker->getRecords(QStringLiteral("DataSetProvider"), owner, params);
    };
    // The condition mixes brackets, Left and Len with trailing spaces. kCash.left(5) takes the
    // first five characters of the id.
    const wire::Answer found = search(QStringLiteral("[period]=4 and [debittotal]=12.34 and Left([AccountID], Len('%1'))='%1'  ")
                                          .arg(kCash.left(5)));
    ASSERT_TRUE(found.packet);
    ASSERT_EQ(found.packet->rows.size(), 1);
    EXPECT_EQ(cell(*found.packet, 0, QStringLiteral("BillID")).toLongLong(), r.id);
    const int before = count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR"));
    // A second statement after a semicolon raises ServerError, and the unchanged head count shows
    // it did not run.
    EXPECT_THROW(search(QStringLiteral("[period]=4; DELETE FROM AAAAAHR")), wire::ServerError);
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHR")), before);
}

TEST_F(Vouchers, DraftsAreCopiesThatCountNowhereAndAreDeletedApart)
{
    auto maker = as(QStringLiteral("00000"));
    auto auditor = this->auditor();
    const qint64 id = saved(*maker, 42);
    const QString next = maker->nextNumber(dayIn(1), 1);
    // AAAABDW copies the voucher into a draft and returns the draft's BillID, which is greater
    // than the original's.
    const qint64 draft = paramValue(maker->runProcedure(QStringLiteral("AAAABDW"), {{QStringLiteral("@BillID"), id}}),
                                    QStringLiteral("@RETURN_VALUE")).toLongLong();
    ASSERT_GT(draft, id);
    EXPECT_EQ(maker->nextNumber(dayIn(1), 1), next) << "a draft takes no number";
    // The draft's two lines show in the AAAABGM listing.
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABGM"));
    const wire::Answer listed =
        maker->getRecords(QStringLiteral("DataSetProvider"), owner, maker->getParams(QStringLiteral("DataSetProvider"), owner));
    int lines = 0;
    for (int r = 0; r < listed.packet->rows.size(); ++r)
        lines += cell(*listed.packet, r, QStringLiteral("BillID")).toLongLong() == draft;
    EXPECT_EQ(lines, 2);

    // AAAABEA deletes the voucher and answers its code in @prm_AppCode.
    const auto remove = [&](VoucherTestClient &c, qint64 voucher) {
        return paramValue(c.runProcedure(QStringLiteral("AAAABEA"), {{QStringLiteral("@prm_vchcode"), voucher}}),
                          QStringLiteral("@prm_AppCode")).toInt();
    };
    EXPECT_EQ(remove(*maker, draft), 0);
    // Deleting the draft leaves none of its lines.
    EXPECT_EQ(count(*maker, QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID = %1").arg(draft)), 0);
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), id), 0);
    EXPECT_EQ(remove(*maker, id), -101) << "an audited voucher stays";
    ASSERT_EQ(auditor->setState(QStringLiteral("U"), id), 0);
    // Once unaudited, the original is deleted too.
    EXPECT_EQ(remove(*maker, id), 0);
}

TEST_F(Vouchers, AuditListHasTheLinesOfTheVouchersWithinTheDates)
{
    auto maker = as(QStringLiteral("00000"));
    const SaveResult r = maker->saveVoucher(dayIn(5, 3), {{kCash, 8, 0}, {kIncome, 0, 8}});
    ASSERT_EQ(r.result, 0);
    // SetVoucherState runs in mode R over the single date dayIn(5, 3). Result is sent as -1 and
    // must come back as 0.
    const wire::OperationCall call = maker->invoke(QStringLiteral("SetVoucherState"), {{"Mode", QStringLiteral("R")},
                                                                                       {"FirstDate", dayIn(5, 3)},
                                                                                       {"LastDate", dayIn(5, 3)},
                                                                                       {"OperatorID", QStringLiteral("00000")},
                                                                                       {"Flag", QStringLiteral("TRUE")},
                                                                                       {"Result", -1}});
    EXPECT_EQ(call.value("Result").toInt(), 0);
    // The rows are fetched from QueryProvider after the call. The two rows are the lines of the
    // one voucher on that date, with the cash line first.
    const wire::DataPacket rows = maker->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("BillID")).toLongLong(), r.id);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("SelfID")).toString(), kCash);
}

} // namespace
