#include "VoucherState.h"

#include "Database.h"
#include "OperationArgs.h"
#include "Rights.h"
#include "Session.h"
#include "VoucherRules.h"
#include "VoucherTrail.h"

namespace server {

namespace {

constexpr int kAuditRight = 202;
constexpr int kPostRight = 203;
constexpr int kUnpostRight = 219;
constexpr int kSupervisorRight = 10;

const QString kCash = QStringLiteral("0000100003");
const QString kBank = QStringLiteral("0000100004");

struct Head {
    int draft = 0;
    int period = 0;
    QString maker, auditor, cashier, poster, marker, oldAbolish;
};

std::optional<Head> headOf(const Database &db, qint64 billId)
{
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT Draft, Period, AuditingMan, CHECKE, CASHERID, ACCOUNTE, "
                                                          "CHECKERROR, OldAbolish FROM AAAAAHR WHERE BillID = ?"),
                                           {billId});
    if (rows.rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = rows.rows[0];
    return Head{r[0].toInt(),    r[1].toInt(),    r[2].toString(), r[3].toString(),
                r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString()};
}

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
        QStringLiteral("SELECT coalesce(sum(CAST(round(DEBITTOTAL * 10000) AS INTEGER)), 0) - "
                       "coalesce(sum(CAST(round(LENDTOTAL * 10000) AS INTEGER)), 0) FROM AAAAAHO WHERE BillID = ?"),
        {billId});
    return sums.rows[0][0].toLongLong() == 0;
}

// Adds (sign 1) or removes (sign -1) the voucher's lines in the period balance table.
void moveBalances(const Database &db, qint64 billId, int sign)
{
    ServerWrite balances(db);
    db.execute(QStringLiteral(
                   "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit, "
                   "DebitQty, CreditQty, DebitForeign, CreditForeign) "
                   "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, "
                   "?1 * sum(CAST(round(DEBITTOTAL * 10000) AS INTEGER)), ?1 * sum(CAST(round(LENDTOTAL * 10000) AS INTEGER)), "
                   "?1 * sum(DEBITQTY), ?1 * sum(LENDQTY), "
                   "?1 * sum(CAST(round(DebitForeignTotal * 10000) AS INTEGER)), "
                   "?1 * sum(CAST(round(LendForeignTotal * 10000) AS INTEGER)) "
                   "FROM AAAAAHO WHERE BillID = ?2 GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period "
                   "ON CONFLICT (AccountID, DeptID, PersonID, ClientID, ItemsID, Period) DO UPDATE SET "
                   "Debit = Debit + excluded.Debit, Credit = Credit + excluded.Credit, "
                   "DebitQty = DebitQty + excluded.DebitQty, CreditQty = CreditQty + excluded.CreditQty, "
                   "DebitForeign = DebitForeign + excluded.DebitForeign, "
                   "CreditForeign = CreditForeign + excluded.CreditForeign"),
               {sign, billId});
}

int setColumn(const Database &db, qint64 billId, const QString &column, const QString &value)
{
    db.execute(QStringLiteral("UPDATE AAAAAHR SET %1 = ? WHERE BillID = ?").arg(column), {value, billId});
    return code::kDone;
}

int audit(Session &session, qint64 id, const Head &h)
{
    const Database &db = session.database();
    requireRight(db, session.operatorId(), kAuditRight);
    if (!h.auditor.isEmpty())
        return -112;
    if (!h.marker.isEmpty())
        return code::kErrorMarked;
    if (same(h.maker, session.operatorId()))
        return code::kMakerAudits;
    if (!balanced(db, id))
        return code::kUnbalanced;
    if (h.cashier.isEmpty() && optionOn(db, 62) && hasCashOrBankLines(db, id))
        return code::kNeedsCashier;
    return setColumn(db, id, QStringLiteral("CHECKE"), session.operatorId());
}

int unaudit(Session &session, qint64 id, const Head &h)
{
    const Database &db = session.database();
    requireRight(db, session.operatorId(), kAuditRight);
    if (h.auditor.isEmpty())
        return code::kFailed;
    if (!h.poster.isEmpty())
        return code::kPostedUnaudit;
    if (same(h.oldAbolish, QStringLiteral("T")))
        return -200;
    if (!same(h.auditor, session.operatorId()) && !operatorHasRight(db, session.operatorId(), kSupervisorRight))
        return code::kNotAuditor;
    return setColumn(db, id, QStringLiteral("CHECKE"), QString());
}

int post(Session &session, qint64 id, const Head &h)
{
    const Database &db = session.database();
    requireRight(db, session.operatorId(), kPostRight);
    if (!h.poster.isEmpty())
        return code::kFailed;
    if (h.auditor.isEmpty())
        return code::kNotAudited;
    if (!h.marker.isEmpty())
        return code::kErrorMarked;
    if (!booksOpened(db))
        return code::kNotOpened;
    if (h.period != currentPeriod(db))
        return code::kWrongPeriod;
    moveBalances(db, id, 1);
    return setColumn(db, id, QStringLiteral("ACCOUNTE"), session.operatorId());
}

int unpost(Session &session, qint64 id, const Head &h)
{
    const Database &db = session.database();
    requireRight(db, session.operatorId(), kUnpostRight);
    if (h.poster.isEmpty())
        return code::kFailed;
    if (same(h.oldAbolish, QStringLiteral("T")))
        return code::kReversedUnpost;
    if (h.period < currentPeriod(db))
        return code::kWrongPeriod;
    moveBalances(db, id, -1);
    return setColumn(db, id, QStringLiteral("ACCOUNTE"), QString());
}

// Cashier signature and error mark: only before audit; removed only by whoever set it.
int mark(Session &session, qint64 id, const Head &h, const QString &column, const QString &current, bool set)
{
    const Database &db = session.database();
    if (!h.auditor.isEmpty())
        return code::kAlreadyAudited;
    if (set) {
        if (!current.isEmpty())
            return code::kFailed;
        if (column == QLatin1String("CASHERID") && !hasCashOrBankLines(db, id))
            return code::kFailed;
        return setColumn(db, id, column, session.operatorId());
    }
    if (current.isEmpty() || !same(current, session.operatorId()))
        return code::kFailed;
    return setColumn(db, id, column, QString());
}

} // namespace

void setVoucherState(Session &session, OperationArgs &args)
{
    args.expect(7, 7);
    const QString mode = args.valueText(0).trimmed().toUpper();
    const qint64 id = args.integer(1);
    const auto head = headOf(session.database(), id);
    int result = code::kNotFound;
    if (head && head->draft == 2) {
        if (mode == QLatin1String("O"))
            result = audit(session, id, *head);
        else if (mode == QLatin1String("U"))
            result = unaudit(session, id, *head);
        else if (mode == QLatin1String("P"))
            result = post(session, id, *head);
        else if (mode == QLatin1String("D"))
            result = unpost(session, id, *head);
        else if (mode == QLatin1String("Y") || mode == QLatin1String("X"))
            result = mark(session, id, *head, QStringLiteral("CASHERID"), head->cashier, mode == QLatin1String("Y"));
        else if (mode == QLatin1String("E") || mode == QLatin1String("Z"))
            result = mark(session, id, *head, QStringLiteral("CHECKERROR"), head->marker, mode == QLatin1String("E"));
        else
            throw Refusal(QStringLiteral("SetVoucherState 不认识状态 %1").arg(mode.left(8)));
    }
    if (result == code::kDone)
        recordVoucherAction(session.database(), id, QStringLiteral("state %1").arg(mode), session.operatorId());
    args.setRef(6, qint64(result));
}

} // namespace server
