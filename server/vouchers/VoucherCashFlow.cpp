#include "VoucherCashFlow.h"

#include "CashFlowLocks.h"
#include "CashFlowRows.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "VoucherLoad.h"
#include "VoucherTrail.h"
#include "ResultCodes.h"

#include <cmath>

namespace server {

using namespace resultcode;

namespace {

constexpr int kEnterRight = 200;        // 凭证录入
constexpr int kStatementRight = 215;    // 现金流量表
constexpr int kFinished = 2;
constexpr qint64 kNoVoucher = -100;     // the key that asks for no rows
// Bounds on what one login keeps: a client that never finishes cannot grow the server.
constexpr int kMostRows = 2000;
constexpr int kMostRemembered = 4096;

// What a login gathers between the first and the last call of a split, and the ids of the
// stored split it last read per voucher (the stamp a save is compared with).
struct CashFlowState {
    QHash<qint64, QList<CashFlowRow>> pending;
    QHash<qint64, QList<qint64>> read;
};

CashFlowState &stateOf(Session &session)
{
    return session.loginState<CashFlowState>();
}

StagedVouchers &stagedOf(Session &session)
{
    return session.loginState<StagedVouchers>();
}

Decimal money(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().rescaled(Decimal::kMoneyScale)
                                                              : Decimal(0, Decimal::kMoneyScale);
}

QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value.rescaled(Decimal::kMoneyScale));
}

QList<qint64> storedIds(const Database &db, qint64 billId)
{
    QList<qint64> ids;
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT msdid FROM CashFlowSplit WHERE BillID = ? ORDER BY msdid"), {billId}).rows)
        ids << r[0].toLongLong();
    return ids;
}

void remember(Session &session, qint64 billId, const QList<qint64> &ids)
{
    QHash<qint64, QList<qint64>> &read = stateOf(session).read;
    if (read.size() >= kMostRemembered && !read.contains(billId))
        read.clear();
    read.insert(billId, ids);
}

// Whether the stored split is still the one this session last read (none read: an empty one).
bool unchangedSinceRead(Session &session, const Database &db, qint64 billId)
{
    return storedIds(db, billId) == stateOf(session).read.value(billId);
}

// Nobody changes the split of a voucher whose cash-flow lock holds, the holder neither: he
// takes the lock off first, as in the preparation window.
std::optional<VoucherRefusal> lockedRefusal(const Database &db, qint64 billId)
{
    if (!cashFlowLockHolder(db, billId))
        return std::nullopt;
    return VoucherRefusal{resultcode::kCashFlowLocked, QStringLiteral("该凭证当前已被锁定，不能进行现金流量分配!")};
}

const VoucherRefusal kChangedMeanwhile{resultcode::kFailed,
                                       QStringLiteral("该凭证的现金流量分配已被其他操作员修改，请重新打开凭证后再分配！")};

// The net movement (debit less credit) of lines on cash-flow subjects.
Decimal netCash(const Database &db, const QList<VoucherLine> &lines)
{
    QHash<QString, bool> cashSubject;
    Decimal net(0, Decimal::kMoneyScale);
    for (const VoucherLine &l : lines) {
        auto known = cashSubject.find(l.subject);
        if (known == cashSubject.end())
            known = cashSubject.insert(
                l.subject, !db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND CheckMoneySpare = 1"),
                                     {l.subject})
                                .rows.isEmpty());
        if (*known)
            net = net + l.debit - l.credit;
    }
    return net;
}

Decimal storedNetCash(const Database &db, qint64 billId)
{
    Decimal net(0, Decimal::kMoneyScale);
    for (const QVariantList &r : db.query(QStringLiteral("SELECT l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l JOIN AAAAAGE a "
                                                         "ON a.SelfID = l.AccountID WHERE l.BillID = ? AND a.CheckMoneySpare = 1"),
                                          {billId})
                                 .rows)
        net = net + money(r[0]) - money(r[1]);
    return net;
}

QList<CashFlowRow> storedSplit(const Database &db, qint64 billId)
{
    QList<CashFlowRow> rows;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT msdType, input, output FROM CashFlowSplit WHERE BillID = ?"),
                                          {billId})
                                     .rows)
        rows << CashFlowRow{r[0].toLongLong(), money(r[1]), money(r[2])};
    return rows;
}

// The split's rows fit their items and sum to the voucher's net cash movement (no rows: no split).
std::optional<VoucherRefusal> checkSplit(const Database &db, const QList<CashFlowRow> &rows, const Decimal &net)
{
    if (rows.isEmpty())
        return std::nullopt;
    Decimal total(0, Decimal::kMoneyScale);
    QList<qint64> seen;
    for (const CashFlowRow &row : rows) {
        const wire::DataPacket item =
            db.query(QStringLiteral("SELECT CodeName, ShortName, NodeSum, Direction FROM AAAAAGJ WHERE id = ?"), {row.item});
        if (item.rows.isEmpty())
            return VoucherRefusal{resultcode::kCashFlowSplit, QStringLiteral("现金流量项目不存在，可能已被删除，请重新分配！")};
        const QVariantList &i = item.rows[0];
        const QString name = QStringLiteral("“%1 %2”").arg(i[0].toString(), i[1].toString());
        if (i[2].toInt() > 0)
            return VoucherRefusal{resultcode::kCashFlowSplit, QStringLiteral("现金流量项目%1有下级项目，请分配到明细项目！").arg(name)};
        if (seen.contains(row.item))
            return VoucherRefusal{resultcode::kCashFlowSplit, QStringLiteral("现金流量项目%1重复分配！").arg(name)};
        seen << row.item;
        const bool inflowItem = i[3].toString().trimmed() != QLatin1String("-");
        if (inflowItem && !row.output.isZero())
            return VoucherRefusal{resultcode::kCashFlowSplit, QStringLiteral("现金流量项目%1是流入项目，不能分配流出金额！").arg(name)};
        if (!inflowItem && !row.input.isZero())
            return VoucherRefusal{resultcode::kCashFlowSplit, QStringLiteral("现金流量项目%1是流出项目，不能分配流入金额！").arg(name)};
        total = total + row.input - row.output;
    }
    if (total != net)
        return VoucherRefusal{resultcode::kCashFlowSplit,
                              QStringLiteral("现金流量分配的净额 %1 与凭证现金科目的净额 %2 不符，不能保存！")
                                  .arg(total.rescaled(2).toString(), net.rescaled(2).toString())};
    return std::nullopt;
}

// Replaces the voucher's stored split by the rows, dated the voucher's date; in the caller's
// write transaction. The session remembers what it wrote as read.
void writeSplit(Session &session, const Database &db, qint64 billId, const QString &date, const QList<CashFlowRow> &rows)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM CashFlowSplit WHERE BillID = ?"), {billId});
    for (const CashFlowRow &row : rows)
        db.execute(QStringLiteral("INSERT INTO CashFlowSplit (BillID, msdType, \"DATE\", input, output) VALUES (?, ?, ?, ?, ?)"),
                   {billId, row.item, date, bound(row.input), bound(row.output)});
    storeCashFlowRows(db, billId);
    remember(session, billId, storedIds(db, billId));
}

bool mayWriteSplits(const Session &session)
{
    return session.hasRight(kEnterRight) || session.hasRight(kStatementRight);
}

// (1 with the rows of the statements' opening months, 0 without; var result): the items in code
// order on "QueryProvider"; the result is their count, -100 for none.
void prepareCashFlowItems(Session &session, OperationArgs &args)
{
    QString columns = QStringLiteral("id, CodeName, ShortName, ParentID, NodeSum, Direction");
    if (args.integer("Mode") == 1)
        for (int month = 1; month <= 12; ++month)
            columns += QStringLiteral(", D_Ttl%1, L_Ttl%1").arg(month, 2, 10, QLatin1Char('0'));
    const Database &db = session.database();
    wire::DataPacket rows =
        db.query(QStringLiteral("SELECT %1 FROM AAAAAGJ ORDER BY %2").arg(columns, db.collated(QStringLiteral("CodeName"))));
    const qint64 count = rows.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(rows));
    args.setRef("Result", count == 0 ? qint64(kNoCashFlowRows) : count);
}

// (BillID; var result): the voucher's split on "QueryProvider" (msdid, msdType, mstusercode,
// mstname, input, output); the result is the row count, -100 for none. The ids read are the
// stamp that this session's next save of the split is compared with.
void prepareVoucherCashFlow(Session &session, OperationArgs &args)
{
    const qint64 billId = args.integer("BillID");
    if (billId != kNoVoucher)
        requireMayLoad(session, billId);
    const Database &db = session.database();
    wire::DataPacket rows = db.query(
        QStringLiteral("SELECT s.msdid, s.msdType, g.CodeName AS mstusercode, g.ShortName AS mstname, s.input, s.output "
                       "FROM CashFlowSplit s JOIN AAAAAGJ g ON g.id = s.msdType WHERE s.BillID = ? ORDER BY %1")
            .arg(db.collated(QStringLiteral("g.CodeName"))),
        {billId});
    if (billId > 0)
        remember(session, billId, storedIds(db, billId));
    const qint64 count = rows.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(rows));
    args.setRef("Result", count == 0 ? qint64(kNoCashFlowRows) : count);
}

// Whether the id is a voucher whose split this session may gather: one it is saving, or a
// finished one it may see.
bool splittable(Session &session, qint64 billId)
{
    if (stagedOf(session).byId.contains(billId))
        return true;
    const wire::DataPacket head =
        session.database().query(QStringLiteral("SELECT Draft FROM AAAAAHR WHERE BillID = ?"), {billId});
    if (head.rows.isEmpty() || head.rows[0][0].toInt() != kFinished)
        return false;
    requireMayLoad(session, billId);
    return true;
}

// (mode, date, BillID, item, inflow, outflow, 0; var result): -1 or -2 begins the voucher's new
// split (clearing what was gathered), -3 checks it may be split, 0 adds one row. Nothing is
// written; the result is -1 for a failure, else 0. The date is not used: rows take the
// voucher's date.
void cashFlowAssignmentRows(Session &session, OperationArgs &args)
{
    const qint64 mode = args.integer("Mode"), billId = args.integer("BillID");
    QHash<qint64, QList<CashFlowRow>> &pending = stateOf(session).pending;
    const auto fail = [&] { args.setRef("Result", qint64(kRefused)); };
    if (!splittable(session, billId))
        return fail();
    if (mode == -1 || mode == -2 || (mode == -3 && !pending.contains(billId))) {
        if (pending.size() >= kMostRemembered && !pending.contains(billId))
            pending.clear();
        pending.insert(billId, {});
    } else if (mode == 0) {
        const auto input = amountArg(args, "Inflow"), output = amountArg(args, "Outflow");
        auto rows = pending.find(billId);
        if (rows == pending.end() || !input || !output || rows->size() >= kMostRows)
            return fail();
        if (session.database().query(QStringLiteral("SELECT 1 FROM AAAAAGJ WHERE id = ?"), {args.integer("ItemID")}).rows.isEmpty())
            return fail();
        if (!input->isZero() || !output->isZero())
            rows->append(CashFlowRow{args.integer("ItemID"), *input, *output});
    } else if (mode != -3) {
        return fail();
    }
    args.setRef("Result", qint64(0));
}

// (BillID; var message), ours alone: writes the split gathered for the voucher, whole, in this
// transaction; for a voucher still being saved it goes with the voucher to its finish. The
// result is 0, or a negative code with the message.
void finishCashFlowAssignment(Session &session, OperationArgs &args)
{
    const qint64 billId = args.integer("BillID");
    const auto answer = [&](int result, const QString &message) {
        args.setResult(qint64(result));
        args.setRef("Message", message);
    };
    if (!mayWriteSplits(session))
        session.requireRight(kEnterRight);
    QHash<qint64, QList<CashFlowRow>> &pending = stateOf(session).pending;
    if (!pending.contains(billId))
        return answer(resultcode::kNotFound, QStringLiteral("没有要保存的现金流量分配，请重新分配！"));
    const QList<CashFlowRow> rows = pending.take(billId);
    if (auto staged = stagedOf(session).byId.find(billId); staged != stagedOf(session).byId.end()) {
        staged->cashFlow = rows;
        return answer(resultcode::kDone, QString());
    }
    const Database &db = session.database();
    const wire::DataPacket head =
        db.query(QStringLiteral("SELECT \"DATE\" FROM AAAAAHR WHERE BillID = ? AND Draft = ?"), {billId, kFinished});
    if (head.rows.isEmpty())
        return answer(resultcode::kNotFound, QStringLiteral("凭证不存在，可能已被其他操作员删除！"));
    requireMayLoad(session, billId);
    if (auto locked = lockedRefusal(db, billId))
        return answer(locked->code, locked->message);
    if (!unchangedSinceRead(session, db, billId))
        return answer(kChangedMeanwhile.code, kChangedMeanwhile.message);
    if (auto refused = checkSplit(db, rows, storedNetCash(db, billId)))
        return answer(refused->code, refused->message);
    writeSplit(session, db, billId, head.rows[0][0].toString(), rows);
    recordVoucherAction(db, billId, QStringLiteral("cash flow split"), session.operatorId());
    answer(resultcode::kDone, QString());
}

} // namespace

std::optional<Decimal> amountArg(const OperationArgs &args, const char *name)
{
    const QString text = args.valueText(name).trimmed();
    if (text.isEmpty())
        return Decimal(0, Decimal::kMoneyScale);
    if (const auto parsed = Decimal::parse(text))
        return parsed->rescaled(Decimal::kMoneyScale);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e15)
        return std::nullopt;
    return Decimal::fromDouble(value, Decimal::kMoneyScale);
}

bool hasCashFlowSplit(const Database &db, qint64 billId)
{
    return !db.query(QStringLiteral("SELECT 1 FROM CashFlowSplit WHERE BillID = ? LIMIT 1"), {billId}).rows.isEmpty();
}

VoucherRefusal splitKeepsVoucher()
{
    return {resultcode::kCashFlowSplit,
            QStringLiteral("该凭证已经分配现金流量，不能删除，如确实需要删除，请先到现金流量数据准备中删除已分配信息！")};
}

std::optional<VoucherRefusal> checkStagedCashFlow(const Database &db, const StagedVoucher &staged)
{
    if (!staged.cashFlow)
        return std::nullopt;
    return checkSplit(db, *staged.cashFlow, netCash(db, staged.lines));
}

void writeStagedCashFlow(Session &session, const Database &db, const StagedVoucher &staged)
{
    if (staged.cashFlow)
        writeSplit(session, db, staged.id, staged.date, *staged.cashFlow);
}

std::optional<VoucherRefusal> checkReplacedCashFlow(Session &session, qint64 from, const StagedVoucher &to)
{
    const Database &db = session.database();
    if (to.cashFlow) {
        if (auto locked = lockedRefusal(db, from))
            return locked;
        if (!unchangedSinceRead(session, db, from))
            return kChangedMeanwhile;
        return checkStagedCashFlow(db, to);
    }
    if (checkSplit(db, storedSplit(db, from), netCash(db, to.lines)))
        return VoucherRefusal{resultcode::kCashFlowSplit,
                              QStringLiteral("该凭证已经分配现金流量，修改后现金科目的金额与分配不符，请先修改现金流量分配！")};
    return std::nullopt;
}

void moveReplacedCashFlow(Session &session, qint64 from, const StagedVoucher &to)
{
    const Database &db = session.database();
    moveCashFlowLock(db, from, to.id);
    if (to.cashFlow)
        return writeStagedCashFlow(session, db, to);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE CashFlowSplit SET BillID = ?, \"DATE\" = ? WHERE BillID = ?"), {to.id, to.date, from});
    storeCashFlowRows(db, to.id);
    remember(session, to.id, storedIds(db, to.id));
}

void registerVoucherCashFlow(OperationRegistry &operations)
{
    operations.add(QStringLiteral("PrepareCashFlowItems"), prepareCashFlowItems, {false, TransactionKind::Read});
    // One operation under the two names that callers give it.
    operations.add(QStringLiteral("PrepareVoucherCashFlow"), prepareVoucherCashFlow, {false, TransactionKind::Read});
    operations.add(QStringLiteral("PrepareCashFlowAssignment"), prepareVoucherCashFlow, {false, TransactionKind::Read});
    operations.add(QStringLiteral("CashFlowAssignmentRows"), cashFlowAssignmentRows, {false, TransactionKind::Read});
    operations.add(QStringLiteral("FinishCashFlowAssignment"), finishCashFlowAssignment, {false, TransactionKind::Write});
}

} // namespace server
