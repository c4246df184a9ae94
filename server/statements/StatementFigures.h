#pragma once
// The figures statements read, worked out from the books of the account set as the
// transaction sees it: every live subject with its balances and movements by month (posted
// vouchers, from the same balance engine as the trial balance and the ledgers), and the
// cash-flow items with the amounts of a period.
//
// The subject columns (signed in the subject's own direction, parents netting their
// children; "Debit…TTL" columns hold debit subjects' balances, "Lend…TTL" credit subjects',
// the other side 0):
//   DEBITTTL00/LENDTTL00  the balance when the books began (the opening entered)
//   DEBIT00/LEND00        the year's debits and credits before the books began (entered)
//   DebitTTLnn/LendTTLnn  the balance at the end of month nn: opening + posted movements
//   DebitTTL/LendTTL      the same at the end of the current period
//   Debitnn/Lendnn        month nn's posted movements; on income and expense subjects
//                         without the carry-forward vouchers (结转损益), so that a statement
//                         shows real income and expense after the carry-forward
//   DebitLend             the year's income or expense amount before the books began
//   Debit/Lend            the year to the current period: the months' movements plus
//                         DebitLend on the subject's own side
// so that 期初 is the year's opening balance (DEBITTTL00 - DEBIT00 + LEND00 on a debit
// subject), 期末 the closing balance of the report month, 本期 its movements and 本年 the
// year to date. Unposted vouchers never count: a statement reports the posted books.

#include "StatementComputation.h"
#include "Decimal.h"

#include <QHash>

namespace server {

class Database;

class BookStatementFigures : public StatementFigureSource {
public:
    // The subjects' figures, in place of those read before.
    void readSubjects(const Database &db);
    // The cash-flow items with the inflow and outflow of posted vouchers dated from the first
    // to the last day ("YYYY-MM-DD"; both empty: the whole year), each item with those of the
    // items under it, and the amounts entered by hand for each month. Without vouchers the
    // inflow and outflow stay 0: for statements that read no item's amount.
    void readCashFlow(const Database &db, const QString &firstDay, const QString &lastDay, bool withVouchers = true);
    // The same with the vouchers' inflow and outflow summed by item id already.
    void readCashFlow(const Database &db, const QHash<qint64, std::pair<Decimal, Decimal>> &byItem);

    const QList<StatementSubject> &Subjects() const override { return m_subjects; }
    const QList<StatementCashFlowItem> &CashFlowItems() const override { return m_items; }
    // The books' current period when the subjects were read.
    int currentMonth() const { return m_currentMonth; }

private:
    QList<StatementSubject> m_subjects;
    QList<StatementCashFlowItem> m_items;
    int m_currentMonth = 1;
};

} // namespace server
