#pragma once
// What the period-end runs share: the balance of every leaf per auxiliary combination
// (opening figures plus posted movements), the subjects' classes, the vouchers the server
// makes itself and the entries it leaves in the operation log.

#include "Decimal.h"
#include "StagedVoucher.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace server {

class Database;
class ProcedureCall;
class Session;

// The balance of one leaf and auxiliary combination, debit-sense (debit minus credit), with
// its quantity and its amount in the subject's foreign currency.
struct LeafBalance {
    QString subject, dept, person, client, items;
    Decimal amount;     // money scale
    Decimal quantity;   // 8 places
    Decimal foreign;    // money scale
    bool isZero() const { return amount.isZero() && quantity.isZero() && foreign.isZero(); }
};

// Opening figures (when withOpenings) plus posted movements of the periods up to lastPeriod,
// of the leaves under the class roots given (all leaves when empty).
QList<LeafBalance> leafBalances(const Database &db, int lastPeriod, bool withOpenings, const QStringList &roots = {});

// The tree ids of the income and expense classes (roles ACCOUNT_ROOT_INCOME_ID and
// ACCOUNT_ROOT_OUTLAY_ID).
QStringList profitAndLossRoots(const Database &db);
// A subject of a role (AAAAAGF.ProjectNameEn), or empty.
QString subjectOfRole(const Database &db, const QString &role);

// The accounting year: the year of period 7's start, as the client reckons it.
int accountingYear(const Database &db);
// The end date of a period of the year ("YYYY-MM-DD"), empty when undefined.
QString periodEndDate(const Database &db, int period);
// Finished vouchers of the period that are not posted.
qint64 unpostedVouchers(const Database &db, int period);
// The same named, a few and "等N张" when many; "" when all are posted.
QString unpostedVoucherNames(const Database &db, int period);

// The period's exchange run is due: a foreign-currency leaf differs from its foreign balance
// at the next period's rate and the period has no exchange voucher yet.
bool exchangeRunDue(const Database &db, int period);

// A line of a server-made voucher that brings balance `b` (debit-sense) of a leaf to zero:
// credit b, or debit -b when b is negative; its quantity and foreign amount likewise.
VoucherLine closingLine(const LeafBalance &b, const QString &comment);

// The server's own backup of the open set before a run that changes it:
// Backup/<kind><set><year>_<time>.bak (the year for the year close only), the last commit read
// through the session's read connection (call it before the run writes). Of the backups of
// one kind of the set, the newest the server keeps (ServerLimits::keptServerBackups) stay and
// older ones go. False (and logged) when it could not be written.
enum class ServerBackupKind { Rebuild, YearClose };
bool serverBackup(Session &session, ServerBackupKind kind, int year = 0);


// An entry of the operation log (AAAAAHL) for a period-end run.
void logPeriodEnd(const Session &session, const Database &db, const QString &module, const QString &event,
                  const QString &content);

// The operator written as maker of vouchers the server makes and posts at once: an id that
// no operator has and no one can log in with, so that auditor and maker still differ.
inline const QString kSystemOperator = QStringLiteral("#SYS#");

} // namespace server
