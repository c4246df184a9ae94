// The calls the print bridge makes by name: company data, the one unit or employee a form
// prints, and the goods of a goods list, each left in "BasicProvider".

#include "ServerTestClient.h"

#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// Collects the field names in the packet's own order, so comparing the result with a QStringList
// checks both which columns a form gets and their order.
QStringList Fields(const wire::DataPacket &packet)
{
    QStringList names;
    for (const wire::FieldDef &field : packet.fields)
        names << field.name;
    return names;
}

// Each helper sends one named call over the fixture's client and reads back the parameter the
// server fills in.
class PrintBridge : public StandardSetsTest {
protected:
    QVariant systemValue(const QString &name)
    {
        // The server answers by writing "Value" into the returned call, not through a data packet.
        const wire::OperationCall call = client->invoke(QStringLiteral("AccGetSystemValue"), {{"Name", name}});
        return call.value("Value");
    }
    int singleInfo(const QString &kind, const QString &id)
    {
        // "Result" is sent as -9, a value the tests never expect, so a call that leaves it
        // untouched fails the checks for 0 and -1.
        const wire::OperationCall answered = client->invoke(QStringLiteral("AccQuerySingleBasicInfo"), {{"Kind", kind},
                                                                                                        {"ID", id},
                                                                                                        {"Result", -9}});
        return answered.value("Result").toInt();
    }
};

} // namespace

TEST_F(PrintBridge, CompanyDataIsReadByNameAsTheFormsAskForIt)
{
    logIn(QStringLiteral("Demo"));
    // The same value comes back for the name in another case, and a name never stored gives an
    // empty string rather than a ServerError.
    EXPECT_EQ(systemValue(QStringLiteral("CO_LongName")).toString(), QStringLiteral("北京华信商贸有限公司"));
    EXPECT_EQ(systemValue(QStringLiteral("co_longname")).toString(), QStringLiteral("北京华信商贸有限公司"));
    EXPECT_EQ(systemValue(QStringLiteral("CO_Faxes")).toString(), QStringLiteral("010-62345679"));
    EXPECT_EQ(systemValue(QStringLiteral("NeverWritten")).toString(), QString());
}

TEST_F(PrintBridge, OneUnitOrEmployeeWithTheFieldsTheFormsPrint)
{
    logIn(QStringLiteral("Demo"));
    // A successful call leaves exactly one row in "BasicProvider", which the next dataRequest
    // fetches, so the call must come before the fetch.
    ASSERT_EQ(singleInfo(QStringLiteral("B"), QStringLiteral("0000100001")), 0);
    wire::DataPacket unit = client->dataRequest(QStringLiteral("BasicProvider"));
    ASSERT_EQ(unit.rows.size(), 1);
    EXPECT_EQ(cell(unit, 0, "LongName").toString(), QStringLiteral("北京宏远电子有限公司"));
    EXPECT_EQ(cell(unit, 0, "CodeName").toString(), QStringLiteral("0101"));
    EXPECT_EQ(cell(unit, 0, "Linkman").toString(), QStringLiteral("周明"));
    EXPECT_EQ(cell(unit, 0, "Address").toString(), QStringLiteral("北京市朝阳区建国路88号"));
    EXPECT_EQ(cell(unit, 0, "TaxNumber").toString(), QStringLiteral("91110105MA00000001"));
    EXPECT_EQ(cell(unit, 0, "BankACount").toString(), QStringLiteral("中国银行朝阳支行 3400001"));
    // Units and employees get different column lists. Units begin with CodeName and employees with
    // LongName, so the order is checked as well as the names.
    EXPECT_EQ(Fields(unit), QStringList({"CodeName", "LongName", "ShortName", "Linkman", "Telephone", "MovePhone", "Faxes",
                                         "Postalcode", "AreaName", "TaxNumber", "EMail", "HTTP", "BankACount", "Address",
                                         "Memo", "ReceiveSumTo", "PayableSumTo"}));
    EXPECT_EQ(cell(unit, 0, "AreaName").toString(), QStringLiteral("北京"));
    // The last unit column, PayableSumTo, must arrive as Decimal.
    EXPECT_EQ(unit.fields.last().type, wire::FieldType::Decimal);   // amounts stay exact

    // A lowercase kind letter is accepted here and replaces the unit row left by the previous
    // call.
    ASSERT_EQ(singleInfo(QStringLiteral("e"), QStringLiteral("00003")), 0);
    wire::DataPacket employee = client->dataRequest(QStringLiteral("BasicProvider"));
    ASSERT_EQ(employee.rows.size(), 1);
    EXPECT_EQ(cell(employee, 0, "LongName").toString(), QStringLiteral("王芳"));
    EXPECT_EQ(cell(employee, 0, "CodeName").toString(), QStringLiteral("003"));
    EXPECT_EQ(cell(employee, 0, "BranchName").toString(), QStringLiteral("财务部"));
    EXPECT_EQ(cell(employee, 0, "Telephone").toString(), QStringLiteral("13801010003"));
    EXPECT_EQ(Fields(employee), QStringList({"LongName", "CodeName", "Sex", "Learning", "WorkDate", "Birthday", "BranchName",
                                             "SaleBounty", "Telephone", "MovePhone", "EMail", "IdentityNumber", "Address",
                                             "Memo"}));

    // An id that names nobody, or another kind, is a failure with no row.
    EXPECT_EQ(singleInfo(QStringLiteral("B"), QStringLiteral("99999")), -1);
    // After a failure, the row from the earlier employee call is no longer served.
    EXPECT_TRUE(client->dataRequest(QStringLiteral("BasicProvider")).rows.isEmpty());
    // A "%" in the id is not taken as a pattern: nothing matches and the call fails.
    EXPECT_EQ(singleInfo(QStringLiteral("B"), QStringLiteral("00%")), -1);
    EXPECT_EQ(singleInfo(QStringLiteral("D"), QStringLiteral("00002")), -1);
}

TEST_F(PrintBridge, TheGoodsOfAGoodsListAreNoneInTheBooks)
{
    logIn(QStringLiteral("Books"));
    // Asks for the list under the same ParentID and SelfID. The kind letter decides the outcome:
    // "P" gives 0 and "Q" gives -1.
    const auto goodsList = [this](const QString &kind) {
        return client
            ->invoke(QStringLiteral("PrintQueryBasicInfo"),
                     {{"ParentID", QStringLiteral("00000")},
                                                                                  {"SelfID", QStringLiteral("00000")},
                                                                                  {"Kind", kind},
                                                                                  {"Result", -9}})
            .value("Result")
            .toInt();
    };
    EXPECT_EQ(goodsList(QStringLiteral("P")), 0);
    const wire::DataPacket goods = client->dataRequest(QStringLiteral("BasicProvider"));
    // Even with no rows, the packet carries the full column list, which is checked next.
    EXPECT_TRUE(goods.rows.isEmpty());
    const QStringList names = Fields(goods);
    // These names are checked case-sensitively, since QStringList::contains defaults to that, so
    // "prepPrice6" must match exactly.
    for (const char *field : {"SelfID", "LongName", "BarCode", "PriceRetail", "prepPrice6", "MemberPrice3", "UserImage",
                              "CustomField10"})
        EXPECT_TRUE(names.contains(QLatin1String(field))) << field;
    EXPECT_EQ(goodsList(QStringLiteral("Q")), -1);
}

TEST_F(PrintBridge, NothingBeforeTheLogin)
{
    // A separate client that passes every step before the login. Both calls must still throw.
    ServerTestClient fresh;
    ASSERT_TRUE(fresh.connectTo(*server));
    ASSERT_EQ(fresh.openProductSession(), 0);
    ASSERT_EQ(fresh.openAccountSet(QStringLiteral("Demo")), 0);
    EXPECT_THROW(fresh.invoke(QStringLiteral("AccGetSystemValue"), {{"Name", QStringLiteral("CO_LongName")}}), ServerError);
    EXPECT_THROW(fresh.invoke(QStringLiteral("AccQuerySingleBasicInfo"), {{"Kind", QStringLiteral("B")},
                                                                          {"ID", QStringLiteral("0000100001")}}), ServerError);
}
