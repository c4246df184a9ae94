// The content of a new account set and of the demonstration set, read as the client reads it.

#include "ServerTestClient.h"
#include "TestPaths.h"

#include "Database.h"
#include "TsqlEngine.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using wire::ServerError;

namespace {

using AccountSetContent = StandardSetsTest;

// The subject-chart test runs its whole check over both sets, logging in to each in turn.
const QStringList kSets = {QStringLiteral("Books"), QStringLiteral("Demo")};

// The class a first-level subject of the small-enterprise chart belongs to, by its code.
QString classOfCode(const QString &code)
{
    // Maps a four-digit code by its first digit. Codes starting 1, 2, 3 and 4 go to 00001, 00002,
    // 00005 and 00006. Codes starting 5 split at 5400 in text order: 5001 goes to 00003, while
    // 5401 and 5801 go to 00004.
    switch (code.at(0).unicode()) {
    case '1': return QStringLiteral("00001");
    case '2': return QStringLiteral("00002");
    case '3': return QStringLiteral("00005");
    case '4': return QStringLiteral("00006");
    default: return code < QLatin1String("5400") ? QStringLiteral("00003") : QStringLiteral("00004");
    }
}

// Decides the expected DIRECTION: "l" for the four listed codes, every 2xxx and 3xxx code, and
// 5xxx codes below 5400; "d" otherwise. For example, 1602 gives "l", 1601 gives "d" and 5001 gives
// "l".
bool isCreditSubject(const QString &code)
{
    static const QSet<QString> contra = {"1407", "1602", "1622", "1702"};   // 进销差价, accumulated depreciation, amortisation
    return contra.contains(code) || code.startsWith(QLatin1Char('2')) || code.startsWith(QLatin1Char('3'))
        || (code.startsWith(QLatin1Char('5')) && code < QLatin1String("5400"));
}

} // namespace

TEST_F(AccountSetContent, FirstLevelSubjectsInCodeOrderWithTheirClassesAndDirections)
{
    for (const QString &set : kSets) {
        SCOPED_TRACE(set.toStdString());
        logIn(set);
        const wire::DataPacket classes =
            client->queryRows(QStringLiteral("select SelfID, LongName, DIRECTION from AAAAAGE where ParentID = '00000' order by SelfID"));
        // Exactly seven classes under 00000, numbered 00001 to 00007 in order, each with its fixed
        // name.
        ASSERT_EQ(classes.rows.size(), 7);
        const QStringList classNames = {"资产类", "负债类", "收入类", "支出类", "所有者权益类", "成本类", "共同类"};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(cell(classes, i, "SelfID").toString(), QStringLiteral("0000%1").arg(i + 1));
            EXPECT_EQ(cell(classes, i, "LongName").toString(), classNames[i]);
        }

        // Second-level subjects only (ten-character ids) that are not deleted, in code order.
        const wire::DataPacket subjects = client->queryRows(
            QStringLiteral("select SelfID, ParentID, CodeName, LongName, DIRECTION from AAAAAGE "
                           "where len(SelfID) = 10 and Deleted = 0 order by CodeName"));
        ASSERT_EQ(subjects.rows.size(), 66);
        QString previous;
        QHash<QString, QString> byCode;
        for (int r = 0; r < subjects.rows.size(); ++r) {
            const QString code = cell(subjects, r, "CodeName").toString();
            const QString id = cell(subjects, r, "SelfID").toString();
            SCOPED_TRACE(code.toStdString());
            EXPECT_EQ(code.size(), 4);
            // A strict increase proves the codes are both ordered and unique. previous starts
            // empty, so the first code always passes.
            EXPECT_LT(previous, code);
            EXPECT_EQ(cell(subjects, r, "ParentID").toString(), classOfCode(code));
            // A subject's id begins with its class id, so the tree id encodes the parent.
            EXPECT_EQ(id.left(5), classOfCode(code));
            EXPECT_EQ(cell(subjects, r, "DIRECTION").toString(), isCreditSubject(code) ? "l" : "d");
            // Stores id and name together so a single comparison checks both.
            byCode.insert(code, id + QLatin1Char(' ') + cell(subjects, r, "LongName").toString());
            previous = code;
        }
        // Where the program relies on tree ids, and names the standard fixes.
        const QList<std::pair<QString, QString>> fixed = {
            {"1001", "0000100003 库存现金"}, {"1002", "0000100004 银行存款"}, {"5601", "0000400006 销售费用"},
            {"5602", "0000400007 管理费用"}, {"5603", "0000400008 财务费用"}, {"3103", "0000500002 本年利润"}};
        for (const auto &[code, idAndName] : fixed)
            EXPECT_EQ(byCode.value(code), idAndName) << code.toStdString();
        const QList<std::pair<QString, QString>> named = {
            {"1012", "其他货币资金"}, {"1122", "应收账款"}, {"1405", "库存商品"}, {"1601", "固定资产"},
            {"2221", "应交税费"}, {"3104", "利润分配"}, {"4001", "生产成本"}, {"4101", "制造费用"},
            {"5001", "主营业务收入"}, {"5401", "主营业务成本"}, {"5801", "所得税费用"}};
        for (const auto &[code, name] : named)
            EXPECT_TRUE(byCode.value(code).endsWith(name)) << code.toStdString();

        // Every node counts its children; codes are unique among live subjects.
        EXPECT_TRUE(client->queryRows(QStringLiteral("select a.SelfID from AAAAAGE a where a.NodeSum <> "
                                                     "(select count(*) from AAAAAGE b where b.ParentID = a.SelfID)"))
                        .rows.isEmpty());
        // A new subject reusing the live code 1001 must be refused.
        EXPECT_THROW(client->execSql(QStringLiteral("insert into AAAAAGE (SelfID, ParentID, CodeName, LongName) "
                                                    "values ('0000100099', '00001', '1001', '重复')")),
                     ServerError);
    }
}

TEST_F(AccountSetContent, NewSetHasTypesOptionsItemsPeriodsAndParameters)
{
    logIn(QStringLiteral("Books"));
    const wire::DataPacket types = client->queryRows(QStringLiteral("select vtid, vtShortName, GroupNo, dContain, lContain, "
                                                                    "dlNotContain from AAAAAHS order by vtid"));
    // Nine voucher types with vtid running 1 to 9. Index i in the lists below is vtid i+1.
    ASSERT_EQ(types.rows.size(), 9);
    const QStringList shortNames = {"记", "收", "付", "转", "现收", "现付", "银收", "银付", "转账"};
    const QList<int> groups = {1, 2, 2, 2, 3, 3, 3, 3, 3};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cell(types, i, "vtid").toInt(), i + 1);
        EXPECT_EQ(cell(types, i, "vtShortName").toString(), shortNames[i]);
        EXPECT_EQ(cell(types, i, "GroupNo").toInt(), groups[i]);
    }
    // Index 4 is vtid 5 and index 7 is vtid 8. Each constraint names the cash and bank subjects by
    // their tree ids.
    EXPECT_EQ(cell(types, 4, "dContain").toString(), QStringLiteral("0000100003"));   // 现收: cash on the debit side
    EXPECT_EQ(cell(types, 7, "lContain").toString(), QStringLiteral("0000100004"));   // 银付: bank on the credit side
    EXPECT_EQ(cell(types, 8, "dlNotContain").toString(), QStringLiteral("0000100003,0000100004"));

    // Expects ConID from 1 to 100, exactly 100 rows, and a different short name on each.
    const wire::DataPacket options =
        client->queryRows(QStringLiteral("select min(ConID) as lo, max(ConID) as hi, count(*) as n, "
                                         "count(distinct ShortName) as names from AAAAAHK"));
    EXPECT_EQ(cell(options, 0, "lo").toInt(), 1);
    EXPECT_EQ(cell(options, 0, "hi").toInt(), 100);
    EXPECT_EQ(cell(options, 0, "n").toInt(), 100);
    EXPECT_EQ(cell(options, 0, "names").toInt(), 100);

    const wire::DataPacket items = client->queryRows(QStringLiteral("select ItemId, DataType, ItemName, NotNeed from AAAAAGS"));
    // Sixteen custom items. The checks read rows 0, 10 and 15 in the order the query returns them.
    ASSERT_EQ(items.rows.size(), 16);
    EXPECT_EQ(cell(items, 0, "ItemName").toString(), QStringLiteral("自定义项1"));
    EXPECT_EQ(cell(items, 10, "DataType").toString(), QStringLiteral("实数"));
    EXPECT_FALSE(cell(items, 15, "NotNeed").toBool());

    const wire::DataPacket periods = client->queryRows(QStringLiteral("select period, StartDate, EndDate from AAAAAGH order by period"));
    ASSERT_EQ(periods.rows.size(), 12);
    // The periods follow the current calendar year. Period 2 ends the day before March 1, so a
    // leap year expects the 29th.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(cell(periods, 0, "StartDate").toString(), QStringLiteral("%1-01-01").arg(year));
    EXPECT_EQ(cell(periods, 1, "EndDate").toString(), QDate(year, 3, 1).addDays(-1).toString(Qt::ISODate));
    EXPECT_EQ(cell(periods, 11, "EndDate").toString(), QStringLiteral("%1-12-31").arg(year));

    const wire::DataPacket params = client->queryRows(QStringLiteral(
        "select Name, Value from AAAAAHJ where Name in ('TabVersion', 'ProVersion', 'iniover', 'period', "
        "'Sum_CustomDecimal', 'CurrencyCode', 'vtGroupNo', 'CO_LongName', 'AccountVocation') order by Name"));
    // Builds Name=Value pairs in the query's order. The filter asks for 'iniover' but the row
    // comes back as INIOVER, and "period" sorts before "ProVersion", so both the match and the
    // order ignore case.
    QStringList pairs;
    for (int r = 0; r < params.rows.size(); ++r)
        pairs << cell(params, r, "Name").toString() + QLatin1Char('=') + cell(params, r, "Value").toString();
    EXPECT_EQ(pairs, (QStringList{"AccountVocation=10", "CO_LongName=", "CurrencyCode=RMB", "INIOVER=0", "period=1",
                                  "ProVersion=CW9.23", "Sum_CustomDecimal=2", "TabVersion=CW9.23", "vtGroupNo=1"}));
}

TEST_F(AccountSetContent, ClientSqlCannotChangeTheParametersTheServerOwns)
{
    logIn(QStringLiteral("Books"));
    // Updates, deletes and inserts alike must be refused, including a change of Owner.
    for (const QString &sql : {QStringLiteral("update AAAAAHJ set Value = '1' where Name = 'iniover'"),
                               QStringLiteral("delete from AAAAAHJ where Name = 'TabVersion'"),
                               QStringLiteral("update AAAAAHJ set Owner = 0 where Name = 'period'"),
                               QStringLiteral("insert into AAAAAHJ (Name, Value, Owner) values ('x', '1', 1)")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(client->execSql(sql), ServerError);
    }
    // After the refusals the value is still 0, read here by the upper-case name.
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = 'INIOVER'")), 0, "Value").toString(),
              QStringLiteral("0"));
    // The parameters a client may set go through WriteSystemValue; client SQL writes none.
    EXPECT_THROW(client->execSql(QStringLiteral("update AAAAAHJ set Value = '测试公司' where Name = 'CO_ShortName'")),
                 ServerError);
}

TEST_F(AccountSetContent, DemoSetHasMasterDataAndOperators)
{
    logIn(QStringLiteral("Demo"));
    // Each query's row count checks one kind of master data in the demonstration set.
    const QList<std::pair<QString, int>> counts = {
        {"select SelfID from AAAAABS where Deleted = 0", 7},
        {"select SelfID from AAAAADG where Deleted = 0", 8},
        {"select SelfID from AAAAABY where isClient = 1 and NodeSum = 0", 4},
        {"select SelfID from AAAAABY where isClient = 2 and NodeSum = 0", 3},
        {"select SelfID from AAAAAAJ", 7},
        {"select SelfID from AAAAAIK", 6},
        {"select SelfID from AAAAAIJ where ParentID = '00000'", 2},
        {"select Id from AAAAAHB where KindId > 0", 8},
        {"select SelfID from AAAAAGE where ParentID = '0000100004'", 2}};
    for (const auto &[sql, n] : counts)
        EXPECT_EQ(client->queryRows(sql).rows.size(), n) << sql.toStdString();

    const wire::DataPacket units = client->queryRows(QStringLiteral(
        "select u.LongName, a.LongName as AreaName from AAAAABY u join AAAAAAJ a on a.SelfID = u.AreaID "
        "where u.CodeName = '0101'"));
    ASSERT_EQ(units.rows.size(), 1);
    EXPECT_EQ(cell(units, 0, "LongName").toString(), QStringLiteral("北京宏远电子有限公司"));
    EXPECT_EQ(cell(units, 0, "AreaName").toString(), QStringLiteral("北京"));
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = 'co_longname'")), 0, "Value")
                  .toString(),
              QStringLiteral("北京华信商贸有限公司"));

    // The two operators log in with an empty password; the group gives them their rights.
    client->invoke(QStringLiteral("PrepareLoginUsers"), {});
    // PrepareLoginUsers fills QueryProvider. Three rows are expected, and the second is a manager.
    const wire::DataPacket operators = client->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(operators.rows.size(), 3);
    EXPECT_EQ(cell(operators, 1, "eLongName").toString(), QStringLiteral("李娜"));
    EXPECT_EQ(cell(operators, 1, "IsManager").toInt(), 1);
    // 0 means the empty password is accepted for operator 00003.
    EXPECT_EQ(client->checkPassword(QStringLiteral("00003"), QString()), 0);
    // The operator's rights are read through group membership: the operator row joins its
    // membership, which joins the group holding the rights string.
    const wire::DataPacket rights = client->queryRows(QStringLiteral(
        "select c.Limit from AAAAAHA a,AAAAAGZ b,AAAAAGX c where a.PersonID = b.userid and b.groupid = c.id "
        "and a.PersonID = '00003'"));
    ASSERT_EQ(rights.rows.size(), 1);
    const QString limit = cell(rights, 0, "Limit").toString();
    // Rights are one character per right, 500 in all. Right n sits at offset n-1.
    EXPECT_EQ(limit.size(), 500);
    EXPECT_EQ(limit.mid(199, 1), QStringLiteral("1"));   // right 200, voucher entry
}

TEST_F(AccountSetContent, DemoSetPaysItsEmployeesBaseWagesUnderTheStandardPayroll)
{
    logIn(QStringLiteral("Demo"));
    const wire::DataPacket wages = client->queryRows(QStringLiteral(
        "select CodeName, Emolument, Incumbency from AAAAADG where NodeSum = 0 and Deleted = 0 and SelfID <> '00000' "
        "order by CodeName"));
    ASSERT_EQ(wages.rows.size(), 7);
    QStringList paid;
    for (int r = 0; r < wages.rows.size(); ++r) {
        // Every wage must lie between 4500 and 12000, and the first by code must be exactly 12000.
        const double wage = cell(wages, r, "Emolument").toDouble();
        EXPECT_TRUE(wage >= 4500 && wage <= 12000) << wage;
        paid << cell(wages, r, "CodeName").toString() + u'=' + cell(wages, r, "Incumbency").toString();
    }
    EXPECT_EQ(paid, (QStringList{"001=1", "002=1", "003=1", "004=1", "005=1", "006=1", "007=1"}));
    EXPECT_EQ(cell(wages, 0, "Emolument").toDouble(), 12000.0);

    // The items and brackets every set gets, so that a salary sheet can tax these wages.
    EXPECT_EQ(client->queryRows(QStringLiteral("select Id from AAAAAIR")).rows.size(), 7);
    // Seven rows in each of the two tables, together with the TaxInitTotal parameter checked next.
    EXPECT_EQ(client->queryRows(QStringLiteral("select Id from AAAAAIO")).rows.size(), 7);
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = 'TaxInitTotal'")), 0, "Value")
                  .toString(),
              QStringLiteral("5000"));
}

// A set built with only the first schema script must be stepped forward when the server opens it,
// keeping its operators and rights.
TEST(AccountSetSchema, ASetOfTheFirstSchemaStepsForwardWithItsRows)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Old"), QStringLiteral("旧账套")));
    // Replace the new set by one made with the first schema script alone.
    const QString path = server.dataFolder() + QStringLiteral("/sets/Old.db");
    // Removes the set the server created, so the same path can be rebuilt by hand.
    ASSERT_TRUE(QFile::remove(path));
    {
        QFile script(LedraSourceDir() + QStringLiteral("/server/schema/accountset/001_session.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // User version 1 marks the database as at the first schema, so the server runs the later
        // steps on it.
        server::Database old;
        old.open(path, true);
        tsql::install(old);
        old.executeScript(QString::fromUtf8(script.readAll()));
        old.setUserVersion(1);
        server::ServerWrite operators(old);
        old.executeScript(QStringLiteral(
            "INSERT INTO AAAAADG (SelfID, ParentID, LongName) VALUES ('00000', '', '系统管理员'), ('00009', '00000', '老会计');"
            "INSERT INTO AAAAAHA (PersonID, IsManager, \"Limit\") VALUES ('00000', 0, ''), ('00009', 1, '11');"
            "INSERT INTO AAAAAGX (Id, GroupName, \"Limit\") VALUES (5, '老组', '1');"
            "INSERT INTO AAAAAGZ (UserId, GroupId) VALUES ('00009', 5);"));
    }
    // Starts the server only after the block has closed the hand-built database.
    ASSERT_TRUE(server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Old")));
    // The left joins keep operators with no group. The filter admits those or members of the old
    // group, so the own group made during the step is excluded and two rows remain, 00000 and
    // 00009.
    const wire::DataPacket rows = client.queryRows(QStringLiteral(
        "select a.PersonID, a.IsManager, a.Limit, e.LongName, g.GroupName from AAAAAHA a join AAAAADG e on e.SelfID = a.PersonID "
        "left join AAAAAGZ m on m.UserId = a.PersonID left join AAAAAGX g on g.Id = m.GroupId "
        "where g.GroupName is null or g.GroupName = '老组' order by a.PersonID"));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(cell(rows, 1, "LongName").toString(), QStringLiteral("老会计"));
    EXPECT_EQ(cell(rows, 1, "IsManager").toInt(), 1);
    // His own rights string became a group of his own beside his old group.
    EXPECT_EQ(cell(rows, 1, "Limit").toString(), QString());
    EXPECT_EQ(cell(rows, 1, "GroupName").toString(), QStringLiteral("老组"));
    // The step moved the operator's own rights string into a group named after his id, keeping its
    // value "11".
    const wire::DataPacket own = client.queryRows(QStringLiteral(
        "select g.Limit from AAAAAGZ m join AAAAAGX g on g.Id = m.GroupId where m.UserId = '00009' and g.GroupName = '操作员00009的权限'"));
    ASSERT_EQ(own.rows.size(), 1);
    EXPECT_EQ(cell(own, 0, "Limit").toString(), QStringLiteral("11"));
    // TabVersion is raised to the current value once the steps have run.
    EXPECT_EQ(cell(client.queryRows(QStringLiteral("select Value from AAAAAHJ where Name = 'TabVersion'")), 0, "Value").toString(),
              QStringLiteral("CW9.23"));
    // The set gets the standard content it was made without.
    EXPECT_EQ(client.queryRows(QStringLiteral("select SelfID from AAAAAGE where len(SelfID) = 10")).rows.size(), 66);
    // The missing standard content is added: the 66 second-level subjects and the twelve periods.
    EXPECT_EQ(client.queryRows(QStringLiteral("select period from AAAAAGH")).rows.size(), 12);
    // An operator must be an employee now.
    EXPECT_THROW(client.execSql(QStringLiteral("delete from AAAAADG where SelfID = '00009'")), ServerError);
}
