// The cashier's life cycle, kept in the set's parameters that only the server writes: the
// start month (RPOpenMonth), started (RPInitOver), the close date and the one before it
// (RPSettleDate, RPSettleDateBak). Each step checks its right and the state it moves from,
// and writes in the operation's one transaction; closes and their reversals are logged with
// the session's operator. Also the openings the cashier starts from (AAAABJM) and the ledger
// balances it is started against (AAAABJE).

#include "CashierBooks.h"

#include "Catalogue.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "Session.h"
#include "SetParameters.h"
#include "SubjectBalance.h"

#include <QDateTime>

namespace server::cashier {

namespace {

using namespace resultcode;

// A bank subject's opening of a journal (1) or statement (2) plus its unreconciled opening
// items of the other side, as the bank balance adjustment reads them: both sides adjusted
// must agree for the cashier to start.
Decimal adjustedOpening(const Database &db, int kind, const QString &subject)
{
    const Decimal opening = exactValue(
        db.query(QStringLiteral("SELECT coalesce(sum(DebitTotal), 0) FROM AAAAAHV WHERE Kind = ? AND AccountID = ?"), {kind, subject})
            .rows.value(0)
            .value(0),
        Decimal::kMoneyScale);
    // Items the bank has and the company not (statement items) move the company's side, and
    // the other way round; a statement's credit is money into the account.
    const QString otherTable = kind == 1 ? QStringLiteral("AAAAAHT") : QStringLiteral("AAAAAHU");
    const QString movement = kind == 1 ? QStringLiteral("LendTotal - DebitTotal") : QStringLiteral("DebitTotal - LendTotal");
    const Decimal items = exactValue(
        db.query(QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 WHERE Period = 0 AND IsCheck = 0 AND AccountID = ?")
                     .arg(movement, otherTable),
                 {subject})
            .rows.value(0)
            .value(0),
        Decimal::kMoneyScale);
    return opening + items;
}

void logClose(const Session &session, bool close, const QString &before, const QString &after)
{
    const Database &db = session.database();
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("INSERT INTO CashierCloseLog (OperatorID, LoggedAt, IsClose, PreviousDate, CloseDate) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {session.operatorId(), QDateTime::currentDateTime().toString(Qt::ISODate), close ? 1 : 0, before, after});
}

// (month; var result): 0 written; kBooksNotOpened, kCashierStarted, kCashierBadMonth (outside
// 1..12 or before the books' first period).
void setCashierOpenMonth(Session &session, OperationArgs &args)
{
    const SetParameters parameters(session.database());
    const qint64 month = args.integer("Month");
    int result = kDone;
    if (!parameters.booksOpened())
        result = kBooksNotOpened;
    else if (parameters.cashierStarted())
        result = kCashierStarted;
    else if (month < parameters.openPeriod() || month > 12)
        result = kCashierBadMonth;
    else
        parameters.write(QStringLiteral("RPOpenMonth"), int(month));
    args.setRef("Result", qint64(result));
}

// (var value; var result): starts the cashier. A negative result names in value the first bank
// subject whose adjusted opening journal and statement differ; the state refusals come as
// errors with the window's texts.
void startCashier(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const SetParameters parameters(db);
    if (!parameters.booksOpened())
        throw Refusal(QStringLiteral("系统还未开账，不能使用该模块！"));
    if (parameters.cashierStarted())
        throw Refusal(QStringLiteral("出纳已经启用！"));
    if (openMonth(parameters) == 0)
        throw Refusal(QStringLiteral("未选择初始启用月份，不能启用！请检查！"));
    const wire::DataPacket banks = leafSubjects(db, QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    for (const QVariantList &bank : banks.rows) {
        const QString subject = bank[1].toString();
        if (adjustedOpening(db, 1, subject) != adjustedOpening(db, 2, subject)) {
            args.setRef("SubjectID", subject);
            args.setRef("Result", qint64(kNotFound));
            return;
        }
    }
    parameters.write(QStringLiteral("RPInitOver"), QStringLiteral("1"));
    args.setRef("SubjectID", QString());
    args.setRef("Result", qint64(kDone));
}

// (var result): 0 stopped; kCashierNotStarted, kCashierHasData (a journal holds entries past
// the openings).
void stopCashier(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const SetParameters parameters(db);
    int result = kDone;
    if (!parameters.cashierStarted())
        result = kCashierNotStarted;
    else if (!db.query(QStringLiteral("SELECT 1 FROM AAAACBK")).rows.isEmpty())
        result = kCashierHasData;
    else
        parameters.write(QStringLiteral("RPInitOver"), QStringLiteral("0"));
    args.setRef("Result", qint64(result));
}

// (date; var last close date; var result): locks the entries dated on or before the date.
// 0 closed; kCashierNotStarted, kCashierBadDate (no day of the year's periods),
// kCashierBeforeStart (a period before the start month), kCashierAfterPeriod (a period after
// the current one, whose days are not yet kept), kCashierBeforeClose (before the last close,
// which the second argument then holds).
void closeCashier(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const SetParameters parameters(db);
    const QString date = args.text("Date").trimmed();
    const QString last = closeDate(parameters);
    args.setRef("LastClose", last);
    const int period = isDay(date) ? periodOfDate(db, date) : 0;
    int result = kDone;
    if (!parameters.cashierStarted())
        result = kCashierNotStarted;
    else if (period == 0)
        result = kCashierBadDate;
    else if (period < openMonth(parameters))
        result = kCashierBeforeStart;
    else if (period > parameters.currentPeriod())
        result = kCashierAfterPeriod;
    else if (date < last)
        result = kCashierBeforeClose;
    if (result != kDone) {
        args.setRef("Result", qint64(result));
        return;
    }
    const QString before = parameters.text(QStringLiteral("RPSettleDate"));
    parameters.write(QStringLiteral("RPSettleDateBak"), before);
    parameters.write(QStringLiteral("RPSettleDate"), date);
    logClose(session, true, before, date);
    args.setRef("Result", qint64(kDone));
}

// (var close date now; var result): the close date goes back to the one before the last
// close, and that history is emptied, so a second reversal unlocks everything.
void reverseCashierClose(Session &session, OperationArgs &args)
{
    const SetParameters parameters(session.database());
    const QString before = parameters.text(QStringLiteral("RPSettleDate"));
    const QString restored = parameters.text(QStringLiteral("RPSettleDateBak"));
    parameters.write(QStringLiteral("RPSettleDate"), restored);
    parameters.write(QStringLiteral("RPSettleDateBak"), QString());
    logClose(session, false, before, restored);
    args.setRef("CloseDate", restored);
    args.setRef("Result", qint64(kDone));
}

// AAAABJE (@Month): each cash and bank leaf subject with its ledger balance at the start of
// the month (opening and the posted movements of the months before it), debit sense.
int cashBankBalances(ProcedureCall &call)
{
    const Database &db = call.db();
    const int month = int(call.integer(QStringLiteral("@Month")));
    if (month < 1 || month > 12)
        return kFailed;
    wire::DataPacket rows;
    rows.fields = {{QStringLiteral("LongName"), wire::FieldType::Text, 0},
                   {QStringLiteral("Balance"), wire::FieldType::Decimal, Decimal::kMoneyScale},
                   {QStringLiteral("SelfID"), wire::FieldType::Text, 0}};
    for (const char *role : {"ACCOUNT_CASH_MONEY_ID", "ACCOUNT_CASH_BANK_ID"})
        for (const QVariantList &subject : leafSubjects(db, QString::fromLatin1(role)).rows) {
            const SubjectFigures f = subjectFigures(db, subject[1].toString(), AuxFilter{}, month - 1, false);
            rows.rows.append(QVariantList{subject[0], QVariant::fromValue(f.opening + f.debit - f.credit), subject[1]});
        }
    call.setRows(std::move(rows));
    return kDone;
}

// AAAABJM (@Type 0 cash / 1 bank journal / 2 bank statement, @AccountID, @DebitTotal, @Flag):
// stores a subject's opening balance while the cashier is not started. kJournalSubjectGone
// for a subject deleted or with subjects under it; kJournalRefused (the reason in
// @ErrorMessage) for one of another kind, after the start, or without the right.
int saveOpening(ProcedureCall &call)
{
    const Database &db = call.db();
    const Journal *j = journal(call.integer(QStringLiteral("@Type")));
    if (!j)
        return kFailed;
    call.session().requireRight(j->bank() ? rights::kBankOpenings : rights::kCashOpenings);
    if (SetParameters(db).cashierStarted())
        throw Refusal(QStringLiteral("已启用，期初余额不能再修改！"));
    const QString subject = call.text(QStringLiteral("@AccountID")).trimmed();
    if (checkJournalSubject(db, *j, subject) != kDone)
        return kJournalSubjectGone;
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAHV WHERE Kind = ? AND AccountID = ?"), {j->kind, subject});
    db.execute(QStringLiteral("INSERT INTO AAAAAHV (Kind, AccountID, DebitTotal) VALUES (?, ?, ?)"),
               {j->kind, subject, QVariant::fromValue(money(call.value(QStringLiteral("@DebitTotal"))))});
    return kDone;
}

} // namespace

void registerCashierState(Catalogue &catalogue)
{
    OperationRegistry &operations = catalogue.operations;
    operations.add(QStringLiteral("SetCashierOpenMonth"), setCashierOpenMonth,
                   {false, TransactionKind::Write, rights::kCashierOpenMonth});
    operations.add(QStringLiteral("StartCashier"), startCashier, {false, TransactionKind::Write, rights::kCashierStart});
    operations.add(QStringLiteral("StopCashier"), stopCashier, {false, TransactionKind::Write, rights::kCashierStart});
    operations.add(QStringLiteral("CloseCashier"), closeCashier, {false, TransactionKind::Write, rights::kCashierClose});
    operations.add(QStringLiteral("ReverseCashierClose"), reverseCashierClose,
                   {false, TransactionKind::Write, rights::kCashierClose});

    using wire::FieldType;
    catalogue.procedures.add({QStringLiteral("AAAABJE"), {input(QStringLiteral("@Month"), FieldType::Integer, 0)},
                              cashBankBalances, /*beforeLogin=*/false, /*writes=*/false, rights::kCashierOpenMonth});
    catalogue.procedures.add({QStringLiteral("AAAABJM"),
                              {input(QStringLiteral("@Type"), FieldType::Integer, 0),
                               input(QStringLiteral("@AccountID"), FieldType::Text, QString()),
                               input(QStringLiteral("@DebitTotal"), FieldType::Decimal, QVariant::fromValue(Decimal())),
                               input(QStringLiteral("@Flag"), FieldType::Integer, 0),
                               output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString())},
                              refusalsAsCode(saveOpening), /*beforeLogin=*/false, /*writes=*/true});
}

} // namespace server::cashier
