#pragma once
// The cashier on the server (出纳管理): its life cycle (start month, openings, start and stop,
// close and its reversal) and its three journals; and what the ledger's period end asks of it.

#include "Decimal.h"

#include <QList>
#include <QString>

namespace server {

class Database;
struct Catalogue;

void registerCashier(Catalogue &catalogue);

// Whether the cashier lets the ledger close the period: it is not started, starts after the
// period, or is closed (出纳轧账) through the period's last day.
bool cashierDoneWithPeriod(const Database &db, int period);

// A cash or bank leaf subject whose journal balance differs from the ledger's (every
// finished voucher) at the end of a period's last day.
struct JournalLedgerDifference {
    QString code, name;
    Decimal journal, ledger;
};
// None while the cashier is not started or starts after the period.
QList<JournalLedgerDifference> journalLedgerDifferences(const Database &db, int period);

// At the year close, once the calendar is in the new year: each journal's balance of each
// subject from every entry before the year's first day, carried (JournalCarry) so that the
// year's balances read it and the year's own entries; a started cashier then keeps the year's
// journals from its first month.
void carryJournals(const Database &db);

// What the system rebuild does with the cashier (its option @iClearCN).
enum class CashierRebuild {
    Keep = 0,              // 保留出纳管理
    ClearCurrent = -1,     // 清除当前出纳管理
    ClearAll = 1,          // 清除期初及当前出纳管理
};

// The rebuild's part of the cashier, in the rebuild's transaction; a description for its log.
QString rebuildCashier(const Database &db, CashierRebuild option);

} // namespace server
