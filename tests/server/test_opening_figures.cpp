// Opening figures over the wire: entered on leaves (per auxiliary row for a leaf that keeps
// them, the leaf then holding their sums), listed with parents' sums, and refused with -105
// once the books are opened.

#include "ServerTestClient.h"

#include "Database.h"
#include "Decimal.h"
#include "TsqlEngine.h"

#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("0000100003");
const QString kReceivable = QStringLiteral("0000100008");   // customer rows
const QString kAssets = QStringLiteral("00001");

class OpeningFigures : public StandardSetsTest {
protected:
    static void onServer(const QString &set, const QString &sql)
    {
        server::Database db;
        db.open(server->dataFolder() + QStringLiteral("/sets/%1.db").arg(set), false);
        tsql::install(db);
        server::ServerWrite serverRows(db);
        db.executeScript(sql);
    }

    // AAAABFW with its rows.
    wire::Answer opening(const QString &mode, const QString &subject, const QString &balance = QStringLiteral("0"))
    {
        const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABFW"));
        QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
        for (wire::Param &p : params) {
            if (p.name == QLatin1String("@cMode"))
                p.value = mode;
            else if (p.name == QLatin1String("@AccountID"))
                p.value = subject;
            else if (p.name == QLatin1String("@TTL00"))
                p.value = balance;
        }
        return mode == QLatin1String("W") ? client->execute(QStringLiteral("DataSetProvider"), owner, params)
                                          : client->getRecords(QStringLiteral("DataSetProvider"), owner, params);
    }

    // AAAABHU's @prm_AppCode.
    int auxRow(const QString &mode, qint64 row, const QString &customer, const QString &balance)
    {
        const QList<wire::Param> p = client->runProcedure(
            QStringLiteral("AAAABHU"), {{QStringLiteral("@prm_Mode"), mode},        {QStringLiteral("@prm_hstypeid"), row},
                                        {QStringLiteral("@prm_atypeid"), kReceivable}, {QStringLiteral("@prm_clientid"), customer},
                                        {QStringLiteral("@prm_debitttl00"), balance}});
        return paramValue(p, QStringLiteral("@prm_AppCode")).toInt();
    }

    Decimal figure(const QString &subject, const QString &column)
    {
        const wire::DataPacket rows = *opening(QStringLiteral("R"), QStringLiteral("00000")).packet;
        for (int r = 0; r < rows.rows.size(); ++r)
            if (cell(rows, r, QStringLiteral("SelfID")).toString() == subject)
                return Decimal::parse(cell(rows, r, column).toString()).value_or(Decimal(-1, 0));
        return Decimal(-1, 0);
    }
};

TEST_F(OpeningFigures, LeavesTakeFiguresAndParentsListTheirSums)
{
    onServer(QStringLiteral("Books"), QStringLiteral("UPDATE AAAAAGE SET CHECKCLIENT = 1 WHERE SelfID = '%1'").arg(kReceivable));
    logIn(QStringLiteral("Books"));
    const Decimal assetsBefore = figure(kAssets, QStringLiteral("DEBITTTL00"));
    ASSERT_EQ(paramValue(opening(QStringLiteral("W"), kCash, QStringLiteral("1000.50")).params, QStringLiteral("@RETURN_VALUE")).toInt(), 0);
    EXPECT_EQ(figure(kCash, QStringLiteral("DEBITTTL00")), Decimal(100050, 2));
    EXPECT_EQ(figure(kAssets, QStringLiteral("DEBITTTL00")) - assetsBefore, Decimal(100050, 2));
    EXPECT_EQ(paramValue(opening(QStringLiteral("W"), kAssets, QStringLiteral("1")).params, QStringLiteral("@RETURN_VALUE")).toInt(), -2)
        << "a parent takes no figures";
    EXPECT_EQ(paramValue(opening(QStringLiteral("W"), kReceivable, QStringLiteral("1")).params, QStringLiteral("@RETURN_VALUE")).toInt(), -2)
        << "a leaf with customer rows takes them row by row";

    ASSERT_EQ(auxRow(QStringLiteral("I"), 0, QStringLiteral("00001"), QStringLiteral("100.10")), 0);
    ASSERT_EQ(auxRow(QStringLiteral("I"), 0, QStringLiteral("00002"), QStringLiteral("200.20")), 0);
    EXPECT_EQ(figure(kReceivable, QStringLiteral("DEBITTTL00")), Decimal(30030, 2));
    const wire::DataPacket rows = *opening(QStringLiteral("P"), kReceivable).packet;
    ASSERT_EQ(rows.rows.size(), 2);
    ASSERT_EQ(auxRow(QStringLiteral("D"), cell(rows, 0, QStringLiteral("hstypeid")).toLongLong(), QString(), QStringLiteral("0")), 0);
    EXPECT_EQ(figure(kReceivable, QStringLiteral("DEBITTTL00")), Decimal(20020, 2));
    // One customer's balance opens with its own row.
    const QList<wire::Param> balance = client->runProcedure(
        QStringLiteral("AAAABEM"), {{QStringLiteral("@prm_select"), QStringLiteral("AccAccountInfo_A")},
                                    {QStringLiteral("@prm_atypeid"), kReceivable},
                                    {QStringLiteral("@prm_btypeid"), QStringLiteral("00002")},
                                    {QStringLiteral("@prm_enddate"), QStringLiteral("2000-01-01")}});
    EXPECT_EQ(Decimal::parse(paramValue(balance, QStringLiteral("@prm_qicyue")).toString()), Decimal(20020, 2));
    EXPECT_LT(auxRow(QStringLiteral("U"), 999999, QStringLiteral("00001"), QStringLiteral("1")), 0) << "no such row";
}

TEST_F(OpeningFigures, RefusedOnceTheBooksAreOpened)
{
    onServer(QStringLiteral("Demo"), QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'INIOVER'"));
    logIn(QStringLiteral("Demo"));
    EXPECT_EQ(paramValue(opening(QStringLiteral("W"), kCash, QStringLiteral("5")).params, QStringLiteral("@RETURN_VALUE")).toInt(), -105);
    EXPECT_EQ(auxRow(QStringLiteral("I"), 0, QStringLiteral("00001"), QStringLiteral("5")), -105);
}

} // namespace
