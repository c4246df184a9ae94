// The cash-flow statement over the wire: posted vouchers of one month, some assigned by their
// counter-subjects, one by its own split and one that no rule covers until the operator
// splits it. The statement's items are compared with what each voucher should give (worked
// out here by hand), and its net increase, opening and closing cash with hledger's figures of
// the cash and bank subjects. Also the items' own operations, the preparation's list and the
// voucher's cash-flow lock between two sessions and across a restart.

#include "CashFlowPreparation.h"
#include "CashFlowRows.h"
#include "HledgerOracle.h"
#include "PeriodEndFixture.h"
#include "ServerDatabase.h"
#include "Functions.h"
#include "StatementComputeCalls.h"

#include <QTest>
#include <functional>
#include <map>

namespace {

using seeded::exact;

// Rows of the shipped statement (现金流量表, key -300) whose column C is an item's figure,
// by item code, and the rows of the totals.
const std::map<QString, int> kItemRows = {
    {"0101", 2},  {"0102", 3},  {"0103", 4},  {"0104", 5},  {"0105", 6},  {"0106", 7},  {"0201", 10}, {"0202", 11},
    {"0203", 12}, {"0204", 13}, {"0205", 14}, {"0301", 17}, {"0302", 18}, {"0303", 19}, {"0304", 20}, {"0305", 21},
};
constexpr int kNetIncreaseRow = 23, kOpeningCashRow = 24, kClosingCashRow = 25;

class CashFlowStatement : public PeriodEndFixture {
protected:
    // The first leaf under the code that asks for no auxiliary item.
    QString leaf(const QString &code)
    {
        const wire::DataPacket found = maker->queryRows(
            QStringLiteral("SELECT SelfID FROM AAAAAGE s WHERE CodeName LIKE '%1%' AND len(SelfID) > 5 AND Deleted = 0 AND CHECKDEP = 0 "
                           "AND CHECKETYPE = 0 AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 "
                           "AND CheckJtype = 0 AND CheckWaiBi = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) ORDER BY CodeName")
                .arg(code));
        EXPECT_FALSE(found.rows.isEmpty()) << code.toStdString();
        return found.rows.value(0).value(0).toString();
    }
    qint64 itemId(const QString &code)
    {
        return maker->queryRows(QStringLiteral("SELECT id FROM AAAAAGJ WHERE CodeName = '%1'").arg(code)).rows.value(0).value(0).toLongLong();
    }
    static qint64 call(VoucherTestClient &c, const QString &operation, QVariantList args)
    {
        wire::OperationCall operationCall(operation, args);
        EXPECT_TRUE(c.invoke(operationCall).ok());
        return operationCall.code().toLongLong();
    }
    // A split as the assignment dialog sends it: item id, inflow, outflow per row.
    static int split(VoucherTestClient &c, qint64 billId, const QList<std::tuple<qint64, double, double>> &rows)
    {
        EXPECT_EQ(call(c, QStringLiteral("CashFlowAssignmentRows"), {-2, dayIn(1), billId, 0, 0, 0, 0, 0}), 0);
        for (const auto &[item, in, out] : rows)
            EXPECT_EQ(call(c, QStringLiteral("CashFlowAssignmentRows"), {0, dayIn(1), billId, item, in, out, 0, 0}), 0);
        return c.invoke(QStringLiteral("FinishCashFlowAssignment"), {{"BillID", billId}}).result().toInt();
    }
    // The preparation's lines of the month: per voucher, whether it is complete.
    static std::map<qint64, QString> preparedVouchers(VoucherTestClient &c, bool withComplete)
    {
        std::map<qint64, QString> complete;
        if (call(c, QStringLiteral("PrepareCashFlowVouchers"), {dayIn(1, 1), dayIn(1, 28), withComplete ? 1 : 0, 0}) < 0)
            return complete;
        const wire::DataPacket rows = c.dataRequest(QStringLiteral("QueryProvider"));
        for (int r = 0; r < rows.rows.size(); ++r)
            complete[cell(rows, r, QStringLiteral("dxvchcode")).toLongLong()] = cell(rows, r, QStringLiteral("dxcashover")).toString();
        return complete;
    }
};

TEST_F(CashFlowStatement, ItemsFollowSplitsAndCounterSubjectsAndTheNetIncreaseTiesToTheCashBooks)
{
    const QString cash = leaf(QStringLiteral("1001")), bank = leaf(QStringLiteral("1012"));
    const QString sales = leaf(QStringLiteral("5001")), otherSales = leaf(QStringLiteral("5051")), tax = leaf(QStringLiteral("2221"));
    const QString materials = leaf(QStringLiteral("1403")), wages = leaf(QStringLiteral("2211")), loans = leaf(QStringLiteral("2001"));
    const QString interest = leaf(QStringLiteral("5603")), suspense = leaf(QStringLiteral("1901"));
    // Each voucher with the item figures it must give (inflow positive, outflow negative).
    const struct {
        const char *what;
        QList<TestLine> lines;
        std::map<QString, double> gives;
    } vouchers[] = {
        {"a sale with its tax", {{cash, 1130, 0}, {sales, 0, 1000}, {tax, 0, 130}}, {{"0101", 1130}}},
        {"a purchase with its tax", {{materials, 500, 0}, {tax, 65, 0}, {bank, 0, 565}}, {{"0103", -565}}},
        {"wages paid", {{wages, 3000, 0}, {bank, 0, 3000}}, {{"0104", -3000}}},
        {"a loan taken", {{bank, 20000, 0}, {loans, 0, 20000}}, {{"0301", 20000}}},
        // What moved against the cash moved no cash: the items carry what reached or left the bank.
        {"a receipt less the bank's fee", {{bank, 995, 0}, {interest, 5, 0}, {otherSales, 0, 1000}}, {{"0101", 995}}},
        {"wages paid less the tax withheld", {{wages, 38000, 0}, {tax, 0, 1200}, {bank, 0, 36800}}, {{"0104", -36800}}},
        // Bank charges are operating, not the interest on loans.
        {"the bank's charges", {{interest, 85, 0}, {bank, 0, 85}}, {{"0106", -85}}},
        {"interest on a deposit", {{bank, 12, 0}, {interest, 0, 12}}, {{"0102", 12}}},
        {"cash paid into the bank", {{bank, 2000, 0}, {cash, 0, 2000}}, {}},
    };
    std::map<QString, double> expected;
    for (const auto &v : vouchers) {
        postVoucher(dayIn(1, 10), v.lines);
        for (const auto &[item, amount] : v.gives)
            expected[item] += amount;
    }
    // A sale its operator splits to another item: the split decides, not the rule.
    const qint64 splitSale = postVoucher(dayIn(1, 12), {{cash, 800, 0}, {sales, 0, 800}});
    ASSERT_EQ(split(*maker, splitSale, {{itemId(QStringLiteral("0102")), 800, 0}}), 0);
    expected["0102"] += 800;
    // Cash found missing: no rule, so the preparation lists it as unfinished.
    const qint64 shortage = postVoucher(dayIn(1, 14), {{suspense, 300, 0}, {cash, 0, 300}});
    const std::map<qint64, QString> unfinished = preparedVouchers(*maker, false);
    EXPECT_EQ(unfinished, (std::map<qint64, QString>{{shortage, QStringLiteral("0")}}));
    EXPECT_EQ(preparedVouchers(*maker, true).size(), std::size(vouchers) + 2);

    const oracle::HledgerOracle hledger(oracle::writeJournal(oracle::readStoredLines(*maker), oracle::readOpenings(*maker),
                                                             dayIn(1, 1)));
    const auto cashBooks = [&](const oracle::Query &q) {
        Decimal total(0, 2);
        for (const QString &code : {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")})
            total = total + hledger.sum(maker->queryRows(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE CodeName = '%1'").arg(code))
                                            .rows.value(0).value(0).toString(),
                                        q);
        return total;
    };
    const QString monthStart = dayIn(1, 1), nextMonth = dayIn(2, 1);
    const Decimal change = cashBooks({monthStart, nextMonth, true});
    ASSERT_TRUE(hledger.error().isEmpty()) << hledger.error().toStdString();

    // Unfinished: the statement misses the shortage.
    ComputedStatement before = computeStoredStatement(*maker, -300, 1);
    ASSERT_TRUE(before.failure.isEmpty()) << before.failure.toStdString();
    EXPECT_EQ(before.amount(u'C', kNetIncreaseRow), change + Decimal(300, 0));
    EXPECT_EQ(before.errors, QStringList{QStringLiteral("现金流量：本期有1张凭证的现金流量尚未分配，请先进行现金流量数据准备")});

    ASSERT_EQ(split(*maker, shortage, {{itemId(QStringLiteral("0106")), 0, 300}}), 0);
    expected["0106"] -= 300;
    EXPECT_TRUE(preparedVouchers(*maker, false).empty());
    const ComputedStatement statement = computeStoredStatement(*maker, -300, 1);
    ASSERT_TRUE(statement.failure.isEmpty()) << statement.failure.toStdString();
    EXPECT_TRUE(statement.errors.isEmpty()) << statement.errors.join(u'\n').toStdString();
    for (const auto &[code, row] : kItemRows) {
        const double gives = expected.count(code) ? expected.at(code) : 0;
        EXPECT_EQ(statement.amount(u'C', row), Decimal::fromDouble(std::abs(gives), 2)) << code.toStdString();
    }
    EXPECT_EQ(statement.amount(u'C', kNetIncreaseRow), change);
    EXPECT_EQ(statement.amount(u'C', kOpeningCashRow), cashBooks({{}, monthStart, true}));
    EXPECT_EQ(statement.amount(u'C', kClosingCashRow), cashBooks({{}, nextMonth, true}));
    EXPECT_EQ(statement.amount(u'C', kClosingCashRow),
              statement.amount(u'C', kOpeningCashRow) + statement.amount(u'C', kNetIncreaseRow));
}

// Red vouchers (amounts negated on their own side) take back a receipt or a payment: they
// lessen the item the voucher they correct went to, so nothing stays unassigned and the
// month's statement agrees with itself and with the balance sheet's 货币资金.
TEST_F(CashFlowStatement, RedCashVouchersLessenTheirItemsAndTheMonthStillReconciles)
{
    const QString cash = leaf(QStringLiteral("1001")), sales = leaf(QStringLiteral("5001")),
                  expense = leaf(QStringLiteral("5603"));
    postVoucher(dayIn(1, 5), {{cash, 500, 0}, {sales, 0, 500}});
    postVoucher(dayIn(1, 6), {{cash, -50, 0}, {sales, 0, -50}});
    postVoucher(dayIn(1, 7), {{expense, 300, 0}, {cash, 0, 300}});
    const qint64 redPayment = postVoucher(dayIn(1, 8), {{expense, -100, 0}, {cash, 0, -100}});
    EXPECT_TRUE(preparedVouchers(*maker, false).empty()) << "every red voucher is assigned";

    const ComputedStatement statement = computeStoredStatement(*maker, -300, 1);
    ASSERT_TRUE(statement.failure.isEmpty()) << statement.failure.toStdString();
    EXPECT_TRUE(statement.errors.isEmpty()) << statement.errors.join(u'\n').toStdString();
    EXPECT_EQ(statement.amount(u'C', kItemRows.at(QStringLiteral("0101"))), Decimal(450, 0));
    EXPECT_EQ(statement.amount(u'C', kItemRows.at(QStringLiteral("0106"))), Decimal(200, 0));
    EXPECT_EQ(statement.amount(u'C', kNetIncreaseRow), Decimal(250, 0));
    EXPECT_EQ(statement.amount(u'C', kOpeningCashRow), Decimal(10000, 0));
    EXPECT_EQ(statement.amount(u'C', kClosingCashRow),
              statement.amount(u'C', kOpeningCashRow) + statement.amount(u'C', kNetIncreaseRow));

    const QList<QStringList> sheetRows = storedDefinition(*maker, -100, 8);
    int fundsRow = 0;
    for (int r = 0; r < sheetRows.size() && fundsRow == 0; ++r)
        if (sheetRows[r].value(0).startsWith(QStringLiteral("货币资金")))
            fundsRow = r + 1;
    ASSERT_GT(fundsRow, 0);
    const ComputedStatement sheet = computeStoredStatement(*maker, -100, 1);
    ASSERT_TRUE(sheet.failure.isEmpty()) << sheet.failure.toStdString();
    EXPECT_EQ(sheet.amount(u'D', fundsRow), statement.amount(u'C', kClosingCashRow));

    // A hand split of a red payment takes the negative outflow the rule gives.
    ASSERT_EQ(split(*maker, redPayment, {{itemId(QStringLiteral("0106")), 0, -100}}), 0);
    EXPECT_EQ(computeStoredStatement(*maker, -300, 1).amount(u'C', kNetIncreaseRow), Decimal(250, 0));
}

TEST_F(CashFlowStatement, ItemsAreSavedInTheirTreeAndKeptWhileInUse)
{
    const auto save = [&](qint64 id, const QString &code, const QString &direction = QStringLiteral("+"), int kind = 0,
                          double in = 0, double out = 0, int month = 0) {
        return call(*maker, QStringLiteral("SaveCashFlowItem"),
                    {id, code.left(code.size() - 2), code, QStringLiteral("项目") + code, direction, in, out, month, kind, 0});
    };
    const auto remove = [&](qint64 id) { return call(*maker, QStringLiteral("DeleteCashFlowItem"), {id, 0}); };
    const qint64 used = itemId(QStringLiteral("0101"));
    const qint64 voucher = postVoucher(dayIn(1, 5), {{leaf(QStringLiteral("1001")), 10, 0}, {leaf(QStringLiteral("5001")), 0, 10}});
    ASSERT_EQ(split(*maker, voucher, {{used, 10, 0}}), 0);

    const struct {
        const char *what;
        qint64 id;
        const char *code, *direction;
        qint64 result;
    } cases[] = {
        {"a new leaf", 0, "0107", "-", 0},
        {"the same code again", 0, "0107", "+", -102},
        {"no parent", 0, "0901", "+", -103},
        {"an odd code", 0, "011", "+", -101},
        {"a code with a sign", 0, "01-1", "+", -101},
        {"no direction", 0, "0108", "x", -101},
        {"a child under an item in use", 0, "010101", "+", -104},
        {"an item in use turned around", used, "0101", "-", -101},
        {"an item moved to another parent", used, "0209", "+", -103},
        {"an item renamed in place", used, "0101", "+", 0},
    };
    for (const auto &k : cases)
        EXPECT_EQ(save(k.id, QString::fromLatin1(k.code), QString::fromLatin1(k.direction)), k.result) << k.what;
    const qint64 added = itemId(QStringLiteral("0107"));
    ASSERT_GT(added, 0);
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT NodeSum FROM AAAAAGJ WHERE CodeName = '01'")).rows[0][0].toInt(), 7);

    // Opening amounts of a month before the cash flows come from the vouchers (the books
    // opened in period 1 take none), on leaves only and never negative.
    EXPECT_EQ(save(added, QStringLiteral("0107"), QStringLiteral("-"), 1, 0, 12.5, 4), -1) << "the books began in January";
    onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1-05-06' WHERE Name = 'INIDATE'").arg(dayIn(1).left(4)));
    EXPECT_EQ(save(added, QStringLiteral("0107"), QStringLiteral("-"), 1, 0, 12.5, 5), -1) << "the month the books began";
    EXPECT_EQ(save(added, QStringLiteral("0107"), QStringLiteral("-"), 1, 0, 12.5, 4), 0);
    EXPECT_EQ(exact(maker->queryRows(QStringLiteral("SELECT L_Ttl04 FROM AAAAAGJ WHERE id = %1").arg(added)).rows[0][0]),
              Decimal(125, 1));
    EXPECT_EQ(save(added, QStringLiteral("0107"), QStringLiteral("-"), 1, -1, 0, 4), -1);
    EXPECT_EQ(save(itemId(QStringLiteral("01")), QStringLiteral("01"), QStringLiteral("+"), 1, 5, 0, 4), -1);
    EXPECT_EQ(save(added, QStringLiteral("0107"), QStringLiteral("-"), 1, 0, 0, 13), -1);

    EXPECT_EQ(remove(itemId(QStringLiteral("01"))), -1) << "a parent";
    EXPECT_EQ(remove(used), -102) << "in a split";
    EXPECT_EQ(remove(added), -102) << "with an opening amount";
    EXPECT_EQ(save(added, QStringLiteral("0107"), QStringLiteral("-"), 1, 0, 0, 4), 0);
    EXPECT_EQ(remove(added), 0);
    EXPECT_EQ(itemId(QStringLiteral("0107")), 0);
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT NodeSum FROM AAAAAGJ WHERE CodeName = '01'")).rows[0][0].toInt(), 6);
    EXPECT_ANY_THROW(maker->execSql(QStringLiteral("UPDATE AAAAAGJ SET ShortName = 'x'"))) << "client SQL only reads the items";
}

TEST_F(CashFlowStatement, OnlyTheHolderReleasesAVouchersLockWhichOutlastsLoginsAndRestarts)
{
    const qint64 voucher = postVoucher(dayIn(1, 5), {{leaf(QStringLiteral("1001")), 10, 0}, {leaf(QStringLiteral("5001")), 0, 10}});
    const auto lock = [&](VoucherTestClient &c, int state) {
        return call(c, QStringLiteral("LockCashFlowVoucher"), {voucher, QStringLiteral("00000"), state, 0});
    };
    const auto holder = [&](VoucherTestClient &c) {
        call(c, QStringLiteral("PrepareCashFlowVouchers"), {dayIn(1, 1), dayIn(1, 28), 1, 0});
        const wire::DataPacket rows = c.dataRequest(QStringLiteral("QueryProvider"));
        return std::pair{cell(rows, 0, QStringLiteral("cashfloweid")).toString(), cell(rows, 0, QStringLiteral("cashflowlock")).toInt()};
    };
    auto first = as(QStringLiteral("00000"));
    auto second = as(auditorId);
    EXPECT_EQ(lock(*first, 1), 1);
    EXPECT_EQ(lock(*first, 1), -102) << "locked already";
    // The operator id sent is not believed: the second session is another operator.
    EXPECT_EQ(lock(*second, 1), -101);
    EXPECT_EQ(lock(*second, 0), -100);
    EXPECT_EQ(holder(*second), std::pair(QStringLiteral("00000"), 1));
    EXPECT_EQ(split(*second, voucher, {{itemId(QStringLiteral("0101")), 10, 0}}), -100) << "no split while locked";

    // The lock outlasts its holder's login and the server's restart: only he takes it off.
    first.reset();
    EXPECT_EQ(lock(*second, 0), -100) << "after the holder's logout";
    second.reset();
    restartServer();
    second = as(auditorId);
    EXPECT_EQ(holder(*second), std::pair(QStringLiteral("00000"), 1)) << "after a restart";
    EXPECT_EQ(lock(*second, 1), -101);
    EXPECT_EQ(split(*second, voucher, {{itemId(QStringLiteral("0101")), 10, 0}}), -100);
    EXPECT_ANY_THROW(second->execSql(QStringLiteral("DELETE FROM CashFlowLock"))) << "client SQL only reads the locks";
    first = as(QStringLiteral("00000"));
    EXPECT_EQ(lock(*first, 0), 0);
    EXPECT_EQ(holder(*second), std::pair(QString(), 0));
    EXPECT_EQ(lock(*second, 1), 1);
    EXPECT_EQ(lock(*second, 0), 0);
    EXPECT_EQ(split(*second, voucher, {{itemId(QStringLiteral("0101")), 10, 0}}), 0);
}

// Editing a voucher saves it under a new id: its cash-flow lock goes along in the same
// transaction, a split sent with the edit is refused while the lock holds, and a deleted
// voucher leaves no lock behind.
TEST_F(CashFlowStatement, AVouchersLockFollowsItThroughAnEditAndGoesWithItsDeletion)
{
    const QString cash = leaf(QStringLiteral("1001")), sales = leaf(QStringLiteral("5001"));
    const auto locks = [&] {
        QList<std::pair<qint64, QString>> held;
        for (const QVariantList &r : maker->queryRows(QStringLiteral("SELECT BillID, OperatorID FROM CashFlowLock")).rows)
            held << std::pair{r[0].toLongLong(), r[1].toString().trimmed()};
        return held;
    };
    const SaveResult saved = maker->saveVoucher(dayIn(1, 5), {{cash, 10, 0}, {sales, 0, 10}});
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    ASSERT_EQ(call(*maker, QStringLiteral("LockCashFlowVoucher"), {saved.id, QStringLiteral("00000"), 1, 0}), 1);

    const SaveResult edited = maker->saveVoucher(dayIn(1, 5), {{cash, 20, 0}, {sales, 0, 20}}, 1, 0, saved.id);
    ASSERT_EQ(edited.result, 0) << edited.message.toStdString();
    ASSERT_NE(edited.id, saved.id);
    EXPECT_EQ(locks(), (QList<std::pair<qint64, QString>>{{edited.id, QStringLiteral("00000")}}));
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT CASHFLOWLOCK FROM AAAAAHR WHERE BillID = %1").arg(edited.id))
                  .rows.value(0).value(0).toInt(),
              1);
    auto second = as(auditorId);
    EXPECT_EQ(call(*second, QStringLiteral("LockCashFlowVoucher"), {edited.id, auditorId, 1, 0}), -101);
    EXPECT_EQ(split(*second, edited.id, {{itemId(QStringLiteral("0101")), 20, 0}}), -100);

    // An edit that brings a split of its own while the lock holds is refused whole.
    maker->beforeClose = [&](qint64 staged) {
        EXPECT_EQ(split(*maker, staged, {{itemId(QStringLiteral("0102")), 30, 0}}), 0) << "gathered for the save";
    };
    const SaveResult withSplit = maker->saveVoucher(dayIn(1, 5), {{cash, 30, 0}, {sales, 0, 30}}, 1, 0, edited.id);
    maker->beforeClose = nullptr;
    EXPECT_EQ(withSplit.result, -100) << withSplit.message.toStdString();
    EXPECT_TRUE(maker->queryRows(QStringLiteral("SELECT 1 FROM CashFlowSplit")).rows.isEmpty());
    EXPECT_EQ(locks(), (QList<std::pair<qint64, QString>>{{edited.id, QStringLiteral("00000")}}));

    ASSERT_EQ(maker->deleteVoucher(edited.id).result, 0);
    EXPECT_TRUE(locks().isEmpty());

    // Every road that deletes a finished voucher takes its lock along: none leaves an orphan.
    const QString materials = leaf(QStringLiteral("1403"));
    const auto procedure = [&](const QString &name, const QVariantMap &params, const QString &answer) {
        return paramValue(maker->runProcedure(name, params), answer).toInt();
    };
    const auto rebuild = [&](int clearDrafts) {
        return procedure(QStringLiteral("AAAABHL"),
                         {{QStringLiteral("@szCurOperateId"), QStringLiteral("00000")}, {QStringLiteral("@lBeginPeriod"), -1},
                          {QStringLiteral("@lBakDly"), clearDrafts}, {QStringLiteral("@lBasicinfo"), 1},
                          {QStringLiteral("@iClearGD"), 1}, {QStringLiteral("@iClearGZ"), 1}, {QStringLiteral("@iClearCN"), -1}},
                         QStringLiteral("@RETURN_VALUE"));
    };
    const struct {
        const char *road;
        bool reversed;   // a posted voucher and its red reversal, both locked
        std::function<int(qint64 voucher, qint64 red)> take;
    } roads[] = {
        {"DeleteVoucher", false, [&](qint64 voucher, qint64) { return maker->deleteVoucher(voucher).result; }},
        {"the delete procedure on a finished voucher", false,
         [&](qint64 voucher, qint64) {
             return procedure(QStringLiteral("AAAABEA"), {{QStringLiteral("@prm_vchcode"), voucher}}, QStringLiteral("@prm_AppCode"));
         }},
        {"the delete procedure on a red-reversal pair", true,
         [&](qint64, qint64 red) {
             return procedure(QStringLiteral("AAAABEA"), {{QStringLiteral("@prm_vchcode"), red}}, QStringLiteral("@prm_AppCode"));
         }},
        {"a system rebuild keeping the drafts", false, [&](qint64, qint64) { return rebuild(0); }},
        {"a system rebuild clearing the drafts", false, [&](qint64, qint64) { return rebuild(1); }},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        // Only a posted voucher is reversed; the other roads take an unposted one.
        const QList<TestLine> lines{{materials, 40, 0}, {sales, 0, 40}};
        const qint64 voucher = r.reversed ? postVoucher(dayIn(1, 6), lines) : maker->saveVoucher(dayIn(1, 6), lines).id;
        ASSERT_GT(voucher, 0);
        QList<qint64> locked{voucher};
        if (r.reversed) {
            ASSERT_EQ(procedure(QStringLiteral("AAAABIL"), {{QStringLiteral("@today"), dayIn(1, 20)}, {QStringLiteral("@nVchcode"), voucher}},
                                QStringLiteral("@RETURN_VALUE")),
                      0);
            locked << maker->queryRows(QStringLiteral("SELECT BillID FROM AAAAAHR WHERE AbolishID = %1").arg(voucher))
                          .rows.value(0).value(0).toLongLong();
            ASSERT_GT(locked.last(), 0);
        }
        for (const qint64 id : locked)
            ASSERT_EQ(call(*maker, QStringLiteral("LockCashFlowVoucher"), {id, QStringLiteral("00000"), 1, 0}), 1);
        ASSERT_EQ(r.take(voucher, locked.value(1)), 0);
        for (const qint64 id : locked) {
            EXPECT_TRUE(maker->queryRows(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE BillID = %1").arg(id)).rows.isEmpty())
                << "the voucher went";
            EXPECT_TRUE(maker->queryRows(QStringLiteral("SELECT 1 FROM CashFlowLock WHERE BillID = %1").arg(id)).rows.isEmpty())
                << "its lock went with it";
        }
    }
    EXPECT_TRUE(locks().isEmpty());
}

TEST_F(CashFlowStatement, AnOperatorWhoMayNotSeeOthersVouchersNeitherListsNorLocksThem)
{
    const qint64 voucher = postVoucher(dayIn(1, 5), {{leaf(QStringLiteral("1001")), 10, 0}, {leaf(QStringLiteral("5001")), 0, 10}});
    auto clerk = as(clerkWithRights(only({215})));
    EXPECT_EQ(call(*clerk, QStringLiteral("PrepareCashFlowVouchers"), {dayIn(1, 1), dayIn(1, 28), 1, 0}), -100);
    EXPECT_THROW(clerk->invoke(QStringLiteral("LockCashFlowVoucher"), {{"BillID", voucher},
                                                                       {"OperatorID", QStringLiteral("00001")},
                                                                       {"Lock", 1}}), wire::ServerError);
    EXPECT_EQ(call(*maker, QStringLiteral("PrepareCashFlowVouchers"), {dayIn(1, 1), dayIn(1, 28), 1, 0}), 2) << "its maker sees it";
}

} // namespace

// The analysis items' totals for the keys as one PrepareAnalysisItems call answers them, by
// item and key; a call whose count differs from its rows answers nothing.
static std::map<std::pair<int, int>, Decimal> analysisItems(wire::WireClient &client, const QString &items, const QString &keys)
{
    const wire::OperationCall call = client.invoke(QStringLiteral("PrepareAnalysisItems"), {{"Items", items}, {"Keys", keys}});
    const wire::DataPacket rows = client.dataRequest(QStringLiteral("QueryProvider"));
    std::map<std::pair<int, int>, Decimal> answered;
    if (call.value("Result").toInt() != rows.rows.size())
        return answered;
    for (int r = 0; r < rows.rows.size(); ++r)
        answered[{cell(rows, r, "ItemNo").toInt(), cell(rows, r, "PeriodKey").toInt()}] =
            Decimal::parse(cell(rows, r, "Total").toString()).value_or(Decimal(-1, 0));
    return answered;
}

// The analysis window's cash-flow items are each month's statement: one call works out the
// year's vouchers once and gives every month the vouchers of its own dates, a quarter the
// sum of its months and the year all of them.
TEST_F(CashFlowStatement, AnalysisItemsTakeEachMonthsCashFlow)
{
    const QString bank = leaf(QStringLiteral("1012")), loans = leaf(QStringLiteral("2001")), wages = leaf(QStringLiteral("2211"));
    postVoucher(dayIn(1, 10), {{bank, 20000, 0}, {loans, 0, 20000}});
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    postVoucher(dayIn(2, 5), {{bank, 5000, 0}, {loans, 0, 5000}});
    postVoucher(dayIn(2, 6), {{wages, 3000, 0}, {bank, 0, 3000}});
    const ComputedStatement january = computeStoredStatement(*maker, -300, 1), february = computeStoredStatement(*maker, -300, 2);
    ASSERT_EQ(january.amount(u'C', 22), Decimal(20000, 0));
    ASSERT_EQ(february.amount(u'C', kNetIncreaseRow), Decimal(2000, 0));

    std::map<std::pair<int, int>, Decimal> answered = analysisItems(*maker, QStringLiteral("52,54,55"), QStringLiteral("1,2,21,14"));
    ASSERT_EQ(answered.size(), 12u);
    // Item and the statement's row: operating, financing, the net increase.
    for (const auto &[number, row] : {std::pair{52, 8}, {54, 22}, {55, kNetIncreaseRow}}) {
        const Decimal jan = january.amount(u'C', row), feb = february.amount(u'C', row);
        EXPECT_EQ(answered[std::pair(number, 1)], jan) << "item " << number;
        EXPECT_EQ(answered[std::pair(number, 2)], feb) << "item " << number;
        EXPECT_EQ(answered[std::pair(number, 21)], jan + feb) << "item " << number << ", the first quarter";
        EXPECT_EQ(answered[std::pair(number, 14)], jan + feb) << "item " << number << ", the year";
    }
}

// An analysis asked again after a posting gives the books' new figures, though the
// statements of the first call may be kept for the sheets that follow it.
TEST_F(CashFlowStatement, AnalysisItemsFollowAPostingBetweenCalls)
{
    const QString bank = leaf(QStringLiteral("1012")), loans = leaf(QStringLiteral("2001"));
    postVoucher(dayIn(1, 10), {{bank, 20000, 0}, {loans, 0, 20000}});
    const auto ask = [this] { return analysisItems(*maker, QStringLiteral("11,54,55"), QStringLiteral("1,14")); };
    const auto before = ask();
    ASSERT_EQ(before.size(), 6u);
    EXPECT_EQ(ask(), before) << "nothing posted in between";
    ASSERT_EQ(before.at({54, 1}), Decimal(20000, 0));

    postVoucher(dayIn(1, 12), {{bank, 7000, 0}, {loans, 0, 7000}});
    const auto after = ask();
    const ComputedStatement cashFlow = computeStoredStatement(*maker, -300, 1), sheet = computeStoredStatement(*maker, -100, 1);
    EXPECT_EQ(after.at({54, 1}), Decimal(27000, 0));
    EXPECT_EQ(after.at({54, 14}), Decimal(27000, 0)) << "the year";
    EXPECT_EQ(after.at({55, 1}), cashFlow.amount(u'C', kNetIncreaseRow));
    EXPECT_EQ(after.at({11, 1}), sheet.amount(u'D', 32));
    EXPECT_NE(after.at({11, 1}), before.at({11, 1})) << "the balances too";
}

namespace {

// Each posted voucher's cash flow as the rows hold it and as the assignment works it out
// from the vouchers now, by voucher and item (item 0: none assigned).
using VoucherItems = std::map<std::pair<qint64, qint64>, QString>;

QString amounts(const Decimal &in, const Decimal &out)
{
    return in.rescaled(2).toString() + QLatin1Char('/') + out.rescaled(2).toString();
}

VoucherItems storedRows(const server::Database &db)
{
    VoucherItems rows;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT BillID, ItemID, input, output FROM CashFlowAssigned")).rows)
        rows[{r[0].toLongLong(), r[1].toLongLong()}] =
            amounts(server::exactValue(r[2], Decimal::kMoneyScale), server::exactValue(r[3], Decimal::kMoneyScale));
    return rows;
}

VoucherItems workedOut(const server::Database &db)
{
    VoucherItems rows;
    const auto assigned = server::assignCashFlow(db, {QString(), QString(), true, 0});
    for (auto it = assigned.cbegin(); it != assigned.cend(); ++it) {
        if (!it->rows)
            rows[{it.key(), 0}] = amounts(Decimal(0, 2), Decimal(0, 2));
        for (const server::CashFlowRow &row : it->rows.value_or(QList<server::CashFlowRow>{}))
            rows[{it.key(), row.item}] = amounts(row.input, row.output);
    }
    return rows;
}

// A span's figures by item, and the vouchers left unassigned, as a statement reads them.
std::map<qint64, QString> byItem(const server::CashFlowSums &sums)
{
    std::map<qint64, QString> items;
    for (auto it = sums.byItem.cbegin(); it != sums.byItem.cend(); ++it)
        items[it.key()] = amounts(it->first, it->second);
    items[0] = QString::number(sums.unassigned);
    return items;
}

} // namespace

// The cash flow kept as rows follows every road that changes a posted voucher's assignment
// (posting, unposting, an edit, a split, a lock that refuses one, a red reversal, a deletion,
// the items) and gives the same figures as the assignment worked out from the vouchers; a
// change made around the server marks the rows stale, the figures are then worked out, and
// the next posting builds the rows anew.
TEST_F(CashFlowStatement, StoredCashFlowRowsAlwaysGiveTheAssignmentsFigures)
{
    const QString cash = leaf(QStringLiteral("1001")), bank = leaf(QStringLiteral("1012")), sales = leaf(QStringLiteral("5001")),
                  expense = leaf(QStringLiteral("5603")), loans = leaf(QStringLiteral("2001")),
                  materials = leaf(QStringLiteral("1403"));
    const server::Database db = openServerDatabase(server, QStringLiteral("Demo"));
    tsql::registerFunctions(db);
    // The month's first and second part, and the whole year.
    const std::pair<QString, QString> spans[] = {{dayIn(1, 1), dayIn(1, 11)}, {dayIn(1, 12), dayIn(1, 28)}, {}};
    const auto same = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(server::cashFlowRowsCurrent(db));
        EXPECT_EQ(storedRows(db), workedOut(db));
        for (const auto &[first, last] : spans) {
            server::CashFlowSums pass;
            for (const auto &a : server::assignCashFlow(db, {first, last, true, 0})) {
                pass.unassigned += a.rows ? 0 : 1;
                for (const server::CashFlowRow &row : a.rows.value_or(QList<server::CashFlowRow>{})) {
                    auto sums = pass.byItem.find(row.item);
                    if (sums == pass.byItem.end())
                        sums = pass.byItem.insert(row.item, {Decimal(0, Decimal::kMoneyScale), Decimal(0, Decimal::kMoneyScale)});
                    sums->first = sums->first + row.input;
                    sums->second = sums->second + row.output;
                }
            }
            EXPECT_EQ(byItem(server::postedCashFlow(db, first, last)), byItem(pass)) << first.toStdString() << ".." << last.toStdString();
            EXPECT_EQ(byItem(server::PostedCashFlowByDay(db).between(first, last)), byItem(pass))
                << "by day, " << first.toStdString() << ".." << last.toStdString();
        }
    };

    const qint64 receipt = postVoucher(dayIn(1, 5), {{cash, 500, 0}, {sales, 0, 500}});
    const qint64 redReceipt = postVoucher(dayIn(1, 6), {{cash, -50, 0}, {sales, 0, -50}});
    const qint64 payment = postVoucher(dayIn(1, 7), {{expense, 300, 0}, {cash, 0, 300}});
    const qint64 redPayment = postVoucher(dayIn(1, 8), {{expense, -100, 0}, {cash, 0, -100}});
    const qint64 loan = postVoucher(dayIn(1, 9), {{bank, 20000, 0}, {loans, 0, 20000}});
    postVoucher(dayIn(1, 10), {{bank, 1000, 0}, {cash, 0, 1000}});
    const qint64 uncovered = postVoucher(dayIn(1, 11), {{cash, 70, 0}, {materials, 0, 70}});
    const qint64 later = postVoucher(dayIn(1, 13), {{cash, 200, 0}, {sales, 0, 200}});
    maker->saveVoucher(dayIn(1, 14), {{cash, 900, 0}, {sales, 0, 900}});   // never posted
    same("posted");
    EXPECT_FALSE(storedRows(db).empty());
    EXPECT_EQ(storedRows(db).count({uncovered, 0}), 1u) << "kept as not assigned";

    ASSERT_EQ(split(*maker, uncovered, {{itemId(QStringLiteral("0102")), 70, 0}}), 0);
    ASSERT_EQ(split(*maker, later, {{itemId(QStringLiteral("0102")), 150, 0}, {itemId(QStringLiteral("0101")), 50, 0}}), 0);
    ASSERT_EQ(split(*maker, redPayment, {{itemId(QStringLiteral("0106")), 0, -100}}), 0);
    same("split");

    ASSERT_EQ(call(*maker, QStringLiteral("LockCashFlowVoucher"), {payment, QStringLiteral("00000"), 1, 0}), 1);
    EXPECT_NE(split(*maker, payment, {{itemId(QStringLiteral("0104")), 0, 300}}), 0);
    same("a split refused by the lock");
    ASSERT_EQ(call(*maker, QStringLiteral("LockCashFlowVoucher"), {payment, QStringLiteral("00000"), 0, 0}), 0);
    ASSERT_EQ(split(*maker, payment, {{itemId(QStringLiteral("0104")), 0, 300}}), 0);
    same("split after the lock");

    ASSERT_EQ(maker->setState(QStringLiteral("D"), receipt), 0);
    EXPECT_EQ(storedRows(db).count({receipt, itemId(QStringLiteral("0101"))}), 0u);
    same("unposted");
    ASSERT_EQ(auditor->setState(QStringLiteral("U"), receipt), 0);
    const SaveResult edited = maker->saveVoucher(dayIn(1, 5), {{cash, 600, 0}, {sales, 0, 600}}, 1, 0, receipt);
    ASSERT_EQ(edited.result, 0) << edited.message.toStdString();
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), edited.id), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), edited.id), 0);
    same("edited and posted again");

    const auto procedure = [&](const QString &name, const QVariantMap &params, const QString &answer) {
        return paramValue(maker->runProcedure(name, params), answer).toInt();
    };
    ASSERT_EQ(procedure(QStringLiteral("AAAABIL"), {{QStringLiteral("@today"), dayIn(1, 20)}, {QStringLiteral("@nVchcode"), loan}},
                        QStringLiteral("@RETURN_VALUE")),
              0);
    const qint64 reversal =
        maker->queryRows(QStringLiteral("SELECT BillID FROM AAAAAHR WHERE AbolishID = %1").arg(loan)).rows.value(0).value(0).toLongLong();
    ASSERT_GT(reversal, 0);
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), reversal), 0);
    EXPECT_EQ(maker->setState(QStringLiteral("P"), reversal), 0);
    same("a red reversal posted");

    ASSERT_EQ(maker->setState(QStringLiteral("D"), redReceipt), 0);
    ASSERT_EQ(auditor->setState(QStringLiteral("U"), redReceipt), 0);
    ASSERT_EQ(maker->deleteVoucher(redReceipt).result, 0);
    same("unposted and deleted");

    // Around the server: the rows go stale and the figures are worked out from the vouchers.
    onFile(QStringLiteral("UPDATE AAAAAHR SET \"DATE\" = '%1' WHERE BillID = %2").arg(dayIn(1, 15)).arg(payment));
    EXPECT_FALSE(server::cashFlowRowsCurrent(db));
    EXPECT_EQ(byItem(server::postedCashFlow(db, dayIn(1, 12), dayIn(1, 28)))[itemId(QStringLiteral("0104"))],
              amounts(Decimal(0, 2), Decimal(300, 0)));
    EXPECT_EQ(byItem(server::PostedCashFlowByDay(db).between(dayIn(1, 12), dayIn(1, 28)))[itemId(QStringLiteral("0104"))],
              amounts(Decimal(0, 2), Decimal(300, 0)));
    postVoucher(dayIn(1, 21), {{cash, 10, 0}, {sales, 0, 10}});
    same("built anew by the next posting");

    // A new item changes what every rule may find: the rows are built anew with it.
    ASSERT_EQ(call(*maker, QStringLiteral("SaveCashFlowItem"),
                   {0, QStringLiteral("01"), QStringLiteral("0107"), QStringLiteral("项目0107"), QStringLiteral("-"), 0, 0, 0, 0, 0}),
              0);
    same("an item added");
}
