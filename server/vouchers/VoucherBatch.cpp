#include "VoucherBatch.h"

#include "Database.h"
#include "ModuleVouchers.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "Session.h"
#include "VoucherCashFlow.h"
#include "VoucherCopy.h"
#include "VoucherIds.h"
#include "VoucherNames.h"
#include "VoucherRules.h"
#include "VoucherState.h"
#include "VoucherTrail.h"
#include "ResultCodes.h"
#include "ResultMessages.h"
#include "SetParameters.h"

#include <QDate>
#include <QRegularExpression>

namespace server {

using namespace resultcode;

namespace {

constexpr int kReverseRight = 292;     // 红冲凭证
constexpr int kOthersRight = 418;      // 查看他人凭证

struct BatchMode {
    QChar state;        // the single change made to each voucher
    int right;
    const char *candidates;   // which vouchers of the range it is tried on
};

std::optional<BatchMode> batchMode(const QString &letter)
{
    const QString l = letter.trimmed().toUpper();
    if (l == QLatin1String("W"))
        return BatchMode{QLatin1Char('P'), 203, "ACCOUNTE = ''"};
    if (l == QLatin1String("U"))
        return BatchMode{QLatin1Char('D'), 219, "ACCOUNTE <> ''"};
    if (l == QLatin1String("C"))
        return BatchMode{QLatin1Char('U'), 218, "CHECKE <> ''"};
    return std::nullopt;
}

// The finished vouchers of the period within the dates, numbers and type that a batch call
// names, as a condition with its values.
struct BatchRange {
    QString where;
    QVariantList binds;
};

BatchRange batchRange(ProcedureCall &call, int period)
{
    BatchRange range{QStringLiteral("Draft = 2 AND Period = ?"), {period}};
    const auto limit = [&range](const QString &condition, const QVariant &value) {
        range.where += QStringLiteral(" AND ") + condition;
        range.binds << value;
    };
    if (const QString start = call.text(QStringLiteral("@StartDate")).trimmed(); !start.isEmpty())
        limit(QStringLiteral("\"DATE\" >= ?"), start);
    if (const QString end = call.text(QStringLiteral("@EndDate")).trimmed(); !end.isEmpty())
        limit(QStringLiteral("\"DATE\" <= ?"), end);
    if (const qint64 first = call.integer(QStringLiteral("@lSNumber")); first > 0)
        limit(QStringLiteral("VoucherNo >= ?"), first);
    if (const qint64 last = call.integer(QStringLiteral("@lENumber")); last > 0)
        limit(QStringLiteral("VoucherNo <= ?"), last);
    if (const qint64 type = call.integer(QStringLiteral("@lNumber")); type > 0)
        limit(QStringLiteral("COUNTTYPE = ?"), type);
    return range;
}

// The checks every batch call makes before it reads: the mode, its right, books opened, the
// year open. 0 when the call may go on.
int refuseBatch(ProcedureCall &call, std::optional<BatchMode> &mode)
{
    mode = batchMode(call.text(QStringLiteral("@cPubLib")));
    if (!mode)
        return resultcode::kFailed;
    call.session().requireRight(mode->right);
    const SetParameters parameters(call.db());
    if (!parameters.booksOpened())
        return resultcode::kNotOpened;
    if (parameters.lastPeriodClosed())
        return resultcode::kWrongPeriod;   // the year is closed: no period takes a change
    return 0;
}

qint64 vouchersInPeriod(const Database &db, int period)
{
    return db.query(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2 AND Period = ?"), {period}).rows[0][0].toLongLong();
}

// The vouchers of the range that the mode is tried on.
QList<NamedVoucher> batchCandidates(ProcedureCall &call, const BatchMode &mode, int period)
{
    const BatchRange range = batchRange(call, period);
    return namedVouchers(call.db(), range.where + QStringLiteral(" AND ") + QLatin1String(mode.candidates), range.binds);
}

// CountBatchVouchers: what AAAABIS with the same arguments would do, counted before the
// operator confirms, each voucher by the same checks; nothing changes. Out: @lVchCount the
// period's vouchers, @lVchRow those the run would change, @lNumber those it would refuse.
int countBatch(ProcedureCall &call)
{
    std::optional<BatchMode> mode;
    if (const int refused = refuseBatch(call, mode))
        return refused;
    const Database &db = call.db();
    const int period = SetParameters(db).currentPeriod();
    qint64 changed = 0, refused = 0;
    for (const NamedVoucher &v : batchCandidates(call, *mode, period))
        ++(voucherStateRefusal(call.session(), mode->state, v.id) == resultcode::kDone ? changed : refused);
    call.set(QStringLiteral("@lVchCount"), vouchersInPeriod(db, period));
    call.set(QStringLiteral("@lVchRow"), changed);
    call.set(QStringLiteral("@lNumber"), refused);
    return resultcode::kDone;
}

// AAAABIS: the vouchers of the current period within the dates, numbers and type, each
// changed in a savepoint of its own. Out: @lVchRow those changed, @lNumber those refused,
// @sNumber one line for each refused voucher, its name and the reason.
int batchChange(ProcedureCall &call)
{
    std::optional<BatchMode> mode;
    if (const int refused = refuseBatch(call, mode))
        return refused;
    Session &session = call.session();
    const Database &db = call.db();
    const int period = SetParameters(db).currentPeriod();
    const QList<NamedVoucher> chosen = batchCandidates(call, *mode, period);
    call.set(QStringLiteral("@lVchCount"), vouchersInPeriod(db, period));
    call.set(QStringLiteral("@lVchRow"), 0);
    call.set(QStringLiteral("@lNumber"), 0);
    call.set(QStringLiteral("@sNumber"), QString());
    if (chosen.isEmpty())
        return kNoVouchers;
    QStringList failed;
    for (const NamedVoucher &v : chosen) {
        Transaction one(db, Transaction::Write);
        const int code = changeVoucherState(session, mode->state, v.id);
        if (code == resultcode::kDone)
            one.commit();
        else
            failed << v.name + QStringLiteral("：") + resultcode::message(code);
    }
    call.set(QStringLiteral("@lVchRow"), qint64(chosen.size() - failed.size()));
    call.set(QStringLiteral("@lNumber"), qint64(failed.size()));
    call.set(QStringLiteral("@sNumber"), failed.join(QLatin1Char('\n')));
    return resultcode::kDone;
}

// AAAABIL: a posted voucher's red reversal dated the working date: the same type and lines
// with the amounts negated on their sides, numbered next in its type; both are linked.
int reverseVoucher(ProcedureCall &call)
{
    Session &session = call.session();
    session.requireRight(kReverseRight);
    const Database &db = call.db();
    const qint64 id = call.integer(QStringLiteral("@nVchcode"));
    const wire::DataPacket found = db.query(
        QStringLiteral("SELECT h.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.ACCOUNTE, h.Abolish, h.OldAbolish, h.ModeNo, "
                       "h.OriginVchcode, h.VCHTYPE, coalesce(t.vtShortName, '') FROM AAAAAHR h "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE WHERE h.BillID = ? AND h.Draft = 2"),
        {id});
    if (found.rows.isEmpty())
        return resultcode::kNotFound;
    const QVariantList &o = found.rows[0];
    if (o[4].toString() == QLatin1String("T") || o[5].toString() == QLatin1String("T"))
        return resultcode::kAlreadyReversal;   // or reversed
    // A depreciation voucher has a refusal of its own: the module reverses its run itself.
    if (const auto guarded = moduleVoucherRefusal(db, o[6].toLongLong(), o[7].toLongLong());
        guarded && guarded->code == fixedassetcode::kLedgerDepreciationVoucher)
        return resultcode::kReverseDepreciation;
    if (o[6].toLongLong() != 0 || o[7].toLongLong() > 0)
        return resultcode::kReverseBusinessVoucher;
    if (o[3].toString().isEmpty())
        return resultcode::kFailed;   // only posted vouchers are reversed
    if (hasCashFlowSplit(db, id))
        return resultcode::kCashFlowSplit;
    if (SetParameters(db).lastPeriodClosed())
        return resultcode::kReverseYearClosed;
    const QString today = call.text(QStringLiteral("@today")).trimmed();
    const int period = periodOfDate(db, today);
    if (period == 0)
        return resultcode::kReverseOutsideYear;
    if (period != SetParameters(db).currentPeriod())
        return resultcode::kReverseBeforePeriod;
    if (exchangeRunIn(db, period))
        return resultcode::kBadDate;
    const qint64 type = o[1].toLongLong();
    const qint64 newId = reserveVoucherId(db);
    const QString summary = QStringLiteral("冲销%1 %2字%3号凭证").arg(o[0].toString(), o[9].toString(), o[2].toString());
    db.execute(QStringLiteral("INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, SUMMARY, AuditingMan, "
                              "Draft, VCHTYPE, Abolish, OldAbolish, AbolishID) VALUES (?, ?, ?, ?, ?, ?, ?, 2, ?, 'T', 'T', ?)"),
               {newId, today, period, type, nextVoucherNumber(db, period, type), summary.left(60), session.operatorId(),
                o[8], id});
    copyVoucherLines(db, id, newId, period, today, /*negate=*/true);
    db.execute(QStringLiteral("UPDATE AAAAAHR SET OldAbolish = 'T', AbolishID = ? WHERE BillID = ?"), {newId, id});
    recordVoucherAction(db, newId, QStringLiteral("reversal of %1").arg(id), session.operatorId());
    recordVoucherAction(db, id, QStringLiteral("reversed by %1").arg(newId), session.operatorId());
    return resultcode::kDone;
}

// Vouchers the operator may see: all with right 418, else his own.
QString visibleTo(const Session &session, QVariantList &binds)
{
    if (session.hasRight(kOthersRight))
        return QString();
    binds << session.operatorId();
    return QStringLiteral(" AND AuditingMan = ?");
}

} // namespace

void listVouchersToPost(Session &session, OperationArgs &args)
{
    if (args.valueText("Mode").trimmed().compare(QLatin1String("R"), Qt::CaseInsensitive) != 0)
        throw Refusal(QStringLiteral("PostVouchers 只提供列表方式 R"));
    const Database &db = session.database();
    QVariantList binds{SetParameters(db).currentPeriod()};
    const QString mine = visibleTo(session, binds);
    session.leaveRows(kQueryProvider,
                      db.query(QStringLiteral("SELECT BillID, COUNTTYPE, \"DATE\", VoucherNo, SUMMARY, CHECKE, ACCOUNTE "
                                              "FROM AAAAAHR WHERE Draft = 2 AND Period = ?%1 "
                                              "ORDER BY COUNTTYPE, VoucherNo, BillID")
                                   .arg(mine),
                               binds));
    for (const char *count : {"Count1", "Count2", "Count3"})
        args.setRef(count, 0);
    args.setRef("Message", QString());
    args.setRef("Result", qint64(resultcode::kDone));
}

void locateVoucher(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 direction = args.integer("Direction");
    const QString key = args.valueText("Key").trimmed();
    QVariantList binds;
    QString where = QStringLiteral("Draft = 2") + visibleTo(session, binds);
    QString order = QStringLiteral("Period, COUNTTYPE, VoucherNo, BillID");
    const auto one = [&](const QString &extra, const QVariantList &more, bool last) {
        const QString sql = QStringLiteral("SELECT BillID FROM AAAAAHR WHERE %1%2 ORDER BY %3 LIMIT 1")
                                .arg(where, extra, last ? QStringLiteral("Period DESC, COUNTTYPE DESC, VoucherNo DESC, BillID DESC")
                                                        : order);
        return db.query(sql, binds + more).rows.value(0).value(0).toLongLong();
    };
    qint64 found = 0;
    if (direction == 3 || direction == 4) {
        found = one(QStringLiteral(" AND Period = ?"), {key.toLongLong()}, direction == 4);
    } else if (direction == 0 || direction == 1) {
        const wire::DataPacket at = db.query(
            QStringLiteral("SELECT Period, COUNTTYPE, VoucherNo, BillID FROM AAAAAHR WHERE BillID = ? AND Draft = 2"),
            {key.toLongLong()});
        if (at.rows.isEmpty())
            found = direction == 0 ? 0 : one(QString(), {}, true);
        else
            found = one(direction == 0 ? QStringLiteral(" AND (Period, COUNTTYPE, VoucherNo, BillID) > (?, ?, ?, ?)")
                                       : QStringLiteral(" AND (Period, COUNTTYPE, VoucherNo, BillID) < (?, ?, ?, ?)"),
                        at.rows[0], direction == 1);
    } else if (direction == 2) {
        // "N" in the current period, or "PP-N".
        static const QRegularExpression number(QStringLiteral("^(?:(\\d{1,2})-)?(\\d+)$"));
        const auto m = number.match(key);
        if (m.hasMatch()) {
            const int period = m.captured(1).isEmpty() ? SetParameters(db).currentPeriod() : m.captured(1).toInt();
            found = one(QStringLiteral(" AND Period = ? AND COUNTTYPE = ? AND VoucherNo = ?"),
                        {period, args.valueText("OperatorOrType").trimmed().toLongLong(), m.captured(2).toLongLong()}, false);
        }
    } else {
        found = -1;
    }
    args.setRef("FoundID", found);
    args.setRef("Unused", 0);
}

void registerVoucherBatchProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    const auto text = [](const char *name) { return input(QString::fromLatin1(name), FieldType::Text, QString()); };
    const QList<ProcedureParam> batchParams{
        text("@cPubLib"), text("@OperateID"), text("@CheckEtype"), text("@StartDate"), text("@EndDate"),
        input(QStringLiteral("@lSNumber"), FieldType::Integer, 0), input(QStringLiteral("@lENumber"), FieldType::Integer, 0),
        output(QStringLiteral("@lVchCount"), FieldType::Integer, 0), output(QStringLiteral("@lVchRow"), FieldType::Integer, 0),
        output(QStringLiteral("@lNumber"), FieldType::Integer, 0), output(QStringLiteral("@sNumber"), FieldType::Text, QString())};
    registry.add({QStringLiteral("AAAABIS"), batchParams, batchChange, /*beforeLogin=*/false, /*writes=*/true});
    registry.add({QStringLiteral("CountBatchVouchers"), batchParams, countBatch, /*beforeLogin=*/false, /*writes=*/false});
    registry.add({QStringLiteral("AAAABIL"),
                  {text("@today"), input(QStringLiteral("@nVchcode"), FieldType::Integer, 0)},
                  reverseVoucher, /*beforeLogin=*/false, /*writes=*/true});
}

} // namespace server
