// Opening figures over the wire: entered on leaves (per auxiliary row for a leaf that keeps
// them, the leaf then holding their sums), in local and foreign currency, listed with
// parents' sums beside the business modules' figures, taken from those, and refused with
// -105 once the books are opened.

#include "FixedAssetCalls.h"
#include "ServerTestClient.h"

#include "Decimal.h"
#include "SetFileWrite.h"

#include <gtest/gtest.h>

namespace {

// Drives two server procedures over the wire against the standard sets and reads the results back
// by listing every subject: AAAABFW takes and lists opening figures, and AAAABHU keeps one leaf's
// per-customer rows. opening() fills AAAABFW's parameters by name and either executes it or
// fetches rows, depending on the mode. figure() scans a listing from root "00000" for one
// subject's column. Where a test edits a set's tables with ExecOnSet, it does so before logIn.
// Figures are checked as exact Decimals, or as differences where the set may already hold some.
const QString kCash = QStringLiteral("0000100003");
const QString kReceivable = QStringLiteral("0000100008");   // customer rows
const QString kAssets = QStringLiteral("00001");
const QString kBank = QStringLiteral("0000100004");
const QString kFixedAssets = QStringLiteral("0000100024");
const QString kDepreciation = QStringLiteral("0000100025");

class OpeningFigures : public StandardSetsTest {
protected:
    // AAAABFW with its rows.
    wire::Answer opening(const QString &mode, const QString &subject, const QString &balance = QStringLiteral("0"),
                         const QString &foreignBalance = QStringLiteral("0"))
    {
        // getParams asks the server for AAAABFW's parameter list, so only the four names matched
        // below are overwritten and every other parameter keeps what the server returned.
        const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABFW"));
        QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
        for (wire::Param &p : params) {
            // Matching is by name, so a name the procedure lacks is simply skipped; listing modes
            // still send the default "0" balances.
            if (p.name == QLatin1String("@cMode"))
                p.value = mode;
            else if (p.name == QLatin1String("@AccountID"))
                p.value = subject;
            else if (p.name == QLatin1String("@TTL00"))
                p.value = balance;
            else if (p.name == QLatin1String("@wTTL00"))
                p.value = foreignBalance;
        }
        // W (write a figure) and G (take the business figures) answer through parameters, so they
        // are executed; every other mode used here (R, P, B) answers with rows in packet.
        return mode == QLatin1String("W") || mode == QLatin1String("G")
                   ? client->execute(QStringLiteral("DataSetProvider"), owner, params)
                   : client->getRecords(QStringLiteral("DataSetProvider"), owner, params);
    }

    // 0 means accepted; these tests provoke -2, -105 and -177 as refusals.
    int result(const wire::Answer &answer) { return paramValue(answer.params, QStringLiteral("@RETURN_VALUE")).toInt(); }

    // AAAABHU's @prm_AppCode.
    int auxRow(const QString &mode, qint64 row, const QString &customer, const QString &balance)
    {
        // Every row is written against kReceivable; row is hstypeid, passed as 0 for inserts (I)
        // and naming the target row for D and U.
        const QList<wire::Param> p = client->runProcedure(
            QStringLiteral("AAAABHU"), {{QStringLiteral("@prm_Mode"), mode},        {QStringLiteral("@prm_hstypeid"), row},
                                        {QStringLiteral("@prm_atypeid"), kReceivable}, {QStringLiteral("@prm_clientid"), customer},
                                        {QStringLiteral("@prm_debitttl00"), balance}});
        return paramValue(p, QStringLiteral("@prm_AppCode")).toInt();
    }

    // Returns -1 both when no listed SelfID matches and when the cell does not parse, so a missing
    // subject fails the comparison rather than the test process. E.g. kCash after writing
    // "1000.50" yields Decimal(100050, 2).
    Decimal figure(const QString &subject, const QString &column, const QString &mode = QStringLiteral("R"))
    {
        // Dereferences packet, so mode must be a listing mode that answers with rows.
        const wire::DataPacket rows = *opening(mode, QStringLiteral("00000")).packet;
        for (int r = 0; r < rows.rows.size(); ++r)
            if (cell(rows, r, QStringLiteral("SelfID")).toString() == subject)
                return Decimal::parse(cell(rows, r, column).toString()).value_or(Decimal(-1, 0));
        return Decimal(-1, 0);
    }
};

TEST_F(OpeningFigures, LeavesTakeFiguresAndParentsListTheirSums)
{
    // CHECKCLIENT = 1 makes kReceivable a leaf that keeps customer rows, which is why a direct W
    // on it is refused below.
    ExecOnSet(*server, QStringLiteral("Books"),
              QStringLiteral("UPDATE AAAAAGE SET CHECKCLIENT = 1 WHERE SelfID = '%1'").arg(kReceivable));
    logIn(QStringLiteral("Books"));
    // A baseline is taken because Books may already hold figures under kAssets; comparing the
    // difference isolates the 1000.50 just written.
    const Decimal assetsBefore = figure(kAssets, QStringLiteral("DEBITTTL00"));
    ASSERT_EQ(paramValue(opening(QStringLiteral("W"), kCash, QStringLiteral("1000.50")).params, QStringLiteral("@RETURN_VALUE")).toInt(), 0);
    EXPECT_EQ(figure(kCash, QStringLiteral("DEBITTTL00")), Decimal(100050, 2));
    // The parent's listed figure is a sum, so it rises by exactly the leaf's 1000.50.
    EXPECT_EQ(figure(kAssets, QStringLiteral("DEBITTTL00")) - assetsBefore, Decimal(100050, 2));
    // Both refusals return the same -2, so each case is told apart only by the subject it targets.
    EXPECT_EQ(paramValue(opening(QStringLiteral("W"), kAssets, QStringLiteral("1")).params, QStringLiteral("@RETURN_VALUE")).toInt(), -2)
        << "a parent takes no figures";
    EXPECT_EQ(paramValue(opening(QStringLiteral("W"), kReceivable, QStringLiteral("1")).params, QStringLiteral("@RETURN_VALUE")).toInt(), -2)
        << "a leaf with customer rows takes them row by row";

    ASSERT_EQ(auxRow(QStringLiteral("I"), 0, QStringLiteral("00001"), QStringLiteral("100.10")), 0);
    ASSERT_EQ(auxRow(QStringLiteral("I"), 0, QStringLiteral("00002"), QStringLiteral("200.20")), 0);
    // The leaf holds the sum of its rows: 100.10 + 200.20 = 300.30, i.e. Decimal(30030, 2).
    EXPECT_EQ(figure(kReceivable, QStringLiteral("DEBITTTL00")), Decimal(30030, 2));
    // Mode P lists kReceivable's customer rows; their hstypeid is the key that D needs.
    const wire::DataPacket rows = *opening(QStringLiteral("P"), kReceivable).packet;
    ASSERT_EQ(rows.rows.size(), 2);
    // Deleting row 0 leaves 200.20 only if the listing puts customer 00001's row first, so the
    // next check also depends on that order.
    ASSERT_EQ(auxRow(QStringLiteral("D"), cell(rows, 0, QStringLiteral("hstypeid")).toLongLong(), QString(), QStringLiteral("0")), 0);
    EXPECT_EQ(figure(kReceivable, QStringLiteral("DEBITTTL00")), Decimal(20020, 2));
    // One customer's balance opens with its own row.
    const QList<wire::Param> balance = client->runProcedure(
        QStringLiteral("AAAABEM"), {{QStringLiteral("@prm_select"), QStringLiteral("AccAccountInfo_A")},
                                    {QStringLiteral("@prm_atypeid"), kReceivable},
                                    {QStringLiteral("@prm_btypeid"), QStringLiteral("00002")},
                                    {QStringLiteral("@prm_enddate"), QStringLiteral("2000-01-01")}});
    // Asked for customer 00002, the balance is that customer's own 200.20, not the leaf's total.
    EXPECT_EQ(Decimal::parse(paramValue(balance, QStringLiteral("@prm_qicyue")).toString()), Decimal(20020, 2));
    // Any negative code passes, since only the refusal matters.
    EXPECT_LT(auxRow(QStringLiteral("U"), 999999, QStringLiteral("00001"), QStringLiteral("1")), 0) << "no such row";
}

// A leaf kept in a foreign currency takes its figures in both; the balances carry both.
TEST_F(OpeningFigures, ForeignFiguresFlowIntoTheBalances)
{
    // Adds currency 7 and points kBank at it, so kBank now keeps figures in both local and foreign
    // currency.
    ExecOnSet(*server, QStringLiteral("Books"),
              QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat) VALUES (7, '美元', 'USD');"
                             "UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 7 WHERE SelfID = '%1'")
                  .arg(kBank));
    logIn(QStringLiteral("Books"));
    const Decimal assetsBefore = figure(kAssets, QStringLiteral("wDEBITTTL00"));
    // One call carries both amounts: 7010.00 in local and 1000.01 in foreign currency.
    ASSERT_EQ(result(opening(QStringLiteral("W"), kBank, QStringLiteral("7010.00"), QStringLiteral("1000.01"))), 0);
    EXPECT_EQ(figure(kBank, QStringLiteral("wDEBITTTL00")), Decimal(100001, 2));
    EXPECT_EQ(figure(kBank, QStringLiteral("DEBITTTL00")), Decimal(701000, 2));
    // The parent's foreign column rises by the leaf's foreign figure, just as the local column
    // does.
    EXPECT_EQ(figure(kAssets, QStringLiteral("wDEBITTTL00")) - assetsBefore, Decimal(100001, 2));
    const wire::DataPacket rows = *opening(QStringLiteral("R"), QStringLiteral("00000")).packet;
    for (int r = 0; r < rows.rows.size(); ++r) {
        if (cell(rows, r, QStringLiteral("SelfID")).toString() == kBank) {
            // WaibiFlat shows the Flat of the currency row that kBank points to, inserted above.
            EXPECT_EQ(cell(rows, r, QStringLiteral("WaibiFlat")).toString(), QStringLiteral("USD"));
        }
    }

    // Without @prm_btypeid the balance is asked for the whole subject, and both currencies come
    // back as separate parameters.
    const QList<wire::Param> balance = client->runProcedure(
        QStringLiteral("AAAABEM"), {{QStringLiteral("@prm_select"), QStringLiteral("AccAccountInfo_A")},
                                    {QStringLiteral("@prm_atypeid"), kBank},
                                    {QStringLiteral("@prm_enddate"), QStringLiteral("2000-01-01")}});
    EXPECT_EQ(Decimal::parse(paramValue(balance, QStringLiteral("@prm_wqicyue")).toString()), Decimal(100001, 2));
    EXPECT_EQ(Decimal::parse(paramValue(balance, QStringLiteral("@prm_qicyue")).toString()), Decimal(701000, 2));
    // Both calls differ only in the fourth argument; the results show that 1 yields the foreign
    // figure and 0 the local one.
    const wire::DataPacket functions = client->queryRows(
        QStringLiteral("SELECT dbo.AAAAAOJ('%1',0,0,1,'01') AS wDebetTTL, dbo.AAAAAOJ('%1',0,0,0,'01') AS DebetTTL").arg(kBank));
    EXPECT_EQ(Decimal::parse(cell(functions, 0, QStringLiteral("wDebetTTL")).toString()), Decimal(100001, 2));
    EXPECT_EQ(Decimal::parse(cell(functions, 0, QStringLiteral("DebetTTL")).toString()), Decimal(701000, 2));
}

// The fixed-asset cards entered with the opening data stand beside the ledger (mode B) and
// become its opening balance on request (mode G): a card decreased since still counts, a card
// added in a period does not, nor the depreciation booked on a card since the opening.
TEST_F(OpeningFigures, BusinessFiguresStandBesideTheLedgerAndAreTakenIntoIt)
{
    logIn(QStringLiteral("Books"));
    // The expected sums below show that the second argument feeds the fixed-asset figure and the
    // third feeds the depreciation figure.
    const int kept = saveFixedAssetCard(*client, openingCard(QStringLiteral("OF-1"), "10000", "2000"));
    const int decreased = saveFixedAssetCard(*client, openingCard(QStringLiteral("OF-2"), "5000.5", "500.25"));
    ASSERT_GT(kept, 0);
    ASSERT_GT(decreased, 0);
    // The statements add OF-3 with 7000 in period 3, mark the decreased card deleted, book 150 of
    // depreciation on the kept card in period 1, and raise its Hisdep to 2000 + 150 = 2150. The
    // two-argument arg fills the lowest remaining markers, %4 and %5.
    ExecOnSet(*server, QStringLiteral("Books"),
              QStringLiteral("INSERT INTO AAAAAID (CodeName, OriTotal, Hisdep, Period) VALUES ('OF-3', %1, 0, 3);"
                             "UPDATE AAAAAID SET deleted = 1 WHERE BillID = %2;"
                             "INSERT INTO AAAAAIC (FixCode, Period, SumTo, draft) VALUES (%3, 1, %4, 2);"
                             "UPDATE AAAAAID SET Hisdep = %5 WHERE BillID = %3")
                  .arg(exactLiteral("7000", 4)).arg(decreased).arg(kept)
                  .arg(exactLiteral("150", 4), exactLiteral("2150", 4)));
    // Asset sum 10000 + 5000.5 = 15000.50: the deleted card still counts, while OF-3's 7000 does
    // not.
    EXPECT_EQ(figure(kFixedAssets, QStringLiteral("SWDEBITTTL"), QStringLiteral("B")), Decimal(1500050, 2));
    // Depreciation sum 2000 + 500.25 = 2500.25, leaving out the 150 booked since and the raised
    // Hisdep.
    EXPECT_EQ(figure(kDepreciation, QStringLiteral("SWLENDTTL"), QStringLiteral("B")), Decimal(250025, 2));
    EXPECT_EQ(figure(kAssets, QStringLiteral("SWLENDTTL"), QStringLiteral("B")), Decimal(250025, 2)) << "a parent sums its leaves";
    // Before G the ledger column is still zero; mode B only sets the module figures beside it.
    EXPECT_EQ(figure(kFixedAssets, QStringLiteral("DEBITTTL00"), QStringLiteral("B")), Decimal(0, 2));

    // G copies each leaf's module figure into its ledger column, one subject per call.
    EXPECT_EQ(result(opening(QStringLiteral("G"), kFixedAssets)), 0);
    EXPECT_EQ(result(opening(QStringLiteral("G"), kDepreciation)), 0);
    EXPECT_EQ(figure(kFixedAssets, QStringLiteral("DEBITTTL00")), Decimal(1500050, 2));
    EXPECT_EQ(figure(kDepreciation, QStringLiteral("LENDTTL00")), Decimal(250025, 2));
    // After G, the B listing also shows the ledger column filled.
    EXPECT_EQ(figure(kDepreciation, QStringLiteral("LENDTTL00"), QStringLiteral("B")), Decimal(250025, 2));
    EXPECT_EQ(result(opening(QStringLiteral("G"), kAssets)), -177) << "a class takes no figure";
    EXPECT_EQ(result(opening(QStringLiteral("G"), kCash)), -2) << "no module keeps a figure for it";
}

TEST_F(OpeningFigures, RefusedOnceTheBooksAreOpened)
{
    // INIOVER = '1' marks Demo's books as opened; it is set before logIn, and every writing path
    // then answers -105.
    ExecOnSet(*server, QStringLiteral("Demo"), QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'INIOVER'"));
    logIn(QStringLiteral("Demo"));
    EXPECT_EQ(result(opening(QStringLiteral("W"), kCash, QStringLiteral("5"))), -105);
    EXPECT_EQ(result(opening(QStringLiteral("G"), kFixedAssets)), -105);
    // The auxiliary-row procedure reports the same -105 through @prm_AppCode.
    EXPECT_EQ(auxRow(QStringLiteral("I"), 0, QStringLiteral("00001"), QStringLiteral("5")), -105);
}

} // namespace
