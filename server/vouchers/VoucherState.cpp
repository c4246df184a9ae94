#include "VoucherState.h"

#include "CashFlowLocks.h"
#include "CashFlowRows.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "VoucherCashFlow.h"
#include "VoucherHeads.h"
#include "VoucherRules.h"
#include "VoucherTrail.h"
#include "SetParameters.h"

namespace server {

namespace {

constexpr int kAuditRight = 202;
constexpr int kPostRight = 203;
constexpr int kUnpostRight = 219;
constexpr int kOthersRight = 418;   // 查看他人凭证
constexpr int kSupervisorRight = 10;

const QString kCash = QStringLiteral("0000100003");
const QString kBank = QStringLiteral("0000100004");

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasCashOrBankLines(const Database &db, qint64 billId)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAHO WHERE BillID = ? AND (substr(AccountID, 1, 10) = ? "
                                    "OR substr(AccountID, 1, 10) = ?)"),
                     {billId, kCash, kBank})
                .rows.isEmpty();
}

bool balanced(const Database &db, qint64 billId)
{
    const wire::DataPacket sums = db.query(
        QStringLiteral("SELECT coalesce(sum(DEBITTOTAL), 0) - coalesce(sum(LENDTOTAL), 0) FROM AAAAAHO WHERE BillID = ?"),
        {billId});
    return sums.rows[0][0].toLongLong() == 0;
}

// Adds (sign 1) or removes (sign -1) the voucher's lines in the period balance table.
void moveBalances(const Database &db, qint64 billId, int sign)
{
    ServerWrite balances(db);
    // The running sums are named with their table: PostgreSQL takes a bare name there for
    // either the row or excluded.
    db.execute(QStringLiteral(
                   "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit, "
                   "DebitQty, CreditQty, DebitForeign, CreditForeign) "
                   "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, "
                   "?1 * sum(DEBITTOTAL), ?1 * sum(LENDTOTAL), "
                   "?1 * sum(DEBITQTY), ?1 * sum(LENDQTY), "
                   "?1 * sum(DebitForeignTotal), ?1 * sum(LendForeignTotal) "
                   "FROM AAAAAHO WHERE BillID = ?2 GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period "
                   "ON CONFLICT (AccountID, DeptID, PersonID, ClientID, ItemsID, Period) DO UPDATE SET "
                   "Debit = PeriodBalance.Debit + excluded.Debit, Credit = PeriodBalance.Credit + excluded.Credit, "
                   "DebitQty = PeriodBalance.DebitQty + excluded.DebitQty, "
                   "CreditQty = PeriodBalance.CreditQty + excluded.CreditQty, "
                   "DebitForeign = PeriodBalance.DebitForeign + excluded.DebitForeign, "
                   "CreditForeign = PeriodBalance.CreditForeign + excluded.CreditForeign"),
               {sign, billId});
}

void setColumn(const Database &db, qint64 billId, const QString &column, const QString &value)
{
    db.execute(QStringLiteral("UPDATE AAAAAHR SET %1 = ? WHERE BillID = ?").arg(column), {value, billId});
}

// Each change has its check, which writes nothing, and its write, made only after the check
// passed: a batch counts what it would change with the checks alone.
int auditRefusal(Session &session, qint64 id, const StoredHead &h)
{
    const Database &db = session.database();
    if (!h.auditor.isEmpty())
        return resultcode::kNotMaker;
    if (!h.marker.isEmpty())
        return resultcode::kErrorMarked;
    if (same(h.maker, session.operatorId()))
        return resultcode::kMakerAudits;
    if (!balanced(db, id))
        return resultcode::kUnbalanced;
    if (h.cashier.isEmpty() && SetParameters(db).option(62) && hasCashOrBankLines(db, id))
        return resultcode::kNeedsCashier;
    return resultcode::kDone;
}

int unauditRefusal(Session &session, const StoredHead &h)
{
    if (h.auditor.isEmpty())
        return resultcode::kFailed;
    if (!h.poster.isEmpty())
        return resultcode::kPostedUnaudit;
    if (h.reversed())
        return resultcode::kReversedUnaudit;
    if (!same(h.auditor, session.operatorId()) && !session.hasRight(kSupervisorRight))
        return resultcode::kNotAuditor;
    return resultcode::kDone;
}

int postRefusal(const Database &db, const StoredHead &h)
{
    if (!h.poster.isEmpty())
        return resultcode::kFailed;
    if (h.auditor.isEmpty())
        return resultcode::kNotAudited;
    if (!h.marker.isEmpty())
        return resultcode::kErrorMarked;
    const SetParameters parameters(db);
    if (!parameters.booksOpened())
        return resultcode::kNotOpened;
    if (h.period != parameters.currentPeriod() || parameters.lastPeriodClosed())
        return resultcode::kWrongPeriod;
    return resultcode::kDone;
}

int unpostRefusal(const Database &db, const StoredHead &h)
{
    if (h.poster.isEmpty())
        return resultcode::kFailed;
    if (h.reversed())
        return resultcode::kReversedUnpost;
    if (const SetParameters parameters(db); h.period < parameters.currentPeriod() || parameters.lastPeriodClosed())
        return resultcode::kWrongPeriod;
    return resultcode::kDone;
}

// Cashier signature and error mark: only before audit; removed only by whoever set it.
int markRefusal(Session &session, qint64 id, const StoredHead &h, const QString &column, const QString &current, bool set)
{
    const Database &db = session.database();
    if (!h.auditor.isEmpty())
        return resultcode::kAlreadyAudited;
    if (set) {
        if (!current.isEmpty())
            return resultcode::kFailed;
        if (column == QLatin1String("CASHERID") && !hasCashOrBankLines(db, id))
            return resultcode::kFailed;
        return resultcode::kDone;
    }
    if (current.isEmpty() || !same(current, session.operatorId()))
        return resultcode::kFailed;
    return resultcode::kDone;
}

// The check of the change `mode` on the voucher with head h: kDone when it may be made.
int stateRefusal(Session &session, QChar mode, qint64 id, const StoredHead &h)
{
    const Database &db = session.database();
    switch (mode.unicode()) {
    case 'O': return auditRefusal(session, id, h);
    case 'U': return unauditRefusal(session, h);
    case 'P': return postRefusal(db, h);
    case 'D': return unpostRefusal(db, h);
    case 'Y':
    case 'X': return markRefusal(session, id, h, QStringLiteral("CASHERID"), h.cashier, mode == QLatin1Char('Y'));
    case 'E':
    case 'Z': return markRefusal(session, id, h, QStringLiteral("CHECKERROR"), h.marker, mode == QLatin1Char('E'));
    default: throw Refusal(QStringLiteral("SetVoucherState 不认识状态 %1").arg(mode));
    }
}

// The write of a change its check allowed.
void applyState(Session &session, QChar mode, qint64 id)
{
    const Database &db = session.database();
    const QString me = session.operatorId();
    switch (mode.unicode()) {
    case 'O': setColumn(db, id, QStringLiteral("CHECKE"), me); break;
    case 'U': setColumn(db, id, QStringLiteral("CHECKE"), QString()); break;
    case 'P':
        moveBalances(db, id, 1);
        setColumn(db, id, QStringLiteral("ACCOUNTE"), me);
        storeCashFlowRows(db, id);
        break;
    case 'D':
        moveBalances(db, id, -1);
        setColumn(db, id, QStringLiteral("ACCOUNTE"), QString());
        storeCashFlowRows(db, id);
        break;
    case 'Y': setColumn(db, id, QStringLiteral("CASHERID"), me); break;
    case 'X': setColumn(db, id, QStringLiteral("CASHERID"), QString()); break;
    case 'E': setColumn(db, id, QStringLiteral("CHECKERROR"), me); break;
    case 'Z': setColumn(db, id, QStringLiteral("CHECKERROR"), QString()); break;
    default: break;
    }
}

// The change's event in the operation log.
QString stateEvent(QChar mode)
{
    switch (mode.unicode()) {
    case 'O': return QStringLiteral("审核");
    case 'U': return QStringLiteral("取消审核");
    case 'P': return QStringLiteral("记账");
    case 'D': return QStringLiteral("取消记账");
    case 'Y': return QStringLiteral("出纳签字");
    case 'X': return QStringLiteral("取消出纳签字");
    case 'E': return QStringLiteral("标记错误");
    case 'Z': return QStringLiteral("取消错误标记");
    default: return QString(mode);
    }
}

} // namespace

int voucherStateRefusal(Session &session, QChar mode, qint64 id)
{
    const auto head = readVoucherHead(session.database(), id);
    if (!head || head->draft != 2)
        return resultcode::kNotFound;
    return stateRefusal(session, mode, id, *head);
}

int changeVoucherState(Session &session, QChar mode, qint64 id)
{
    const int refused = voucherStateRefusal(session, mode, id);
    if (refused != resultcode::kDone)
        return refused;
    applyState(session, mode, id);
    recordVoucherAction(session.database(), id, QStringLiteral("state %1").arg(mode), session.operatorId());
    logVoucherChange(session, session.database(), id, stateEvent(mode));
    return resultcode::kDone;
}

std::optional<VoucherRefusal> deleteReversalPair(Session &session, qint64 id)
{
    const Database &db = session.database();
    if (!session.hasRight(0))
        return VoucherRefusal{resultcode::kFailed, QStringLiteral("此项功能只有系统管理员才能使用！")};
    const wire::DataPacket pair = db.query(
        QStringLiteral("SELECT BillID, Period, ACCOUNTE FROM AAAAAHR WHERE Draft = 2 AND (BillID = ?1 OR BillID = "
                       "(SELECT AbolishID FROM AAAAAHR WHERE BillID = ?1 AND AbolishID <> ?1))"),
        {id});
    if (pair.rows.size() != 2)
        return VoucherRefusal{resultcode::kFailed, QStringLiteral("红冲凭证的关联凭证不存在，不能删除！")};
    const SetParameters parameters(db);
    for (const QVariantList &row : pair.rows) {
        if (row[1].toInt() < parameters.currentPeriod() || parameters.lastPeriodClosed())
            return VoucherRefusal{resultcode::kWrongPeriod, QStringLiteral("凭证所在的会计期间已经结账，不能删除！")};
        if (hasCashFlowSplit(db, row[0].toLongLong()))
            return splitKeepsVoucher();
    }
    for (const QVariantList &row : pair.rows) {
        const qint64 billId = row[0].toLongLong();
        if (!row[2].toString().isEmpty())
            moveBalances(db, billId, -1);
        recordVoucherAction(db, billId, QStringLiteral("delete reversal pair"), session.operatorId());
        dropCashFlowLock(db, billId);
        db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {billId});
    }
    return std::nullopt;
}

// Mode 'R': the lines of the finished vouchers within the dates into "QueryProvider", for
// the audit list; the audited ones only with "TRUE" in the sixth argument.
void listForAudit(Session &session, OperationArgs &args)
{
    QVariantList binds;
    QString where = QStringLiteral("h.Draft = 2");
    if (const QString from = args.valueText("FirstDate").trimmed(); !from.isEmpty()) {
        where += QStringLiteral(" AND h.\"DATE\" >= ?");
        binds << from;
    }
    if (const QString to = args.valueText("LastDate").trimmed(); !to.isEmpty()) {
        where += QStringLiteral(" AND h.\"DATE\" <= ?");
        binds << to;
    }
    if (args.valueText("Flag").trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0)
        where += QStringLiteral(" AND h.CHECKE = ''");
    if (!session.hasRight(kOthersRight)) {
        where += QStringLiteral(" AND h.AuditingMan = ?");
        binds << session.operatorId();
    }
    session.leaveRows(
        kQueryProvider,
        session.database().query(
            QStringLiteral("SELECT h.\"DATE\", h.COUNTTYPE AS CountType, h.VoucherNo AS NUMBER, h.CASHERID AS casherid, "
                           "h.CHECKE AS Checke, h.ACCOUNTE AS Accounte, h.SUMMARY AS Summary, l.COMMENT AS Comment, "
                           "coalesce(a.CodeName, '') AS CodeName, coalesce(a.LongName, '') AS LongName, l.DEBITTOTAL, l.LENDTOTAL, "
                           "h.BillID, l.AccountID AS SelfID, coalesce(a.DIRECTION, 'd') AS Direction, h.OldAbolish AS OldABolish, "
                           "l.ClientID FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
                           "LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID WHERE %1 "
                           "ORDER BY h.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial")
                .arg(where),
            binds));
    args.setRef("Result", qint64(resultcode::kDone));
}

void setVoucherState(Session &session, OperationArgs &args)
{
    const QString mode = args.valueText("Mode").trimmed().toUpper();
    if (mode == QLatin1String("R"))
        return listForAudit(session, args);
    if (mode.size() != 1)
        throw Refusal(QStringLiteral("SetVoucherState 不认识状态 %1").arg(mode.left(8)));
    static const QHash<QChar, int> rights{{QLatin1Char('O'), kAuditRight}, {QLatin1Char('U'), kAuditRight},
                                          {QLatin1Char('P'), kPostRight}, {QLatin1Char('D'), kUnpostRight}};
    if (rights.contains(mode[0]))
        session.requireRight(rights[mode[0]]);
    args.setRef("Result", qint64(changeVoucherState(session, mode[0], args.integer("BillID"))));
}

} // namespace server
