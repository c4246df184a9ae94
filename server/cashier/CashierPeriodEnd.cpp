// What the ledger's period end asks of the cashier: whether a period may close, how the
// journals stand against the books at its end, the journals' balances carried at the year
// close, and the cashier's part of the system rebuild.

#include "CashierBooks.h"
#include "CashierSubsystem.h"

#include "Database.h"
#include "SetParameters.h"

namespace server {

bool cashierDoneWithPeriod(const Database &db, int period)
{
    const SetParameters parameters(db);
    if (!parameters.cashierStarted())
        return true;
    const int month = cashier::openMonth(parameters);
    if (month == 0 || month > period)
        return true;
    const QString lastDay =
        db.query(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE period = ?"), {period}).rows.value(0).value(0).toString();
    return cashier::closeDate(parameters) >= lastDay;
}

QList<JournalLedgerDifference> journalLedgerDifferences(const Database &db, int period)
{
    const SetParameters parameters(db);
    const int month = cashier::openMonth(parameters);
    if (!parameters.cashierStarted() || month == 0 || month > period)
        return {};
    const QString lastDay =
        db.query(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE period = ?"), {period}).rows.value(0).value(0).toString();
    QList<JournalLedgerDifference> differences;
    for (const auto &[kind, role] : {std::pair{0, "ACCOUNT_CASH_MONEY_ID"}, std::pair{1, "ACCOUNT_CASH_BANK_ID"}}) {
        const QString root = cashier::roleSubject(db, QLatin1String(role));
        if (root.isEmpty())
            continue;
        const wire::DataPacket leaves =
            db.query(QStringLiteral("SELECT SelfID, CodeName, LongName FROM AAAAAGE WHERE substr(SelfID, 1, length(?1)) = ?1 "
                                    "AND NodeSum = 0 AND Deleted = 0 ORDER BY CodeName"),
                     {root});
        for (const QVariantList &leaf : leaves.rows) {
            const QString subject = leaf[0].toString();
            const Decimal journal = cashier::journalBalance(db, *cashier::journal(kind), subject, lastDay);
            const Decimal ledger = cashier::ledgerBalance(db, subject, lastDay, /*postedOnly=*/false);
            if (journal != ledger)
                differences.append({leaf[1].toString().trimmed(), leaf[2].toString().trimmed(), journal, ledger});
        }
    }
    return differences;
}

void carryJournals(const Database &db)
{
    const QString before = cashier::periodStart(db, 1);
    if (before.isEmpty())
        return;
    // Last carry's figures and the entries of the year since: each subject's sum to the year's start.
    const QString since = cashier::carriedBefore(db);
    QList<QVariantList> carried;
    for (int kind : {0, 1, 2}) {
        const cashier::Journal &j = *cashier::journal(kind);
        for (const QVariantList &r :
             db.query(QStringLiteral("SELECT AccountID, sum(b) FROM (SELECT AccountID, Balance AS b FROM JournalCarry WHERE Kind = ? "
                                     "UNION ALL SELECT AccountID, %1 FROM %2 WHERE Period > 0 AND KeepAcntDate >= ? "
                                     "AND KeepAcntDate < ?) m GROUP BY AccountID")
                          .arg(j.movement(), j.table),
                      {kind, since, before})
                 .rows)
            carried.append({kind, r[0], before, QVariant::fromValue(exactValue(r[1], Decimal::kMoneyScale))});
    }
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM JournalCarry"));
    for (const QVariantList &row : carried)
        db.execute(QStringLiteral("INSERT INTO JournalCarry (Kind, AccountID, CarriedBefore, Balance) VALUES (?, ?, ?, ?)"), row);
    // The start month held back the months of the year the cashier started in; a started
    // cashier keeps the next year's journals from its first month.
    const SetParameters parameters(db);
    if (parameters.cashierStarted())
        parameters.write(QStringLiteral("RPOpenMonth"), 1);
}

QString rebuildCashier(const Database &db, CashierRebuild option)
{
    if (option == CashierRebuild::Keep) {
        // The vouchers are gone: an entry keeps its amounts but no longer names one, lest it
        // name a new voucher that takes the id.
        for (int kind : {0, 1})
            db.execute(QStringLiteral("UPDATE %1 SET BillID = 0 WHERE BillID <> 0").arg(cashier::journal(kind)->table));
        return QStringLiteral("保留");
    }
    const SetParameters parameters(db);
    for (int kind : {0, 1, 2})
        db.execute(QStringLiteral("DELETE FROM %1 WHERE Period > 0").arg(cashier::journal(kind)->table));
    db.execute(QStringLiteral("DELETE FROM JournalCarry"));
    parameters.write(QStringLiteral("RPSettleDate"), QString());
    parameters.write(QStringLiteral("RPSettleDateBak"), QString());
    if (option == CashierRebuild::ClearCurrent) {
        // The opening items were reconciled, if at all, against entries that are gone.
        for (int kind : {1, 2})
            db.execute(QStringLiteral("UPDATE %1 SET IsCheck = 0, CheckDate = '', IsAutoCheck = '' WHERE Period = 0")
                           .arg(cashier::journal(kind)->table));
        return QStringLiteral("清除当前");
    }
    // Without openings the cashier starts again from choosing its month.
    for (int kind : {0, 1, 2})
        db.execute(QStringLiteral("DELETE FROM %1").arg(cashier::journal(kind)->table));
    db.execute(QStringLiteral("DELETE FROM AAAAAHV"));
    parameters.write(QStringLiteral("RPInitOver"), 0);
    parameters.write(QStringLiteral("RPOpenMonth"), QString());
    return QStringLiteral("清除期初及当前");
}

} // namespace server
