// Fixed assets with their vouchers over the wire: cards of every method added with their
// addition vouchers and depreciated month by month for the rest of the year, each month's
// run with its voucher, posted and closed. Each asset's accumulated depreciation is the
// methods' textbook figure, computed here, and hledger finds 1602 and the expense subject
// moved by exactly the runs. The module's vouchers are refused to the ledger (window, search
// list, red reversal, client SQL) with their codes; a period is not run twice, an asset not
// decreased twice, a period not closed without its run, a reversal takes a run back whole,
// and a run killed while it is written leaves nothing.

#include "DepreciationRunsFixture.h"
#include "ServerHooks.h"

TEST_F(DepreciationRuns, AYearOfRunsAgreesWithTheTextbookAndTheLedger)
{
    // Figures that divide to the cent each month, so that every method's textbook figure is
    // exact: straight line (cost - residual) / months; double declining 2 / years of the net
    // value at the year's start, a twelfth each month; sum of the years' digits (cost -
    // residual) x remaining years / digit sum, a twelfth each month; workload (cost -
    // residual) / total x the month's workload.
    const QList<NewCard> cards{{QStringLiteral("SL-1"), QStringLiteral("平均年限法"), "12000", "0", 60},
                               {QStringLiteral("SL-2"), QStringLiteral("平均年限法"), "6000", "300", 57},
                               {QStringLiteral("DD-1"), QStringLiteral("双倍余额递减法"), "36000", "0", 36},
                               {QStringLiteral("SY-1"), QStringLiteral("年数总和法"), "18000", "0", 60},
                               {QStringLiteral("WL-1"), QStringLiteral("工作量法"), "10000", "0", 1000}};
    QList<qint64> ids;
    for (const NewCard &card : cards) {
        ids << addCard(card, 1);
        ASSERT_GT(ids.last(), 0) << card.code.toStdString();
        auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(ids.last())).rows[0][0].toLongLong());
    }
    // Added in period 1: nothing to depreciate before period 2.
    EXPECT_TRUE(offered().isEmpty());
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);

    const int workloads[] = {30, 70, 55, 40, 90, 10, 25, 60, 35, 80, 45};
    Decimal runs(0, 2);
    for (int period = 2; period <= 12; ++period) {
        ASSERT_EQ(saveWorkload(ids[4], workloads[period - 2], period), 0);
        // The close waits for the month's run.
        EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), resultcode::kDepreciationDue);
        runAndPost(period, {{ids[4], workloads[period - 2]}});
        ASSERT_GT(carryForward(*maker, true).code, 0);
        ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0) << "period " << period;
    }

    // The textbook, eleven months from period 2.
    Decimal workloadDone(0, 0);
    for (int w : workloads)
        workloadDone = workloadDone + Decimal(w, 0);
    const Decimal eleven(11, 0);
    const Decimal expected[] = {
        Decimal::divide(money("12000"), Decimal(60, 0), 2, false) * eleven,
        Decimal::divide(money("6000") - money("300"), Decimal(57, 0), 2, false) * eleven,
        Decimal::divide(money("36000") * Decimal(2, 0), Decimal(3 * 12, 0), 2, false) * eleven,
        Decimal::divide(money("18000") * Decimal(5, 0), Decimal(15 * 12, 0), 2, false) * eleven,
        Decimal::divide(money("10000"), Decimal(1000, 0), 2, false) * workloadDone};
    for (int i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(cards[i].code.toStdString());
        EXPECT_EQ(cardFigure(ids[i], "Hisdep").rescaled(2), expected[i].rescaled(2));
        EXPECT_EQ(cardFigure(ids[i], "Netvalue").rescaled(2), (money(cards[i].cost) - expected[i]).rescaled(2));
        runs = runs + expected[i];
    }

    const oracle::HledgerOracle hledger(
        oracle::writeJournal(oracle::readStoredLines(*maker), oracle::readOpenings(*maker), dayIn(1, 1)));
    oracle::Query year;
    year.postedOnly = true;
    year.side = oracle::Side::Credit;
    EXPECT_EQ(hledger.sum(kDepreciation, year).rescaled(2), runs.rescaled(2)) << qPrintable(hledger.error());
    year.side = oracle::Side::Debit;
    EXPECT_EQ(hledger.sum(expense, year).rescaled(2), runs.rescaled(2)) << qPrintable(hledger.error());

    // The year closes: the assets open the next one, whose first month is free for its own
    // workload and run, straight line going on at the same monthly figure.
    ASSERT_EQ(closeYear(*maker), 0);
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT count(*) FROM AAAAAID WHERE isStart = 0 AND Period = 0 AND deleted = 0")).rows[0][0].toInt(),
              cards.size());
    ASSERT_EQ(saveWorkload(ids[4], 20, 1), 0);
    EXPECT_EQ(offered().value(ids[0]).rescaled(2), money("200"));
    runAndPost(1, {{ids[4], 20}}, QDate(QDate::currentDate().year() + 1, 1, 28).toString(Qt::ISODate));
    EXPECT_EQ(cardFigure(ids[0], "Hisdep").rescaled(2), (expected[0] + money("200")).rescaled(2));
    EXPECT_EQ(cardFigure(ids[4], "Hisdep").rescaled(2), (expected[4] + money("200")).rescaled(2));
}

// A card whose cost changed before its voucher was audited gets its addition voucher made
// again (AAAABKT, which names the way of addition @Addminus): the card then books the new cost
// and the first voucher is gone.
TEST_F(DepreciationRuns, ACardsAdditionVoucherIsMadeAgainWhenItsCostChanges)
{
    const NewCard card{QStringLiteral("RM-1"), QStringLiteral("平均年限法"), "5000", "0", 60};
    const qint64 id = addCard(card, 1);
    ASSERT_GT(id, 0);
    const qint64 first = maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(id)).rows[0][0].toLongLong();
    ASSERT_GT(voucherOf(first), 0);
    const QList<wire::Param> remade = maker->runProcedure(
        QStringLiteral("AAAABKT"), {{QStringLiteral("@BillID"), first},
                                    {QStringLiteral("@cType"), QStringLiteral("A")},
                                    {QStringLiteral("@Date"), dayIn(1, 10)},
                                    {QStringLiteral("@Period"), 1},
                                    {QStringLiteral("@AuditingMan"), QStringLiteral("00000")},
                                    {QStringLiteral("@SumTo"), QStringLiteral("6000")},
                                    {QStringLiteral("@szTmp"), card.code},
                                    {QStringLiteral("@lTmp"), QStringLiteral("0")},
                                    {QStringLiteral("@Addminus"), way}});
    const qint64 origin = paramValue(remade, QStringLiteral("@RETURN_VALUE")).toLongLong();
    ASSERT_GT(origin, 0) << paramValue(remade, QStringLiteral("@ErrorMessage")).toString().toStdString();
    QVariantMap values = additionValues({card.code, card.method, "6000", card.residual, card.months}, 1, origin);
    values[QStringLiteral("@BillID")] = id;
    EXPECT_EQ(saveFixedAssetCard(*maker, values), id);
    const qint64 voucher = voucherOf(origin);
    ASSERT_GT(voucher, 0);
    EXPECT_EQ(centsOf(maker->queryRows(QStringLiteral("SELECT sum(DebitTotal) FROM AAAAAHO WHERE BillID = %1").arg(voucher)).rows[0][0]),
              600000);
    EXPECT_LE(voucherOf(first), 0) << "the first voucher is replaced";
}

TEST_F(DepreciationRuns, TheModulesVouchersAndRunsAreRefusedTheirWrongUses)
{
    const qint64 kept = addCard({QStringLiteral("KP-1"), QStringLiteral("平均年限法"), "12000", "0", 60}, 1);
    const qint64 leaving = addCard({QStringLiteral("LV-1"), QStringLiteral("平均年限法"), "2400", "0", 24}, 1);
    ASSERT_GT(kept, 0);
    ASSERT_GT(leaving, 0);
    const qint64 addition = maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(kept)).rows[0][0].toLongLong();
    // The cards' vouchers are posted only for the close; the one of `leaving` too.
    for (qint64 card : {kept, leaving})
        auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(card)).rows[0][0].toLongLong());
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);

    // Period 2: a second session stages the same assets while the first run is written.
    auto other = as(QStringLiteral("00000"));
    const QHash<qint64, Decimal> amounts = offered();
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_EQ(stage(*other, 2, amounts, 7), 0);
    EXPECT_EQ(stage(*maker, 2, amounts, 8), 0);
    const int run = writeRun(*maker, 2, 8);
    ASSERT_GT(run, 0);
    EXPECT_EQ(writeRun(*other, 2, 7), -2) << "the period's assets are depreciated already";
    EXPECT_EQ(stage(*maker, 2, amounts, 9), 2) << "nor staged again";
    EXPECT_EQ(writeRun(*maker, 2, 9), -3);

    // A decrease of a depreciated asset, with its voucher; a second one is refused.
    const auto decrease = [&](qint64 asset) {
        const wire::OperationCall call = maker->invoke(QStringLiteral("MakeFixedAssetVoucher"), {{"Kind", QStringLiteral("D")},
                                                                                                 {"Date", dayIn(2, 20)},
                                                                                                 {"Number", 2},
                                                                                                 {"OperatorID", QStringLiteral("00000")},
                                                                                                 {"SubjectID", QString()},
                                                                                                 {"Amount", 2400},
                                                                                                 {"Name", QStringLiteral("LV-1")},
                                                                                                 {"Figure1", 100.0},
                                                                                                 {"Figure2", 0},
                                                                                                 {"Figure3", 0},
                                                                                                 {"DepartmentID", QString()},
                                                                                                 {"Message", QString()},
                                                                                                 {"Result", -999}});
        QVariantMap values{{QStringLiteral("@szType"), QStringLiteral("D")}, {QStringLiteral("@BillID"), 0},
                           {QStringLiteral("@FixTypeID"), asset},          {QStringLiteral("@Addminus"), decreaseWay},
                           {QStringLiteral("@Date"), dayIn(2, 20)},        {QStringLiteral("@Stockplace"), QStringLiteral("报废")},
                           {QStringLiteral("@acountcode"), call.value("Result")}};
        return saveFixedAssetCard(*maker, values);
    };
    const int decreased = decrease(leaving);
    ASSERT_GT(decreased, 0);
    EXPECT_EQ(decrease(leaving), -1) << "a disposed asset is not disposed of again";
    const qint64 decreaseOrigin =
        maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAIB WHERE BillID = %1").arg(decreased)).rows[0][0].toLongLong();

    // The ledger refuses each module voucher by what made it: delete (voucher window and
    // search list), replace, and client SQL on its head and its lines.
    struct Refused {
        qint64 origin;
        int code;
    };
    for (const Refused &r : {Refused{addition, -181}, Refused{decreaseOrigin, -182}, Refused{qint64(run), -125}}) {
        const qint64 id = voucherOf(r.origin);
        ASSERT_GT(id, 0);
        EXPECT_EQ(maker->deleteVoucher(id).result, r.code);
        EXPECT_EQ(maker->saveVoucher(dayIn(2), {{kCapital, 1, 0}, {kCapital, 0, 1}}, 1, 0, id).result, r.code);
        for (const QString &sql : {QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = %1"),
                                   QStringLiteral("UPDATE AAAAAHO SET DEBITTOTAL = DEBITTOTAL + 1 WHERE BillID = %1")})
            EXPECT_ANY_THROW(maker->execSql(sql.arg(id))) << sql.toStdString();
        EXPECT_EQ(voucherOf(r.origin), id);
    }
    // A posted run is not red-reversed from the ledger either.
    auditAndPost(run);
    EXPECT_EQ(paramValue(maker->runProcedure(QStringLiteral("AAAABIL"), {{QStringLiteral("@today"), dayIn(2, 28)},
                                                                        {QStringLiteral("@nVchcode"), voucherOf(run)}}),
                         QStringLiteral("@RETURN_VALUE"))
                  .toInt(),
              -131);

    // The reversal: refused while the run's voucher is posted or audited and while an asset
    // of the run is decreased; then it takes the run, its voucher and the cards' figures back whole.
    EXPECT_EQ(reverse(*maker, 2), -2) << "posted";
    EXPECT_EQ(maker->setState(QStringLiteral("D"), voucherOf(run)), 0);
    EXPECT_EQ(reverse(*maker, 2), -101) << "audited";
    EXPECT_EQ(auditor->setState(QStringLiteral("U"), voucherOf(run)), 0);
    EXPECT_EQ(reverse(*maker, 2), -3);
    EXPECT_EQ(deleteFixedAsset(*maker, QStringLiteral("D"), decreased), 0);
    EXPECT_EQ(voucherOf(decreaseOrigin), 0) << "withdrawn with its decrease";
    EXPECT_EQ(reverse(*maker, 2), 0);
    EXPECT_EQ(voucherOf(run), 0);
    EXPECT_EQ(cardFigure(kept, "Hisdep"), Decimal(0, 0));
    EXPECT_EQ(cardFigure(kept, "Amonth"), Decimal(0, 0));
    EXPECT_EQ(reverse(*maker, 2), -1) << "nothing left to reverse";
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), resultcode::kDepreciationDue);
}

// kill -9 while a run is being written: after the restart the period has no run and no
// voucher, and the cards are as before; the run made again is whole.
TEST_F(DepreciationRuns, ARunKilledWhileWrittenLeavesNothingBehind)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    const qint64 card = addCard({QStringLiteral("KL-1"), QStringLiteral("平均年限法"), "12000", "0", 60}, 1);
    ASSERT_GT(card, 0);
    auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(card)).rows[0][0].toLongLong());
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);

    restartServer("depreciation-written");
    ASSERT_EQ(stage(*maker, 2, offered(), 5), 0);
    EXPECT_THROW(writeRun(*maker, 2, 5), wire::WireError);
    restartServer();
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT count(*) FROM AAAAAIC")).rows[0][0].toInt(), 0);
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2 AND Period = 2")).rows[0][0].toInt(), 0);
    EXPECT_EQ(cardFigure(card, "Hisdep"), Decimal(0, 0));

    ASSERT_EQ(stage(*maker, 2, offered(), 6), 0);
    const int run = writeRun(*maker, 2, 6);
    ASSERT_GT(run, 0);
    EXPECT_EQ(cardFigure(card, "Hisdep"), Decimal(200, 0));
    EXPECT_GT(voucherOf(run), 0);
}

// The voucher asked for stays with the login until a card is written with it: a write
// refused is written again, corrected, with the same request, which serves once.
TEST_F(DepreciationRuns, AnAdditionRefusedIsWrittenCorrectedWithTheVoucherItAskedFor)
{
    const NewCard card{QStringLiteral("RT-1"), QStringLiteral("平均年限法"), "12000", "0", 60};
    const qint64 origin = promiseAddition(card, 1);
    ASSERT_GT(origin, 0);
    QVariantMap values = additionValues(card, 1, origin);
    values[QStringLiteral("@Pvalrate")] = QStringLiteral("100.5");
    EXPECT_EQ(saveFixedAssetCard(*maker, values), -1) << "a residual rate above 100";
    EXPECT_EQ(voucherOf(origin), 0);
    values[QStringLiteral("@Pvalrate")] = QStringLiteral("5");
    values[QStringLiteral("@Pvalue")] = QStringLiteral("600");
    const int id = saveFixedAssetCard(*maker, values);
    ASSERT_GT(id, 0) << "the same request, corrected";
    EXPECT_GT(voucherOf(origin), 0);
    EXPECT_EQ(saveFixedAssetCard(*maker, additionValues({QStringLiteral("RT-2"), QStringLiteral("平均年限法"), "100", "0", 60}, 1, origin)),
              -1)
        << "a request serves one card";
}

// One run at a time per login: rows staged under a run given up are dropped when the next
// run stages its first row, and never written. An amount is staged at the set's places.
TEST_F(DepreciationRuns, ARunGivenUpHalfStagedIsDroppedByTheNext)
{
    const qint64 card = addCard({QStringLiteral("GU-1"), QStringLiteral("平均年限法"), "12000", "0", 60}, 1);
    ASSERT_GT(card, 0);
    auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(card)).rows[0][0].toLongLong());
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    const QHash<qint64, Decimal> amounts = offered();
    ASSERT_EQ(amounts.size(), 1);
    EXPECT_EQ(stage(*maker, 2, {{card, *Decimal::parse(QStringLiteral("192.345"))}}, 10), 1) << "more places than the set's amounts";
    EXPECT_EQ(stage(*maker, 2, amounts, 11), 0);
    EXPECT_EQ(stage(*maker, 2, amounts, 12), 0);
    EXPECT_EQ(writeRun(*maker, 2, 11), -3) << "the rows of the run given up are gone";
    EXPECT_GT(writeRun(*maker, 2, 12), 0);
}

// A decrease whose voucher cannot be made says why, and the voucher asked for serves the
// write once the subject is set up.
TEST_F(DepreciationRuns, ADecreaseRefusedForItsVoucherSaysWhyAndIsWrittenOnceItCanBe)
{
    const qint64 asset = addCard({QStringLiteral("DC-1"), QStringLiteral("平均年限法"), "2400", "0", 24}, 1, false);
    ASSERT_GT(asset, 0);
    const QString clearing = maker->queryRows(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00005'"))
                                 .rows.value(0).value(0).toString();
    onFile(QStringLiteral("UPDATE AAAAAIA SET AccountID = '' WHERE mode = 2 AND ntype = 1;"
                          "UPDATE AAAAAGF SET AccountID = '' WHERE ModelID = 1 AND ProjectID = '00005';"));
    const wire::OperationCall call = maker->invoke(QStringLiteral("MakeFixedAssetVoucher"), {{"Kind", QStringLiteral("D")},
                                                                                             {"Date", dayIn(1, 20)},
                                                                                             {"Number", 1},
                                                                                             {"OperatorID", QStringLiteral("00000")},
                                                                                             {"SubjectID", QString()},
                                                                                             {"Amount", 2400},
                                                                                             {"Name", QStringLiteral("DC-1")},
                                                                                             {"Figure1", 0.0},
                                                                                             {"Figure2", 0},
                                                                                             {"Figure3", 0},
                                                                                             {"DepartmentID", QString()},
                                                                                             {"Message", QString()},
                                                                                             {"Result", -999}});
    const qint64 origin = call.value("Result").toLongLong();
    ASSERT_GT(origin, 0);
    const QVariantMap values{{QStringLiteral("@szType"), QStringLiteral("D")}, {QStringLiteral("@BillID"), 0},
                             {QStringLiteral("@FixTypeID"), asset},          {QStringLiteral("@Addminus"), decreaseWay},
                             {QStringLiteral("@Date"), dayIn(1, 20)},        {QStringLiteral("@Stockplace"), QStringLiteral("出售")},
                             {QStringLiteral("@acountcode"), origin}};
    const QList<wire::Param> refused = maker->runProcedure(QStringLiteral("AAAABKD"), values);
    EXPECT_EQ(paramValue(refused, QStringLiteral("@RETURN_VALUE")).toInt(), -200);
    EXPECT_EQ(paramValue(refused, QStringLiteral("@ErrorMessage")).toString(), QStringLiteral("固定资产增减方式没有设置对应科目"));
    EXPECT_EQ(voucherOf(origin), 0);

    onFile(QStringLiteral("UPDATE AAAAAGF SET AccountID = '%1' WHERE ModelID = 1 AND ProjectID = '00005';").arg(clearing));
    EXPECT_GT(saveFixedAssetCard(*maker, values), 0) << "the same request";
    EXPECT_GT(voucherOf(origin), 0);
}
