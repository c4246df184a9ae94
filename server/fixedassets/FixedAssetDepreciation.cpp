/*
 * Depreciation of fixed assets in the current period. The list offers each live card with a
 * proposed monthly amount, and the client stages chosen rows one at a time into per-login state
 * under a run token. The kind Z voucher request then takes that run, checks the period and each
 * row again, writes the voucher, and only then writes the depreciation rows and card figures.
 * Reversal undoes a whole period's runs, but only while their vouchers can still be withdrawn and
 * no asset depreciated in them has been decreased or changed. Workload entries feed the workload
 * method, and the exported helpers tell other code whether an asset blocks a period, whether the
 * period is done, and what a rebuild or new year does to this module's tables.
 */
#include "FixedAssetDepreciation.h"

#include "Catalogue.h"
#include "Database.h"
#include "Depreciation.h"
#include "FixedAssetChanges.h"
#include "FixedAssetVouchers.h"
#include "FixedAssetsSubsystem.h"
#include "ResultCodes.h"
#include "Session.h"
#include "SetParameters.h"
#include "TestHooks.h"
#include "VoucherRules.h"

#include <QDate>

namespace server {

namespace {

// A run that already holds this many rows refuses any further row, so one token never holds more
// than 200000.
constexpr int kMostRunRows = 200000;      // rows one run token keeps
// The method name matched against Deptype. Workload lists and saves take only cards with it, and
// fixedAssetsDoneWithPeriod leaves these cards out.
const QString kWorkloadMethod = QStringLiteral("工作量法");

// Only the presence of a row matters here, so callers select a constant 1.
bool exists(const Database &db, const QString &sql, const QVariantList &binds)
{
    return !db.query(sql, binds).rows.isEmpty();
}

// Reads a stored amount as an exact decimal at money scale, whatever type the driver returned.
Decimal money(const QVariant &v)
{
    return exactValue(v, Decimal::kMoneyScale);
}

// What is left to depreciate of a live asset that is depreciated, or nothing for any other.
std::optional<Decimal> depreciableRest(const Database &db, qint64 asset, int period)
{
    // The rest is cost less accumulated depreciation, residual value and impairment. For example,
    // 10000 − 3000 − 500 − 200 leaves 6300. It is read only from a live, non-base card marked for
    // depreciation that is not an opening card (isStart) of this very period.
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT OriTotal - Hisdep - Pvalue - LessFix FROM AAAAAID WHERE BillID = ? AND deleted = 0 AND IsBaseInfo = 0 "
                       "AND DoFixDep = 1 AND NOT (isStart = 1 AND Period = ?)"),
        {asset, period});
    // No row means the card fails one of those filters, and callers treat the asset as not
    // depreciable.
    if (rows.rows.isEmpty())
        return std::nullopt;
    return money(rows.rows[0][0]);
}

bool depreciatedIn(const Database &db, qint64 asset, int period)
{
    // Only written rows (draft = 2) count. Staged rows live in the session and are not seen here.
    return exists(db, QStringLiteral("SELECT 1 FROM AAAAAIC WHERE FixCode = ? AND Period = ? AND draft = 2"), {asset, period});
}

// AAAABKV (@szCurOperateID, @lPeriod, @IsBaseInfo, @lFixID, @fMDep, @lAcountid, @nOrder,
// @lDepAmonth): one row of the run under the token, kept until the run's voucher request
// writes the rows and the voucher together. -1 for an asset that is not depreciated now, is
// depreciated in the period already, or an amount beyond its rest or the set's places.
int stageRunRow(ProcedureCall &call)
{
    Session &session = call.session();
    // The right is checked on every staged row, not only when the run is written.
    session.requireRight(fixedassetrights::kDepreciation);
    const Database &db = call.db();
    // The period always comes from the set parameters; the client's @lPeriod only has to match it.
    const int period = SetParameters(db).currentPeriod();
    const qint64 asset = call.integer(QStringLiteral("@lFixID"));
    const Decimal amount = call.value(QStringLiteral("@fMDep")).value<Decimal>();
    const std::optional<Decimal> rest = depreciableRest(db, asset, period);
    // Every refusal gives the same code. A zero or negative amount is refused, while an amount
    // equal to the rest passes. The last test refuses an amount with more decimals than the set
    // allows, since rescaling it would change its value.
    if (call.integer(QStringLiteral("@lPeriod")) != period || !rest || depreciatedIn(db, asset, period)
        || amount <= Decimal(0, 0) || *rest < amount || amount.rescaled(SetParameters(db).amountDecimals()) != amount)
        return fixedassetcode::kRowRefused;
    // One run at a time: the rows of another token are those of a run given up half staged.
    QHash<qint64, QList<RunRow>> &runs = session.loginState<AssetVoucherDrafts>().runs;
    // The token is the same number that the voucher request later passes as Number.
    const qint64 token = call.integer(QStringLiteral("@nOrder"));
    runs.removeIf([token](const auto &run) { return run.key() != token; });
    QList<RunRow> &run = runs[token];
    if (run.size() >= kMostRunRows)
        return fixedassetcode::kRowRefused;
    // A second row for the same asset in one run is refused, so the run writes each asset at most
    // once.
    for (const RunRow &row : run)
        if (row.asset == asset)
            return fixedassetcode::kRowRefused;
    // The amount is kept at money scale. A negative month count from the client becomes 0, since
    // these months are later added to the card's Amonth.
    run << RunRow{asset, period, amount.rescaled(Decimal::kMoneyScale), std::max<qint64>(0, call.integer(QStringLiteral("@lDepAmonth")))};
    // Nothing reaches the database here; the rows wait in session state until the run is written.
    return 0;
}

// On success, callers pass the voucher's origin code as the result rather than 0.
void answer(OperationArgs &args, int code, const QString &message = {})
{
    args.setRef("Message", message);
    args.setRef("Result", qint64(code));
}

// 5085 'Z' (today, run token, ...): the run's rows, the cards they depreciate and its
// voucher, in one transaction; the voucher's origin code is the run's id in every row.
void writeRun(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kDepreciation);
    const Database &db = session.database();
    // The run is taken out of session state before any check. Whatever the answer, the same token
    // cannot be written twice, and a refused run must be staged again.
    const QList<RunRow> rows = session.loginState<AssetVoucherDrafts>().runs.take(int(args.integer("Number")));
    const SetParameters parameters(db);
    const int period = parameters.currentPeriod();
    if (!parameters.booksOpened())
        return answer(args, fixedassetcode::kRunNotOpened);
    if (rows.isEmpty())
        return answer(args, fixedassetcode::kRunNothing);
    // Only the leading ten characters, the date part of the text, are kept.
    const QString today = args.valueText("Date").trimmed().left(10);
    const int datePeriod = periodOfDate(db, today);
    // A period of 0 means the date lies in none of the year's periods. A closed last period also
    // refuses the run.
    if (datePeriod == 0 || parameters.lastPeriodClosed())
        return answer(args, fixedassetcode::kRunNotInYear);
    // A date in an earlier period has its own code; a date in a later period counts as outside the
    // year.
    if (datePeriod != period)
        return answer(args, datePeriod < period ? fixedassetcode::kRunBeforePeriod : fixedassetcode::kRunNotInYear);
    // A period with a written carry-forward row takes no more depreciation.
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND CarryForward = 1"), {period}))
        return answer(args, fixedassetcode::kRunCarriedForward);
    if (exchangeRunIn(db, period))
        return answer(args, fixedassetcode::kRunPostedBeforeDate);
    // Each row is checked again against the database, since cards may have changed after staging.
    // One row of another period, an asset already depreciated, or a rest now below the amount
    // refuses the whole run.
    for (const RunRow &row : rows) {
        if (row.period != period || depreciatedIn(db, row.asset, period))
            return answer(args, fixedassetcode::kRunAlreadyMade);
        const std::optional<Decimal> rest = depreciableRest(db, row.asset, period);
        if (!rest || *rest < row.amount)
            return answer(args, fixedassetcode::kRunFailed, QStringLiteral("固定资产已经减少或折旧额超过了可折旧的余额"));
    }
    StagedVoucher voucher;
    // The voucher is built from all rows before anything is written. A refusal whose message
    // mentions a subject gets its own code.
    if (const auto refused = depreciationVoucher(db, rows, today, voucher))
        return answer(args, refused->message.contains(QStringLiteral("科目")) ? fixedassetcode::kRunSubjectGone : fixedassetcode::kRunFailed, refused->message);
    // One fresh origin code is both the voucher's id and its origin. Every row stores it in
    // acountid, which is how reversal finds the runs.
    voucher.id = voucher.origin = newOrigin(db);
    // A bad-date answer from writing the voucher maps to the posted-before-date code; any other
    // refusal becomes a failed run.
    if (const auto refused = writeAssetVoucher(session, voucher))
        return answer(args, refused->code == resultcode::kBadDate ? fixedassetcode::kRunPostedBeforeDate : fixedassetcode::kRunFailed, refused->message);
    ServerWrite moduleRows(db);
    for (const RunRow &row : rows) {
        // draft = 2 marks the row as written, the state every query here looks for, and nOrder
        // keeps the run token.
        db.execute(QStringLiteral("INSERT INTO AAAAAIC (FixCode, Period, SumTo, draft, acountid, nOrder, DepAmonth) "
                                  "VALUES (?, ?, ?, 2, ?, ?, ?)"),
                   {row.asset, period, QVariant::fromValue(row.amount), voucher.origin, args.integer("Number"), row.months});
        // Accumulated depreciation rises and net value falls by the same amount, and months done
        // grow by the row's months. For example, Hisdep 3000 and Netvalue 7000 with an amount of
        // 250 become 3250 and 6750.
        db.execute(QStringLiteral("UPDATE AAAAAID SET Hisdep = Hisdep + ?, Netvalue = Netvalue - ?, Amonth = Amonth + ? "
                                  "WHERE BillID = ?"),
                   {QVariant::fromValue(row.amount), QVariant::fromValue(row.amount), row.months, row.asset});
    }
    // Test hook reached only after every row and card is written.
    testhooks::reach(testhooks::Step::DepreciationWritten);
    // On success the result is the origin code itself, not 0.
    answer(args, int(voucher.origin));
}

// 5085 'D' (decrease date, ...): the decrease voucher promised under a new origin code; the
// decrease's write (AAAABKD 'D') builds it from the card and writes both.
void promiseDecrease(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kDecreases);
    const Database &db = session.database();
    const QString date = args.valueText("Date").trimmed().left(10);
    const SetParameters parameters(db);
    // The decrease date must fall in the current period of opened books; otherwise the request is
    // refused with a message.
    if (!parameters.booksOpened() || periodOfDate(db, date) != parameters.currentPeriod())
        return answer(args, fixedassetcode::kVoucherFailed, QStringLiteral("减少日期必须在本会计期间内"));
    // Only a number is handed out here, with kind 'D', the date and 0. The decrease's own write
    // later uses it.
    answer(args, int(promiseAssetVoucher(session, {u'D', date, 0})));
}

// 5085 (kind, date, number, operator, subject, amount, name, three figures, department;
// var message, var result).
void makeVoucher(Session &session, OperationArgs &args)
{
    // Kind is trimmed and upper-cased, so " z" also selects the run. Any kind other than Z, D or V
    // is refused.
    const QString kind = args.text("Kind").trimmed().toUpper();
    if (kind == QLatin1String("Z"))
        return writeRun(session, args);
    if (kind == QLatin1String("D"))
        return promiseDecrease(session, args);
    if (kind == QLatin1String("V"))
        return promiseImpairmentVoucher(session, args);
    answer(args, fixedassetcode::kVoucherFailed, QStringLiteral("没有这种固定资产凭证"));
}

// 5080 (period; var result): the period's depreciation goes back whole: its rows, the
// cards' figures and the runs' vouchers, while no voucher of the runs is audited and no
// asset depreciated in it has been decreased or changed since.
void reverseDepreciation(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kReverseDepreciation);
    const Database &db = session.database();
    // Only the current period can be reversed, and the client's Period must match it.
    const int period = SetParameters(db).currentPeriod();
    const auto result = [&args](int code) { args.setRef("Result", qint64(code)); };
    // Each distinct acountid is the voucher origin of one run in the period.
    const wire::DataPacket runs =
        db.query(QStringLiteral("SELECT DISTINCT acountid FROM AAAAAIC WHERE Period = ? AND draft = 2"), {period});
    // No written row, another period or unopened books all give the same no-run code.
    if (args.integer("Period") != period || runs.rows.isEmpty() || !SetParameters(db).booksOpened())
        return result(fixedassetcode::kReversalNoRun);
    // Every voucher is checked before any is withdrawn, so a single refusal leaves all runs in
    // place.
    for (const QVariantList &run : runs.rows)
        if (const auto refused = withdrawalRefusal(db, run[0].toLongLong()))
            return result(refused->code == resultcode::kAudited ? fixedassetcode::kReversalAudited : fixedassetcode::kReversalPosted);
    // A decrease in this period of an asset depreciated in it blocks the reversal, and a change
    // does the same below.
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAIB b JOIN AAAAAIC d ON d.FixCode = b.fixcode AND d.Period = b.period "
                                  "WHERE b.period = ?"),
               {period}))
        return result(fixedassetcode::kReversalDecreasesLeft);
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAIE e JOIN AAAAAIC d ON d.FixCode = e.fixcode AND d.Period = e.period "
                                  "WHERE e.period = ?"),
               {period}))
        return result(fixedassetcode::kReversalChangesLeft);
    // Vouchers go first, then card figures, then rows. The card update reads SumTo and DepAmonth
    // from the rows, so deleting them earlier would leave the cards unchanged.
    for (const QVariantList &run : runs.rows)
        withdrawAssetVoucher(session, run[0].toLongLong());
    ServerWrite moduleRows(db);
    // This reverses the write of each run: 250 taken off Hisdep and put back on Netvalue, and the
    // run's months taken off Amonth.
    db.execute(QStringLiteral("UPDATE AAAAAID SET Hisdep = Hisdep - d.SumTo, Netvalue = Netvalue + d.SumTo, "
                              "Amonth = Amonth - d.DepAmonth FROM AAAAAIC d WHERE d.FixCode = AAAAAID.BillID AND d.Period = ? "
                              "AND d.draft = 2"),
               {period});
    db.execute(QStringLiteral("DELETE FROM AAAAAIC WHERE Period = ? AND draft = 2"), {period});
    result(0);
}

// 5090 (period text; var result): the live workload assets with their workload of the
// period; the result is their count (0: none).
void prepareWorkload(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kWorkload);
    // The LEFT JOIN keeps workload assets with no entry for the period, with a null Quantity.
    // Period text that is not a number reads as 0.
    const wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT c.BillID, c.CodeName, c.LongName, c.Pmonth AS pmonth, c.Amonth AS aMonth, w.Quantity "
                       "FROM AAAAAID c LEFT JOIN AAAAAIF w ON w.FixCode = c.BillID AND w.Period = ? "
                       "WHERE c.deleted = 0 AND c.IsBaseInfo = 0 AND c.DoFixDep = 1 AND c.Deptype = ? ORDER BY c.BillID"),
        {args.valueText("Period").trimmed().toInt(), kWorkloadMethod});
    const qint64 count = rows.rows.size();
    // The rows stay on the session under QueryProvider for the client to fetch. Unlike the lists
    // below, the result is the plain count.
    session.leaveRows(QStringLiteral("QueryProvider"), rows);
    args.setRef("Result", count);
}

// 5086 (asset, workload, period text; var result): the workload of a live workload asset in
// the current period, whole units, within what is left of its total; -2 once the asset is
// depreciated in the period, -1 for anything else refused.
void saveWorkload(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kWorkload);
    const Database &db = session.database();
    const qint64 asset = args.integer("ID");
    // Text that does not parse gives a workload of 0.
    const double workload = args.valueText("Workload").toDouble();
    const int period = SetParameters(db).currentPeriod();
    const auto result = [&args](int code) { args.setRef("Result", qint64(code)); };
    const wire::DataPacket card = db.query(
        QStringLiteral("SELECT Pmonth, Amonth FROM AAAAAID WHERE BillID = ? AND deleted = 0 AND IsBaseInfo = 0 AND Deptype = ?"),
        {asset, kWorkloadMethod});
    if (card.rows.isEmpty() || args.valueText("Period").trimmed().toInt() != period || workload < 0 || !SetParameters(db).booksOpened())
        return result(fixedassetcode::kWorkloadRefused);
    // The fractional part is dropped, so 12.7 is saved as 12. Pmonth is the total: with Pmonth
    // 1000 and Amonth 900, at most 100 is accepted, and a Pmonth of 0 or less sets no limit.
    const qint64 whole = qint64(workload), total = card.rows[0][0].toLongLong(), done = card.rows[0][1].toLongLong();
    if (total > 0 && whole + done > total)
        return result(fixedassetcode::kWorkloadRefused);
    // Once the asset is depreciated, resending the stored whole workload answers 0 without
    // writing; any other value gets the depreciated code.
    if (depreciatedIn(db, asset, period)) {
        const double stored = db.query(QStringLiteral("SELECT Quantity FROM AAAAAIF WHERE FixCode = ? AND Period = ?"), {asset, period})
                                  .rows.value(0)
                                  .value(0)
                                  .toDouble();
        return result(qint64(stored) == whole ? 0 : fixedassetcode::kWorkloadDepreciated);
    }
    ServerWrite moduleRows(db);
    // Delete then insert keeps at most one workload row per asset and period.
    db.execute(QStringLiteral("DELETE FROM AAAAAIF WHERE FixCode = ? AND Period = ?"), {asset, period});
    db.execute(QStringLiteral("INSERT INTO AAAAAIF (FixCode, Period, Quantity) VALUES (?, ?, ?)"), {asset, period, double(whole)});
    result(0);
}

// A column of amounts as exact decimals on the wire (SQLite answers a sum in units).
void exactColumn(wire::DataPacket &rows, const QString &name)
{
    // Every field with that exact name is rewritten: its type becomes a money-scale decimal and
    // each row's value is converted. For example, a sum returned as the integer 250 becomes 250 at
    // money scale.
    for (int column = 0; column < rows.fields.size(); ++column) {
        wire::FieldDef &field = rows.fields[column];
        if (field.name != name)
            continue;
        field = {field.name, wire::FieldType::Decimal, Decimal::kMoneyScale};
        for (QVariantList &row : rows.rows)
            row[column] = QVariant::fromValue(money(row[column]));
    }
}

} // namespace

bool assetBlocked(const Database &db, qint64 asset, int period)
{
    const wire::DataPacket card = db.query(
        QStringLiteral("SELECT Pmonth - Amonth, DoFixDep FROM AAAAAID WHERE BillID = ? AND IsBaseInfo = 0 AND deleted = 0"), {asset});
    // A missing, deleted or base-info card blocks.
    if (card.rows.isEmpty())
        return true;
    // A used-up asset, or one never depreciated, leaves in any period.
    if (card.rows[0][0].toLongLong() <= 0 || card.rows[0][1].toInt() == 0)
        return false;
    // Otherwise an asset with months still to go that takes depreciation blocks until it has a
    // written row in the period. For example, Pmonth 60 and Amonth 60 give 0 and never block.
    return !depreciatedIn(db, asset, period);
}

bool fixedAssetsDoneWithPeriod(const Database &db, int period)
{
    // Any written row means a run was made, so the period counts as done.
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAIC WHERE Period = ? AND draft = 2"), {period}))
        return true;
    // With no rows, the period is done only when no live card has anything to depreciate. Workload
    // cards, cards with no months or rest left, and opening cards of this or a later period are
    // not counted.
    return !exists(db,
                   QStringLiteral("SELECT 1 FROM AAAAAID WHERE deleted = 0 AND IsBaseInfo = 0 AND DoFixDep = 1 AND Deptype <> ? "
                                  "AND Pmonth > Amonth AND OriTotal - Hisdep - Pvalue - LessFix > 0 AND NOT (isStart = 1 AND Period >= ?)"),
                   {kWorkloadMethod, period});
}

QString rebuildFixedAssets(const Database &db, bool clear)
{
    ServerWrite moduleRows(db);
    // Clearing empties six tables with cards last, and returns a label of what was done.
    if (clear) {
        for (const char *table : {"FixedAssetEquipment", "AAAAAIB", "AAAAAIC", "AAAAAIE", "AAAAAIF", "AAAAAID"})
            db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        return QStringLiteral("清除");
    }
    // The records stay as the business happened; the vouchers they named are gone.
    db.execute(QStringLiteral("UPDATE AAAAAID SET acountcode = 0 WHERE acountcode <> 0"));
    db.execute(QStringLiteral("UPDATE AAAAAIB SET acountcode = 0 WHERE acountcode <> 0"));
    db.execute(QStringLiteral("UPDATE AAAAAIC SET acountid = 0 WHERE acountid <> 0"));
    db.execute(QStringLiteral("UPDATE AAAAAIE SET acountcode = 0 WHERE acountcode <> 0"));
    return QStringLiteral("保留");
}

void carryFixedAssetsIntoNewYear(const Database &db)
{
    ServerWrite moduleRows(db);
    // Cards of disposed assets: their changes are deleted first, because the subquery finds them
    // only while those cards still exist.
    const QString disposed = QStringLiteral("SELECT BillID FROM AAAAAID WHERE deleted = 1 AND IsBaseInfo = 0");
    db.execute(QStringLiteral("DELETE FROM AAAAAIE WHERE fixcode IN (%1)").arg(disposed));
    // The old year's decreases, depreciation rows and workloads all go, leaving nothing for the
    // new year's periods to collide with.
    db.execute(QStringLiteral("DELETE FROM AAAAAIB"));
    db.execute(QStringLiteral("DELETE FROM AAAAAIC"));
    db.execute(QStringLiteral("DELETE FROM AAAAAIF"));
    db.execute(QStringLiteral("DELETE FROM AAAAAID WHERE deleted = 1 AND IsBaseInfo = 0"));
    // Every remaining card becomes an ordinary card of the new year, with no period and no voucher
    // link.
    db.execute(QStringLiteral("UPDATE AAAAAID SET isStart = 0, Period = 0, acountcode = 0 WHERE IsBaseInfo = 0"));
    db.execute(QStringLiteral("UPDATE AAAAAIE SET acountcode = 0 WHERE acountcode <> 0"));
}

void listDecreases(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kDecreases);
    QString where = QStringLiteral("b.period = ?");
    QVariantList binds{args.integer("Period")};
    // A negative Period switches from a period filter to an inclusive range of client day numbers,
    // turned into ISO date text.
    if (args.integer("Period") < 0) {
        const QDate dayZero(1899, 12, 30);   // the client's day numbers count from it
        where = QStringLiteral("b.\"Date\" BETWEEN ? AND ?");
        binds = {dayZero.addDays(args.integer("FirstDate")).toString(Qt::ISODate),
                 dayZero.addDays(args.integer("LastDate")).toString(Qt::ISODate)};
    }
    // The LEFT JOIN keeps decreases without a type, with an empty AddType.
    const wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT b.BillID, c.CodeName, c.LongName, COALESCE(w.LongName, '') AS AddType, b.\"Date\" AS \"date\", "
                       "b.comment, b.acountcode, b.fixcode FROM AAAAAIB b JOIN AAAAAID c ON c.BillID = b.fixcode "
                       "LEFT JOIN AAAAAIA w ON w.IndexID = b.AddminusID WHERE %1 ORDER BY b.BillID")
            .arg(where),
        binds);
    const qint64 count = rows.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), rows);
    // The result is -1 when nothing matches and 0 otherwise; the rows stay on the session either
    // way.
    args.setRef("Result", count == 0 ? qint64(-1) : qint64(0));
}

void listForDepreciation(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kDepreciation);
    const int period = SetParameters(session.database()).currentPeriod();
    const int places = SetParameters(session.database()).amountDecimals();
    // Cards already depreciated in the period are listed too. depTotal holds their written sum, or
    // -1 when there is none, so the client can tell them apart.
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT c.BillID, ? AS period, c.CodeName, c.LongName, c.Stand AS stand, c.\"Date\" AS \"date\", c.Deptype, "
                       "c.OriTotal, c.Hisdep, c.Netvalue, c.Pvalrate, c.Pvalue, c.LessFix, c.Pmonth, c.Amonth, c.DepartmentID, "
                       "c.DoFixDep, c.deleted, COALESCE(d.SumTo, -1) AS depTotal, COALESCE(w.Quantity, 0) AS Quantity "
                       "FROM AAAAAID c LEFT JOIN (SELECT FixCode, SUM(SumTo) AS SumTo FROM AAAAAIC WHERE Period = ? AND draft = 2 "
                       "GROUP BY FixCode) d ON d.FixCode = c.BillID "
                       "LEFT JOIN AAAAAIF w ON w.FixCode = c.BillID AND w.Period = ? "
                       "WHERE c.deleted = 0 AND c.IsBaseInfo = 0 AND NOT (c.isStart = 1 AND c.Period = ?) ORDER BY c.BillID"),
        {period, period, period, period});
    exactColumn(rows, QStringLiteral("depTotal"));
    // The amount of the period as the engine gives it, cut to what is left: the list shows it
    // and the run writes it unless the operator changes it.
    const auto at = [&rows](const char *name) {
        int c = 0;
        while (c < rows.fields.size() && rows.fields[c].name.compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            ++c;
        return c;
    };
    const int method = at("Deptype"), cost = at("OriTotal"), depreciated = at("Hisdep"), net = at("Netvalue"),
              residual = at("Pvalue"), impairment = at("LessFix"), planned = at("Pmonth"), done = at("Amonth"),
              workload = at("Quantity");
    // CurrentDep is appended as the last column, matching the value pushed onto each row.
    rows.fields.append({QStringLiteral("CurrentDep"), wire::FieldType::Decimal, Decimal::kMoneyScale});
    for (QVariantList &row : rows.rows) {
        // The same rest as depreciableRest, computed from the listed figures.
        const Decimal rest = money(row[cost]) - money(row[depreciated]) - money(row[residual]) - money(row[impairment]);
        // The workload goes in at 4 places, and the amount is computed at the set's decimal
        // places.
        const MonthlyDepreciation monthly = CalcMonthlyDepreciation(
            {row[method].toString().trimmed(), money(row[cost]), money(row[net]), money(row[residual]), row[planned].toLongLong(),
             row[done].toLongLong(), Decimal::fromDouble(row[workload].toDouble(), 4)},
            places, 4);
        Decimal amount = monthly.applies ? monthly.amount.rescaled(Decimal::kMoneyScale) : Decimal(0, Decimal::kMoneyScale);
        // The amount is capped at the rest, and a negative rest gives 0. For example, a rest of
        // 120 against a monthly 250 gives 120, and a rest of −5 gives 0.
        if (rest < amount)
            amount = rest < Decimal(0, 0) ? Decimal(0, Decimal::kMoneyScale) : rest;
        row << QVariant::fromValue(amount);
    }
    const qint64 count = rows.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), rows);
    args.setRef("Result", count == 0 ? qint64(-1) : qint64(0));
}

void registerFixedAssetDepreciation(Catalogue &catalogue)
{
    using wire::FieldType;
    const auto param = [](const char *name, FieldType type, const QVariant &none) { return input(QString::fromLatin1(name), type, none); };
    // Staging rows runs only after login and is marked as not writing, since it fills session
    // state only.
    catalogue.procedures.add({QStringLiteral("AAAABKV"),
                              {param("@szCurOperateID", FieldType::Text, QString()), param("@lPeriod", FieldType::Integer, 0),
                               param("@IsBaseInfo", FieldType::Integer, 0), param("@lFixID", FieldType::Integer, 0),
                               param("@fMDep", FieldType::Decimal, QVariant::fromValue(Decimal())), param("@lAcountid", FieldType::Integer, 0),
                               param("@nOrder", FieldType::Integer, 0), param("@lDepAmonth", FieldType::Integer, 0)},
                              stageRunRow, /*beforeLogin=*/false, /*writes=*/false});
    OperationRegistry &ops = catalogue.operations;
    // Voucher kinds, reversal and workload saves run in write transactions; the workload list runs
    // in a read transaction.
    ops.add(QStringLiteral("MakeFixedAssetVoucher"), makeVoucher, {.transaction = TransactionKind::Write});
    ops.add(QStringLiteral("ReverseDepreciation"), reverseDepreciation, {.transaction = TransactionKind::Write});
    ops.add(QStringLiteral("PrepareFixedAssetWorkload"), prepareWorkload, {.transaction = TransactionKind::Read});
    ops.add(QStringLiteral("SaveFixedAssetWorkload"), saveWorkload, {.transaction = TransactionKind::Write});
}

} // namespace server
