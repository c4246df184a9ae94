// The payroll set-up over the wire: wage items (AAAABLR, AAAABLM, AAAABLF, PreparePayItems),
// the income-tax brackets saved whole (SaveIncomeTaxTable), the income-tax settings saved
// together (SaveIncomeTaxSetup) and the base wages (SaveBaseWage), each under its right, and
// what client SQL and the generic parameter write may change of them.

#include "QStringPrint.h"
#include "ServerDatabase.h"
#include "ServerTestClient.h"

#include <gtest/gtest.h>

namespace {

struct Item {
    qint64 id = 0;
    qint64 order = 0;
    QString name, type, state, subjectName, subjectId;
};

// Every test starts logged into the "Books" set; the tests that need the "Demo" set or an operator
// with fewer rights call logIn again, with the set and optionally the operator.
class PayrollSetup : public StandardSetsTest {
protected:
    void SetUp() override { logIn(QStringLiteral("Books")); }

    // Calls AAAABLR with its last argument true and maps each returned row by column name into an
    // Item, in the order the server sends. An answer without a packet yields an empty list rather
    // than a failure, so a caller sees "no items".
    QList<Item> items()
    {
        const wire::Answer a = client->callProcedure(QStringLiteral("AAAABLR"), {}, true);
        QList<Item> list;
        if (!a.packet)
            return list;
        const wire::DataPacket &p = *a.packet;
        for (int r = 0; r < p.rows.size(); ++r)
            list.append({cell(p, r, "id").toLongLong(), cell(p, r, "orderid").toLongLong(), cell(p, r, "ShortName").toString(),
                         cell(p, r, "type").toString(), cell(p, r, "state").toString(), cell(p, r, "AccountNAME").toString(),
                         cell(p, r, "AccountID").toString()});
        return list;
    }
    // Linear search by exact name over a fresh listing, so each call is a full server round trip.
    // With repeated names the first in listing order wins; nullopt means no row carried that name.
    std::optional<Item> item(const QString &name)
    {
        for (const Item &i : items())
            if (i.name == name)
                return i;
        return std::nullopt;
    }
    // AAAABLM's result.
    int save(const QString &mode, qint64 id, const QString &name, const QString &type, const QString &state,
             qint64 order, const QString &subject = QString())
    {
        // @lUndel always goes as 0, and the mode letter as @cModal: the tests use "A" to add and
        // "U" to update by id. An omitted subject is sent as an empty @szATypeID. The tests read 0
        // as success and negative results such as -2 or -106 as refusals.
        const QVariantMap v{{"@lId", id},        {"@szName", name}, {"@cType", type},    {"@szState", state},
                            {"@lUndel", 0},      {"@cModal", mode}, {"@lOrderid", order}, {"@szATypeID", subject}};
        return client->runProcedure(QStringLiteral("AAAABLM"), v).value(0).value.toInt();
    }
    // Adds an enabled item behind the last listed one. If the last item's order is 7, the new one
    // gets 8; an empty listing gives 1. The id is sent as 0 with mode "A".
    int add(const QString &name, const QString &type, const QString &subject = QString())
    {
        const QList<Item> list = items();
        // list.last() is read only when the list is not empty, so a set with no items still gets a
        // valid order.
        return save(QStringLiteral("A"), 0, name, type, QStringLiteral("Enabled"), list.isEmpty() ? 1 : list.last().order + 1,
                    subject);
    }
    // Returns the first value of AAAABLF. The tests below expect 0 when the item is removed, -2
    // for an item in use or for the income-tax item, -104 when a saved month holds it, and -107
    // when the id is unknown.
    int remove(qint64 id)
    {
        return client->runProcedure(QStringLiteral("AAAABLF"), {{"@lId", id}}).value(0).value.toInt();
    }
    // The brackets travel as one text, a line per bracket with Min, Max, Rate and Tax separated by
    // tabs, and the threshold alongside, which later reads back as TaxInitTotal. Refusals come
    // back as errors caught by refusalOf, not as a Result value.
    int saveTaxTable(const QString &threshold, const QString &rows)
    {
        const wire::OperationCall call = client->invoke(QStringLiteral("SaveIncomeTaxTable"), {{"Threshold", threshold},
                                                                                               {"Brackets", rows}});
        return call.value("Result").toInt();
    }
    // Reads AAAAAIO by ascending Min and renders each row as "Min Max Rate Tax" with spaces, using
    // QVariant's string form, so a rate of 0.10 reads "0.1". TheBracketTableIsSavedWholeOrNotAtAll
    // turns these strings back into save input by putting tabs in place of the spaces.
    QStringList brackets()
    {
        QStringList rows;
        const wire::DataPacket p = client->queryRows(QStringLiteral("select Min, Max, Rate, Tax from AAAAAIO order by Min"));
        for (const QVariantList &row : p.rows)
            rows << QStringLiteral("%1 %2 %3 %4").arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString());
        return rows;
    }
    // Items are "id\tflag" lines. PieceWage is the value that later reads back as TaxWorkOrder.
    int saveTaxSetup(const QString &threshold, qint64 pieceWage, const QString &items)
    {
        const wire::OperationCall answered = client->invoke(QStringLiteral("SaveIncomeTaxSetup"), {{"Threshold", threshold},
                                                                                                   {"PieceWage", pieceWage},
                                                                                                   {"Items", items}});
        return answered.value("Result").toInt();
    }
    // TaxInitTotal, TaxWorkOrder and the items' flags "id:flag" in id order.
    QStringList taxSetup()
    {
        QStringList setup;
        // The two AAAAAHJ values fill positions 0 and 1, and the AAAAAIR rows follow from position
        // 2. Item id n therefore sits at index n + 2, which is why the settings test edits
        // changed[4] for id 2 and changed[6] for id 4.
        for (const char *name : {"TaxInitTotal", "TaxWorkOrder"})
            setup << client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = '%1'").arg(QLatin1String(name)))
                         .rows[0][0]
                         .toString();
        for (const QVariantList &row : client->queryRows(QStringLiteral("select Id, Tax from AAAAAIR order by Id")).rows)
            setup << row[0].toString() + u':' + row[1].toString();
        return setup;
    }
    // The wage is a QVariant so that a test can pass doubles and out-of-range values as they are.
    // The server stores the wage as Emolument and the flag as Incumbency in AAAAADG, which
    // BaseWagesAreSavedAsCentsUnderTheirRight reads back.
    int saveBaseWage(qint64 employee, const QVariant &wage, qint64 paid)
    {
        const wire::OperationCall call = client->invoke(QStringLiteral("SaveBaseWage"), {{"IndexID", employee},
                                                                                         {"Wage", wage},
                                                                                         {"Incumbency", paid}});
        return call.value("Result").toInt();
    }
};

// These are subject ids in the form AccountID holds them. The tests compare them with an item's
// subjectId.
const QString kWagesPayable = QStringLiteral("0000200005");
const QString kOtherPayables = QStringLiteral("0000200009");

} // namespace

TEST_F(PayrollSetup, ANewSetHasTheStandardItemsAndTheCurrentMonthlyBrackets)
{
    const QList<Item> list = items();
    QStringList names;
    for (const Item &i : list)
        names << i.name;
    EXPECT_EQ(names, (QStringList{"个人所得税", "岗位工资", "奖金", "养老保险", "医疗保险", "失业保险", "住房公积金"}));
    // The income-tax item is first in the listing, with id 0.
    // TheIncomeTaxItemIsRenamedButNeverRetypedSuspendedOrDeleted saves and removes it by that id.
    EXPECT_EQ(list[0].id, 0);
    EXPECT_EQ(list[0].subjectName, QStringLiteral("应交个人所得税"));
    EXPECT_EQ(list[1].subjectId, kWagesPayable);
    EXPECT_EQ(list[3].subjectId, kOtherPayables);
    // Each Tax is the previous bracket's Tax plus the lower bound times the rise in rate: 210 =
    // 3000 × (0.1 − 0.03), 1410 = 210 + 12000 × (0.2 − 0.1), 2660 = 1410 + 25000 × 0.05. The last
    // row's Max is 0, as in every table saved below.
    EXPECT_EQ(brackets(), (QStringList{"0 3000 0.03 0", "3000 12000 0.1 210", "12000 25000 0.2 1410", "25000 35000 0.25 2660",
                                       "35000 55000 0.3 4410", "55000 80000 0.35 7160", "80000 0 0.45 15160"}));

    // The salary sheet's order: incomes, then the income tax first among the deductions.
    const wire::OperationCall answered = client->invoke(QStringLiteral("PreparePayItems"), {});
    // PreparePayItems runs first, and its rows are then fetched with a separate QueryProvider
    // request on the same client.
    ASSERT_EQ(answered.value("Result").toInt(), 0);
    const wire::DataPacket sheet = client->dataRequest(QStringLiteral("QueryProvider"));
    QStringList order;
    for (int r = 0; r < sheet.rows.size(); ++r)
        order << cell(sheet, r, "Type").toString() + cell(sheet, r, "ID").toString();
    EXPECT_EQ(order.mid(0, 4), (QStringList{"I1", "I2", "D0", "D3"}));
    // Row 3 is the "D3" entry checked just above, and its Tax flag must be 1.
    EXPECT_EQ(cell(sheet, 3, "Tax").toInt(), 1);
}

TEST_F(PayrollSetup, ItemsAreAddedRenamedReorderedSuspendedAndDeleted)
{
    // The subject passed is kOtherPayables, yet for type "I" the server must store kWagesPayable
    // instead, as the next check expects.
    ASSERT_EQ(add(QStringLiteral("交通补贴"), QStringLiteral("I"), kOtherPayables), 0);
    std::optional<Item> added = item(QStringLiteral("交通补贴"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->subjectId, kWagesPayable) << "an income item is always allocated to wages payable";
    EXPECT_EQ(items().last().name, QStringLiteral("交通补贴"));
    // A second item of the same name is refused with -106 even though its type differs.
    EXPECT_EQ(add(QStringLiteral("交通补贴"), QStringLiteral("D")), -106);

    // Renamed and turned into a deduction with a subject of its own; a parent subject refused.
    EXPECT_EQ(save("U", added->id, "餐费扣款", "D", "Enabled", added->order, QStringLiteral("0000200006")), -2);
    ASSERT_EQ(save("U", added->id, "餐费扣款", "D", "Enabled", added->order, kOtherPayables), 0);
    added = item(QStringLiteral("餐费扣款"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->type, QStringLiteral("D"));
    EXPECT_EQ(added->subjectId, kOtherPayables);
    EXPECT_EQ(added->subjectName, QStringLiteral("其他应付款"));

    // Moved before 岗位工资 by the display order.
    ASSERT_EQ(save("U", added->id, "餐费扣款", "D", "Enabled", 1, kOtherPayables), 0);
    const std::optional<Item> post = item(QStringLiteral("岗位工资"));
    ASSERT_EQ(save("U", post->id, post->name, "I", "Enabled", 2), 0);
    EXPECT_EQ(items()[1].name, QStringLiteral("餐费扣款"));

    // An item in use is refused; suspended it may go.
    EXPECT_EQ(remove(added->id), -2);
    ASSERT_EQ(save("U", added->id, "餐费扣款", "D", "unenabled", 1, kOtherPayables), 0);
    EXPECT_EQ(item(QStringLiteral("餐费扣款"))->state, QStringLiteral("UnEnabled"));
    EXPECT_EQ(remove(added->id), 0);
    EXPECT_FALSE(item(QStringLiteral("餐费扣款")));
    // Deleting the same id again finds nothing and gives -107, not 0.
    EXPECT_EQ(remove(added->id), -107);
}

TEST_F(PayrollSetup, AnItemThatSavedMonthsHoldIsNeverDeleted)
{
    ASSERT_EQ(add(QStringLiteral("夜班津贴"), QStringLiteral("I")), 0);
    const qint64 id = item(QStringLiteral("夜班津贴"))->id;
    // The item is suspended first and moved to order 50, so the only thing that can stop its
    // deletion is the saved month inserted below.
    ASSERT_EQ(save("U", id, "夜班津贴", "I", "UnEnabled", 50), 0);
    {
        // A month saved with an amount of it (the salary sheet's save is the server's own write).
        const server::Database db = openServerDatabase(*server, QStringLiteral("Books"));
        // The write goes through the server's own database handle rather than the client, so the
        // client-SQL limits tested in ClientSqlChangesOnlyTheTaxableFlag do not block the insert.
        // The ServerWrite object lives to the end of the block, around the insert.
        server::ServerWrite serverRows(db);
        db.execute(QStringLiteral("INSERT INTO AAAAAIP (ETypeRec, SalaryID, Date, SumTo) VALUES (1, ?, '2026-01-01', 300)"), {id});
    }
    // The item is suspended, so the refusal must come from the saved month: -104 rather than the
    // -2 for an item in use.
    EXPECT_EQ(remove(id), -104);
    EXPECT_TRUE(item(QStringLiteral("夜班津贴")));
}

TEST_F(PayrollSetup, TheIncomeTaxItemIsRenamedButNeverRetypedSuspendedOrDeleted)
{
    const QString subject = item(QStringLiteral("个人所得税"))->subjectId;
    // Turning the item into an income is refused, and so is suspending it even with its type kept
    // as "D". Only the name may change, as the next saves show.
    EXPECT_EQ(save("U", 0, "个人所得税", "I", "Enabled", 0, subject), -2);
    EXPECT_EQ(save("U", 0, "个人所得税", "D", "UnEnabled", 0, subject), -2);
    EXPECT_EQ(remove(0), -2);
    ASSERT_EQ(save("U", 0, "代扣个税", "D", "Enabled", 0, subject), 0);
    EXPECT_EQ(items()[0].name, QStringLiteral("代扣个税"));
    // Saving the standard name back after the rename is also accepted.
    ASSERT_EQ(save("U", 0, "个人所得税", "D", "Enabled", 0, subject), 0);
}

TEST_F(PayrollSetup, ClientSqlChangesOnlyTheTaxableFlag)
{
    // Any non-negative result of execSql is taken as accepted. The read-back then shows the flag
    // really changed, and the next statement restores it.
    EXPECT_GE(client->execSql(QStringLiteral("update AAAAAIR set Tax = 0 where Id = 2")), 0);
    EXPECT_EQ(client->queryRows(QStringLiteral("select Tax from AAAAAIR where Id = 2")).rows[0][0].toInt(), 0);
    EXPECT_GE(client->execSql(QStringLiteral("update AAAAAIR set Tax = 1 where Id = 2")), 0);
    // Each statement must be refused: another AAAAIR column, a delete or insert there, the flag of
    // item 0, and any write to AAAAAIO or AAAAAIP.
    for (const char *sql : {"update AAAAAIR set ShortName = 'x' where Id = 2", "delete from AAAAAIR where Id = 2",
                            "insert into AAAAAIR (Id, ShortName) values (99, 'x')", "update AAAAAIR set Tax = 1 where Id = 0",
                            "delete from AAAAAIO", "insert into AAAAAIO (Min, Max, Rate, Tax) values (0, 0, 0.5, 0)",
                            "insert into AAAAAIP (ETypeRec, SalaryID, Date, SumTo) values (1, 1, '2026-01-01', 5)"})
        EXPECT_TRUE(refusalOf([&] { client->execSql(QString::fromUtf8(sql)); })) << sql;
    // After the refused "delete from AAAAAIO", all seven standard brackets are still there.
    EXPECT_EQ(brackets().size(), 7);
}

TEST_F(PayrollSetup, TheBracketTableIsSavedWholeOrNotAtAll)
{
    const QStringList before = brackets();
    // A gap between 3000 and 3500: refused, nothing written.
    const QString gap = QStringLiteral("0\t3000\t0.03\t0\n3500\t0\t0.1\t210\n");
    EXPECT_EQ(refusalOf([&] { saveTaxTable(QStringLiteral("6000"), gap); }), wire::ErrorCode::Refused);
    // Here the second row's Min is "abc", so the table does not parse.
    EXPECT_EQ(refusalOf([&] { saveTaxTable(QStringLiteral("6000"), QStringLiteral("0\t3000\t0.03\t0\nabc\t0\t0.1\t0\n")); }),
              wire::ErrorCode::Refused);
    // Neither refusal wrote anything: the brackets are as they were, and the threshold is still
    // 5000.
    EXPECT_EQ(brackets(), before);
    EXPECT_EQ(client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = 'TaxInitTotal'")).rows[0][0].toString(),
              QStringLiteral("5000"));

    // Rows in any order are stored by their lower bound, the threshold with them.
    ASSERT_EQ(saveTaxTable(QStringLiteral("3500"), QStringLiteral("1500\t0\t0.1\t105\n0\t1500\t0.03\t0\n")), 0);
    EXPECT_EQ(brackets(), (QStringList{"0 1500 0.03 0", "1500 0 0.1 105"}));
    EXPECT_EQ(client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = 'TaxInitTotal'")).rows[0][0].toString(),
              QStringLiteral("3500"));

    // Put back as the set had it.
    QString rows;
    for (const QString &b : before)
        rows += b.split(u' ').join(u'\t') + u'\n';
    ASSERT_EQ(saveTaxTable(QStringLiteral("5000"), rows), 0);
    EXPECT_EQ(brackets(), before);
}

TEST_F(PayrollSetup, TheTaxSettingsAreSavedTogetherOrNotAtAll)
{
    const QStringList before = taxSetup();
    // A new set taxes piece-rate pay, wage income like the rest.
    ASSERT_EQ(before.mid(0, 9), (QStringList{"5000", "1", "0:0", "1:1", "2:1", "3:1", "4:1", "5:1", "6:1"}));
    // Only ids 2 and 4 are sent. The expected list keeps every other item's flag, and it keeps the
    // threshold in the text "6000.50" as given.
    ASSERT_EQ(saveTaxSetup(QStringLiteral("6000.50"), 0, QStringLiteral("2\t0\n4\t0\n")), 0);
    QStringList changed = before;
    changed[0] = QStringLiteral("6000.50");
    changed[1] = QStringLiteral("0");
    changed[4] = QStringLiteral("2:0");
    changed[6] = QStringLiteral("4:0");
    EXPECT_EQ(taxSetup(), changed);

    // Each bad part refuses the whole save.
    const QStringList saved = taxSetup();
    // Each case spoils one part: a threshold that is not a number, negative, or with more than two
    // decimals; a PieceWage of 2; the flag of item 0; an unknown id; a flag of 5; or a line
    // without a flag.
    const struct {
        const char *threshold;
        qint64 pieceWage;
        const char *items;
    } refused[] = {
        {"abc", 0, "2\t1"},      {"-1", 0, "2\t1"},   {"5000", 2, "2\t1"}, {"5000", 0, "0\t1"},
        {"5000", 0, "999\t1"}, {"5000", 0, "2\t5"}, {"5000", 0, "2"},     {"5000.00001", 0, "2\t1"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(std::string(r.threshold) + " / " + r.items);
        EXPECT_EQ(refusalOf([&] { saveTaxSetup(QString::fromUtf8(r.threshold), r.pieceWage, QString::fromUtf8(r.items)); }),
                  wire::ErrorCode::Refused);
        // After each refusal the settings must equal those read before the loop, so a refusal
        // leaves no partial write.
        EXPECT_EQ(taxSetup(), saved);
    }

    // The two parameters are the income-tax operations' alone, in any letter case.
    for (const char *name : {"TaxInitTotal", "taxworkorder"}) {
        EXPECT_EQ(refusalOf([&] { client->invoke(QStringLiteral("WriteSystemValue"), {{"Name", QString::fromUtf8(name)},
                                                                                      {"Value", QStringLiteral("1")},
                                                                                      {"Description", QString()}}); }), wire::ErrorCode::Refused)
            << name;
    }
    EXPECT_EQ(taxSetup(), saved);

    // Saving threshold 5000, PieceWage 1 and flags 1 for ids 2 and 4 brings back exactly the
    // settings read at the start.
    ASSERT_EQ(saveTaxSetup(QStringLiteral("5000"), 1, QStringLiteral("2\t1\n4\t1")), 0);
    EXPECT_EQ(taxSetup(), before);
}

TEST_F(PayrollSetup, BaseWagesAreSavedAsCentsUnderTheirRight)
{
    // This test logs into "Demo", where employee 2 exists in AAAAADG.
    logIn(QStringLiteral("Demo"));
    EXPECT_EQ(saveBaseWage(2, 4321.005, 0), 0);
    const wire::DataPacket row = client->queryRows(QStringLiteral("select Emolument, Incumbency from AAAAADG where IndexID = 2"));
    // 4321.005 must be stored as 4321.01, two decimals, and the Incumbency flag as the 0 that was
    // sent.
    EXPECT_EQ(row.rows[0][0].toDouble(), 4321.01);
    EXPECT_EQ(row.rows[0][1].toInt(), 0);
    EXPECT_EQ(saveBaseWage(2, 2000.0, 1), 0);
    // A negative wage and an Incumbency of 7 are refused with -2; an employee id not in the set
    // gives -107.
    EXPECT_EQ(saveBaseWage(2, -1.0, 1), -2);
    EXPECT_EQ(saveBaseWage(2, 2000.0, 7), -2);
    EXPECT_EQ(saveBaseWage(999, 2000.0, 1), -107);
}

TEST_F(PayrollSetup, EachWriteNeedsItsRight)
{
    // An operator holding only right 200 is refused each write with NoRight. The client SQL on
    // AAAAAIR only needs to be refused somehow, and reading the items still works.
    logIn(QStringLiteral("Demo"), operatorWithRights(only({200})));
    EXPECT_EQ(refusalOf([&] { add(QStringLiteral("无权项目"), QStringLiteral("I")); }), wire::ErrorCode::NoRight);
    EXPECT_EQ(refusalOf([&] { remove(1); }), wire::ErrorCode::NoRight);
    EXPECT_EQ(refusalOf([&] { saveTaxTable(QStringLiteral("5000"), QString()); }), wire::ErrorCode::NoRight);
    EXPECT_EQ(refusalOf([&] { saveTaxSetup(QStringLiteral("5000"), 0, QString()); }), wire::ErrorCode::NoRight);
    EXPECT_EQ(refusalOf([&] { saveBaseWage(2, 2000.0, 1); }), wire::ErrorCode::NoRight);
    EXPECT_TRUE(refusalOf([&] { client->execSql(QStringLiteral("update AAAAAIR set Tax = 0 where Id = 2")); }));
    EXPECT_FALSE(items().isEmpty()) << "reading the items needs no right";

    // The three rights together are enough for an item, a base wage, the tax settings and the
    // client update of AAAAAIR's flag.
    logIn(QStringLiteral("Demo"), operatorWithRights(only({481, 482, 170})));
    EXPECT_EQ(add(QStringLiteral("有权项目"), QStringLiteral("I")), 0);
    EXPECT_EQ(saveBaseWage(2, 2000.0, 1), 0);
    EXPECT_EQ(saveTaxSetup(QStringLiteral("5000"), 0, QStringLiteral("2\t1")), 0);
    EXPECT_GE(client->execSql(QStringLiteral("update AAAAAIR set Tax = 1 where Id = 2")), 0);
}

// The allocation set-up: the mode and the employees' rows saved together, every row checked
// first; the table is the server's, and the mode too once saved.
TEST_F(PayrollSetup, TheAllocationSetUpIsSavedWholeAfterItsChecks)
{
    logIn(QStringLiteral("Demo"));
    const auto value = [&](const QString &sql) { return client->queryRows(sql).rows.value(0).value(0).toString(); };
    // Picks the smallest SelfID among subjects that are not deleted, have no children and have a
    // parent id of at least six characters. Its parent is then a subject with a child, which the
    // refusal cases use.
    const QString leaf = value(QStringLiteral("select min(SelfID) from AAAAAGE s where ParentID like '______%' and Deleted = 0 "
                                              "and not exists (select 1 from AAAAAGE c where c.ParentID = s.SelfID)"));
    const QString parent = value(QStringLiteral("select ParentID from AAAAAGE where SelfID = '%1'").arg(leaf));
    ASSERT_GT(parent.size(), 5) << "the leaf's parent is a subject too";
    // Employees that are not deleted, have NodeSum 0 and are not "00000", in SelfID order. The
    // first is kept for the line under test; the rest fill the other lines.
    const QStringList people = [&] {
        QStringList ids;
        for (const QVariantList &r :
             client->queryRows(QStringLiteral("select SelfID from AAAAADG where NodeSum = 0 and Deleted = 0 and SelfID <> '00000' "
                                              "order by SelfID")).rows)
            ids << r[0].toString();
        return ids;
    }();
    ASSERT_GE(people.size(), 2);
    // Builds the Rows text: the given first line, then one line of eight tab-separated fields for
    // each remaining employee, with only the employee and the leaf subject filled in.
    const auto rows = [&](const QString &first) {
        QString text = first + u'\n';
        for (const QString &id : people.mid(1))
            text += QStringLiteral("%1\t%2\t\t\t\t\t\t\n").arg(id, leaf);
        return text;
    };
    const auto save = [&](qint64 byEmployee, const QString &text) {
        const wire::OperationCall call = client->invoke(QStringLiteral("SavePayAllotSetup"), {{"ByEmployee", byEmployee},
                                                                                              {"Rows", text}});
        return call.value("Result").toInt();
    };
    const auto stored = [&] {
        QStringList lines{value(QStringLiteral("select Value from AAAAAHJ where Name = 'PayAllotSetup'"))};
        for (const QVariantList &r : client->queryRows(QStringLiteral("select PersonID, AccountID, AccountNAME, ProjectID, ItemsID, "
                                                                      "LendQty from AAAAAIU order by PersonID")).rows)
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                                             r[4].toString(), r[5].toString());
        return lines;
    };
    const QString first = people[0];
    ASSERT_EQ(save(1, rows(QStringLiteral("%1\t%2\t\t\t00002\t0000100001\t0\t2.5").arg(first, leaf))), 0);
    const QStringList saved = stored();
    // One stored row for each employee sent, plus the mode line.
    ASSERT_EQ(saved.size(), people.size() + 1);
    EXPECT_EQ(saved[0], QStringLiteral("1"));
    // AccountNAME is not in the sent text: the server fills it from the leaf's LongName.
    EXPECT_EQ(saved[1], QStringLiteral("%1 %2 %3 00002 0000100001 2.5")
                            .arg(first, leaf, value(QStringLiteral("select LongName from AAAAAGE where SelfID = '%1'").arg(leaf))));

    const struct {
        const char *why;
        qint64 mode;
        QString first;
    } refused[] = {
        {"no such subject", 1, QStringLiteral("%1\t9999999999\t\t\t\t\t\t").arg(first)},
        {"a subject with children", 1, QStringLiteral("%1\t%2\t\t\t\t\t\t").arg(first, parent)},
        {"no subject", 1, QStringLiteral("%1\t\t\t\t\t\t\t").arg(first)},
        {"no such employee", 1, QStringLiteral("99999\t%1\t\t\t\t\t\t").arg(leaf)},
        {"an employee twice", 1, QStringLiteral("%1\t%2\t\t\t\t\t\t").arg(people[1], leaf)},
        {"no such unit", 1, QStringLiteral("%1\t%2\t99999\t\t\t\t\t").arg(first, leaf)},
        {"no such department", 1, QStringLiteral("%1\t%2\t\t\t99999\t\t\t").arg(first, leaf)},
        {"no such project", 1, QStringLiteral("%1\t%2\t\t\t\t99999\t\t").arg(first, leaf)},
        {"a quantity that is no number", 1, QStringLiteral("%1\t%2\t\t\t\t\tabc\t").arg(first, leaf)},
        {"no such mode", 2, QString()},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(refusalOf([&] { save(r.mode, rows(r.first)); }), wire::ErrorCode::Refused);
        EXPECT_EQ(stored(), saved);
    }

    // By hand keeps the employees' rows for a switch back.
    ASSERT_EQ(save(0, QString()), 0);
    QStringList manual = saved;
    manual[0] = QStringLiteral("0");
    EXPECT_EQ(stored(), manual);

    // Only the operation writes the table and, once saved, the mode.
    EXPECT_TRUE(refusalOf([&] { client->execSql(QStringLiteral("delete from AAAAAIU")); }));
    // Once saved, PayAllotSetup is refused through WriteSystemValue, as TaxInitTotal is.
    EXPECT_EQ(refusalOf([&] { client->invoke(QStringLiteral("WriteSystemValue"), {{"Name", QStringLiteral("PayAllotSetup")},
                                                                                  {"Value", QStringLiteral("1")},
                                                                                  {"Description", QString()}}); }), wire::ErrorCode::Refused);
    EXPECT_EQ(stored(), manual);

    // Rights 200 and 173 are not enough for this save, but 174 alone is.
    logIn(QStringLiteral("Demo"), operatorWithRights(only({200, 173})));
    EXPECT_EQ(refusalOf([&] { save(0, QString()); }), wire::ErrorCode::NoRight);
    logIn(QStringLiteral("Demo"), operatorWithRights(only({174})));
    EXPECT_EQ(save(1, rows(QStringLiteral("%1\t%2\t\t\t\t\t\t").arg(first, leaf))), 0);
}
