// The fixed-asset lists, business items and cards over the wire: names unique per list as
// the collation compares them, a way of addition tied to a leaf subject, a row in use kept,
// a card written and read back whole with the server's own net value and depreciation, the
// check of the cards against the ledger, and every write refused without its window's right.

#include "CashierRegistersStepBack.h"
#include "FixedAssetChangesStepBack.h"
#include "StatementChecksStepBack.h"
#include "FixedAssetCalls.h"
#include "CashFlowLockStepBack.h"
#include "JournalCarryStepBack.h"
#include "PayrollVoucherStepBack.h"
#include "PieceWageStepBack.h"
#include "SchemaSteps.h"
#include "SetFileWrite.h"

#include <gtest/gtest.h>
#include <vector>

using wire::ErrorCode;

namespace {

const QString kBank = QStringLiteral("0000100004");
const QString kFixedAssets = QStringLiteral("0000100024");
const QString kDepreciation = QStringLiteral("0000100025");
const QString kAssetsClass = QStringLiteral("00001");
const QString kOverhead = QStringLiteral("0000400007");   // 管理费用, a leaf of the standard chart
const QString kOfficeCosts = QStringLiteral("000040000700001");   // 管理费用-办公费 of the demonstration set

class FixedAssets : public StandardSetsTest {
protected:
    // Renames a list row and can change its ntype and subject. The first value of the reply is the
    // outcome, as the tests read it: 0 means done, -1 means refused, and -2 means the name is
    // already in that list. With the defaults, the row is sent with ntype 0 and an empty subject.
    int changeRow(qint64 id, const QString &name, int ntype = 0, const QString &subject = QString())
    {
        return client->runProcedure(QStringLiteral("AAAABKS"), {{QStringLiteral("@lorderno"), id},
                                                               {QStringLiteral("@szFullname"), name},
                                                               {QStringLiteral("@lntype"), ntype},
                                                               {QStringLiteral("@sAtypeID"), subject}})
            .value(0).value.toInt();
    }
    // Deletes a list row through the operation call. Result goes out as -999, so a reply that
    // leaves it unset reads -999, which matches none of the codes 0, -1 or -10 the tests expect.
    int deleteRow(qint64 id)
    {
        const wire::OperationCall call = client->invoke(QStringLiteral("DeleteFixedAssetBasicInfo"), {{"ID", id},
                                                                                                      {"Result", -999}});
        return call.value("Result").toInt();
    }
    // The row of a list with that IndexID, as 5088 lists it.
    QVariantMap listed(const QString &kind, qint64 id)
    {
        // Walks the whole list and keeps only the four columns the tests compare. An empty map
        // means no row carries that IndexID, which the deletion checks rely on.
        const wire::DataPacket rows = fixedAssetList(*client, kind).second;
        for (int r = 0; r < rows.rows.size(); ++r)
            if (cell(rows, r, QStringLiteral("IndexID")).toLongLong() == id)
                return {{"LongName", cell(rows, r, QStringLiteral("LongName"))}, {"ntype", cell(rows, r, QStringLiteral("ntype"))},
                        {"AccountID", cell(rows, r, QStringLiteral("AccountID"))},
                        {"AccountNAME", cell(rows, r, QStringLiteral("AccountNAME"))}};
        return {};
    }
    wire::DataPacket card(qint64 id)
    {
        // Reads one card as operator 00000 with IsBaseInfo 0 and hands back the reply's packet.
        // The tests expect exactly one row for a stored card.
        return *client->callProcedure(QStringLiteral("AAAABKB"), {{QStringLiteral("@szCurOperateID"), QStringLiteral("00000")},
                                                                  {QStringLiteral("@IsBaseInfo"), 0},
                                                                  {QStringLiteral("@szFixID"), id}},
                                      true)
                    .packet;
    }
    // Amounts travel as text and are parsed into Decimal so they compare exactly rather than as
    // doubles. The dereference expects every compared cell to parse.
    static Decimal money(const QVariant &v) { return *Decimal::parse(v.toString()); }
};

} // namespace

TEST_F(FixedAssets, ListsKeepNamesUniquePerKindAndWaysOfAdditionOnLeafSubjects)
{
    // Each helper of the fixture uses the logged-in client, so logging in comes first in every
    // test.
    logIn(QStringLiteral("Books"));
    // A positive result is the new row's IndexID. cls is reused below for the rename checks and
    // for reading the row back.
    const int cls = addFixedAssetListRow(*client, "C", QStringLiteral("测试类别A"));
    ASSERT_GT(cls, 0);
    EXPECT_EQ(addFixedAssetListRow(*client, "C", QStringLiteral("测试类别a  ")), -2) << "the collation is blind to case and trailing blanks";
    EXPECT_GT(addFixedAssetListRow(*client, "U", QStringLiteral("测试类别A")), 0) << "another list may hold the name";
    // A name of blanks only counts as no name and gets -1, not the -2 of a duplicate.
    EXPECT_EQ(addFixedAssetListRow(*client, "C", QStringLiteral("  ")), -1);
    // X is none of the kinds C, U and A used elsewhere, and the row is refused outright.
    EXPECT_EQ(addFixedAssetListRow(*client, "X", QStringLiteral("未知")), -1);
    EXPECT_EQ(addFixedAssetListRow(*client, "A", QStringLiteral("测试增加一"), 0, kAssetsClass), -1) << "a class is no leaf";
    // kBank is accepted with ntype 0 a few lines down, so this -1 comes from the ntype of 2.
    EXPECT_EQ(addFixedAssetListRow(*client, "A", QStringLiteral("测试增加二"), 2, kBank), -1);
    EXPECT_EQ(addFixedAssetListRow(*client, "A", QStringLiteral("测试增加三"), 0), -1) << "a way of addition without its subject";

    // A way of addition with ntype 0 and a leaf subject is stored. The listing below resolves its
    // AccountNAME from the chart.
    const int way = addFixedAssetListRow(*client, "A", QStringLiteral("测试增加"), 0, kBank);
    ASSERT_GT(way, 0);
    EXPECT_EQ(listed("A", way), (QVariantMap{{"LongName", QStringLiteral("测试增加")}, {"ntype", 0}, {"AccountID", kBank},
                                             {"AccountNAME", QStringLiteral("银行存款")}}));
    // Turned into a way of decrease, it keeps no subject.
    EXPECT_EQ(changeRow(way, QStringLiteral("测试减少"), 1, kBank), 0);
    // After the change to ntype 1, the subject sent along with it is dropped, so AccountID reads
    // empty.
    EXPECT_EQ(listed("A", way).value("AccountID").toString(), QString());
    EXPECT_EQ(listed("A", way).value("ntype").toInt(), 1);
    // The row now has no subject, so turning it back into a way of addition without one fails. The
    // next line shows the failed change left ntype at 1.
    EXPECT_EQ(changeRow(way, QStringLiteral("测试增加"), 0), -1) << "back to a way of addition only with a subject";
    EXPECT_EQ(listed("A", way).value("ntype").toInt(), 1);
    // The name clashes with a class the set was created with, not with one added here, and still
    // gets -2.
    EXPECT_EQ(changeRow(cls, QStringLiteral("机器设备")), -2) << "the shipped class of that name";
    // Sending ntype 1 for a class is accepted, but the stored ntype stays 0, as the next check
    // reads.
    EXPECT_EQ(changeRow(cls, QStringLiteral("测试类别B"), 1), 0);
    EXPECT_EQ(listed("C", cls).value("ntype").toInt(), 0) << "a class keeps ntype 0";
    // No row has this IndexID, so the rename is refused with -1 rather than creating one.
    EXPECT_EQ(changeRow(999999, QStringLiteral("无")), -1);
}

TEST_F(FixedAssets, EveryNewSetHasTheUsualListsAndTheBusinessItems)
{
    logIn(QStringLiteral("Books"));
    // Gathers every LongName of one list kind so that shipped rows can be looked up by name.
    const auto names = [&](const QString &kind) {
        QStringList all;
        const wire::DataPacket rows = fixedAssetList(*client, kind).second;
        for (int r = 0; r < rows.rows.size(); ++r)
            all << cell(rows, r, QStringLiteral("LongName")).toString();
        return all;
    };
    EXPECT_TRUE(names("C").contains(QStringLiteral("房屋及建筑物")));
    EXPECT_TRUE(names("U").contains(QStringLiteral("在用")));
    // Column 0 of the first row of the A list is taken as its IndexID. That shipped way is
    // expected to post to kBank.
    EXPECT_EQ(listed("A", fixedAssetList(*client, "A").second.rows[0][0].toLongLong()).value("AccountID").toString(), kBank)
        << "直接购入 posts against 银行存款";

    // ModelID -1 asks for all items. The rows come back in a fixed order that the index checks
    // below depend on.
    const wire::DataPacket items = *client->callProcedure(QStringLiteral("AAAABFX"), {{QStringLiteral("@ModelID"), -1}}, true).packet;
    // The five fixed-asset items first, then the set's roles that post to one subject; the
    // roots of subtrees (cash, bank, the classes, ...) are not offered.
    ASSERT_GT(items.rows.size(), 5);
    QStringList roles;
    // Starting at row 5 skips the five fixed-asset items, so only the set's roles are collected.
    for (int r = 5; r < items.rows.size(); ++r)
        roles << cell(items, r, QStringLiteral("ProjectName")).toString();
    EXPECT_TRUE(roles.contains(QStringLiteral("应付职工薪酬")));
    // Each named root must be absent from the roles, whatever else the list holds.
    for (const char *root : {"现金", "银行存款", "应收账款", "资产类", "收入类"})
        EXPECT_FALSE(roles.contains(QString::fromUtf8(root))) << root;
    EXPECT_EQ(cell(items, 0, QStringLiteral("projectID")).toString(), QStringLiteral("00001"));
    EXPECT_EQ(cell(items, 0, QStringLiteral("AccountID")).toString(), kFixedAssets);
    EXPECT_EQ(cell(items, 1, QStringLiteral("AccountID")).toString(), kDepreciation);
    // Row 2 is the third fixed-asset item, and its subject is left empty in this chart.
    EXPECT_EQ(cell(items, 2, QStringLiteral("AccountID")).toString(), QString()) << "the chart keeps no impairment";
    EXPECT_EQ(cell(items, 4, QStringLiteral("LongName")).toString(), QStringLiteral("固定资产清理"));
}

TEST_F(FixedAssets, ARowInUseIsKept)
{
    logIn(QStringLiteral("Books"));
    const int cls = addFixedAssetListRow(*client, "C", QStringLiteral("使用中的类别"));
    const int spare = addFixedAssetListRow(*client, "C", QStringLiteral("空闲类别"));
    // openingCard takes a code, a cost and an accumulated depreciation, as the check test's totals
    // show. Here it gives a cost of 1000 and no depreciation.
    QVariantMap values = openingCard(QStringLiteral("IU-1"), "1000", "0");
    values[QStringLiteral("@FixTypeID")] = cls;
    ASSERT_GT(saveFixedAssetCard(*client, values), 0);
    // -10 marks a row still referenced by a card. The row survives, as the next check reads its
    // name back.
    EXPECT_EQ(deleteRow(cls), -10);
    EXPECT_EQ(listed("C", cls).value("LongName").toString(), QStringLiteral("使用中的类别"));
    // An unreferenced class is removed with 0, disappears from the list, and a second delete of
    // the same id then finds nothing and gives -1.
    EXPECT_EQ(deleteRow(spare), 0);
    EXPECT_TRUE(listed("C", spare).isEmpty());
    EXPECT_EQ(deleteRow(spare), -1);
}

TEST_F(FixedAssets, ACardIsWrittenAndReadBackWhole)
{
    // Demo is used because kOfficeCosts exists only in that set's chart.
    logIn(QStringLiteral("Demo"));
    const int cls = addFixedAssetListRow(*client, "C", QStringLiteral("卡片类别"));
    // Column 0 of the first row of each list is taken as its IndexID, so the card points at
    // shipped rows.
    const qint64 way = fixedAssetList(*client, "A").second.rows[0][0].toLongLong();
    const qint64 state = fixedAssetList(*client, "U").second.rows[0][0].toLongLong();
    // The smallest positive IndexID of AAAAABS serves as the card's department. Ids of 0 and below
    // are skipped.
    const qint64 department = client->queryRows(QStringLiteral("SELECT min(IndexID) FROM AAAAABS WHERE IndexID > 0")).rows[0][0].toLongLong();
    QVariantMap values = openingCard(QStringLiteral("RB-1"), "4999.98", "0");
    values[QStringLiteral("@LongName")] = QStringLiteral("激光打印机");
    values[QStringLiteral("@FixTypeID")] = cls;
    values[QStringLiteral("@Stand")] = QStringLiteral("HP-1020");
    values[QStringLiteral("@DepartmentID")] = department;
    values[QStringLiteral("@Addminus")] = way;
    values[QStringLiteral("@StateID")] = state;
    values[QStringLiteral("@Pvalrate")] = QStringLiteral("0");
    values[QStringLiteral("@Pvalue")] = QStringLiteral("0");
    values[QStringLiteral("@Pmonth")] = 12;
    values[QStringLiteral("@Netvalue")] = QStringLiteral("1");       // the server keeps its own
    values[QStringLiteral("@Monthdep")] = QStringLiteral("416.66");  // as a double run gave it
    values[QStringLiteral("@Depatypeid")] = kOfficeCosts;
    values[QStringLiteral("@Stockplace")] = QStringLiteral("财务室");
    values[QStringLiteral("@DoFixDep")] = 0;
    // A positive result is the new card's id. The checks below read that card back.
    const int id = saveFixedAssetCard(*client, values);
    ASSERT_GT(id, 0);

    const wire::DataPacket row = card(id);
    ASSERT_EQ(row.rows.size(), 1);
    const auto at = [&](const char *column) { return cell(row, 0, QString::fromLatin1(column)); };
    EXPECT_EQ(at("CodeName").toString(), QStringLiteral("RB-1"));
    EXPECT_EQ(at("LongName").toString(), QStringLiteral("激光打印机"));
    EXPECT_EQ(at("FixTypeID").toLongLong(), cls);
    EXPECT_EQ(at("Stand").toString(), QStringLiteral("HP-1020"));
    EXPECT_EQ(at("DepartmentID").toLongLong(), department);
    EXPECT_EQ(at("Addminus").toLongLong(), way);
    EXPECT_EQ(at("StateID").toLongLong(), state);
    // 4999.98 is written as Decimal(499998, 2), the unscaled digits followed by the number of
    // decimal places.
    EXPECT_EQ(money(at("OriTotal")), Decimal(499998, 2));
    EXPECT_EQ(money(at("Hisdep")), Decimal(0, 0));
    // Netvalue is cost minus Hisdep: 4999.98 - 0 = 4999.98. It is not the 1 sent in @Netvalue.
    EXPECT_EQ(money(at("Netvalue")), Decimal(499998, 2));
    // 4999.98 / 12 = 416.665, which rounds to 416.67. The 416.66 that was sent is replaced by this
    // value.
    EXPECT_EQ(money(at("Monthdep")), Decimal(41667, 2)) << "4,999.98 / 12, half a cent away from zero";
    // With a residual rate of 0, the rate is 100 / 12 = 8.33333.... The tolerance of 1e-9 holds
    // only if the server stores it cut to four places, as 8.3333.
    EXPECT_NEAR(at("Monthrate").toDouble(), 8.3333, 1e-9);
    EXPECT_EQ(at("Deptype").toString(), QStringLiteral("平均年限法"));
    EXPECT_EQ(at("Pmonth").toInt(), 12);
    EXPECT_EQ(at("DepatypeID").toString(), kOfficeCosts);
    EXPECT_EQ(at("Stockplace").toString(), QStringLiteral("财务室"));
    EXPECT_EQ(at("Date").toString(), values[QStringLiteral("@Date")].toString());
    // Period 0 and isStart 0 mark an opening card. The older-set test below relies on the same
    // pair.
    EXPECT_EQ(at("Period").toInt(), 0);
    EXPECT_EQ(at("isStart").toInt(), 0);
    EXPECT_EQ(at("DoFixDep").toInt(), 0);
    EXPECT_EQ(at("deleted").toInt(), 0);

    // Changed in place while nothing has happened to it.
    values[QStringLiteral("@BillID")] = id;
    // Sending @BillID makes the save update this card rather than add one. Hisdep 1000 then gives
    // a net value of 4999.98 - 1000 = 3999.98.
    values[QStringLiteral("@Hisdep")] = QStringLiteral("1000");
    // Getting the same id back shows the card was changed in place, not copied under a new id.
    EXPECT_EQ(saveFixedAssetCard(*client, values), id);
    EXPECT_EQ(money(cell(card(id), 0, QStringLiteral("Netvalue"))), Decimal(399998, 2));

    // Attached equipment: added, listed in order, removed with the card's rows.
    const auto equipment = [&](const char *op, const QString &name) {
        // Every call through this lambda sends the same units, quantity, amount and a Userdate of
        // 2000-1-1. Only the operation and the name vary.
        return client->runProcedure(QStringLiteral("AAAABKJ"), {{QStringLiteral("@cType"), QString::fromLatin1(op)},
                                                               {QStringLiteral("@BillID"), id},
                                                               {QStringLiteral("@LongName"), name},
                                                               {QStringLiteral("@units"), QStringLiteral("个")},
                                                               {QStringLiteral("@Quantity"), 2},
                                                               {QStringLiteral("@SumTo"), QStringLiteral("12.50")},
                                                               {QStringLiteral("@Userdate"), QStringLiteral("2000-1-1")}})
            .value(0).value.toInt();
    };
    // The procedure does not take 2000-1-1 as a date. The insert below is therefore made directly,
    // with an ISO date and without units or quantity.
    EXPECT_EQ(equipment("I", QStringLiteral("硒鼓")), -1) << "not a date";
    EXPECT_EQ(client->runProcedure(QStringLiteral("AAAABKJ"), {{QStringLiteral("@cType"), QStringLiteral("I")}, {QStringLiteral("@BillID"), id},
                                                               {QStringLiteral("@LongName"), QStringLiteral("硒鼓")},
                                                               {QStringLiteral("@SumTo"), QStringLiteral("12.50")},
                                                               {QStringLiteral("@Userdate"), QStringLiteral("2026-03-01")}})
                  .value(0).value.toInt(),
              0);
    const wire::DataPacket listedEquipment = *client->callProcedure(
        QStringLiteral("AAAABKJ"), {{QStringLiteral("@cType"), QStringLiteral("S")}, {QStringLiteral("@BillID"), id}}, true).packet;
    // Only the one successful insert is listed. The refused one left no row.
    ASSERT_EQ(listedEquipment.rows.size(), 1);
    EXPECT_EQ(cell(listedEquipment, 0, QStringLiteral("LongName")).toString(), QStringLiteral("硒鼓"));
    // The amount 12.50 comes back as Decimal(1250, 2).
    EXPECT_EQ(money(cell(listedEquipment, 0, QStringLiteral("SumTo"))), Decimal(1250, 2));
    // D removes the card's equipment rows. S afterwards only lists and still answers 0, while an
    // unknown operation such as X gives -1.
    EXPECT_EQ(equipment("D", QString()), 0);
    EXPECT_EQ(equipment("S", QString()), 0);
    EXPECT_EQ(equipment("X", QString()), -1);

    // In the asset list with its names, also narrowed to its department.
    const auto list = [&](const QString &department) {
        // The department filter is passed as text. "0" lists every department, as the first call
        // below uses it.
        return *client->callProcedure(QStringLiteral("AAAABKM"), {{QStringLiteral("@lM1"), 0}, {QStringLiteral("@szDepID"), department}},
                                      true).packet;
    };
    const wire::DataPacket all = list(QStringLiteral("0"));
    int r = 0;
    // Searches the full list for this card's BillID. The assertion after the loop catches a card
    // that is missing.
    while (r < all.rows.size() && cell(all, r, QStringLiteral("BillID")).toLongLong() != id)
        ++r;
    ASSERT_LT(r, all.rows.size());
    EXPECT_EQ(cell(all, r, QStringLiteral("AddType")).toString(), QStringLiteral("直接购入"));
    EXPECT_EQ(cell(all, r, QStringLiteral("UseState")).toString(), QStringLiteral("在用"));
    // The list's YearNetvalue of 3999.98 reflects the Hisdep written by the in-place change.
    EXPECT_EQ(money(cell(all, r, QStringLiteral("YearNetvalue"))), Decimal(399998, 2));
    // The list is narrowed by the department's SelfID, not its IndexID. The narrowed list is
    // expected to hold just this card.
    const QString departmentId =
        client->queryRows(QStringLiteral("SELECT SelfID FROM AAAAABS WHERE IndexID = %1").arg(department)).rows[0][0].toString();
    EXPECT_EQ(list(departmentId).rows.size(), 1);
}

TEST_F(FixedAssets, CardsThatBreakTheirRulesAreRefused)
{
    logIn(QStringLiteral("Books"));
    // RU-1 is stored first so that a later case can clash with its code.
    ASSERT_GT(saveFixedAssetCard(*client, openingCard(QStringLiteral("RU-1"), "1000", "0")), 0);
    // The changes are copied: an initializer list's values end with the case that names them.
    const auto set = [](std::initializer_list<std::pair<const char *, QVariant>> changes) {
        // Each case gets a closure that writes its pairs over the openingCard values, overwriting
        // whatever defaults they held.
        return [changes = std::vector<std::pair<const char *, QVariant>>(changes)](QVariantMap &v) {
            for (const auto &[column, value] : changes)
                v[QString::fromLatin1(column)] = value;
        };
    };
    // Each case carries a label for the trace, the change to apply and the expected code. Only the
    // code that clashes with RU-1, compared without case and trailing blanks, gives -2. Every
    // other broken rule gives -1.
    const struct {
        const char *what;
        std::function<void(QVariantMap &)> change;
        int code;
    } cases[] = {
        {"an asset number taken, in other case", set({{"@CodeName", QStringLiteral("ru-1 ")}}), -2},
        {"no asset number", set({{"@CodeName", QStringLiteral("  ")}}), -1},
        {"no date", set({{"@Date", QStringLiteral("2026-13-01")}}), -1},
        {"a residual rate above 100", set({{"@Pvalrate", QStringLiteral("100.5")}}), -1},
        {"a negative cost", set({{"@OriTotal", QStringLiteral("-1")}}), -1},
        {"a cost at more places than the set's amounts", set({{"@OriTotal", QStringLiteral("1000.005")}}), -1},
        {"negative months done", set({{"@Amonth", -1}}), -1},
        {"sum of years over 30 months", set({{"@Deptype", QStringLiteral("年数总和法")}, {"@Pmonth", 30}}), -1},
        {"double declining over 12 months", set({{"@Deptype", QStringLiteral("双倍余额递减法")}, {"@Pmonth", 12}}), -1},
        {"a class that is not there", set({{"@FixTypeID", 999999}}), -1},
        {"a depreciation subject with subjects under it", set({{"@Depatypeid", kAssetsClass}}), -1},
        {"a card that is not an opening card's", set({{"@BillID", 999999}}), -1},
    };
    // Each case starts from a fresh RU-2 card, so exactly one rule is broken per save.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap values = openingCard(QStringLiteral("RU-2"), "1000", "0");
        c.change(values);
        EXPECT_EQ(saveFixedAssetCard(*client, values), c.code);
    }
    // None of the refused saves left a row behind, so a refusal writes nothing.
    EXPECT_EQ(client->queryRows(QStringLiteral("SELECT count(*) FROM AAAAAID WHERE CodeName = 'RU-2'")).rows[0][0].toInt(), 0);
    // A card of the current period comes with its voucher, which is not made here.
    QVariantMap addition = openingCard(QStringLiteral("RU-3"), "1000", "0");
    // isStart 1 is the flag additions carry, as the older-set test shows. This save therefore asks
    // for a current-period card without its voucher.
    addition[QStringLiteral("@isStart")] = 1;
    EXPECT_EQ(saveFixedAssetCard(*client, addition), -1);
    EXPECT_EQ(client->queryRows(QStringLiteral("SELECT count(*) FROM AAAAAID WHERE CodeName = 'RU-3'")).rows[0][0].toInt(), 0);
}

// The list of the opening cards (period 0) and its delete: a card that nothing happened to
// goes with its equipment; the additions of a period come with their vouchers and are not
// listed among them.
TEST_F(FixedAssets, OpeningCardsAreListedAndDeleted)
{
    logIn(QStringLiteral("Books"));
    // The card has a cost of 2400 and an accumulated depreciation of 200. Its id is used for the
    // equipment and the delete below.
    const int card = saveFixedAssetCard(*client, openingCard(QStringLiteral("OL-1"), "2400", "200"));
    ASSERT_GT(card, 0);
    // The first equipment row goes in through the card's procedure, with only a name and a date.
    ASSERT_EQ(client->runProcedure(QStringLiteral("AAAABKJ"), {{QStringLiteral("@cType"), QStringLiteral("I")},
                                                               {QStringLiteral("@BillID"), card},
                                                               {QStringLiteral("@LongName"), QStringLiteral("底座")},
                                                               {QStringLiteral("@Userdate"), QStringLiteral("2020-01-01")}})
                  .value(0).value.toInt(),
              0);
    // 5087 adds and lists the same rows as the card's procedure; a row needs its name.
    const auto equipment = [&](const QString &op, const QString &name) {
        // Each call through this lambda sends the same spec, unit, quantity, amount and date. Only
        // the operation and the name change between calls.
        const wire::OperationCall call = client->invoke(QStringLiteral("FixedAssetEquipmentRequest"), {{"Operation", op},
                                                                                                       {"BillID", card},
                                                                                                       {"Name", name},
                                                                                                       {"Stand", QStringLiteral("M8")},
                                                                                                       {"Unit", QStringLiteral("个")},
                                                                                                       {"Quantity", 2.0},
                                                                                                       {"Amount", QStringLiteral("35.5")},
                                                                                                       {"UseDate", 43831},
                                                                                                       {"Result", -999}});
        return call.value("Result").toInt();
    };
    EXPECT_EQ(equipment(QStringLiteral("I"), QStringLiteral("螺栓")), 0);
    // An empty name is refused with -1, and no row is added.
    EXPECT_EQ(equipment(QStringLiteral("I"), QString()), -1);
    // S asks for the listing. The rows are then fetched with the data request that follows.
    ASSERT_EQ(equipment(QStringLiteral("S"), QString()), 0);
    const wire::DataPacket rows5087 = client->dataRequest(QStringLiteral("QueryProvider"));
    // The two rows are 底座 from the procedure and 螺栓 from the operation call. Rows from both paths
    // land in the same table.
    ASSERT_EQ(rows5087.rows.size(), 2);
    EXPECT_EQ(cell(rows5087, 1, QStringLiteral("LongName")).toString(), QStringLiteral("螺栓"));
    // The amount 35.5 comes back as Decimal(355, 1).
    EXPECT_EQ(money(cell(rows5087, 1, QStringLiteral("SumTo"))), Decimal(355, 1));
    EXPECT_EQ(cell(rows5087, 1, QStringLiteral("Userdate")).toString(), QStringLiteral("2020-01-01"));

    // Collects the codes of kind-A cards for one period. Inside the test, this lambda hides the
    // fixture's own listed.
    const auto listed = [&](int period) {
        QStringList codes;
        const auto [result, rows] = fixedAssetCards(*client, QStringLiteral("A"), period);
        for (int r = 0; r < rows.rows.size(); ++r)
            codes << cell(rows, r, QStringLiteral("CodeName")).toString();
        return codes;
    };
    EXPECT_TRUE(listed(0).contains(QStringLiteral("OL-1")));
    // OL-1 is listed only under period 0, not under period 1.
    EXPECT_FALSE(listed(1).contains(QStringLiteral("OL-1")));
    const auto [result, rows] = fixedAssetCards(*client, QStringLiteral("A"), 0);
    // Only the OL-1 row is checked. Other cards left in the set by earlier tests are skipped.
    for (int r = 0; r < rows.rows.size(); ++r)
        if (cell(rows, r, QStringLiteral("CodeName")).toString() == QLatin1String("OL-1")) {
            EXPECT_EQ(money(cell(rows, r, QStringLiteral("OriTotal"))), Decimal(2400, 0));
            EXPECT_EQ(cell(rows, r, QStringLiteral("period")).toInt(), 0);
        }
    // The first member of the pair is the result code. Asking for D at period 0 is refused with
    // -1.
    EXPECT_EQ(fixedAssetCards(*client, QStringLiteral("D"), 0).first, -1) << "the decreases are listed with their vouchers";

    // Deleting through kind D is refused even for a card that exists, and an unknown id is refused
    // too. Only kind A with this id removes the card.
    EXPECT_EQ(deleteFixedAsset(*client, QStringLiteral("D"), card), -1);
    EXPECT_EQ(deleteFixedAsset(*client, QStringLiteral("A"), 999999), -1);
    EXPECT_EQ(deleteFixedAsset(*client, QStringLiteral("A"), card), 0);
    EXPECT_FALSE(listed(0).contains(QStringLiteral("OL-1")));
    // Both equipment rows added above go with the card, so none remain under its BillID.
    EXPECT_EQ(client->queryRows(QStringLiteral("SELECT count(*) FROM FixedAssetEquipment WHERE BillID = %1").arg(card)).rows[0][0].toInt(), 0);
}

TEST_F(FixedAssets, TheCheckSetsTheCardsBesideTheLedger)
{
    logIn(QStringLiteral("Books"));
    const auto check = [&] { return *client->callProcedure(QStringLiteral("AAAABKA"), {}, true).packet; };
    // Picks the amount in one column for the item with that ProjectID. -1 stands for an item that
    // is not found.
    const auto item = [&](const wire::DataPacket &rows, const char *project, const char *column) {
        for (int r = 0; r < rows.rows.size(); ++r)
            if (cell(rows, r, QStringLiteral("ProjectID")).toString() == QLatin1String(project))
                return money(cell(rows, r, QString::fromLatin1(column)));
        return Decimal(-1, 0);
    };
    // The suite's other tests leave cards in the set: the new ones add to what is there.
    const wire::DataPacket before = check();
    ASSERT_GT(saveFixedAssetCard(*client, openingCard(QStringLiteral("CK-1"), "30000", "6000")), 0);
    ASSERT_GT(saveFixedAssetCard(*client, openingCard(QStringLiteral("CK-2"), "0.5", "0.25")), 0);
    wire::DataPacket rows = check();
    // The costs add up to 30000 + 0.5 = 30000.5, which is Decimal(300005, 1).
    EXPECT_EQ(item(rows, "00001", "total1") - item(before, "00001", "total1"), Decimal(300005, 1));
    // The depreciation adds up to 6000 + 0.25 = 6000.25, which is Decimal(600025, 2).
    EXPECT_EQ(item(rows, "00002", "total1") - item(before, "00002", "total1"), Decimal(600025, 2));
    EXPECT_EQ(item(rows, "00001", "SumTo"), Decimal(0, 0)) << "the new set's ledger holds nothing yet";
    EXPECT_EQ(cell(rows, 1, QStringLiteral("direction")).toString(), QStringLiteral("l"));

    // The opening figures taken from the cards make the ledger agree (1602 on its credit side).
    for (const QString &subject : {kFixedAssets, kDepreciation}) {
        const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABFW"));
        // The parameters are fetched from the server first, and only @cMode and @AccountID are
        // overwritten. All the others keep the values getParams returned.
        QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
        for (wire::Param &p : params) {
            if (p.name == QLatin1String("@cMode"))
                p.value = QStringLiteral("G");
            else if (p.name == QLatin1String("@AccountID"))
                p.value = subject;
        }
        client->execute(QStringLiteral("DataSetProvider"), owner, params);
    }
    rows = check();
    EXPECT_EQ(item(rows, "00001", "SumTo"), item(rows, "00001", "total1"));
    // Depreciation sits on the credit side, so the ledger's sum is negated before it is compared
    // with the card total.
    EXPECT_EQ(-item(rows, "00002", "SumTo"), item(rows, "00002", "total1"));

    // Items map to leaf subjects of the chart only, and only the items the window lists.
    const auto save = [&](qint64 key, const QString &subject) {
        // Maps one business item to a subject with IsCheck 1. The first value of the reply is 0
        // when saved and -1 when refused.
        return client->runProcedure(QStringLiteral("AAAABHR"), {{QStringLiteral("@SubjectID"), key},
                                                               {QStringLiteral("@AccountID"), subject},
                                                               {QStringLiteral("@IsCheck"), 1}})
            .value(0).value.toInt();
    };
    // The item with ModelID 1 and ProjectID 00003 is the one that has no subject in the shipped
    // chart.
    const qint64 impairmentKey =
        client->queryRows(QStringLiteral("SELECT subjectID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00003'")).rows[0][0].toLongLong();
    const qint64 defaultKey =
        client->queryRows(QStringLiteral("SELECT subjectID FROM AAAAAGF WHERE ProjectNameEn = 'ACCOUNT_CASH_BANK_ID'")).rows[0][0].toLongLong();
    const qint64 wagesKey =
        client->queryRows(QStringLiteral("SELECT subjectID FROM AAAAAGF WHERE ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'")).rows[0][0].toLongLong();
    // kAssetsClass has subjects under it and is refused as a mapping.
    EXPECT_EQ(save(impairmentKey, kAssetsClass), -1);
    EXPECT_EQ(save(defaultKey, kBank), -1) << "the bank subject is the root of the cashier's accounts";
    EXPECT_EQ(save(wagesKey, kOverhead), 0) << "wages payable posts to one subject and is set here";
    // The mapping is stored on the item's row, not just answered with 0.
    EXPECT_EQ(client->queryRows(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE subjectID = %1").arg(wagesKey)).rows[0][0], kOverhead);
    EXPECT_EQ(save(impairmentKey, kOverhead), 0);
    // Both the subject and the IsCheck flag sent with it are stored.
    EXPECT_EQ(client->queryRows(QStringLiteral("SELECT AccountID, IsCheck FROM AAAAAGF WHERE subjectID = %1").arg(impairmentKey)).rows[0],
              (QVariantList{kOverhead, 1}));
}

TEST_F(FixedAssets, EveryWriteNeedsItsWindowsRight)
{
    logIn(QStringLiteral("Demo"));
    // The class is made while the administrator is logged in, before the restricted operator takes
    // over.
    const int inUse = addFixedAssetListRow(*client, "C", QStringLiteral("权限类别"));
    // admin keeps the first session. logIn then puts a new session for an operator with wide
    // rights into client.
    auto admin = std::move(client);
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights));
    // n makes each call's name unique. That way the allowed run of a call does not fail on the
    // name its denied run tried.
    int n = 0;
    const struct {
        const char *what;
        int right;
        std::function<void()> call;
    } writes[] = {
        {"a class added", 166, [&] { addFixedAssetListRow(*client, "C", QStringLiteral("权限C%1").arg(++n)); }},
        {"a way added", 167, [&] { addFixedAssetListRow(*client, "A", QStringLiteral("权限A%1").arg(++n), 1); }},
        {"a state added", 168, [&] { addFixedAssetListRow(*client, "U", QStringLiteral("权限U%1").arg(++n)); }},
        {"a class changed", 166, [&] { changeRow(inUse, QStringLiteral("权限类别%1").arg(++n)); }},
        {"a class deleted", 166, [&] { deleteRow(addFixedAssetListRow(*admin, "C", QStringLiteral("删%1").arg(++n))); }},
        {"an opening card", 330, [&] { saveFixedAssetCard(*client, openingCard(QStringLiteral("RT-%1").arg(++n), "10", "0")); }},
        {"a business subject", 445, [&] {
             client->runProcedure(QStringLiteral("AAAABHR"), {{QStringLiteral("@SubjectID"), 1}, {QStringLiteral("@AccountID"), kBank}});
         }},
        {"the asset list", 446, [&] { client->callProcedure(QStringLiteral("AAAABKM"), {{QStringLiteral("@szDepID"), QStringLiteral("0")}}, true); }},
        {"a change", 485, [&] { client->runProcedure(QStringLiteral("AAAABKE"), {{QStringLiteral("@FixCode"), 1}, {QStringLiteral("@ChangeType"), QStringLiteral("C")}}); }},
        {"an impairment", 487, [&] { client->runProcedure(QStringLiteral("AAAABKE"), {{QStringLiteral("@FixCode"), 1}, {QStringLiteral("@ChangeType"), QStringLiteral("D")}}); }},
        {"a change taken back", 485, [&] { client->runProcedure(QStringLiteral("AAAABJZ"), {{QStringLiteral("@fixcode"), 1}, {QStringLiteral("@szChangeType"), QStringLiteral("C")}}); }},
        {"an impairment's history", 487, [&] {
             client->callProcedure(QStringLiteral("AAAABKO"), {{QStringLiteral("@szFixID"), 1}, {QStringLiteral("@szChangeType"), QStringLiteral("D")}}, true);
         }},
        {"a change's voucher", 485, [&] {
             client->runProcedure(QStringLiteral("AAAABKF"), {{QStringLiteral("@szTmp"), QStringLiteral("仓库->变更")}, {QStringLiteral("@SumTo"), QStringLiteral("1")}});
         }},
        {"an impairment's voucher", 487, [&] {
             client->invoke(QStringLiteral("MakeFixedAssetVoucher"), {{"Kind", QStringLiteral("V")},
                                                                      {"Date", QStringLiteral("2000-01-01")},
                                                                      {"Number", 1},
                                                                      {"OperatorID", QString()},
                                                                      {"SubjectID", QString()},
                                                                      {"Amount", QStringLiteral("1")},
                                                                      {"Name", QString()},
                                                                      {"Figure1", 0},
                                                                      {"Figure2", 0},
                                                                      {"Figure3", 0},
                                                                      {"DepartmentID", QString()},
                                                                      {"Message", QString()},
                                                                      {"Result", -999}});
         }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        // The asset list serves the change and impairment windows too: without all three.
        QString denied(500, u'1');
        // 485 and 487 are blanked along with the write's own right, because the asset list is
        // allowed by any one of the three. When w.right is one of them, that character is simply
        // blanked twice.
        for (int right : {w.right, 485, 487})
            denied[right - 1] = u' ';
        setOperatorRights(denied);
        EXPECT_EQ(refusalOf(w.call), ErrorCode::NoRight);
        // With only the write's own right granted, the call is not refused at all. Whatever it
        // returns is not checked.
        setOperatorRights(only({w.right}));
        EXPECT_EQ(refusalOf(w.call), std::nullopt);
    }
    // Client SQL reads the fixed-asset tables and never writes them, the administrator's neither.
    EXPECT_EQ(refusalOf([&] { admin->execSql(QStringLiteral("UPDATE AAAAAIA SET LongName = 'x' WHERE IndexID = %1").arg(inUse)); }),
              ErrorCode::Sql);
    EXPECT_EQ(refusalOf([&] { admin->execSql(QStringLiteral("DELETE FROM AAAAAID")); }), ErrorCode::Sql);
    EXPECT_EQ(refusalOf([&] { admin->queryRows(QStringLiteral("SELECT count(*) FROM AAAAAID")); }), std::nullopt);
}

// A set made before the fixed assets is stepped forward when opened and gets the usual lists
// and the business items on its own chart.
TEST(FixedAssetsOfOlderSets, ASetMadeBeforeTheFixedAssetsGetsThemWhenOpened)
{
    ServerProcess server;
    // A fresh set is made and then rolled back to how it looked before the fixed assets.
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Old"), QStringLiteral("旧账套")));
    int version = 0;
    {
        // Back before the fixed assets, and before the payroll steps that followed them.
        ExecOnSet(server, QStringLiteral("Old"),
                  kUndoJournalCarryStep + kUndoCashFlowLockStep + kUndoPayrollVoucherStep + kUndoFixedAssetChangesStep + kUndoStatementChecksStep + kUndoCashierRegistersStep + kUndoPieceWageStep + kUndoFixedAssetStep + QStringLiteral("DROP TABLE AAAAAIR; DROP TABLE AAAAAIO; DROP TABLE AAAAAIP;"));
        server::Database old = openServerDatabase(server, QStringLiteral("Old"));
        // The current version is kept, and the stored one is lowered to 57. Opening the set must
        // then step it all the way forward.
        version = old.userVersion();
        old.setUserVersion(57);
    }
    ASSERT_TRUE(server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Old")));
    // After the login, the stored version is back at the saved one, so every step ran when the set
    // was opened.
    EXPECT_EQ(openServerDatabase(server, QStringLiteral("Old")).userVersion(), version);
    // The class list is rebuilt with its six shipped rows.
    EXPECT_EQ(fixedAssetList(client, "C").second.rows.size(), 6);
    // Ordered by ProjectID, the second item of ModelID 1 posts to kDepreciation in this set's own
    // chart.
    EXPECT_EQ(client.queryRows(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 ORDER BY ProjectID")).rows.value(1),
              QVariantList{kDepreciation});
}

// Sets written before the opening cards read 0 kept the flag the other way round: the step
// turns the stored cards, so that the lists and the run tell opening cards from additions.
TEST(FixedAssetsOfOlderSets, TheOpeningFlagOfStoredCardsIsTurnedWhenOpened)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Old"), QStringLiteral("旧账套")));
    // Both cards are stored with the old meaning of the flag: OC-1 in period 0 with isStart 1, and
    // AD-1 in period 3 with isStart 0.
    ExecOnSet(server, QStringLiteral("Old"),
              QStringLiteral("INSERT INTO AAAAAID (CodeName, LongName, Period, isStart, IsBaseInfo, deleted) VALUES "
                             "('OC-1', '期初卡片', 0, 1, 0, 0), ('AD-1', '本期增加', 3, 0, 0, 0);"));
    int version = 0;
    {
        server::Database old = openServerDatabase(server, QStringLiteral("Old"));
        version = old.userVersion();
        // The stored version is marked as earlier, so the step that turns the flag runs when the
        // set is opened.
        old.setUserVersion(EarlierSetVersion(74));
    }
    ASSERT_TRUE(server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Old")));
    EXPECT_EQ(openServerDatabase(server, QStringLiteral("Old")).userVersion(), version);
    const auto flag = [&client](const char *code) {
        return client.queryRows(QStringLiteral("SELECT isStart FROM AAAAAID WHERE CodeName = '%1'").arg(QLatin1String(code)))
            .rows.value(0).value(0).toInt();
    };
    // Both flags have been turned: the opening card now reads 0 and the addition reads 1.
    EXPECT_EQ(flag("OC-1"), 0);
    EXPECT_EQ(flag("AD-1"), 1);
    const auto [result, opening] = fixedAssetCards(client, QStringLiteral("A"), 0);
    ASSERT_EQ(result, 0);
    // Only OC-1 is listed among the opening cards. The addition is left out of that list.
    ASSERT_EQ(opening.rows.size(), 1);
    // CodeName is trimmed, so padding in the stored code does not matter to the comparison.
    EXPECT_EQ(cell(opening, 0, QStringLiteral("CodeName")).toString().trimmed(), QStringLiteral("OC-1"));
}
