// Closing the current accounting period and reopening the last closed one
// (CloseAccountingPeriod 5029).

#include "PeriodEnd.h"

#include "CashierSubsystem.h"
#include "Database.h"
#include "FixedAssetDepreciation.h"
#include "OperationRegistry.h"
#include "PayrollSubsystem.h"
#include "PeriodBooks.h"
#include "Session.h"
#include "VoucherRules.h"
#include "ResultCodes.h"
#include "SetParameters.h"

namespace server {

using namespace resultcode;

namespace {

constexpr int kCloseRight = 205;    // 期末结账
constexpr int kReopenRight = 220;   // 反结账
constexpr int kDraftVoucher = 1;            // AAAAAHR.Draft of a voucher in 凭证草稿

// Every finished voucher of the period audited and posted, the period work of the modules
// in use done (the exchange run where a foreign-currency balance would change at the next
// rate, the cashier's close through the period's last day, the depreciation run, the
// allocation of saved wages), income and expense at zero.
int closePeriod(Session &session, const Database &db)
{
    const SetParameters parameters(db);
    if (parameters.lastPeriodClosed())
        return kYearEnd;
    const int period = parameters.currentPeriod();
    if (unpostedVouchers(db, period) > 0)
        return kUnposted;
    if (exchangeRunDue(db, period))
        return kExchangeDue;
    if (!cashierDoneWithPeriod(db, period))
        return kCashierOpenInPeriod;
    if (!fixedAssetsDoneWithPeriod(db, period))
        return kDepreciationDue;
    if (!payrollDoneWithPeriod(db, period))
        return kPayrollUnallocated;
    if (!leafBalances(db, period, /*withOpenings=*/false, profitAndLossRoots(db)).isEmpty())
        return kProfitLeft;
    if (period >= 12)
        parameters.write(QStringLiteral("CheckOut12"), 1);
    else
        parameters.write(QStringLiteral("period"), period + 1);
    logPeriodEnd(session, db, QStringLiteral("期末结账"), QStringLiteral("结账"), QStringLiteral("第%1期结账").arg(period));
    return resultcode::kDone;
}

// Reopens the period before the current one (or period 12 once the year end is closed),
// while the current period holds no posted voucher.
int reopenPeriod(Session &session, const Database &db)
{
    const SetParameters parameters(db);
    const int period = parameters.currentPeriod();
    if (parameters.lastPeriodClosed()) {
        parameters.write(QStringLiteral("CheckOut12"), 0);
        logPeriodEnd(session, db, QStringLiteral("反结账"), QStringLiteral("反结账"), QStringLiteral("第%1期反结账").arg(period));
        return resultcode::kDone;
    }
    if (period <= 1)
        return kFirstPeriod;
    if (period - 1 < parameters.openPeriod())
        return kBeforeOpening;
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND ACCOUNTE <> ''"), {period})
             .rows.isEmpty())
        return kPostedInPeriod;
    parameters.write(QStringLiteral("period"), period - 1);
    logPeriodEnd(session, db, QStringLiteral("反结账"), QStringLiteral("反结账"),
                 QStringLiteral("第%1期反结账").arg(period - 1));
    return resultcode::kDone;
}

// (var notes; var result): what an accountant wants to hear of before the close, though the
// close does not wait for it: the journals that differ from the books at the period's last
// day and the period's drafts still in 凭证草稿, one a line (with the headings); the result
// the number of them.
void preparePeriodCloseNotes(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const int period = SetParameters(db).currentPeriod();
    const auto amount = [](const Decimal &d) { return d.rescaled(2).toString(); };
    QStringList notes;
    const QList<JournalLedgerDifference> differences = journalLedgerDifferences(db, period);
    if (!differences.isEmpty())
        notes << QStringLiteral("出纳日记账与账簿余额不符：");
    for (const JournalLedgerDifference &d : differences)
        notes << QStringLiteral("  %1 %2：日记账 %3，账簿 %4").arg(d.code, d.name, amount(d.journal), amount(d.ledger));
    const QVariantList drafts = db.query(QStringLiteral("SELECT count(DISTINCT h.BillID), coalesce(sum(l.DEBITTOTAL), 0) "
                                                        "FROM AAAAAHR h LEFT JOIN AAAAAHO l ON l.BillID = h.BillID "
                                                        "WHERE h.Draft = ? AND h.Period = ?"),
                                         {kDraftVoucher, period})
                                    .rows.value(0);
    const int draftCount = drafts.value(0).toInt();
    if (draftCount > 0)
        notes << QStringLiteral("凭证草稿中还有本期凭证 %1 张（借方合计 %2）未保存为正式凭证。")
                     .arg(draftCount)
                     .arg(amount(exactValue(drafts.value(1), Decimal::kMoneyScale)));
    args.setRef("Notes", notes.join(u'\n'));
    args.setRef("Result", qint64(differences.size() + (draftCount > 0 ? 1 : 0)));
}

// ('C' close / 'U' reopen, var result).
void closeAccountingPeriod(Session &session, OperationArgs &args)
{
    const QString letter = args.valueText("Operation").trimmed().toUpper();
    if (letter != QLatin1String("C") && letter != QLatin1String("U"))
        throw Refusal(QStringLiteral("CloseAccountingPeriod 只认识 C 和 U"));
    const bool closing = letter == QLatin1String("C");
    session.requireRight(closing ? kCloseRight : kReopenRight);
    const Database &db = session.database();
    if (!SetParameters(db).booksOpened()) {
        args.setRef("Result", qint64(kNotOpened));
        return;
    }
    args.setRef("Result", qint64(closing ? closePeriod(session, db) : reopenPeriod(session, db)));
}

} // namespace

void registerPeriodClose(OperationRegistry &registry)
{
    // Each letter checks its own right.
    registry.add(QStringLiteral("CloseAccountingPeriod"), closeAccountingPeriod, {.transaction = TransactionKind::Write});
    registry.add(QStringLiteral("PreparePeriodCloseNotes"), preparePeriodCloseNotes,
                 {.transaction = TransactionKind::Read, .right = kCloseRight});
}

} // namespace server
