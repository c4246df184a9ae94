// Piece wages over the wire on the demonstration set (January and February closed, March
// open): the work classes and procedures with their names and what is in use, the records
// paid at the price of their day whatever the client sends, with the refusals of a closed or
// allocated month, an unknown employee or procedure and a missing right; an employee's piece
// wage of a month is the sum of his records; a template applied to a day gives its lines.

#include "ServerTestClient.h"
#include "SetFileWrite.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString kDemo = QStringLiteral("Demo");
const int kYear = QDate::currentDate().year();

QString march(int day)
{
    return QDate(kYear, 3, day).toString(Qt::ISODate);
}

Decimal exact(const QVariant &v)
{
    return Decimal::parse(v.toString()).value_or(Decimal(-999999, 0));
}

class PieceWages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new ServerProcess;
        server->extraArguments = {QStringLiteral("--demo")};
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { client = connect(QStringLiteral("00000")); }

    static std::unique_ptr<ServerTestClient> connect(const QString &operatorId)
    {
        auto c = std::make_unique<ServerTestClient>();
        EXPECT_TRUE(c->connectTo(*server));
        EXPECT_EQ(c->openProductSession(), 0);
        EXPECT_EQ(c->openAccountSet(kDemo), 0);
        EXPECT_EQ(c->checkPassword(operatorId, QString()), 0);
        return c;
    }

    int call(const char *operation, QVariantList args)
    {
        wire::OperationCall operationCall(QString::fromLatin1(operation), args);
        client->invoke(operationCall);
        return operationCall.code().toInt();
    }
    std::pair<int, wire::DataPacket> rows(const char *operation, QVariantList args)
    {
        const int result = call(operation, args);
        return {result, result == -1 ? wire::DataPacket() : client->dataRequest(QStringLiteral("QueryProvider"))};
    }
    int saveClass(qint64 id, const QString &name, const QString &mode = QStringLiteral("A"))
    {
        return call("SaveWorkClass", {id, QString(), name, QStringLiteral("简介"), 0, mode, 0});
    }
    int saveProcedure(qint64 id, const QString &className, const QString &name, double price,
                      const QString &mode = QStringLiteral("A"), const QString &since = QString())
    {
        return call("SaveWorkProcedure", {id, since, className, name, price, 0, mode, 0});
    }
    int saveRecord(qint64 id, const QString &person, const QString &day, qint64 procedure, const QVariant &quantity,
                   const QString &mode = QStringLiteral("A"))
    {
        return call("SavePieceRate", {id, person, day, procedure, quantity, mode, 0});
    }
    // The server's refusal of client SQL, empty when it ran.
    QString sqlError(const QString &sql)
    {
        return errorOf([&] { client->openQuery(sql); });
    }
    int recordCount() { return client->queryRows(QStringLiteral("select count(*) from AAAAAIT")).rows[0][0].toInt(); }
    // The record's employee, procedure, day, quantity and amount.
    QVariantList record(qint64 id)
    {
        return client->queryRows(QStringLiteral("select PersonID, workoid, date, Quantity, SumTo from AAAAAIT where ID = %1").arg(id))
            .rows.value(0);
    }

    static ServerProcess *server;
    std::unique_ptr<ServerTestClient> client;
};

ServerProcess *PieceWages::server = nullptr;

TEST_F(PieceWages, ProceduresAreNamedOncePerClassAndWhatIsInUseStays)
{
    const int cls = saveClass(0, QStringLiteral("质检"));
    ASSERT_GT(cls, 0);
    EXPECT_EQ(saveClass(0, QStringLiteral("质检")), -1) << "a procedure finds its class by the name";
    EXPECT_EQ(saveClass(0, QStringLiteral("  ")), -1);
    EXPECT_EQ(saveClass(cls, QStringLiteral("质量检验"), QStringLiteral("U")), cls);

    const int procedure = saveProcedure(0, QStringLiteral("质量检验"), QStringLiteral("抽检"), 0.8);
    ASSERT_GT(procedure, 0);
    EXPECT_EQ(saveProcedure(0, QStringLiteral("质量检验"), QStringLiteral("抽检"), 1), -2);
    EXPECT_GT(saveProcedure(0, QStringLiteral("装卸"), QStringLiteral("抽检"), 1), 0) << "the same name in another class";
    EXPECT_EQ(saveProcedure(0, QStringLiteral("没有的工种"), QStringLiteral("复检"), 1), -1);
    EXPECT_EQ(saveProcedure(0, QStringLiteral("质量检验"), QStringLiteral("复检"), -1), -1);

    const auto [listed, list] = rows("PrepareWorkProcedures", {0});
    ASSERT_EQ(listed, 0);
    bool found = false;
    for (int r = 0; r < list.rows.size(); ++r)
        if (cell(list, r, QStringLiteral("id")).toInt() == procedure) {
            found = true;
            EXPECT_EQ(cell(list, r, QStringLiteral("gx")).toString(), QStringLiteral("抽检"));
            EXPECT_EQ(cell(list, r, QStringLiteral("gz")).toString(), QStringLiteral("质量检验"));
            EXPECT_EQ(cell(list, r, QStringLiteral("gzid")).toInt(), cls);
            EXPECT_EQ(exact(cell(list, r, QStringLiteral("cost"))), Decimal(8, 1));
        }
    EXPECT_TRUE(found);

    // The demo's 装车 has records and a template line; 装卸 has procedures.
    EXPECT_EQ(call("DeleteWorkProcedure", {1, 0}), -100);
    EXPECT_EQ(call("DeleteWorkClass", {1, 0}), -100);
    EXPECT_EQ(call("DeleteWorkClass", {cls, 0}), -100);
    EXPECT_EQ(call("DeleteWorkProcedure", {procedure, 0}), 0);
    EXPECT_EQ(call("DeleteWorkClass", {cls, 0}), 0);
    EXPECT_EQ(call("DeleteWorkClass", {cls, 0}), -1);
}

TEST_F(PieceWages, ARecordIsPaidAtThePriceOfItsDay)
{
    const int procedure = saveProcedure(0, QStringLiteral("包装"), QStringLiteral("缠膜"), 2.5);
    ASSERT_GT(procedure, 0);
    const int early = saveRecord(1, QStringLiteral("00006"), march(10), procedure, 3);
    ASSERT_GT(early, 0);
    EXPECT_EQ(exact(record(early).value(4)), Decimal(75, 1));

    // From the 20th the price is 3: the earlier record keeps its pay, also when changed.
    ASSERT_EQ(saveProcedure(procedure, QStringLiteral("包装"), QStringLiteral("缠膜"), 3, QStringLiteral("U"), march(20)),
              procedure);
    EXPECT_EQ(exact(record(early).value(4)), Decimal(75, 1));
    EXPECT_EQ(saveRecord(early, QStringLiteral("00006"), march(11), procedure, 4, QStringLiteral("U")), early);
    EXPECT_EQ(exact(record(early).value(4)), Decimal(10, 0));
    const int late = saveRecord(1, QStringLiteral("00007"), march(20), procedure, 4);
    EXPECT_EQ(exact(record(late).value(4)), Decimal(12, 0));
    // A record moved past the change is paid the new price; the list shows the current one.
    EXPECT_EQ(saveRecord(early, QStringLiteral("00006"), march(25), procedure, 4, QStringLiteral("U")), early);
    EXPECT_EQ(exact(record(early).value(4)), Decimal(12, 0));
    const auto [listed, list] = rows("PreparePieceRates", {QStringLiteral("T"), march(25), march(25), 0});
    ASSERT_EQ(listed, 0);
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(cell(list, 0, QStringLiteral("ShortName")).toString(), QStringLiteral("杨磊"));
    EXPECT_EQ(cell(list, 0, QStringLiteral("workkname")).toString(), QStringLiteral("包装"));
    EXPECT_EQ(cell(list, 0, QStringLiteral("workoname")).toString(), QStringLiteral("缠膜"));
    EXPECT_EQ(exact(cell(list, 0, QStringLiteral("cost"))), Decimal(3, 0));
    EXPECT_EQ(rows("PreparePieceRates", {QStringLiteral("T"), march(31), march(31), 0}).first, -100);

    EXPECT_EQ(call("DeletePieceRate", {late, 0}), 0);
    EXPECT_TRUE(record(late).isEmpty());
    EXPECT_EQ(call("DeletePieceRate", {late, 0}), -1);
    EXPECT_EQ(call("DeletePieceRate", {early, 0}), 0);
    EXPECT_EQ(call("DeleteWorkProcedure", {procedure, 0}), 0);
}

TEST_F(PieceWages, RecordsAreRefusedWhereTheyCannotBeKept)
{
    struct Case {
        const char *what;
        QString person, day;
        qint64 procedure;
        double quantity;
        QString mode;
    };
    const QString february = QDate(kYear, 2, 10).toString(Qt::ISODate);
    const Case cases[] = {
        {"a closed month", QStringLiteral("00006"), february, 1, 5, QStringLiteral("A")},
        {"a day outside the year", QStringLiteral("00006"), QDate(kYear + 1, 3, 1).toString(Qt::ISODate), 1, 5, QStringLiteral("A")},
        {"no date", QStringLiteral("00006"), QStringLiteral("2026-3-1"), 1, 5, QStringLiteral("A")},
        {"an unknown employee", QStringLiteral("00099"), march(5), 1, 5, QStringLiteral("A")},
        {"an unknown procedure", QStringLiteral("00006"), march(5), 999, 5, QStringLiteral("A")},
        {"a quantity below zero", QStringLiteral("00006"), march(5), 1, -5, QStringLiteral("A")},
        {"an unknown mode", QStringLiteral("00006"), march(5), 1, 5, QStringLiteral("X")},
        {"a change of no record", QStringLiteral("00006"), march(5), 1, 5, QStringLiteral("U")},
    };
    const int before = recordCount();
    for (const Case &c : cases)
        EXPECT_EQ(saveRecord(9999, c.person, c.day, c.procedure, c.quantity, c.mode), -1) << c.what;
    EXPECT_EQ(recordCount(), before);

    // Once March's wages are allocated its records stay as they are, also to client SQL.
    const qint64 kept = 1;
    const QVariantList was = record(kept);
    ExecOnSet(*server, kDemo,
              QStringLiteral("INSERT INTO AAAAAIP (ETypeRec, SalaryID, Date, SumTo) VALUES (-400, -400, '%1', %2)")
                  .arg(march(1), exactLiteral("1", 4)));
    EXPECT_EQ(saveRecord(1, QStringLiteral("00006"), march(5), 1, 5), -1);
    EXPECT_EQ(saveRecord(kept, QStringLiteral("00006"), march(5), 1, 5, QStringLiteral("U")), -1);
    EXPECT_EQ(call("DeletePieceRate", {kept, 0}), -1);
    EXPECT_EQ(sqlError(QStringLiteral("update AAAAAIT set SumTo = 1 where ID = 1")), QStringLiteral("计件工资只能在“计件数据录入”中修改"));
    ExecOnSet(*server, kDemo, QStringLiteral("DELETE FROM AAAAAIP WHERE ETypeRec = -400"));
    EXPECT_EQ(record(kept), was);
    EXPECT_EQ(recordCount(), before);

    // In an open month too client SQL changes nothing of a record, its amount included (重算
    // is the server's RepricePieceWages).
    for (const char *sql : {"update AAAAAIT set Quantity = 1 where ID = 1", "update AAAAAIT set SumTo = 301 where ID = 1"})
        EXPECT_EQ(sqlError(QString::fromLatin1(sql)), QStringLiteral("计件工资只能在“计件数据录入”中修改")) << sql;
    EXPECT_EQ(sqlError(QStringLiteral("delete from AAAAAIT where ID = 1")), QStringLiteral("计件工资只能在“计件数据录入”中删除"));
    EXPECT_EQ(record(kept), was);
}

// 重算 pays each record of an open month at its procedure's price on the record's day, exactly;
// a later price leaves it alone, and an allocated month keeps its amounts.
TEST_F(PieceWages, RepricingPaysEachRecordAtItsDaysPrice)
{
    const int procedure = saveProcedure(0, QStringLiteral("包装"), QStringLiteral("封箱"), 0.1234, QStringLiteral("A"), march(1));
    ASSERT_GT(procedure, 0);
    ASSERT_GT(saveProcedure(procedure, QStringLiteral("包装"), QStringLiteral("封箱"), 0.3, QStringLiteral("U"), march(20)), 0);
    const qint64 early = saveRecord(0, QStringLiteral("00006"), march(10), procedure, 3.3333);
    const qint64 late = saveRecord(0, QStringLiteral("00007"), march(25), procedure, 7);
    ASSERT_GT(early, 0);
    ASSERT_GT(late, 0);
    // Amounts written before the server kept them: each one off its day's price.
    ExecOnSet(*server, kDemo,
              QStringLiteral("UPDATE AAAAAIT SET SumTo = %3 WHERE ID IN (%1, %2)").arg(early).arg(late).arg(exactLiteral("1", 8)));
    const auto reprice = [this](const QString &filter, const QString &first, const QString &last) {
        const wire::OperationCall call = client->invoke(QStringLiteral("RepricePieceWages"), {{"Filter", filter},
                                                                                              {"FirstDay", first},
                                                                                              {"LastDay", last}});
        return std::pair{call.value("Result").toInt(), call.value("Count").toLongLong()};
    };
    EXPECT_EQ(reprice(QStringLiteral("X"), QString(), QString()).first, -1);
    EXPECT_EQ(reprice(QStringLiteral("T"), march(1), march(15)), std::pair(0, qint64(1))) << "the days asked for only";
    EXPECT_EQ(exact(record(early).value(4)), *Decimal::parse(QStringLiteral("0.41132922")));
    EXPECT_EQ(exact(record(late).value(4)), Decimal(1, 0));
    EXPECT_EQ(reprice(QStringLiteral("F"), QString(), QString()), std::pair(0, qint64(1)));
    EXPECT_EQ(exact(record(late).value(4)), *Decimal::parse(QStringLiteral("2.1")));
    EXPECT_EQ(reprice(QStringLiteral("F"), QString(), QString()), std::pair(0, qint64(0))) << "nothing left to change";

    ExecOnSet(*server, kDemo,
              QStringLiteral("UPDATE AAAAAIT SET SumTo = %4 WHERE ID = %1;"
                             "INSERT INTO AAAAAIP (ETypeRec, SalaryID, Date, SumTo) VALUES (-400, -400, '%2', %3)")
                  .arg(early)
                  .arg(march(1), exactLiteral("1", 4), exactLiteral("1", 8)));
    EXPECT_EQ(reprice(QStringLiteral("F"), QString(), QString()), std::pair(0, qint64(0)));
    EXPECT_EQ(exact(record(early).value(4)), Decimal(1, 0)) << "an allocated month keeps its wages";
    ExecOnSet(*server, kDemo,
              QStringLiteral("DELETE FROM AAAAAIP WHERE ETypeRec = -400; DELETE FROM AAAAAIT WHERE ID IN (%1, %2)").arg(early).arg(late));
}

TEST_F(PieceWages, WritingNeedsTheRightOfItsCommand)
{
    // An operator in a group of his own, whose rights the administrator sets.
    const int group = addOperatorInOwnGroup(*server, QStringLiteral("Demo"), QStringLiteral("00001"), QString());
    auto clerk = connect(QStringLiteral("00001"));
    struct Case {
        int right;
        const char *operation;
        QVariantList args;
    };
    const Case cases[] = {
        {171, "SavePieceRate", {1, QStringLiteral("00006"), march(6), 1, 2.0, QStringLiteral("A"), 0}},
        {180, "SaveWorkClass", {0, QString(), QStringLiteral("搬运"), QString(), 0, QStringLiteral("A"), 0}},
        {480, "SaveWorkProcedure", {0, QString(), QStringLiteral("装卸"), QStringLiteral("搬运"), 1.0, 0, QStringLiteral("A"), 0}},
        {483, "SaveWorkOrderTemplate", {0, QStringLiteral("夜班"), QString(), 1, QString(), QStringLiteral("A"), 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        QString rights(500, u'1');
        rights[c.right - 1] = u' ';
        ASSERT_EQ(client->setGroupRights(group, rights), 0);
        wire::OperationCall refused(QString::fromLatin1(c.operation), c.args);
        EXPECT_TRUE(refusalOf([&] { clerk->invoke(refused); }));
        ASSERT_EQ(client->setGroupRights(group, QString(500, u'1')), 0);
        wire::OperationCall saved(QString::fromLatin1(c.operation), c.args);
        clerk->invoke(saved);
        EXPECT_GT(saved.code().toInt(), 0);
    }
}

TEST_F(PieceWages, AMonthsPieceWageIsTheSumOfItsRecords)
{
    for (const QString &person : {QStringLiteral("00004"), QStringLiteral("00006"), QStringLiteral("00007")}) {
        SCOPED_TRACE(person.toStdString());
        Decimal sum;
        int count = 0;
        for (const QVariantList &row :
             client->queryRows(QStringLiteral("select SumTo from AAAAAIT where PersonID = '%1' and date >= '%2' and date <= '%3'")
                                   .arg(person, march(1), march(31)))
                 .rows) {
            sum = sum + exact(row[0]);
            ++count;
        }
        EXPECT_GE(count, 2) << "the demo's month has records of the employee";
        const auto total = [&](const QDate &first, const QDate &last) {
            return client->invoke(QStringLiteral("GetPayrollTotal"), {{"PersonID", person},
                                                                      {"FirstDay", first.toString(Qt::ISODate)},
                                                                      {"LastDay", last.toString(Qt::ISODate)},
                                                                      {"Amount", 0.0},
                                                                      {"Result", -999}});
        };
        const wire::OperationCall inMarch = total(QDate(kYear, 3, 1), QDate(kYear, 3, 31));
        EXPECT_EQ(inMarch.value("Result").toInt(), 0);
        EXPECT_EQ(exact(inMarch.value("Amount")), sum);
        EXPECT_EQ(exact(total(QDate(kYear, 2, 1), QDate(kYear, 2, 28)).value("Amount")), Decimal()) << "no records in February";
    }
}

TEST_F(PieceWages, ATemplateAppliedToADayGivesExactlyItsLines)
{
    const int type = call("SaveWorkOrderTemplate", {0, QStringLiteral("白班"), QStringLiteral("02"), 1, QString(), QStringLiteral("A"), 0});
    ASSERT_GT(type, 0);
    const auto line = [&](qint64 id, const QString &person, qint64 procedure, double quantity, int used, const QString &mode) {
        return call("SaveWorkOrderTemplateLine", {id, type, person, procedure, quantity, used, mode, 0});
    };
    ASSERT_GT(line(0, QStringLiteral("00006"), 1, 100, 1, QStringLiteral("A")), 0);
    const int second = line(0, QStringLiteral("00007"), 3, 50, 1, QStringLiteral("A"));
    ASSERT_GT(second, 0);
    ASSERT_GT(line(0, QStringLiteral("00004"), 2, 30, 0, QStringLiteral("A")), 0) << "a disabled line";
    EXPECT_EQ(line(0, QStringLiteral("00006"), 1, 5, 1, QStringLiteral("A")), -1) << "one line per employee and procedure";
    EXPECT_EQ(line(second, QStringLiteral("00006"), 1, 5, 1, QStringLiteral("M")), -1);
    EXPECT_EQ(line(0, QStringLiteral("00099"), 1, 5, 1, QStringLiteral("A")), -1);
    EXPECT_EQ(line(second, QStringLiteral("00007"), 3, 60, 1, QStringLiteral("M")), second);

    EXPECT_EQ(rows("PrepareWorkOrderTemplateLines", {type, QStringLiteral("A"), 0}).second.rows.size(), 3);
    const auto [listed, lines] = rows("PrepareWorkOrderTemplateLines", {type, QStringLiteral("U"), 0});
    ASSERT_EQ(listed, 0);
    ASSERT_EQ(lines.rows.size(), 2);
    EXPECT_EQ(cell(lines, 1, QStringLiteral("EName")).toString(), QStringLiteral("赵敏"));
    EXPECT_EQ(exact(cell(lines, 1, QStringLiteral("SumTo"))), Decimal(72, 0)) << "60 at 1.20";

    // The template entry's 保存: one record per line with its quantity, on the chosen day.
    const QString day = march(17);
    ASSERT_EQ(rows("PreparePieceRates", {QStringLiteral("T"), day, day, 0}).first, -100);
    for (int r = 0; r < lines.rows.size(); ++r)
        EXPECT_GT(saveRecord(0, cell(lines, r, QStringLiteral("PersonID")).toString(), day,
                             cell(lines, r, QStringLiteral("OID")).toLongLong(),
                             cell(lines, r, QStringLiteral("Quantity")).toDouble()),
                  0);
    const auto [found, written] = rows("PreparePieceRates", {QStringLiteral("T"), day, day, 0});
    ASSERT_EQ(found, 0);
    ASSERT_EQ(written.rows.size(), lines.rows.size());
    for (int r = 0; r < lines.rows.size(); ++r) {
        EXPECT_EQ(cell(written, r, QStringLiteral("PersonID")), cell(lines, r, QStringLiteral("PersonID")));
        EXPECT_EQ(cell(written, r, QStringLiteral("workoid")).toInt(), cell(lines, r, QStringLiteral("OID")).toInt());
        EXPECT_EQ(exact(cell(written, r, QStringLiteral("Quantity"))), exact(cell(lines, r, QStringLiteral("Quantity"))));
        EXPECT_EQ(exact(cell(written, r, QStringLiteral("SumTo"))), exact(cell(lines, r, QStringLiteral("SumTo"))));
        EXPECT_EQ(call("DeletePieceRate", {cell(written, r, QStringLiteral("id")), 0}), 0);
    }

    // The type goes with its lines; a type in use is listed for the entry, a disabled one not.
    EXPECT_EQ(call("SaveWorkOrderTemplate", {type, QStringLiteral("白班"), QStringLiteral("02"), 0, QString(), QStringLiteral("M"), 0}), type);
    const auto [inUse, types] = rows("PrepareWorkOrderTemplates", {QStringLiteral("U"), 0});
    for (int r = 0; r < types.rows.size(); ++r)
        EXPECT_NE(cell(types, r, QStringLiteral("ID")).toInt(), type);
    EXPECT_EQ(call("SaveWorkOrderTemplate", {type, QString(), QString(), 1, QString(), QStringLiteral("D"), 0}), type);
    EXPECT_EQ(rows("PrepareWorkOrderTemplateLines", {type, QStringLiteral("A"), 0}).first, -100);
    EXPECT_EQ(call("DeleteWorkProcedure", {2, 0}), -100) << "the demo's records";
}

} // namespace
