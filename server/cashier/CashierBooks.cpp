/*
 * Shared helpers for the cashier journals: a fixed table of the three journals (cash, bank
 * journal, bank statement) looked up by kind, lookups of role subjects, periods and closing
 * parameters, the checks a subject must pass to take journal entries, builders of subject
 * conditions with their binds, and balance sums. A caller builds a condition with inSubjects and
 * passes it, with the binds it filled, on to journalBalanceOf. checkJournalSubject refuses by
 * throwing Refusal, which refusalsAsCode turns back into a result code.
 */
#include "CashierBooks.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "SetParameters.h"

#include <QDate>

namespace server::cashier {

// The kind indexes the array, so each entry's kind must equal its position; a kind outside 0 to 2
// gives nullptr, which callers that dereference the result must not pass.
const Journal *journal(qint64 kind)
{
    static const Journal journals[] = {
        {0, QStringLiteral("AAAAAHX"), QStringLiteral("CashDailyAcntID"), QStringLiteral("ACCOUNT_CASH_MONEY_ID"), rights::kCashJournal},
        {1, QStringLiteral("AAAAAHU"), QStringLiteral("BankDailyAcntID"), QStringLiteral("ACCOUNT_CASH_BANK_ID"), rights::kBankJournal},
        {2, QStringLiteral("AAAAAHT"), QStringLiteral("BankCheckBillID"), QStringLiteral("ACCOUNT_CASH_BANK_ID"), rights::kBankStatement},
    };
    return kind >= 0 && kind <= 2 ? &journals[kind] : nullptr;
}

// Empty text when no row names the role, since value(0) of no rows gives an invalid variant.
QString roleSubject(const Database &db, const QString &role)
{
    return db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = ?"), {role})
        .rows.value(0)
        .value(0)
        .toString()
        .trimmed();
}

// The period whose start and end days hold the day, compared as ISO text; periods without a start
// day are skipped, and 0 comes back when none matches.
int periodOfDate(const Database &db, const QString &day)
{
    return db.query(QStringLiteral("SELECT period FROM AAAAAGH WHERE StartDate <> '' AND StartDate <= ? AND EndDate >= ?"),
                    {day, day})
        .rows.value(0)
        .value(0)
        .toInt();
}

QString periodStart(const Database &db, int period)
{
    return db.query(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = ?"), {period}).rows.value(0).value(0).toString();
}

// 0 stands for no usable month: an unset value or 13 both give 0.
int openMonth(const SetParameters &parameters)
{
    const int month = parameters.number(QStringLiteral("RPOpenMonth"));
    return month >= 1 && month <= 12 ? month : 0;
}

// Text shorter than a full ten-character day, empty included, falls back to a day so early that
// entryLocked locks through it almost nothing.
QString closeDate(const SetParameters &parameters)
{
    const QString date = parameters.text(QStringLiteral("RPSettleDate")).trimmed();
    return date.size() < 10 ? QStringLiteral("1800-01-01") : date;
}

// Order of checks: a missing or deleted subject, then a subject with children, give codes; a
// subject outside the journal's root subject by prefix throws instead, so the message reaches the
// client through refusalsAsCode.
int checkJournalSubject(const Database &db, const Journal &journal, const QString &subject)
{
    const wire::DataPacket found =
        db.query(QStringLiteral("SELECT NodeSum, Deleted, LongName FROM AAAAAGE WHERE SelfID = ?"), {subject});
    if (found.rows.isEmpty() || found.rows[0][1].toInt() != 0)
        return resultcode::kJournalSubjectGone;
    if (found.rows[0][0].toInt() != 0)
        return resultcode::kJournalSubjectClass;
    const QString root = roleSubject(db, journal.rootRole);
    if (root.isEmpty() || !subject.startsWith(root))
        throw Refusal(QStringLiteral("科目[%1]不是%2科目，不能登记%3")
                          .arg(found.rows[0][2].toString(), journal.bank() ? QStringLiteral("银行") : QStringLiteral("现金"),
                               journal.kind == 0   ? QStringLiteral("现金日记账")
                               : journal.kind == 1 ? QStringLiteral("银行日记账")
                                                   : QStringLiteral("银行对账单")));
    return resultcode::kDone;
}

// Without a root the query still runs and returns no rows, keeping the two columns; ?1 binds the
// root to both places.
wire::DataPacket leafSubjects(const Database &db, const QString &role)
{
    const QString root = roleSubject(db, role);
    if (root.isEmpty())
        return db.query(QStringLiteral("SELECT LongName, SelfID FROM AAAAAGE WHERE 1 = 0"));
    return db.query(QStringLiteral("SELECT LongName, SelfID FROM AAAAAGE WHERE substr(SelfID, 1, length(?1)) = ?1 "
                                   "AND NodeSum = 0 AND Deleted = 0 ORDER BY SelfID"),
                    {root});
}

// Blanks are dropped and ids trimmed: " 1002, ,100201" gives 1002 and 100201.
QStringList subjectIds(const QString &commaText)
{
    QStringList ids;
    for (const QString &id : commaText.split(u','))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    return ids;
}

// Ids are appended to binds in order, so binds of placeholders before this condition must already
// be in the list; no ids gives "1 = 0" and adds no binds, matching nothing. Two ids give "column
// IN (?, ?)".
QString inSubjects(const QString &column, const QStringList &ids, QVariantList &binds)
{
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    for (const QString &id : ids)
        binds << id;
    return QStringLiteral("%1 IN (%2)").arg(column, QStringList(ids.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

Decimal moneySum(const Database &db, const QString &sql, const QVariantList &binds)
{
    return exactValue(db.query(sql, binds).rows.value(0).value(0), Decimal::kMoneyScale);
}

// Empty when no carry has been made.
QString carriedBefore(const Database &db)
{
    return db.query(QStringLiteral("SELECT coalesce(max(CarriedBefore), '') FROM JournalCarry")).rows.value(0).value(0).toString();
}

// A day is locked on or before the closing day, or before the carried day.
bool entryLocked(const Database &db, const SetParameters &parameters, const QString &date)
{
    return date <= closeDate(parameters) || date < carriedBefore(db);
}

Decimal journalBalanceOf(const Database &db, const Journal &j, const QString &subjects, const QVariantList &binds,
                         const QString &day)
{
    // The Kind placeholder comes before the subject condition, so kind is put ahead of the
    // caller's binds.
    const Decimal openings =
        moneySum(db, QStringLiteral("SELECT coalesce(sum(DebitTotal), 0) FROM AAAAAHV WHERE Kind = ? AND %1").arg(subjects),
                 QVariantList{j.kind} + binds);
    // Entries of the years before the carried one are summed in the carried figures: a day
    // from the carried years' last day on reads them and the entries since, through the
    // journal's index by subject and date.
    const QString carried = carriedBefore(db);
    // With a carry day C, any day from the day before C on reads openings, carried balances and
    // entries from C up to the day; on the day before C that last sum is empty. Earlier days fall
    // through and sum every entry up to the day.
    if (!carried.isEmpty() && QDate::fromString(carried, Qt::ISODate).addDays(-1).toString(Qt::ISODate) <= day)
        return openings
               + moneySum(db, QStringLiteral("SELECT coalesce(sum(Balance), 0) FROM JournalCarry WHERE Kind = ? AND %1").arg(subjects),
                          QVariantList{j.kind} + binds)
               + moneySum(db, QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 WHERE %3 AND Period > 0 "
                                             "AND KeepAcntDate >= ? AND KeepAcntDate <= ?")
                                  .arg(j.movement(), j.table, subjects),
                          QVariantList(binds) << carried << day);
    return openings
           + moneySum(db, QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 WHERE %3 AND Period > 0 AND KeepAcntDate <= ?")
                              .arg(j.movement(), j.table, subjects),
                      QVariantList(binds) << day);
}

// The prefix condition binds the subject twice, once for length and once for the match.
Decimal journalBalance(const Database &db, const Journal &j, const QString &subject, const QString &day)
{
    // The subject's entries and those of the subjects under it: the balance reads the
    // subject's own entries, not the whole journal.
    return journalBalanceOf(db, j, QStringLiteral("AccountID IN (SELECT SelfID FROM AAAAAGE WHERE substr(SelfID, 1, length(?)) = ?)"),
                            {subject, subject}, day);
}

bool isDay(const QString &text)
{
    // Exactly ten characters and a valid ISO day, so a day with a time part is refused.
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

Decimal money(const QVariant &value)
{
    // Decimals are rescaled to money scale; anything else goes through a double.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().rescaled(Decimal::kMoneyScale);
    return Decimal::fromDouble(value.toDouble(), Decimal::kMoneyScale);
}

ProcedureBody refusalsAsCode(int (*body)(ProcedureCall &))
{
    // Only Refusal is caught and turned into kJournalRefused with its message; other exceptions
    // pass on to the caller.
    return [body](ProcedureCall &call) {
        try {
            return body(call);
        } catch (const Refusal &refusal) {
            return call.refuse(resultcode::kJournalRefused, QString::fromStdString(refusal.what()));
        }
    };
}

} // namespace server::cashier
