#include "CashierBooks.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "SetParameters.h"

#include <QDate>

namespace server::cashier {

const Journal *journal(qint64 kind)
{
    static const Journal journals[] = {
        {0, QStringLiteral("AAAAAHX"), QStringLiteral("CashDailyAcntID"), QStringLiteral("ACCOUNT_CASH_MONEY_ID"), rights::kCashJournal},
        {1, QStringLiteral("AAAAAHU"), QStringLiteral("BankDailyAcntID"), QStringLiteral("ACCOUNT_CASH_BANK_ID"), rights::kBankJournal},
        {2, QStringLiteral("AAAAAHT"), QStringLiteral("BankCheckBillID"), QStringLiteral("ACCOUNT_CASH_BANK_ID"), rights::kBankStatement},
    };
    return kind >= 0 && kind <= 2 ? &journals[kind] : nullptr;
}

QString roleSubject(const Database &db, const QString &role)
{
    return db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = ?"), {role})
        .rows.value(0)
        .value(0)
        .toString()
        .trimmed();
}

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

int openMonth(const SetParameters &parameters)
{
    const int month = parameters.number(QStringLiteral("RPOpenMonth"));
    return month >= 1 && month <= 12 ? month : 0;
}

QString closeDate(const SetParameters &parameters)
{
    const QString date = parameters.text(QStringLiteral("RPSettleDate")).trimmed();
    return date.size() < 10 ? QStringLiteral("1800-01-01") : date;
}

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

bool isDay(const QString &text)
{
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

Decimal money(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().rescaled(Decimal::kMoneyScale);
    return Decimal::fromDouble(value.toDouble(), Decimal::kMoneyScale);
}

ProcedureBody refusalsAsCode(int (*body)(ProcedureCall &))
{
    return [body](ProcedureCall &call) {
        try {
            return body(call);
        } catch (const Refusal &refusal) {
            return call.refuse(resultcode::kJournalRefused, QString::fromStdString(refusal.what()));
        }
    };
}

} // namespace server::cashier
