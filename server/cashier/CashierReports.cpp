// What the cashier reads beside its journals: the day-by-day check of a journal against the
// same subject in the ledger (会计对账), and the funds daily report (资金日报表) of the cash
// and bank subjects from the ledger's lines of a day. Ledger figures are the finished
// vouchers' (Draft 2), posted only where asked.

#include "CashierBooks.h"

#include "Catalogue.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "Session.h"
#include "SubjectBalance.h"

#include <QDate>
#include <QMap>

namespace server::cashier {

namespace {

using namespace resultcode;

struct DayMovement {
    Decimal debit{0, Decimal::kMoneyScale};
    Decimal credit{0, Decimal::kMoneyScale};
};

void addDays(QMap<QString, DayMovement> &days, const wire::DataPacket &sums)
{
    for (const QVariantList &r : sums.rows)
        days[r[0].toString()] = {exactValue(r[1], Decimal::kMoneyScale), exactValue(r[2], Decimal::kMoneyScale)};
}

// The ledger's lines of the subject (and those under it) by day in the range.
wire::DataPacket ledgerDays(const Database &db, const QString &subject, const QString &start, const QString &end, bool postedOnly)
{
    QVariantList binds;
    QString sql = QStringLiteral("SELECT h.\"DATE\", coalesce(sum(l.DEBITTOTAL), 0), coalesce(sum(l.LENDTOTAL), 0) "
                                 "FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2")
                  + underSubject(QStringLiteral("l.AccountID"), subject, binds);
    if (postedOnly)
        sql += QStringLiteral(" AND h.ACCOUNTE <> ''");
    sql += QStringLiteral(" AND h.\"DATE\" >= ? AND h.\"DATE\" <= ? GROUP BY h.\"DATE\"");
    binds << start << end;
    return db.query(sql, binds);
}

// (subject, start date, end date, voucher selection 0 posted / 2 all; var result): one row a
// day on which the journal or the ledger moved, in date order, on "QueryProvider": each
// side's debits and credits and their differences, and each side's balance after the day
// with its difference. The journal is the cash journal for a subject under the cash subject,
// else the bank journal.
void prepareCashierLedgerCheck(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString subject = args.text("SubjectID").trimmed();
    const QString start = args.text("StartDate").trimmed();
    const QString end = args.text("EndDate").trimmed();
    const bool postedOnly = args.integer("InState") == 0;
    wire::DataPacket rows;
    for (const char *name : {"Month", "Day"})
        rows.fields.append({QString::fromLatin1(name), wire::FieldType::Integer, 0});
    for (const char *name : {"RPDebitTotal", "DebitTotal", "DebitBalance", "RPLendTotal", "LendTotal", "LendBalance", "RPTotal",
                             "SumTo", "Balance"})
        rows.fields.append({QString::fromLatin1(name), wire::FieldType::Decimal, Decimal::kMoneyScale});
    if (subject.isEmpty() || !isDay(start) || !isDay(end)) {
        session.leaveRows(kQueryProvider, std::move(rows));
        args.setRef("Result", qint64(kFailed));
        return;
    }
    const QString cashRoot = roleSubject(db, QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    const Journal &j = *journal(!cashRoot.isEmpty() && subject.left(10) == cashRoot ? 0 : 1);
    QMap<QString, DayMovement> ledger, cashier;
    addDays(ledger, ledgerDays(db, subject, start, end, postedOnly));
    addDays(cashier,
            db.query(QStringLiteral("SELECT KeepAcntDate, coalesce(sum(DebitTotal), 0), coalesce(sum(LendTotal), 0) FROM %1 "
                                    "WHERE substr(AccountID, 1, length(?)) = ? AND Period > 0 AND KeepAcntDate >= ? "
                                    "AND KeepAcntDate <= ? GROUP BY KeepAcntDate")
                         .arg(j.table),
                     {subject, subject, start, end}));
    QStringList days = ledger.keys() + cashier.keys();
    days.sort();
    days.removeDuplicates();
    // Balances after each day, from those at the end backwards.
    Decimal cashierAfter = journalBalance(db, j, subject, end);
    Decimal ledgerAfter = ledgerBalance(db, subject, end, postedOnly);
    for (auto day = days.crbegin(); day != days.crend(); ++day) {
        const DayMovement c = cashier.value(*day);
        const DayMovement l = ledger.value(*day);
        const QDate date = QDate::fromString(*day, Qt::ISODate);
        rows.rows.prepend(QVariantList{date.month(), date.day(), QVariant::fromValue(c.debit), QVariant::fromValue(l.debit),
                                       QVariant::fromValue(c.debit - l.debit), QVariant::fromValue(c.credit),
                                       QVariant::fromValue(l.credit), QVariant::fromValue(c.credit - l.credit),
                                       QVariant::fromValue(cashierAfter), QVariant::fromValue(ledgerAfter),
                                       QVariant::fromValue(cashierAfter - ledgerAfter)});
        cashierAfter = cashierAfter - c.debit + c.credit;
        ledgerAfter = ledgerAfter - l.debit + l.credit;
    }
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", qint64(kDone));
}

// The cash and bank subjects of every level (the two roots included), by code.
QString fundSubjects(const Database &db, QVariantList &binds)
{
    QStringList roots;
    for (const char *role : {"ACCOUNT_CASH_MONEY_ID", "ACCOUNT_CASH_BANK_ID"})
        if (const QString root = roleSubject(db, QString::fromLatin1(role)); !root.isEmpty()) {
            roots << QStringLiteral("substr(SelfID, 1, length(?)) = ?");
            binds << root << root;
        }
    return roots.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1) AND Deleted = 0").arg(roots.join(QStringLiteral(" OR ")));
}

// (mode, first code, last code, first level, last level, day; var result): mode "A" the cash
// and bank subjects (SelfID, CodeName, LongName); mode "D" those of them whose code lies in
// the range (a code under the last one counts as in it) and whose level (one for each five
// characters of the tree id, the top subjects being 2) lies in the levels, each with its
// balance before the day, the day's movements and its numbers of debit and credit entries,
// from the cashier's own journals (the cash journal under the cash subject, else the bank
// journal): entries made in the cashier alone count as in the journals the cashier keeps.
void prepareCashBankDailyReport(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString mode = args.text("Mode").trimmed().toUpper();
    QVariantList binds;
    const QString subjects = fundSubjects(db, binds);
    if (mode == QLatin1String("A")) {
        session.leaveRows(kQueryProvider,
                          db.query(QStringLiteral("SELECT SelfID, CodeName, LongName FROM AAAAAGE WHERE %1 ORDER BY CodeName").arg(subjects),
                                   binds));
        args.setRef("Result", qint64(kDone));
        return;
    }
    const QString first = args.text("FirstCode").trimmed();
    const QString last = args.text("LastCode").trimmed();
    const QString day = args.text("ReportDate").trimmed();
    const int firstLevel = args.valueText("FirstLevel").trimmed().toInt();
    const int lastLevel = args.valueText("LastLevel").trimmed().toInt();
    wire::DataPacket rows;
    rows.fields = {{QStringLiteral("CodeName"), wire::FieldType::Text, 0}, {QStringLiteral("LongName"), wire::FieldType::Text, 0},
                   {QStringLiteral("NodeSum"), wire::FieldType::Integer, 0}};
    for (const char *name : {"BEFOREDEBIT", "BEFORELEND", "NOWDEBIT", "NOWLEND"})
        rows.fields.append({QString::fromLatin1(name), wire::FieldType::Decimal, Decimal::kMoneyScale});
    rows.fields.append({QStringLiteral("DEBITVCH"), wire::FieldType::Integer, 0});
    rows.fields.append({QStringLiteral("LENDVCH"), wire::FieldType::Integer, 0});
    if (mode != QLatin1String("D") || !isDay(day)) {
        session.leaveRows(kQueryProvider, std::move(rows));
        args.setRef("Result", qint64(kFailed));
        return;
    }
    binds << first << last << last << firstLevel << lastLevel;
    const wire::DataPacket chosen =
        db.query(QStringLiteral("SELECT SelfID, CodeName, LongName, NodeSum FROM AAAAAGE WHERE %1 AND CodeName >= ? "
                                "AND substr(CodeName, 1, length(?)) <= ? AND length(SelfID) / 5 BETWEEN ? AND ? ORDER BY CodeName")
                     .arg(subjects),
                 binds);
    const QString before = QDate::fromString(day, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    const QString cashRoot = roleSubject(db, QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    const Decimal zero(0, Decimal::kMoneyScale);
    for (const QVariantList &s : chosen.rows) {
        const QString id = s[0].toString();
        const Journal &j = *journal(!cashRoot.isEmpty() && id.startsWith(cashRoot) ? 0 : 1);
        const Decimal opening = journalBalance(db, j, id, before);
        const wire::DataPacket moved =
            db.query(QStringLiteral("SELECT coalesce(sum(DebitTotal), 0), coalesce(sum(LendTotal), 0), "
                                    "count(CASE WHEN DebitTotal <> 0 THEN 1 END), count(CASE WHEN LendTotal <> 0 THEN 1 END) "
                                    "FROM %1 WHERE substr(AccountID, 1, length(?)) = ? AND Period > 0 AND KeepAcntDate = ?")
                         .arg(j.table),
                     {id, id, day});
        const QVariantList &m = moved.rows[0];
        rows.rows.append(QVariantList{s[1], s[2], s[3].toInt(), QVariant::fromValue(opening >= zero ? opening : zero),
                                      QVariant::fromValue(opening >= zero ? zero : -opening),
                                      QVariant::fromValue(exactValue(m[0], Decimal::kMoneyScale)),
                                      QVariant::fromValue(exactValue(m[1], Decimal::kMoneyScale)), m[2].toInt(), m[3].toInt()});
    }
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", qint64(kDone));
}

} // namespace

Decimal ledgerBalance(const Database &db, const QString &subject, const QString &day, bool postedOnly)
{
    const SubjectFigures f = subjectFiguresAt(db, subject, AuxFilter{}, day, !postedOnly);
    return f.opening + f.debit - f.credit;
}

void registerCashierReports(Catalogue &catalogue)
{
    OperationRegistry &operations = catalogue.operations;
    operations.add(QStringLiteral("PrepareCashierLedgerCheck"), prepareCashierLedgerCheck,
                   {false, TransactionKind::Read, rights::kLedgerCheck});
    operations.add(QStringLiteral("PrepareCashBankDailyReport"), prepareCashBankDailyReport,
                   {false, TransactionKind::Read, kFundsReportRight});
}

} // namespace server::cashier
