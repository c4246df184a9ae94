// Changes and impairments of assets over a year. Each is made after its period's run and
// acts from the next period: every asset's depreciation of every period equals the figure
// computed here month by month from the card as the changes leave it (straight line: the
// rest over the months left; sum of the years' digits: the rest over 6q + m of the months
// left). The depreciation table's totals equal the ledger's movements of accumulated
// depreciation and of the expense subject as hledger reads them, and the cost and impairment
// subjects move by exactly the changes. The history lists the card before its first change
// and then each change in order with who made it; a change goes back with its voucher; the
// refusals come as their codes.

#include "DepreciationRunsFixture.h"
#include "FixedAssetReports.h"

#include <QMap>

namespace {

// The cost subject: its posted movement from period 2 on must equal the sum of all cost changes
// made in the year test.
const QString kCostSubject = QStringLiteral("0000100024");

// The card figures that feed the month's depreciation.
struct Figures {
    // Kept as the card's method string, so a change of @Deptype switches the computation at once
    // from the next month.
    QString method;
    // Money at two places; depreciated is what this test has added up, impairment the current
    // reserve (LessFix), not a running total of moves.
    Decimal cost, depreciated, impairment, residual;
    // months is the life in months; done counts only the months that had an amount, so a month
    // that computes zero uses up no life.
    qint64 months = 0, done = 0;
};

// One month's depreciation of the card, to the cent, never past what is left.
Decimal monthOf(const Figures &f)
{
    const Decimal zero(0, 2);
    // The rest still to depreciate, e.g. a fresh 12000 card with no residual gives 12000.00; an
    // impairment lowers it from the next month on.
    const Decimal rest = f.cost - f.depreciated - f.impairment - f.residual;
    const qint64 left = f.months - f.done;
    // A used-up life, or a rest that is zero or below (an impairment larger than what is left),
    // gives nothing rather than a negative month.
    if (left <= 0 || rest <= zero)
        return zero;
    // Straight line: the rest over the months left, e.g. 12000 / 60 = 200.00.
    qint64 divisor = left;
    // Only the sum-of-the-years'-digits string takes the 6q + m divisor, and not on a 12-month
    // life, which keeps the plain months-left divisor.
    if (f.method == QStringLiteral("年数总和法") && f.months != 12) {
        qint64 years = left / 12, months = left % 12;
        // A whole number of years counts one year fewer and a full twelve months: 60 left gives q
        // = 4, m = 12, divisor 36, and 18000 / 36 = 500.00, the same as 18000 x 5 / 15 / 12.
        if (years > 0 && months == 0) {
            --years;
            months = 12;
        }
        // E.g. CH-3 after four months at 500.00 and a 1000 reserve: rest 15000, 56 left, q = 4, m
        // = 8, divisor 32, so 468.75 a month.
        divisor = 6 * years + months;
    }
    const Decimal amount = Decimal::divide(rest, Decimal(divisor, 0), 2, false);
    // The last month never takes more than the rest, so a card ends exactly at its residual.
    return amount > rest ? rest.rescaled(2) : amount;
}

// Adds the change, impairment, deletion and history calls to the depreciation-run fixture.
class AssetChanges : public DepreciationRuns {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because maker, expense and onFile, used below, come from it.
        DepreciationRuns::SetUp();
        // The demonstration's chart has no impairment subjects: a liability and an expense leaf
        // without auxiliary accounts stand in for them.
        const QString leaf = QStringLiteral(
            "SELECT SelfID FROM AAAAAGE s WHERE SelfID LIKE '%1%' AND LongName LIKE '%2' AND SelfID <> '%3' AND CHECKDEP = 0 "
            "AND CHECKETYPE = 0 AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 AND CheckJtype = 0 "
            "AND Deleted = 0 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) ORDER BY SelfID");
        // The first leaf under 00002 with no auxiliary checks and no children; an empty result
        // stops the test below.
        const QString reserve = maker->queryRows(leaf.arg(QStringLiteral("00002"), QStringLiteral("%"), QString())).rows.value(0).value(0).toString();
        // The excluded subject is the fixture's expense subject, so impairment losses never land
        // on it and its debits stay the runs' alone.
        const QString loss = maker->queryRows(leaf.arg(QStringLiteral("00004"), QStringLiteral("%"), expense)).rows.value(0).value(0).toString();
        // ASSERT inside SetUp ends the test before any card is made if the chart has no such leaf.
        ASSERT_FALSE(reserve.isEmpty());
        ASSERT_FALSE(loss.isEmpty());
        // Items 00003 and 00004 of model 1 are the reserve and loss subjects; subjectOf("00003")
        // reads the reserve back, and the refusal tests blank 00004.
        onFile(QStringLiteral("UPDATE AAAAAGF SET AccountID = '%1' WHERE ModelID = 1 AND ProjectID = '00003';"
                              "UPDATE AAAAAGF SET AccountID = '%2' WHERE ModelID = 1 AND ProjectID = '00004';")
                   .arg(reserve, loss));
    }

    // AAAABKF with the change card's summary when the cost moves, then AAAABKE: the row's id
    // or the refusal. `values` names what changes; the rest is the card's.
    int change(qint64 asset, const QVariantMap &values, int period)
    {
        // The card as stored now, so that every field not given in values is sent back unchanged.
        const wire::DataPacket card = maker->queryRows(QStringLiteral("SELECT * FROM AAAAAID WHERE BillID = %1").arg(asset));
        // Reads a column of the card's only row.
        const auto stored = [&](const char *column) { return cell(card, 0, QString::fromLatin1(column)); };
        // Money fields go as strings so the server parses them without double rounding.
        QVariantMap p{{QStringLiteral("@FixCode"), asset},
                      {QStringLiteral("@DepartmentID"), stored("DepartmentID")},
                      {QStringLiteral("@StateID"), stored("StateID")},
                      {QStringLiteral("@OriTotal"), stored("OriTotal").toString()},
                      {QStringLiteral("@Pvalrate"), stored("Pvalrate").toString()},
                      {QStringLiteral("@Pvalue"), stored("Pvalue").toString()},
                      {QStringLiteral("@Deptype"), stored("Deptype")},
                      {QStringLiteral("@Pmonth"), stored("Pmonth")},
                      {QStringLiteral("@Depatypeid"), stored("DepatypeID")},
                      {QStringLiteral("@DoFixDep"), stored("DoFixDep").toInt() != 0},
                      {QStringLiteral("@LessFix"), stored("LessFix").toString()},
                      {QStringLiteral("@Comment"), QStringLiteral("固定资产变更")},
                      {QStringLiteral("@period"), period},
                      {QStringLiteral("@Year"), QDate::currentDate().year()},
                      {QStringLiteral("@ChangeType"), QStringLiteral("C")},
                      {QStringLiteral("@StockPlace"), stored("Stockplace")}};
        // Given values replace the defaults, including @ChangeType and @acountcode when impair
        // passes them.
        for (auto v = values.cbegin(); v != values.cend(); ++v)
            p[v.key()] = v.value();
        // Only a cost change books a voucher: e.g. CH-1 from 12000 to 15000 moves 3000; method,
        // life or residual changes move 0. Both strings must parse, since the optional is
        // dereferenced.
        const Decimal moved = *Decimal::parse(p[QStringLiteral("@OriTotal")].toString()) - *Decimal::parse(stored("OriTotal").toString());
        // 0 stands for a change with no voucher of its own.
        qint64 origin = 0;
        if (!moved.isZero()) {
            // The addition-type voucher dated the 28th of the period for the cost's difference,
            // named after the card.
            const QList<wire::Param> voucher = maker->runProcedure(
                QStringLiteral("AAAABKF"), {{QStringLiteral("@cType"), QStringLiteral("A")},
                                            {QStringLiteral("@Date"), dayIn(period, 28)},
                                            {QStringLiteral("@Period"), period},
                                            {QStringLiteral("@SumTo"), moved.toString()},
                                            {QStringLiteral("@szTmp"), stored("LongName").toString() + QStringLiteral("->变更")},
                                            {QStringLiteral("@Addmins"), stored("Addminus")}});
            origin = paramValue(voucher, QStringLiteral("@RETURN_VALUE")).toLongLong();
            // Only EXPECT: a failed voucher is reported, yet the change is still sent, so its
            // refusal code is seen too.
            EXPECT_GT(origin, 0) << paramValue(voucher, QStringLiteral("@ErrorMessage")).toString().toStdString();
        }
        // impair sets its own voucher origin, which this must not overwrite with 0.
        if (!p.contains(QStringLiteral("@acountcode")))
            p[QStringLiteral("@acountcode")] = origin;
        // The first returned parameter: the new change row's id, or a negative refusal such as -1.
        return maker->runProcedure(QStringLiteral("AAAABKE"), p).value(0).value.toInt();
    }

    // 5085 'V' for the reserve's move, then AAAABKE 'D'.
    int impair(qint64 asset, const char *reserve, int period)
    {
        const Decimal now = *Decimal::parse(QString::fromLatin1(reserve));
        // The reserve's move, not its level: CH-1 going from 500 to 300 moves -200, booked as a
        // negative voucher.
        const Decimal moved = now - cardFigure(asset, "LessFix");
        qint64 origin = 0;
        // An unchanged reserve makes no voucher, so the write alone decides, as the
        // missing-subject test needs.
        if (!moved.isZero()) {
            // Result starts at -999 so a call that never sets it fails the check below.
            const wire::OperationCall call = maker->invoke(QStringLiteral("MakeFixedAssetVoucher"), {{"Kind", QStringLiteral("V")},
                                                                                                     {"Date", dayIn(period, 28)},
                                                                                                     {"Number", period},
                                                                                                     {"OperatorID", QStringLiteral("00000")},
                                                                                                     {"SubjectID", QString()},
                                                                                                     {"Amount", moved.toString()},
                                                                                                     {"Name", QStringLiteral("资产->减值准备")},
                                                                                                     {"Figure1", 0},
                                                                                                     {"Figure2", 0},
                                                                                                     {"Figure3", 0},
                                                                                                     {"DepartmentID", QString()},
                                                                                                     {"Message", QString()},
                                                                                                     {"Result", -999}});
            origin = call.value("Result").toLongLong();
            EXPECT_GT(origin, 0) << call.value("Message").toString().toStdString();
        }
        // An impairment is a change of kind D carrying the new LessFix; the cost is unchanged, so
        // change itself books no second voucher.
        return change(asset, {{QStringLiteral("@ChangeType"), QStringLiteral("D")},
                              {QStringLiteral("@LessFix"), QString::fromLatin1(reserve)},
                              {QStringLiteral("@acountcode"), origin}},
                      period);
    }

    // The voucher made by the asset's change or impairment of the period, audited and posted.
    void postChangeOf(qint64 row)
    {
        // The voucher origin stored on the change row; 0 when the change made none.
        const qint64 origin =
            maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAIE WHERE BillID = %1").arg(row)).rows[0][0].toLongLong();
        // Changes without a voucher are skipped, so only real vouchers are audited and posted.
        if (origin != 0)
            auditAndPost(origin);
    }

    // The subject set on a project item of model 1, or an empty string when there is no such row.
    QString subjectOf(const char *item)
    {
        return maker->queryRows(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '%1'")
                                    .arg(QLatin1String(item)))
            .rows.value(0)
            .value(0)
            .toString();
    }

    // Codes seen in the tests: 0 done, -3 while the voucher is audited, -101 for another period or
    // when nothing is left of that kind.
    int deleteChange(qint64 asset, int period, const QString &kind)
    {
        return maker->runProcedure(QStringLiteral("AAAABJZ"), {{QStringLiteral("@fixcode"), asset},
                                                              {QStringLiteral("@period"), period},
                                                              {QStringLiteral("@szChangeType"), kind}})
            .value(0)
            .value.toInt();
    }

    // Rows come first the card as added, then each change of the kind in order.
    wire::DataPacket history(qint64 asset, const QString &kind)
    {
        return *maker->callProcedure(QStringLiteral("AAAABKO"),
                                     {{QStringLiteral("@szFixID"), asset}, {QStringLiteral("@szChangeType"), kind}}, true)
                    .packet;
    }
};

} // namespace

TEST_F(AssetChanges, AYearOfChangesAndImpairmentsAgreesWithTheComputationAndTheLedger)
{
    // A plain straight line, a straight line with a residual, and a sum-of-the-years'-digits card,
    // all added in period 1.
    const QList<NewCard> cards{{QStringLiteral("CH-1"), QStringLiteral("平均年限法"), "12000", "0", 60},
                               {QStringLiteral("CH-2"), QStringLiteral("平均年限法"), "7200", "360", 48},
                               {QStringLiteral("CH-3"), QStringLiteral("年数总和法"), "18000", "0", 60}};
    QList<qint64> ids;
    QMap<qint64, Figures> figures;
    for (const NewCard &card : cards) {
        ids << addCard(card, 1);
        ASSERT_GT(ids.last(), 0);
        // The addition voucher is posted so that period 1 can close.
        auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(ids.last())).rows[0][0].toLongLong());
        // The computed model starts from the card with nothing depreciated and no month done.
        figures[ids.last()] = {card.method, money(card.cost), money("0"), money("0"), money(card.residual), card.months, 0};
    }
    // Period 1 closes without a run; the first depreciation is period 2's.
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);

    // What is changed after each period's run: the card's new figures, as given and as the
    // computation here keeps them.
    struct Event {
        int period;
        int card;
        // An empty map makes the event an impairment; otherwise reserve stays null.
        QVariantMap values;       // a change; empty for an impairment
        const char *reserve;      // an impairment's new reserve
    };
    // Both period-9 events hit card 0: one impairment and one change in the same period are
    // allowed, and their order decides the voucher amounts.
    const QList<Event> events{
        {3, 0, {{QStringLiteral("@OriTotal"), QStringLiteral("15000")}, {QStringLiteral("@Pmonth"), 72}}, nullptr},
        {4, 1, {{QStringLiteral("@Deptype"), QStringLiteral("年数总和法")}, {QStringLiteral("@Pmonth"), 36}}, nullptr},
        {5, 2, {}, "1000"},
        {6, 0, {}, "500"},
        {7, 1, {{QStringLiteral("@OriTotal"), QStringLiteral("6000")}, {QStringLiteral("@Pvalue"), QStringLiteral("300")}}, nullptr},
        {9, 0, {}, "300"},
        {9, 0, {{QStringLiteral("@Pvalue"), QStringLiteral("600")}}, nullptr},
    };
    // runs is filled from the depreciation tables; costMoved and reserveMoved from the events,
    // e.g. 3000 - 1200 = 1800 of cost and 1000 + 500 - 200 = 1300 of reserve.
    Decimal runs(0, 2), costMoved(0, 2), reserveMoved(0, 2);
    // Keyed by asset and period, so each stored month is checked on its own.
    QMap<std::pair<qint64, int>, Decimal> expected;
    for (int period = 2; period <= 12; ++period) {
        // Each month is computed before the run from the figures as the earlier periods' events
        // left them, which is what makes a change act from the next period.
        for (const qint64 id : ids) {
            Figures &f = figures[id];
            expected[{id, period}] = monthOf(f);
            f.depreciated = f.depreciated + expected[{id, period}];
            f.done += expected[{id, period}].isZero() ? 0 : 1;
        }
        // No workloads: none of these cards uses the workload method.
        runAndPost(period, {});
        // Events come after the run, as the server refuses a change before it.
        for (const Event &e : events) {
            if (e.period != period)
                continue;
            const qint64 id = ids[e.card];
            Figures &f = figures[id];
            // A figure the event gives, else the one kept.
            const auto given = [&e](const char *name, const Decimal &kept) {
                const QVariant v = e.values.value(QString::fromLatin1(name));
                return v.isValid() ? *Decimal::parse(v.toString()) : kept;
            };
            int row = 0;
            if (e.reserve) {
                // The move is the new reserve less the current one, matching what impair books.
                reserveMoved = reserveMoved + money(e.reserve) - f.impairment;
                f.impairment = money(e.reserve);
                row = impair(id, e.reserve, period);
            } else {
                costMoved = costMoved + given("@OriTotal", f.cost) - f.cost;
                f.cost = given("@OriTotal", f.cost);
                // A residual change books no voucher, but it lowers or raises the rest from the
                // next month.
                f.residual = given("@Pvalue", f.residual);
                f.method = e.values.value(QStringLiteral("@Deptype"), f.method).toString();
                f.months = e.values.value(QStringLiteral("@Pmonth"), f.months).toLongLong();
                row = change(id, e.values, period);
            }
            // ASSERT stops the year here, since later months would all differ once one event is
            // missing.
            ASSERT_GT(row, 0) << "period " << period << " card " << e.card;
            // Posted, because the ledger sums below take posted vouchers only.
            postChangeOf(row);
        }
        // Carry forward before the close, which otherwise is refused.
        ASSERT_GT(carryForward(*maker, true).code, 0);
        ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0) << "period " << period;
    }

    for (auto e = expected.cbegin(); e != expected.cend(); ++e) {
        const wire::DataPacket row = maker->queryRows(
            QStringLiteral("SELECT SumTo FROM AAAAAIC WHERE FixCode = %1 AND Period = %2").arg(e.key().first).arg(e.key().second));
        // A month with no stored row counts as zero, matching months the model computes as
        // nothing.
        const Decimal stored = row.rows.isEmpty() ? Decimal(0, 2) : *Decimal::parse(row.rows[0][0].toString());
        // Both sides rescaled to two places, so a stored value with more places still compares.
        EXPECT_EQ(stored.rescaled(2), e.value().rescaled(2)) << "asset " << e.key().first << " period " << e.key().second;
    }

    // The depreciation table of each period, totalled, against the ledger.
    for (int period = 2; period <= 12; ++period) {
        // Each period's table is read separately and totalled into runs.
        const wire::DataPacket table = maker->queryRows(DepreciationTableSql(period));
        Decimal month(0, 2);
        for (int r = 0; r < table.rows.size(); ++r) {
            month = month + *Decimal::parse(cell(table, r, QStringLiteral("Total1")).toString());
            // Each row's year figure must be the earlier history plus this year's.
            EXPECT_EQ(*Decimal::parse(cell(table, r, QStringLiteral("AllYearDep")).toString()),
                      *Decimal::parse(cell(table, r, QStringLiteral("qhisdep")).toString())
                          + *Decimal::parse(cell(table, r, QStringLiteral("YearDep")).toString()));
        }
        runs = runs + month;
    }
    // The journal starts on day 1 of period 1, so it holds the additions as well as the year's
    // moves.
    const oracle::HledgerOracle hledger(
        oracle::writeJournal(oracle::readStoredLines(*maker), oracle::readOpenings(*maker), dayIn(1, 1)));
    oracle::Query year;
    year.postedOnly = true;
    year.side = oracle::Side::Credit;
    // Every run credits accumulated depreciation, so its posted credits equal the tables' total.
    EXPECT_EQ(hledger.sum(kDepreciation, year).rescaled(2), runs.rescaled(2)) << qPrintable(hledger.error());
    year.side = oracle::Side::Debit;
    Decimal expensed(0, 2);
    // DISTINCT counts each expense subject once; the loss leaf, excluded from expense in SetUp,
    // adds nothing unless a card names it.
    for (const QVariantList &subject : maker->queryRows(QStringLiteral("SELECT DISTINCT DepatypeID FROM AAAAAID")).rows)
        expensed = expensed + hledger.sum(subject[0].toString(), year);
    EXPECT_EQ(expensed.rescaled(2), runs.rescaled(2));
    oracle::Query afterAdditions;
    afterAdditions.postedOnly = true;
    // Starting at period 2 leaves the period-1 additions out, so only the changes remain.
    afterAdditions.begin = dayIn(2, 1);
    EXPECT_EQ(hledger.sum(kCostSubject, afterAdditions).rescaled(2), costMoved.rescaled(2));
    // A growing reserve is credited, which hledger sums as negative: -1300 here.
    EXPECT_EQ(hledger.sum(subjectOf("00003"), afterAdditions).rescaled(2), (-reserveMoved).rescaled(2));
}

TEST_F(AssetChanges, TheHistoryKeepsEachChangeInOrderWithItsMakerAndAChangeGoesBackWithItsVoucher)
{
    const qint64 asset = addCard({QStringLiteral("HI-1"), QStringLiteral("平均年限法"), "12000", "0", 60}, 1);
    ASSERT_GT(asset, 0);
    auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(asset)).rows[0][0].toLongLong());
    // The last argument false makes a card that does not depreciate, per the expectation below.
    const qint64 idle = addCard({QStringLiteral("HI-2"), QStringLiteral("平均年限法"), "3000", "0", 60}, 1, false);
    ASSERT_GT(idle, 0);
    auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(idle)).rows[0][0].toLongLong());
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);

    const QVariantMap dearer{{QStringLiteral("@OriTotal"), QStringLiteral("13000")}};
    // Before period 2's run the depreciating card is refused with -1.
    EXPECT_EQ(change(asset, dearer, 2), -1) << "not before the period's run";
    // The non-depreciating card changes without waiting for a run.
    EXPECT_GT(change(idle, {{QStringLiteral("@Pmonth"), 72}}, 2), 0)
        << "an asset that does not depreciate changes at any time";
    runAndPost(2, {});
    const int first = change(asset, dearer, 2);
    ASSERT_GT(first, 0);
    EXPECT_EQ(change(asset, {{QStringLiteral("@Pmonth"), 48}}, 2), -1) << "one change a period";
    // An unknown change type is refused as well.
    EXPECT_EQ(change(asset, {{QStringLiteral("@Pmonth"), 48}, {QStringLiteral("@ChangeType"), QStringLiteral("X")}}, 2), -1);
    // The impairment is separate from the change, so one of each fits the same period.
    ASSERT_GT(impair(asset, "200", 2), 0);
    EXPECT_EQ(impair(asset, "300", 2), -1) << "one impairment a period";

    const wire::DataPacket changes = history(asset, QStringLiteral("C"));
    ASSERT_EQ(changes.rows.size(), 2);
    EXPECT_EQ(cell(changes, 0, QStringLiteral("Ctype")).toString(), QStringLiteral("原始卡片"));
    // The first history row is the card as added, before its change.
    EXPECT_EQ(*Decimal::parse(cell(changes, 0, QStringLiteral("oritotal")).toString()), Decimal(12000, 0));
    EXPECT_EQ(cell(changes, 1, QStringLiteral("Ctype")).toString(), QStringLiteral("变更"));
    EXPECT_EQ(*Decimal::parse(cell(changes, 1, QStringLiteral("oritotal")).toString()), Decimal(13000, 0));
    EXPECT_EQ(cell(changes, 1, QStringLiteral("Period")).toInt(), 2);
    EXPECT_EQ(cell(changes, 1, QStringLiteral("Operator")).toString(), QStringLiteral("00000"));
    EXPECT_FALSE(cell(changes, 1, QStringLiteral("MadeAt")).toString().isEmpty());
    // The summary names the change's voucher.
    EXPECT_TRUE(cell(changes, 1, QStringLiteral("Comment1")).toString().contains(QStringLiteral("号")));
    const wire::DataPacket impairments = history(asset, QStringLiteral("D"));
    ASSERT_EQ(impairments.rows.size(), 2);
    EXPECT_EQ(*Decimal::parse(cell(impairments, 1, QStringLiteral("LessFix")).toString()), Decimal(200, 0));
    // Net value is the new cost less period 2's 200.00 (figured on the old 12000) less the 200
    // reserve: 12600.
    EXPECT_EQ(cardFigure(asset, "Netvalue"), Decimal(13000 - 200 - 200, 0));

    // The change's voucher is the module's: the ledger refuses it with its code.
    const qint64 origin = cell(changes, 1, QStringLiteral("acountcode")).toLongLong();
    ASSERT_GT(voucherOf(origin), 0);
    // The ledger's delete refuses a change voucher with its own code.
    EXPECT_EQ(maker->deleteVoucher(voucherOf(origin)).result, -126);

    // Back in its period: not while its voucher is audited; then with its voucher, the card's
    // cost as before and the impairment kept.
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), voucherOf(origin)), 0);
    // -3 while the voucher is audited; setting it back to U lets the deletion go on.
    EXPECT_EQ(deleteChange(asset, 2, QStringLiteral("C")), -3);
    EXPECT_EQ(auditor->setState(QStringLiteral("U"), voucherOf(origin)), 0);
    // A change of period 1 is refused, as only the current period's may go back.
    EXPECT_EQ(deleteChange(asset, 1, QStringLiteral("C")), -101) << "only the current period's";
    EXPECT_EQ(deleteChange(asset, 2, QStringLiteral("C")), 0);
    EXPECT_EQ(voucherOf(origin), 0);
    EXPECT_EQ(cardFigure(asset, "OriTotal"), Decimal(12000, 0));
    EXPECT_EQ(cardFigure(asset, "LessFix"), Decimal(200, 0));
    // The cost returns to 12000, the run's 200 and the 200 reserve stay: 11600.
    EXPECT_EQ(cardFigure(asset, "Netvalue"), Decimal(12000 - 200 - 200, 0));
    // The change is gone, so a second deletion finds nothing.
    EXPECT_EQ(deleteChange(asset, 2, QStringLiteral("C")), -101);
    EXPECT_EQ(deleteChange(asset, 2, QStringLiteral("D")), 0);
    EXPECT_EQ(cardFigure(asset, "LessFix"), Decimal(0, 0));
    // Neither kind leaves a change row for the card.
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT count(*) FROM AAAAAIE WHERE fixcode = %1").arg(asset)).rows[0][0].toInt(), 0);
    // With its changes gone the period's run goes back too.
    EXPECT_EQ(reverse(*maker, 2), -2) << "the run's voucher is posted";
}

TEST_F(AssetChanges, TheWorkloadReportCountsEachPeriodAndItsClass)
{
    // A workload card: 10000 over a total workload of 1000.
    const qint64 asset = addCard({QStringLiteral("WL-9"), QStringLiteral("工作量法"), "10000", "0", 1000}, 1);
    ASSERT_GT(asset, 0);
    auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(asset)).rows[0][0].toLongLong());
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    const int workloads[] = {30, 70, 55};
    for (int period = 2; period <= 4; ++period) {
        ASSERT_EQ(saveWorkload(asset, workloads[period - 2], period), 0);
        // Period 4's workload is saved but not run, so it counts in the year's total yet not in
        // the run up to period 3.
        if (period == 4)
            break;   // the last period's workload waits for its run
        runAndPost(period, {{asset, workloads[period - 2]}});
        ASSERT_GT(carryForward(*maker, true).code, 0);
        ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    }
    // Every row carries what is accumulated at the end of the last period, run or not.
    const wire::DataPacket rows = maker->queryRows(WorkloadReportSql(2, 4, 0));
    QList<int> periods;
    for (int r = 0; r < rows.rows.size(); ++r) {
        // Only this card's rows; the fixture may have others.
        if (cell(rows, r, QStringLiteral("BillID")).toLongLong() != asset)
            continue;
        const int period = cell(rows, r, QStringLiteral("Period")).toInt();
        periods << period;
        EXPECT_EQ(cell(rows, r, QStringLiteral("Qty1")).toInt(), 1000);
        EXPECT_EQ(cell(rows, r, QStringLiteral("Qty2")).toInt(), workloads[period - 2]);
        // Every row carries the whole 155, the last period's saved workload included.
        EXPECT_EQ(cell(rows, r, QStringLiteral("Qty3")).toInt(), 30 + 70 + 55);
    }
    // One row per period, in order.
    EXPECT_EQ(periods, (QList<int>{2, 3, 4}));
    // Up to period 3 the run of period 3 counts, period 4 not yet.
    const wire::DataPacket upTo3 = maker->queryRows(WorkloadReportSql(3, 3, 0));
    ASSERT_EQ(upTo3.rows.size(), 1);
    // Up to period 3 only the two run periods count: 100.
    EXPECT_EQ(cell(upTo3, 0, QStringLiteral("Qty3")).toInt(), 30 + 70);
    // Of another class: none.
    const qint64 otherClass = addFixedAssetListRow(*maker, QStringLiteral("C"), QStringLiteral("别的类别"));
    ASSERT_GT(otherClass, 0);
    EXPECT_TRUE(maker->queryRows(WorkloadReportSql(2, 4, otherClass)).rows.isEmpty());
}

// The impairment card is refused without the impairment subject; so is its write, also one
// that makes no voucher because the reserve stays.
TEST_F(AssetChanges, AnImpairmentWithoutItsSubjectIsRefusedAlsoWithoutAVoucher)
{
    // A non-depreciating card, so the impairment need not wait for a run in period 1.
    const qint64 asset = addCard({QStringLiteral("IM-1"), QStringLiteral("平均年限法"), "12000", "0", 60}, 1, false);
    ASSERT_GT(asset, 0);
    // Kept so the subject can be restored after the refusal.
    const QString loss = maker->queryRows(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00004'"))
                             .rows.value(0).value(0).toString();
    onFile(QStringLiteral("UPDATE AAAAAGF SET AccountID = '' WHERE ModelID = 1 AND ProjectID = '00004';"));
    // Reserve 0 on a card with none moves nothing, so no voucher is made and the -1 comes from the
    // write itself.
    EXPECT_EQ(impair(asset, "0", 1), -1);
    onFile(QStringLiteral("UPDATE AAAAAGF SET AccountID = '%1' WHERE ModelID = 1 AND ProjectID = '00004';").arg(loss));
    // The same call succeeds once the subject is back.
    EXPECT_GT(impair(asset, "0", 1), 0);
}

// Whether a change, an impairment or a reduction may begin is asked of the server, which
// answers as the write will judge it: a card of this period, or one not yet depreciated in
// it (a card that does not depreciate excepted), waits; one change and one impairment a
// period; no impairment without its subject.
TEST_F(AssetChanges, WhetherAMoveMayBeginIsAnsweredAsItsWriteJudgesIt)
{
    const qint64 used = addCard({QStringLiteral("GA-1"), QStringLiteral("平均年限法"), "12000", "0", 60}, 1);
    const qint64 idle = addCard({QStringLiteral("GA-2"), QStringLiteral("平均年限法"), "6000", "0", 60}, 1, false);
    ASSERT_GT(used, 0);
    ASSERT_GT(idle, 0);
    for (qint64 card : {used, idle})
        auditAndPost(maker->queryRows(QStringLiteral("SELECT acountcode FROM AAAAAID WHERE BillID = %1").arg(card)).rows[0][0].toLongLong());
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    // Added in period 2, after period 1 closed, so it is a card of this period.
    const qint64 fresh = addCard({QStringLiteral("GA-3"), QStringLiteral("平均年限法"), "3000", "0", 60}, 2);
    ASSERT_GT(fresh, 0);

    // The messages are compared exactly as the server returns them.
    const QString waitsForRun = QStringLiteral("此固定资产没有计提折旧请计提后再做减值或变更!");
    const QString fromNextPeriod = QStringLiteral("此固定资产为本期新增，不能做固定资产减值或变更!");
    struct Case {
        const char *what;
        qint64 asset;
        const char *kind;
        int result;
        QString message;
    };
    // Asks the server whether a move of the kind may begin, with no write.
    const auto check = [this](const QList<Case> &cases) {
        for (const Case &c : cases) {
            const wire::OperationCall call =
                maker->invoke(QStringLiteral("CheckFixedAssetMove"), {{"AssetID", c.asset}, {"Kind", QString::fromLatin1(c.kind)}});
            EXPECT_EQ(call.value("Result").toInt(), c.result) << c.what;
            EXPECT_EQ(call.value("Message").toString(), c.message) << c.what;
        }
    };
    // Before period 2's run: C, D and R wait for the run, the fresh card waits for the next
    // period, the idle card passes, and an unknown card or kind gets -1 with no message.
    check({
        {"a change before the run", used, "C", -1, waitsForRun},
        {"an impairment before the run", used, "D", -1, waitsForRun},
        {"a reduction before the run", used, "R", -1, QStringLiteral("此固定资产没有计提折旧请计提后再做固定资产减少!")},
        {"a change of a card of this period", fresh, "C", -1, fromNextPeriod},
        {"a reduction of a card of this period", fresh, "R", -1, QStringLiteral("此固定资产为本期新增，不能做固定资产减少，请直接删除!")},
        {"a change of a card that does not depreciate", idle, "C", 0, QString()},
        {"a reduction of a card that does not depreciate", idle, "R", 0, QString()},
        {"a card that is not there", 999999, "C", -1, QString()},
        {"a kind that is none", used, "X", -1, QString()},
    });
    // The write refuses what the check refused.
    EXPECT_EQ(change(used, {{QStringLiteral("@Pvalue"), QStringLiteral("600")}}, 2), -1) << "the write judges alike";

    runAndPost(2, {});
    check({
        {"a change after the run", used, "C", 0, QString()},
        {"a reduction after the run", used, "R", 0, QString()},
        {"a card of this period after the run", fresh, "D", -1, fromNextPeriod},
    });
    // One change and one impairment are made so the second of each can be asked for.
    ASSERT_GT(change(used, {{QStringLiteral("@Pvalue"), QStringLiteral("600")}}, 2), 0);
    ASSERT_GT(impair(used, "100", 2), 0);
    check({
        {"a second change", used, "C", -1, QStringLiteral("本期固定资产已经变更不能再变更。")},
        {"a second impairment", used, "D", -1, QStringLiteral("本期固定资产已经减值不能再减值。")},
    });
    // The idle card has no impairment this period, so only the blank subject can cause the refusal
    // below.
    onFile(QStringLiteral("UPDATE AAAAAGF SET AccountID = '' WHERE ModelID = 1 AND ProjectID = '00004';"));
    check({{"an impairment without its subject", idle, "D", -1, QStringLiteral("减值前必须先设置减值科目。")}});
}
