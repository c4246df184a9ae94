// The application core's procedures on the wire, against sets with the standard content.

#include "Database.h"
#include "ServerDatabase.h"
#include "ServerTestClient.h"
#include "TsqlEngine.h"

#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// open yields both the procedure's return value and its rows. execute yields only the return
// value, taken from the first parameter of runProcedure's answer.
class CoreProcedures : public StandardSetsTest {
protected:
    // Opens the procedure as TQueryDataSet does: its return value and its rows.
    std::pair<int, wire::DataPacket> open(const QString &name, const QVariantMap &values)
    {
        const wire::Answer answer = client->callProcedure(name, values, true);
        // A failed call with no packet becomes an empty DataPacket, so the tests can check that
        // the rows are empty.
        return {answer.params.value(0).value.toInt(), answer.packet.value_or(wire::DataPacket{})};
    }
    int execute(const QString &name, const QVariantMap &values)
    {
        return client->runProcedure(name, values).value(0).value.toInt();
    }
};

// option builds AAAABFM's parameters for module 0, the only module the procedure accepts.
QVariantMap option(int id, int stats)
{
    return {{"@prm_ModuleNo", 0}, {"@prm_ConID", id}, {"@prm_Stats", stats}};
}

} // namespace

TEST_F(CoreProcedures, OptionsAreReadAndEveryNumberFromOneToHundredIsWritten)
{
    logIn(QStringLiteral("Books"));
    auto [code, rows] = open(QStringLiteral("AAAABET"), {{"@prm_ModuleNo", 0}});
    ASSERT_EQ(code, 0);
    ASSERT_EQ(rows.rows.size(), 100);
    QStringList fields;
    for (const wire::FieldDef &f : rows.fields)
        fields << f.name;
    EXPECT_EQ(fields, (QStringList{"ConID", "STATS", "ShortName", "ISJINXIAOCUN"}));
    // The rows are indexed from zero in ConID order, so row 24 is option 25 and row 94 is option
    // 95.
    EXPECT_EQ(cell(rows, 24, "ShortName").toString(), QStringLiteral("凭证编号每月从一日开始"));
    EXPECT_EQ(cell(rows, 72, "ShortName").toString(), QStringLiteral("系统使用表结法"));
    EXPECT_EQ(cell(rows, 94, "STATS").toInt(), 1);   // the operation log is kept
    // Module 3 is refused with -1.
    EXPECT_EQ(open(QStringLiteral("AAAABET"), {{"@prm_ModuleNo", 3}}).first, -1);

    // The window writes all hundred; a state of 2 is kept as it is.
    for (int id = 1; id <= 100; ++id)
        ASSERT_EQ(execute(QStringLiteral("AAAABFM"), option(id, id == 95 ? 0 : id == 61 ? 2 : cell(rows, id - 1, "STATS").toInt())), 0)
            << id;
    // Ids outside 1 to 100 are refused with -1. So is module 1 in the next call.
    for (int id : {0, 101, -5})
        EXPECT_EQ(execute(QStringLiteral("AAAABFM"), option(id, 1)), -1) << id;
    EXPECT_EQ(execute(QStringLiteral("AAAABFM"), {{"@prm_ModuleNo", 1}, {"@prm_ConID", 5}, {"@prm_Stats", 1}}), -1);
    rows = open(QStringLiteral("AAAABET"), {{"@prm_ModuleNo", 0}}).second;
    ASSERT_EQ(rows.rows.size(), 100);
    // Option 95 was written as 0 and reads back 0. Option 61 was written as 2 and keeps the 2.
    EXPECT_EQ(cell(rows, 94, "STATS").toInt(), 0);
    EXPECT_EQ(cell(rows, 60, "STATS").toInt(), 2);
    // Option 95 is set back to 1 for the tests that share the set.
    EXPECT_EQ(execute(QStringLiteral("AAAABFM"), option(95, 1)), 0);

    // A missing option row is made again rather than failing the loop.
    {
        // The row is deleted through a database opened directly on the set, not through the
        // client. The Database object lives only in this block.
        server::Database db = openServerDatabase(*server, QStringLiteral("Books"));
        tsql::install(db);
        db.execute(QStringLiteral("DELETE FROM AAAAAHK WHERE ConID = 40"));
    }
    // Writing the missing option recreates its row with the Stats given.
    EXPECT_EQ(execute(QStringLiteral("AAAABFM"), option(40, 1)), 0);
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select Stats from AAAAAHK where ConID = 40")), 0, "Stats").toInt(), 1);
}

TEST_F(CoreProcedures, WritingOptionsNeedsTheRightOfTheSystemConfiguration)
{
    logIn(QStringLiteral("Demo"), operatorWithRights(only({216})));
    // Right 216 alone is enough to write an option.
    EXPECT_EQ(execute(QStringLiteral("AAAABFM"), option(17, 1)), 0);
    setOperatorRights(QStringLiteral("1"));
    // A one-character rights string lacks 216, so the write throws.
    EXPECT_THROW(execute(QStringLiteral("AAAABFM"), option(17, 0)), ServerError);
    EXPECT_EQ(open(QStringLiteral("AAAABET"), {{"@prm_ModuleNo", 0}}).second.rows.size(), 100);   // reading needs none
    setOperatorRights(QString(500, u'1'));
    EXPECT_EQ(execute(QStringLiteral("AAAABFM"), option(17, 0)), 0);
}

TEST_F(CoreProcedures, TheParametersGateReadsOnlyWhitelistedTables)
{
    logIn(QStringLiteral("Books"));
    // The table name is matched in either case.
    for (const QString &table : {QStringLiteral("AAAAAHJ"), QStringLiteral("aaaaahj")}) {
        auto [code, rows] = open(QStringLiteral("AAAABGX"), {{"@prm_TableName", table}});
        EXPECT_EQ(code, 0);
        // The parameters table has more than 40 rows, and its first field is Name.
        EXPECT_GT(rows.rows.size(), 40);
        EXPECT_EQ(rows.fields.value(0).name, QStringLiteral("Name"));
    }
    // Another table, an appended statement, the database's master table, a where clause and an
    // empty name each answer -1 with no rows.
    for (const QString &table : {QStringLiteral("AAAAAHA"), QStringLiteral("AAAAAHJ; delete from AAAAAHJ"),
                                 QStringLiteral("sqlite_master"), QStringLiteral("AAAAAHJ where 1=1"), QString()}) {
        SCOPED_TRACE(table.toStdString());
        auto [code, rows] = open(QStringLiteral("AAAABGX"), {{"@prm_TableName", table}});
        EXPECT_EQ(code, -1);
        EXPECT_TRUE(rows.rows.isEmpty());
    }
}

TEST_F(CoreProcedures, TheTwentyFiveDefaultSubjectsByRole)
{
    logIn(QStringLiteral("Books"));
    // Role -> the tree id the program relies on, or the standard code of its subject.
    const QList<std::pair<QString, QString>> roles = {
        {"ACCOUNT_STOCK_GOODS_ID", "1405"}, {"ACCOUNT_CASH_MONEY_ID", "0000100003"}, {"ACCOUNT_CASH_BANK_ID", "0000100004"},
        {"ACCOUNT_SHOULD_RECEIVE_ID", "1122"}, {"ACCOUNT_PAYOUT_ARREAR_ID", "2202"},
        {"ACCOUNT_SHOULD_SALE_TAX_ID", "22210102"}, {"ACCOUNT_SHOULD_BUY_TAX_ID", "22210101"},
        {"ACCOUNT_ROOT_COST_ID", "00006"}, {"ACCOUNT_PUBLIC_CUSTOM_ID", "00007"}, {"ACCOUNT_SEND_GOODS_ID", "1405"},
        {"ACCOUNT_COMMISSION_GOODS_ID", "1405"}, {"ACCOUNT_RECOMMISSION_GOODS_ID", "1405"}, {"ACCOUNT_FIX_VALUE_ID", "1601"},
        {"ACCOUNT_SELL_INCOME_ID", "5001"}, {"ACCOUNT_SELL_COST_ID", "5401"}, {"ACCOUNT_SHOULD_WAGE_ID", "2211"},
        {"ACCOUNT_BUSINESS_FEE_ID", "0000400006"}, {"ACCOUNT_OVERHEAD_FEE_ID", "0000400007"},
        {"ACCOUNT_FINANCIAL_FEE_ID", "0000400008"}, {"ACCOUNT_OTHER_INCOME_ID", "5051"},
        {"ACCOUNT_ROOT_INCOME_ID", "00003"}, {"ACCOUNT_ROOT_OUTLAY_ID", "00004"}, {"ACCOUNT_ROOT_CAPITAL_ID", "00001"},
        {"ACCOUNT_ROOT_DEBT_ID", "00002"}, {"ACCOUNT_ROOT_POWER_ID", "00005"}};
    // The count guards the list itself, so a dropped role fails here rather than going unnoticed.
    ASSERT_EQ(roles.size(), 25);
    for (const auto &[role, expected] : roles) {
        SCOPED_TRACE(role.toStdString());
        auto [code, rows] = open(QStringLiteral("AAAABGP"), {{"@ProjectID", "00000"}, {"@ProjectName", role}});
        EXPECT_EQ(code, 0);
        ASSERT_EQ(rows.rows.size(), 1);
        const QString id = cell(rows, 0, "AccountID").toString();
        const wire::DataPacket subject = client->queryRows(
            QStringLiteral("select CodeName, NodeSum, SYSROW from AAAAAGE where SelfID = '%1' and Deleted = 0").arg(id));
        ASSERT_EQ(subject.rows.size(), 1);
        // An expected value of 5 or 10 characters is a tree id and is compared with AccountID. Any
        // other length is a subject code compared with CodeName. So "0000100003" is checked
        // against the id, and "22210102" is checked against the code.
        EXPECT_EQ(expected.size() == 5 || expected.size() == 10 ? id : cell(subject, 0, "CodeName").toString(), expected);
        // Every default subject is a system row.
        EXPECT_EQ(cell(subject, 0, "SYSROW").toInt(), 1);
        if (id.size() > 5) {   // subjects that vouchers post to are leaves
            EXPECT_EQ(cell(subject, 0, "NodeSum").toInt(), 0);
        }
    }
    // The exchange gain and loss goes to 财务费用; unknown roles have no row.
    EXPECT_EQ(cell(open(QStringLiteral("AAAABGP"), {{"@ProjectID", "00000"}, {"@ProjectName", "ForeignOver_ID"}}).second, 0,
                   "AccountID").toString(),
              QStringLiteral("0000400008"));
    // "ACCOUNT_%" is not taken as a pattern, so it answers -1 and returns no rows.
    auto [code, rows] = open(QStringLiteral("AAAABGP"), {{"@ProjectID", "00000"}, {"@ProjectName", "ACCOUNT_%"}});
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(rows.rows.isEmpty());
}

TEST_F(CoreProcedures, OneRecordOfBasicInformationByItsExactId)
{
    logIn(QStringLiteral("Demo"));
    const QList<std::tuple<QString, QString, QString>> found = {
        {"A", "0000100003", "库存现金"}, {"D", "00002", "财务部"},       {"E", "00003", "王芳"},
        {"C", "0000100001", "北京宏远电子有限公司"}, {"S", "0000200002", "北京金桥办公用品有限公司"},
        {"J", "00005", "电汇"},            {"M", "0000100002", "仓储管理系统"}, {"Z", "0000200001", "上海"}};
    for (const auto &[kind, id, name] : found) {
        SCOPED_TRACE((kind + id).toStdString());
        // @cMode is the kind letter and @szPubId the exact id. Exactly one row comes back with its
        // LongName.
        auto [code, rows] = open(QStringLiteral("AAAABHF"), {{"@cMode", kind}, {"@szPubId", id}});
        EXPECT_EQ(code, 0);
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(cell(rows, 0, "LongName").toString(), name);
    }
    // An unknown id, an id with wildcards, an unknown kind, a two-letter kind and an empty id each
    // answer -1 with no rows.
    for (const auto &[kind, id] : QList<std::pair<QString, QString>>{
             {"D", "99999"}, {"D", "0000%"}, {"E", "0000_"}, {"Q", "00001"}, {"DD", "00001"}, {"A", ""}}) {
        SCOPED_TRACE((kind + id).toStdString());
        auto [code, rows] = open(QStringLiteral("AAAABHF"), {{"@cMode", kind}, {"@szPubId", id}});
        EXPECT_EQ(code, -1);
        EXPECT_TRUE(rows.rows.isEmpty());
    }
}

TEST_F(CoreProcedures, DemoOperatorsCheckAndChangeTheirOwnPasswords)
{
    logIn(QStringLiteral("Demo"), QStringLiteral("00002"));
    auto change = [this](const QString &id, const QString &from, const QString &to) {
        return execute(QStringLiteral("AAAABIH"), {{"@szOperatorID", id}, {"@szOldPassword", from}, {"@szNewPassword", to}});
    };
    EXPECT_EQ(change(QStringLiteral("00003"), QString(), QStringLiteral("x")), -1);   // only his own
    EXPECT_EQ(change(QStringLiteral("00002"), QStringLiteral("wrong"), QStringLiteral("x")), -1);
    // An empty old password is accepted for 00002, so the change succeeds and the new password
    // then passes checkPassword.
    EXPECT_EQ(change(QStringLiteral("00002"), QString(), QStringLiteral("会计2")), 0);
    EXPECT_EQ(client->checkPassword(QStringLiteral("00002"), QStringLiteral("会计2")), 0);
    // The password is set back to empty so the set stays as the other tests expect it.
    EXPECT_EQ(change(QStringLiteral("00002"), QStringLiteral("会计2"), QString()), 0);
    // Operator 00003's empty password still passes, so the refused change did not touch it.
    EXPECT_EQ(client->checkPassword(QStringLiteral("00003"), QString()), 0);
}
