/*
 * Holds what the period-end procedures share. leafBalances sums PeriodBalance movements,
 * optionally with opening figures, into one balance per leaf and auxiliary combination, and
 * closingLine turns such a balance into the voucher line that brings it to zero. Smaller queries
 * find a role's subject, the accounting year, a period's end date and its unposted vouchers.
 * serverBackup copies the set before a run that changes it and prunes older copies of the same
 * kind. logPeriodEnd writes the run's entry to the operation log.
 */
#include "PeriodBooks.h"

#include "AuditTrail.h"
#include "BackupFiles.h"
#include "DataFolder.h"
#include "Database.h"
#include "Procedures.h"
#include "ServerLog.h"
#include "SetFiles.h"
#include "Session.h"
#include "SetParameters.h"
#include "VoucherCustomItems.h"
#include "VoucherNames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace server {

QList<LeafBalance> leafBalances(const Database &db, int lastPeriod, bool withOpenings, const QStringList &roots)
{
    // A leaf that keeps auxiliary rows opens with them; any other leaf with its own figures.
    const QString openings = QStringLiteral(
        " UNION ALL SELECT p.AccountID, p.BranchID, p.PersonID, "
        "CASE WHEN p.ClientID <> '' THEN p.ClientID ELSE p.client2id END, p.ItemsID, "
        "p.DEBITTTL00 - p.LENDTTL00, CASE WHEN s.DIRECTION = 'l' THEN -p.Quantity ELSE p.Quantity END, "
        "p.wDEBITTTL00 - p.wLENDTTL00 FROM AAAAAGP p JOIN AAAAAGE s ON s.SelfID = p.AccountID"
        " UNION ALL SELECT s.SelfID, '', '', '', '', s.DEBITTTL00 - s.LENDTTL00, 0, s.wDEBITTTL00 - s.wLENDTTL00 "
        "FROM AAAAAGE s WHERE (s.DEBITTTL00 <> s.LENDTTL00 OR s.wDEBITTTL00 <> s.wLENDTTL00) "
        "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) "
        "AND NOT EXISTS (SELECT 1 FROM AAAAAGP p WHERE p.AccountID = s.SelfID)");
    // lastPeriod binds the one placeholder in the PeriodBalance part, and the root prefixes follow
    // it in the order their placeholders appear; the opening parts bind nothing. Auxiliary
    // openings take the client from client2id when ClientID is empty and negate the quantity on
    // subjects whose DIRECTION is 'l'. A leaf's own openings carry no quantity.
    QVariantList binds{lastPeriod};
    QString where;
    if (!roots.isEmpty()) {
        QStringList marks;
        for (const QString &root : roots) {
            marks << QStringLiteral("?");
            binds << root;
        }
        where = QStringLiteral(" WHERE substr(a, 1, 5) IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT a, d, e, c, i, sum(m), sum(q), sum(f) FROM ("
                       "SELECT AccountID AS a, DeptID AS d, PersonID AS e, ClientID AS c, ItemsID AS i, Debit - Credit AS m, "
                       "DebitQty - CreditQty AS q, DebitForeign - CreditForeign AS f FROM PeriodBalance WHERE Period <= ?%1"
                       ") t%2 GROUP BY a, d, e, c, i ORDER BY a, d, e, c, i")
            .arg(withOpenings ? openings : QString(), where),
        binds);
    QList<LeafBalance> balances;
    balances.reserve(rows.rows.size());
    for (const QVariantList &r : rows.rows) {
        LeafBalance b{r[0].toString(),
                      r[1].toString(),
                      r[2].toString(),
                      r[3].toString(),
                      r[4].toString(),
                      exactValue(r[5], Decimal::kMoneyScale),
                      exactValue(r[6], kQuantityScale),
                      exactValue(r[7], Decimal::kMoneyScale)};
        // Combinations whose money, quantity and foreign sums are all zero are dropped, so a leaf
        // back at zero yields no row.
        if (!b.isZero())
            balances << b;
    }
    return balances;
}

QStringList profitAndLossRoots(const Database &db)
{
    QStringList roots;
    for (const char *role : {"ACCOUNT_ROOT_INCOME_ID", "ACCOUNT_ROOT_OUTLAY_ID"}) {
        // A role without a subject adds nothing; with neither role set, the list is empty and
        // leafBalances then applies no filter.
        const QString root = subjectOfRole(db, QString::fromLatin1(role)).left(5);
        if (!root.isEmpty())
            roots << root;
    }
    return roots;
}

QString subjectOfRole(const Database &db, const QString &role)
{
    // With several rows for a role, the lowest subjectID wins; with no row, the result is an empty
    // string.
    return db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = ? ORDER BY subjectID"), {role})
        .rows.value(0)
        .value(0)
        .toString()
        .trimmed();
}

int accountingYear(const Database &db)
{
    // The year is the first four characters of period 7's StartDate; a missing row or a
    // non-numeric start gives 0.
    return db.query(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 7"))
        .rows.value(0)
        .value(0)
        .toString()
        .left(4)
        .toInt();
}

QString periodEndDate(const Database &db, int period)
{
    return db.query(QStringLiteral("SELECT EndDate FROM AAAAAGH WHERE period = ?"), {period}).rows.value(0).value(0).toString();
}

qint64 unpostedVouchers(const Database &db, int period)
{
    // count(*) always returns one row, so indexing the first is in range.
    return db.query(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND ACCOUNTE = ''"), {period})
        .rows[0][0]
        .toLongLong();
}

QString unpostedVoucherNames(const Database &db, int period)
{
    return someVoucherNames(namedVouchers(db, QStringLiteral("Draft = 2 AND Period = ? AND ACCOUNTE = ''"), {period}));
}

VoucherLine closingLine(const LeafBalance &b, const QString &comment)
{
    VoucherLine line;
    line.subject = b.subject;
    line.comment = comment;
    line.dept = b.dept;
    line.person = b.person;
    line.client = b.client;
    line.items = b.items;
    const Decimal zero(0, Decimal::kMoneyScale);
    // A debit balance is credited away, a credit balance debited; quantity and foreign
    // amount go on the same side, so each of the three nets to zero.
    const bool credit = b.amount > zero || (b.amount.isZero() && b.foreign > zero);
    line.debit = credit ? zero : -b.amount;
    line.credit = credit ? b.amount : zero;
    line.quantity = credit ? b.quantity : -b.quantity;
    line.debitForeign = credit ? zero : -b.foreign;
    line.creditForeign = credit ? b.foreign : zero;
    line.foreignRate = Decimal(0, kQuantityScale);
    line.orientation = QStringLiteral("1");
    // Each custom item gets its own no-value entry, so the line carries all kCustomItems of them.
    for (int n = 1; n <= kCustomItems; ++n)
        line.custom << noCustomValue(n);
    return line;
}

namespace {

// Removes all but the newest `kept` files of the folder whose names match `sameKind`, whose
// first group is the time they were written.
void pruneServerBackups(const QString &folder, const QRegularExpression &sameKind, int kept)
{
    QList<std::pair<QString, QString>> files;   // time, name
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.bak")}, QDir::Files)) {
        const QRegularExpressionMatch match = sameKind.match(name);
        if (match.hasMatch())
            files.append({match.captured(1), name});
    }
    // Pairs sort by time first, and the 17-digit timestamps compare as text in time order.
    // Descending order therefore puts the newest first, and every file from index kept onward is
    // removed.
    std::sort(files.begin(), files.end(), std::greater<>());
    for (qsizetype i = kept; i < files.size(); ++i) {
        if (QFile::remove(QDir(folder).filePath(files[i].second)))
            qCInfo(lcStorage) << "removed the server's older backup" << files[i].second;
        else
            qCWarning(lcStorage) << "could not remove the server's older backup" << files[i].second;
    }
}

} // namespace

bool serverBackup(Session &session, ServerBackupKind kind, int year)
{
    const DataFolder &folder = session.dataFolder();
    const QString set = session.accountSet().left(60);
    const bool yearClose = kind == ServerBackupKind::YearClose;
    // The set name is cut to 60 characters for the file name. A year-close name also carries the
    // year; a rebuild name does not.
    const QString prefix = (yearClose ? QStringLiteral("Y%1%2").arg(set).arg(year) : QStringLiteral("R") + set);
    try {
        const QString name =
            prefix + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        // Through the read connection: the session's own may hold the write lock, and a copy
        // is never taken from a connection in a write transaction. Under that lock the last
        // commit is what the run starts from.
        const QString path = backupFilePath(folder, name);
        // A throw here or in the path lookup skips pruning and returns false.
        backUpSet(folder, session.readDatabase(), session.accountSet(), path);
        qCInfo(lcStorage) << session.peer() << "backed up" << session.accountSet() << "as" << name << "before a period-end run";
        // The pattern matches the name built above with any 17-digit timestamp. For year closes
        // any four-digit year matches, so the set's year-close backups of every year are pruned
        // together.
        const QRegularExpression sameKind(QStringLiteral("^") + (yearClose ? QStringLiteral("Y") : QStringLiteral("R"))
                                          + QRegularExpression::escape(set)
                                          + (yearClose ? QStringLiteral("\\d{4}") : QString())
                                          + QStringLiteral("_(\\d{17})\\.bak$"));
        // Pruning runs in the folder the new backup was written to, after the new file exists, so
        // the new backup counts among the kept ones.
        pruneServerBackups(QFileInfo(path).path(), sameKind, session.limits().keptServerBackups);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcStorage) << session.peer() << "the backup before a period-end run failed:" << e.what();
        return false;
    }
}

void logPeriodEnd(const Session &session, const Database &db, const QString &module, const QString &event,
                  const QString &content)
{
    ServerWrite serverRows(db);
    // The log date is today's, in ISO form, and the first two fields are left empty.
    insertLogEntry(db, session.operatorId(),
                   {QString(), QString(), session.peerAddress(), QDate::currentDate().toString(Qt::ISODate), module, event, content});
}

} // namespace server
