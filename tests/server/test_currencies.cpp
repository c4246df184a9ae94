// Currencies and their period-end rates (AAAABIC, AAAABID) on the wire.

#include "ServerTestClient.h"

#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// Fixture whose helpers build the parameter maps for AAAABIC (currencies) and AAAABID (period-end
// rates) and send every call through run, so each test reads only a result code, a message and
// rows.
class Currencies : public StandardSetsTest {
protected:
    // In these tests a successful insert returns the new currency's id as code, and that id is
    // used for later calls; other successes return 0 and refusals a negative code.
    struct Result {
        int code;
        QString message;
        wire::DataPacket rows;
    };
    // Runs the procedure as the windows do: the result pair sent as 0 and 256 blanks,
    // the rows fetched into the same data set.
    Result run(const QString &name, QVariantMap values)
    {
        // Inserted after the caller's values so the result pair always goes out in this shape;
        // insert replaces any caller value under the same key.
        values.insert(QStringLiteral("@prm_AppCode"), 0);
        values.insert(QStringLiteral("@prm_ErrorMsg"), QString(256, QLatin1Char(' ')));
        const wire::Answer answer = client->callProcedure(name, values, true);
        // A call that returns no data set yields an empty packet, so callers can test rows without
        // checking for absence.
        return {paramValue(answer.params, QStringLiteral("@prm_AppCode")).toInt(),
                paramValue(answer.params, QStringLiteral("@prm_ErrorMsg")).toString(), answer.packet.value_or(wire::DataPacket{})};
    }
    // The symbol goes out as @prm_Flat and comes back in the Flat column; mode R with id 0 lists
    // every currency.
    Result currency(const QString &mode, qint64 id, const QString &name = {}, const QString &symbol = {})
    {
        return run(QStringLiteral("AAAABIC"),
                   {{"@prm_Mode", mode}, {"@prm_ForeignId", id}, {"@prm_Name", name}, {"@prm_Flat", symbol}});
    }
    // The year is sent as a string so that malformed text such as "20x6" reaches the server;
    // TypeID, Period and Rate are sent as 0 for reads and year inserts.
    Result rates(const QString &mode, qint64 id, const QString &year)
    {
        return run(QStringLiteral("AAAABID"), {{"@prm_Mode", mode}, {"@prm_TypeID", 0}, {"@prm_ForeignId", id},
                                               {"@prm_year", year}, {"@prm_Period", 0}, {"@prm_Rate", 0}});
    }
    // Names the rate row by its SelfID, sent in @prm_TypeID; a QVariant rate lets the tests send
    // both text such as "0.04712345" and numbers such as -0.5.
    Result setRate(qint64 row, const QVariant &rate)
    {
        return run(QStringLiteral("AAAABID"), {{"@prm_Mode", "U"}, {"@prm_TypeID", row}, {"@prm_ForeignId", 0},
                                               {"@prm_year", ""}, {"@prm_Period", 0}, {"@prm_Rate", rate}});
    }
    // Builds "ShortName|Flat" for each row in the server's order, so comparisons with it also
    // check that order.
    QStringList names()
    {
        QStringList list;
        const wire::DataPacket rows = currency(QStringLiteral("R"), 0).rows;
        for (int r = 0; r < rows.rows.size(); ++r)
            list << cell(rows, r, "ShortName").toString() + "|" + cell(rows, r, "Flat").toString();
        return list;
    }
};

} // namespace

TEST_F(Currencies, AreAddedChangedAndRefusedByTheirRules)
{
    logIn(QStringLiteral("Books"));
    EXPECT_EQ(names(), QStringList());
    // The spaces around the name are dropped: the list below shows "美元|USD".
    const Result dollar = currency(QStringLiteral("I"), 0, QStringLiteral(" 美元 "), QStringLiteral("USD"));
    ASSERT_GT(dollar.code, 0) << dollar.message.toStdString();
    ASSERT_GT(currency(QStringLiteral("I"), 0, QStringLiteral("欧元"), QStringLiteral("€")).code, 0);
    EXPECT_EQ(names(), QStringList({"美元|USD", "欧元|€"}));

    // Each refused call with the code and message it must get; dollar.code serves as an existing
    // id, 999 as a missing one.
    struct Case {
        const char *mode;
        qint64 id;
        const char *name, *symbol;
        int code;
        const char *message;
    } refused[] = {
        {"I", 0, "美元", "$", -2, "外币名称[美元]已经存在！"},
        {"I", 0, "  ", "$", -1, "外币名称不能为空!"},
        {"I", 0, "港币", "", -1, "外币符号不能为空!"},
        {"I", 0, "新西兰元币", "NZD", -1, "外币名称不能超过8个字节！"}, // ten bytes in GBK
        {"U", dollar.code, "欧元", "$", -2, "外币名称[欧元]已经存在！"},
        {"U", 999, "英镑", "GBP", -3, "该外币已经不存在，请刷新后重试！"},
        {"X", dollar.code, "", "", -9, "无效的操作方式[X]！"},
    };
    for (const Case &c : refused) {
        const Result r = currency(QString::fromUtf8(c.mode), c.id, QString::fromUtf8(c.name), QString::fromUtf8(c.symbol));
        EXPECT_EQ(r.code, c.code) << c.mode << " " << c.name;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.mode << " " << c.name;
    }
    // Renaming a currency to a free name and symbol succeeds with 0 and keeps its place in the
    // list.
    EXPECT_EQ(currency(QStringLiteral("U"), dollar.code, QStringLiteral("美金"), QStringLiteral("US$")).code, 0);
    EXPECT_EQ(names(), QStringList({"美金|US$", "欧元|€"}));
}

TEST_F(Currencies, RatesComeFromTheYearsTemplateAndAreStoredExactly)
{
    logIn(QStringLiteral("Books"));
    const qint64 id = currency(QStringLiteral("I"), 0, QStringLiteral("日元"), QStringLiteral("JPY")).code;
    ASSERT_GT(id, 0);
    EXPECT_TRUE(rates(QStringLiteral("R"), id, QStringLiteral("2026")).rows.rows.isEmpty());
    ASSERT_EQ(rates(QStringLiteral("I"), id, QStringLiteral("2026")).code, 0);
    // A second insert for a year that already has its rates still returns 0, and the read below
    // still finds 12 rows.
    ASSERT_EQ(rates(QStringLiteral("I"), id, QStringLiteral("2026")).code, 0); // twice makes no second set
    wire::DataPacket year = rates(QStringLiteral("R"), id, QStringLiteral("2026")).rows;
    ASSERT_EQ(year.rows.size(), 12);
    // Row 2 is March, period 3; a new year's rates start at 1.
    EXPECT_EQ(cell(year, 2, "Period").toInt(), 3);
    EXPECT_EQ(cell(year, 2, "RateStr").toString(), QStringLiteral("1"));

    const qint64 march = cell(year, 2, "SelfID").toLongLong(), december = cell(year, 11, "SelfID").toLongLong();
    EXPECT_EQ(setRate(march, QStringLiteral("0.04712345")).code, 0);
    EXPECT_EQ(setRate(december, -0.5).code, 0); // negative rates are accepted
    // 0.000000001 gets the same refusal as 0, while 0.04712345 above is accepted and read back
    // unchanged.
    for (const QVariant &zero : {QVariant(0), QVariant(QStringLiteral("0.000000001"))}) {
        const Result r = setRate(march, zero);
        EXPECT_EQ(r.code, -1);
        EXPECT_EQ(r.message, QStringLiteral("汇率不能为零，请重新输入！"));
    }
    // 123456 names no rate row, so the update is refused with -3.
    EXPECT_EQ(setRate(123456, 2).code, -3);
    year = rates(QStringLiteral("R"), id, QStringLiteral("2026")).rows;
    EXPECT_EQ(cell(year, 2, "RateStr").toString(), QStringLiteral("0.04712345"));
    EXPECT_EQ(cell(year, 11, "RateStr").toString(), QStringLiteral("-0.5"));

    // The next year starts from the last rate known.
    ASSERT_EQ(rates(QStringLiteral("I"), id, QStringLiteral(" 2027")).code, 0);
    // The leading space in " 2027" is accepted; January 2027 takes December 2026's -0.5.
    EXPECT_EQ(cell(rates(QStringLiteral("R"), id, QStringLiteral("2027")).rows, 0, "RateStr").toString(), QStringLiteral("-0.5"));
    for (const QString &bad : {QStringLiteral("1899"), QStringLiteral("2101"), QStringLiteral("20x6")}) {
        const Result r = rates(QStringLiteral("I"), id, bad);
        EXPECT_EQ(r.code, -1) << bad.toStdString();
        EXPECT_EQ(r.message, QStringLiteral("您输入的汇率年份不能小于1900年大于2100年不正确！"));
    }
    // Reading the rates of a currency id that does not exist returns -3.
    EXPECT_EQ(rates(QStringLiteral("R"), 999, QStringLiteral("2026")).code, -3);

    // A settled period keeps its rate.
    ASSERT_GE(client->execSql(QStringLiteral("update AAAAAGW set IsOvervch = '17' where SelfID = %1").arg(march)), 0);
    // The SQL above marks March's row as settled through IsOvervch, so its rate can no longer
    // change.
    const Result settled = setRate(march, 2);
    EXPECT_EQ(settled.code, -5);
    EXPECT_EQ(settled.message, QStringLiteral("该期间已经结转汇兑损益，汇率不能修改！"));
}

TEST_F(Currencies, OneInUseIsNotDeletedAndChangesNeedTheRight)
{
    logIn(QStringLiteral("Demo"));
    const qint64 id = currency(QStringLiteral("I"), 0, QStringLiteral("港币"), QStringLiteral("HKD")).code;
    ASSERT_GT(id, 0);
    ASSERT_EQ(rates(QStringLiteral("I"), id, QStringLiteral("2026")).code, 0);
    // Marks subject 1002 as kept in this currency, which blocks the delete below with -4 and a
    // message naming the subject.
    ASSERT_GE(client->execSql(QStringLiteral("update AAAAAGE set CheckWaiBi = 1, CheckWaiBiID = %1 where CodeName = '1002'").arg(id)), 0);
    const Result used = currency(QStringLiteral("D"), id);
    EXPECT_EQ(used.code, -4);
    EXPECT_TRUE(used.message.startsWith(QStringLiteral("科目[1002 "))) << used.message.toStdString();
    ASSERT_GE(client->execSql(QStringLiteral("update AAAAAGE set CheckWaiBi = 0 where CodeName = '1002'")), 0);
    // Once the subject is freed, the delete succeeds and also removes the currency's rate rows, as
    // the count below checks.
    EXPECT_EQ(currency(QStringLiteral("D"), id).code, 0);
    EXPECT_FALSE(names().contains(QStringLiteral("港币|HKD")));
    EXPECT_EQ(client->queryRows(QStringLiteral("select count(*) as n from AAAAAGW where ForeignID = %1").arg(id)).rows.at(0).at(0).toInt(), 0);
    // A second delete of the same id finds nothing and returns -3.
    EXPECT_EQ(currency(QStringLiteral("D"), id).code, -3);

    // An operator without right 342 reads the currencies but changes none.
    logIn(QStringLiteral("Demo"), operatorWithRights(QStringLiteral("1")));
    // Reading still works; inserts of currencies or rates throw ServerError instead of returning a
    // code.
    EXPECT_EQ(currency(QStringLiteral("R"), 0).code, 0);
    EXPECT_THROW(currency(QStringLiteral("I"), 0, QStringLiteral("英镑"), QStringLiteral("GBP")), ServerError);
    EXPECT_THROW(rates(QStringLiteral("I"), id, QStringLiteral("2026")), ServerError);
}
