#pragma once
// What the cashier's operations share: the three journals, the cashier's state as the set's
// parameters hold it (start month, started, close date), and the checks every road of a
// journal entry passes.

#include "Decimal.h"
#include "Procedures.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace server {

class Database;
class SetParameters;
struct Catalogue;

namespace cashier {

// The rights of the cashier's registers and checks (beside those of server/session's list).
inline constexpr int kBankReconciliationRight = 408;   // 银行对账
inline constexpr int kBalanceAdjustRight = 409;        // 余额调节表
inline constexpr int kFundsReportRight = 412;          // 资金日报表
inline constexpr int kChequesRight = 414;              // 支票管理
inline constexpr int kBankBillsRight = 239;            // 银行票据管理

// One journal: its kind number, table, id column, the default subject (role) its subjects lie
// under and the right of its window.
struct Journal {
    int kind;
    QString table;
    QString idColumn;
    QString rootRole;
    int right;
    bool bank() const { return kind != 0; }
    // What an entry adds to the balance: the statement is the bank's own account, so its
    // credits add.
    QString movement() const
    {
        return kind == 2 ? QStringLiteral("LendTotal - DebitTotal") : QStringLiteral("DebitTotal - LendTotal");
    }
};

// Kinds 0 cash journal, 1 bank journal, 2 bank statement; nothing for another number.
const Journal *journal(qint64 kind);

// The default subject of a role (ACCOUNT_CASH_MONEY_ID, ACCOUNT_CASH_BANK_ID); empty when unset.
QString roleSubject(const Database &db, const QString &role);

// The period 1..12 whose dates hold the day ("YYYY-MM-DD"), 0 when none does.
int periodOfDate(const Database &db, const QString &day);
// The first day of a period, empty when it has no dates.
QString periodStart(const Database &db, int period);

// The start month 1..12 (RPOpenMonth), 0 while none is chosen.
int openMonth(const SetParameters &parameters);
// The close date: RPSettleDate, or "1800-01-01" when it holds no date. Entries dated on or
// before it are locked.
QString closeDate(const SetParameters &parameters);

// Why a subject cannot carry entries of the journal: 0 when it can; kJournalSubjectGone when
// it is missing or deleted, kJournalSubjectClass when it has subjects under it; a refusal
// (thrown) when it does not lie under the journal's default subject.
int checkJournalSubject(const Database &db, const Journal &journal, const QString &subject);

// True when the text is a day "YYYY-MM-DD".
bool isDay(const QString &text);

// An amount as a money column takes it.
Decimal money(const QVariant &value);

// A procedure that writes: its refusals (a rule or a right) answer kJournalRefused with the
// reason in its @ErrorMessage, so that its caller's transaction goes on and the window can
// show why.
ProcedureBody refusalsAsCode(int (*body)(ProcedureCall &));

// The leaf subjects under a role's default subject: LongName, SelfID, in SelfID order.
wire::DataPacket leafSubjects(const Database &db, const QString &role);

// The subject ids of a comma text, trimmed, blanks left out.
QStringList subjectIds(const QString &commaText);
// "<column> IN (?, ...)" over the ids, their values added to binds; "1 = 0" for none.
QString inSubjects(const QString &column, const QStringList &ids, QVariantList &binds);

// The first day of the year the journals' carried balances stop before (JournalCarry), empty
// while nothing is carried.
QString carriedBefore(const Database &db);
// Whether an entry of the day is locked: on or before the close date, or in a year carried.
bool entryLocked(const Database &db, const SetParameters &parameters, const QString &date);

// A journal's balance at the end of the day over the subjects the condition names (over
// AccountID, with its binds): their openings, carried figures and the entries past the
// openings up to the day. The statement is the bank's own account, so its credits add.
Decimal journalBalanceOf(const Database &db, const Journal &j, const QString &subjects, const QVariantList &binds,
                         const QString &day);
// The same for the subject and the subjects under it.
Decimal journalBalance(const Database &db, const Journal &j, const QString &subject, const QString &day);

// The ledger's balance of the subject (and those under it) at the end of the day, debit
// sense: posted vouchers, or every finished one.
Decimal ledgerBalance(const Database &db, const QString &subject, const QString &day, bool postedOnly);

// A sum the database answers, as money.
Decimal moneySum(const Database &db, const QString &sql, const QVariantList &binds);

void registerCashierState(Catalogue &catalogue);
void registerBankReconciliation(Catalogue &catalogue);
void registerCashierReports(Catalogue &catalogue);
void registerCashierRegisters(Catalogue &catalogue);
void registerCashierJournals(Catalogue &catalogue);

} // namespace cashier
} // namespace server
