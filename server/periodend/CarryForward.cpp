// Carry-forward of profit and loss (AAAABFT): every income and expense leaf, per auxiliary
// combination with its quantity and foreign amount, brought to zero against 本年利润 by one
// voucher dated the period's last day and marked as the period's carry-forward.

#include "PeriodEnd.h"

#include "Database.h"
#include "PeriodBooks.h"
#include "Procedures.h"
#include "Session.h"
#include "VoucherHeads.h"
#include "VoucherIds.h"
#include "VoucherNames.h"
#include "VoucherRules.h"
#include "VoucherSave.h"
#include "VoucherState.h"
#include "VoucherTrail.h"
#include "ResultCodes.h"
#include "SetParameters.h"

namespace server {

using namespace resultcode;

namespace {

constexpr int kCarryForwardRight = 204;   // 结转损益
const QString kYearProfit = QStringLiteral("0000500002");   // 本年利润

// Steps run in order: books opened, year not closed, no carry-forward yet for the current period,
// every voucher posted, a usable profit leaf and income and expense roots. Then the voucher is
// built, written, marked and optionally posted. Returns the new voucher's id, or a result code.
int carryForward(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = call.db();
    // Cleared first, so a return that gives only a code leaves no old text behind.
    call.set(QStringLiteral("@ErrorMessage"), QString());
    const SetParameters parameters(db);
    if (!parameters.booksOpened())
        return kCarryNotOpened;
    if (parameters.lastPeriodClosed())
        return call.refuse(kWrongPeriod, QStringLiteral("本年已经结账，不能结转损益。"));
    const int period = parameters.currentPeriod();
    // A voucher of this period with Draft 2 and the CarryForward mark means the period was already
    // carried forward.
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND CarryForward = 1"), {period})
             .rows.isEmpty())
        return kCarriedAlready;
    // The refusal lists the unposted vouchers by name, so the operator knows which ones to post.
    if (const QString unposted = unpostedVoucherNames(db, period); !unposted.isEmpty())
        return call.refuse(kUnposted, QStringLiteral("有未记账凭证（%1），不能结转损益。").arg(unposted));
    // The profit subject must be undeleted and have no child subjects, so the balancing line lands
    // on a leaf.
    const QString profit =
        db.query(QStringLiteral("SELECT SelfID FROM AAAAAGE s WHERE SelfID = ? AND Deleted = 0 "
                                "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"),
                 {kYearProfit})
            .rows.value(0)
            .value(0)
            .toString();
    if (profit.isEmpty())
        return call.refuse(kRefusedWithReason, QStringLiteral("本年利润科目（3103）不存在或不是明细科目，不能结转损益。"));
    const QStringList roots = profitAndLossRoots(db);
    if (roots.isEmpty())
        return call.refuse(kRefusedWithReason, QStringLiteral("没有设置收入类和支出类科目，不能结转损益。"));

    StagedVoucher voucher;
    voucher.id = reserveVoucherId(db);
    voucher.date = periodEndDate(db, period);
    voucher.summary = QStringLiteral("结转本期损益");
    voucher.type = transferVoucherType(db);
    const QString comment = QStringLiteral("结转本期损益");
    Decimal total(0, Decimal::kMoneyScale);
    // Each income and expense leaf balance gets its own closing line, and total adds up those
    // balances. For example, balances of 300 and -500 give a total of -200.
    for (const LeafBalance &b : leafBalances(db, period, /*withOpenings=*/false, roots)) {
        voucher.lines << closingLine(b, comment);
        total = total + b.amount;
    }
    if (voucher.lines.isEmpty())
        return kNothingToCarry;
    // When the balances cancel out to zero, no profit line is written.
    if (!total.isZero()) {
        // The profit line is closed as if it were a leaf with balance -total, so -200 becomes 200.
        // Its quantity and foreign amount are zero.
        LeafBalance profitLine{profit, {}, {}, {}, {}, -total, Decimal(0, 8), Decimal(0, Decimal::kMoneyScale)};
        voucher.lines << closingLine(profitLine, comment);
    }
    // With @lAccount = 1 the voucher is made by the system operator and then moved to state 'O'
    // and then 'P'. Any code other than done ends the call with a refusal.
    const bool postNow = call.integer(QStringLiteral("@lAccount")) == 1;
    const QString maker = postNow ? kSystemOperator : session.operatorId();
    writeServerVoucher(db, maker, voucher, period);
    // This mark is what the check above finds on later calls.
    markCarryForward(db, voucher.id);
    recordVoucherAction(db, voucher.id, QStringLiteral("carry-forward"), session.operatorId());
    if (postNow) {
        for (const QChar state : {QLatin1Char('O'), QLatin1Char('P')}) {
            const int code = changeVoucherState(session, state, voucher.id);
            if (code != resultcode::kDone)
                return call.refuse(code, QStringLiteral("结转损益凭证未能审核记账。"));
        }
    }
    // The log names the voucher as the operator finds it (转字第0009号), not by its id.
    const QString made = namedVouchers(db, QStringLiteral("BillID = ?"), {voucher.id}).value(0).name;
    logPeriodEnd(session, db, QStringLiteral("结转损益"), QStringLiteral("结转"),
                 QStringLiteral("结转第%1期损益，凭证%2").arg(period).arg(made));
    return int(voucher.id);
}

} // namespace

void registerCarryForward(ProcedureRegistry &registry)
{
    using wire::FieldType;
    // The call needs right 204 and a write transaction.
    registry.add({QStringLiteral("AAAABFT"),
                  {input(QStringLiteral("@lAccount"), FieldType::Integer, -1),
                   input(QStringLiteral("@OperateID"), FieldType::Text, QString()),
                   input(QStringLiteral("@CheckDate"), FieldType::Text, QString()),
                   output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString())},
                  carryForward, /*beforeLogin=*/false, /*writes=*/true, kCarryForwardRight});
}

} // namespace server
