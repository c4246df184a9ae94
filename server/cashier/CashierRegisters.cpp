// The cashier's registers: cheques bought from the banks (AAAAAHW) and bank bills
// (BankBill). Only these operations write them, so their rules hold whatever the client
// checked: a cheque number is bought once per bank and a purchase names a bank subject; a
// cheque goes from unused (0) to handed out (1), written off (2) or void (3) and never back,
// and only an unused one is deleted (kept, marked deleted); a bill is added and edited
// unfinished, finished once, and once finished neither edited nor deleted.

#include "CashierBooks.h"

#include "Catalogue.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "Session.h"
#include "SetParameters.h"

namespace server::cashier {

namespace {

using namespace resultcode;

bool isChequeNumber(const QString &number)
{
    if (number.isEmpty() || number.size() > 20)
        return false;
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A date and time as the windows send it, "YYYY-MM-DD hh-nn-ss" or with colons, stored with
// colons; empty when its date is no day.
QString dateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (!isDay(t.left(10)))
        return {};
    QString time = t.mid(10).trimmed();
    time.replace(u'-', u':');
    return time.isEmpty() ? t.left(10) : t.left(10) + u' ' + time;
}

Decimal amountOf(const OperationArgs &args, const char *name)
{
    return Decimal::parse(args.valueText(name).trimmed()).value_or(Decimal(0, Decimal::kMoneyScale)).rescaled(Decimal::kMoneyScale);
}

// (bank name, purchase date-time, number, buyer, kind 0 cash / 1 transfer, bank subject; var
// result): registers one unused cheque. 0 done; kChequeNumberTaken, the number is the bank's already;
// kCashierNotStarted; kJournalSubjectGone or kJournalSubjectClass for the bank subject;
// kFailed for a number that is no digit text of at most 20, a blank buyer or a bad date.
void buyCheques(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString bank = args.text("BankID").trimmed();
    const QString number = args.text("ChequeNo").trimmed();
    const QString buyer = args.text("Buyer").trimmed();
    const QString bought = dateTime(args.text("BuyTime"));
    const qint64 kind = args.integer("Kind");
    int result = kDone;
    if (!SetParameters(db).cashierStarted())
        result = kCashierNotStarted;
    else if (const int subject = checkJournalSubject(db, *journal(1), bank); subject != kDone)
        result = subject;
    else if (!isChequeNumber(number) || buyer.isEmpty() || buyer.size() > 25 || bought.isEmpty() || (kind != 0 && kind != 1))
        result = kFailed;
    else if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAHW WHERE bankid = ? AND checknum = ? AND deleted = 0"), {bank, number})
                  .rows.isEmpty())
        result = kChequeNumberTaken;
    if (result == kDone) {
        const QString name =
            db.query(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = ?"), {bank}).rows.value(0).value(0).toString();
        ServerWrite serverRows(db);
        db.execute(QStringLiteral("INSERT INTO AAAAAHW (bankid, bankname, checknum, checktype, buytime, buyman, status) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                   {bank, name, number, kind, bought, buyer});
    }
    args.setRef("Result", qint64(result));
}

// Whether a cheque in one state may be saved in another: forward only; a written-off or void
// cheque keeps its state and may have its data corrected.
bool chequeMoves(int from, int to)
{
    if (from == 0 || from == 1)
        return to >= 1 && to <= 3;
    return (from == 2 || from == 3) && to == from;
}

// (id, status 1 hand out / 2 write off / 3 void, 领用人, 领用日期, limit, amount, payee,
// 核销或作废人, purpose, 核销或作废日期; var result): saves a cheque's use. 0 done;
// kNotFound no such cheque; kFailed a state it cannot move to, a blank 领用人 (or 核销人 to
// write off or void), an amount over the limit, or dates before the purchase or out of order.
void chequeUseRequest(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    const int status = int(args.integer("Status"));
    const wire::DataPacket found =
        db.query(QStringLiteral("SELECT status, buytime FROM AAAAAHW WHERE id = ? AND deleted = 0"), {id});
    if (found.rows.isEmpty()) {
        args.setRef("Result", qint64(kNotFound));
        return;
    }
    const QString bought = found.rows[0][1].toString().left(10);
    const QString useMan = args.text("UseMan").trimmed();
    const QString used = dateTime(args.text("UseTime"));
    const QString writeOffMan = args.text("WriteOffMan").trimmed();
    const QString writtenOff = dateTime(args.text("WriteOffTime"));
    const Decimal limit = amountOf(args, "UseLimit");
    const Decimal amount = amountOf(args, "UseMoney");
    const QString purpose = args.text("Purpose").trimmed();
    const bool closing = status == 2 || status == 3;
    const bool valid = chequeMoves(found.rows[0][0].toInt(), status) && !useMan.isEmpty() && !used.isEmpty()
                       && used.left(10) >= bought && limit >= amount && purpose.size() <= 200
                       && (!closing || (!writeOffMan.isEmpty() && !writtenOff.isEmpty() && writtenOff >= used));
    if (!valid) {
        args.setRef("Result", qint64(kFailed));
        return;
    }
    ServerWrite serverRows(db);
    if (closing)
        db.execute(QStringLiteral("UPDATE AAAAAHW SET useman = ?, blankouttime = ?, uselimit = ?, usemoney = ?, gathereid = ?, "
                                  "status = ?, used = ?, hxr = ? WHERE id = ?"),
                   {useMan, writtenOff, QVariant::fromValue(limit), QVariant::fromValue(amount), args.text("Payee").trimmed(),
                    status, purpose, writeOffMan, id});
    else
        db.execute(QStringLiteral("UPDATE AAAAAHW SET useman = ?, usetime = ?, uselimit = ?, usemoney = ?, gathereid = ?, "
                                  "status = 1, used = ? WHERE id = ?"),
                   {useMan, used, QVariant::fromValue(limit), QVariant::fromValue(amount), args.text("Payee").trimmed(), purpose, id});
    args.setRef("Result", qint64(kDone));
}

// (id; var result): marks an unused cheque deleted. 0 done; kNotFound; kFailed once used.
void deleteCheque(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    const wire::DataPacket found = db.query(QStringLiteral("SELECT status FROM AAAAAHW WHERE id = ? AND deleted = 0"), {id});
    int result = kDone;
    if (found.rows.isEmpty())
        result = kNotFound;
    else if (found.rows[0][0].toInt() != 0)
        result = kFailed;
    else {
        ServerWrite serverRows(db);
        db.execute(QStringLiteral("UPDATE AAAAAHW SET deleted = 1 WHERE id = ?"), {id});
    }
    args.setRef("Result", qint64(result));
}

// The bills under the unit filter (empty: any) and the completion filter: -1 all, 1 finished,
// 0 not finished, -2 due by the reference day and not finished.
wire::DataPacket billList(const Database &db, const QString &unit, qint64 completion, const QString &day)
{
    QStringList where{QStringLiteral("1 = 1")};
    QVariantList binds;
    if (!unit.isEmpty()) {
        where << QStringLiteral("BtypeName = ?");
        binds << unit;
    }
    if (completion == 1 || completion == 0)
        where << QStringLiteral("Finish = %1").arg(completion);
    else if (completion == -2) {
        where << QStringLiteral("Finish = 0 AND ToDate <= ?");
        binds << day;
    }
    return db.query(QStringLiteral("SELECT ID, TicketNo, BtypeName, ToDate, SumTo, Finish, Memo FROM BankBill WHERE %1 "
                                   "ORDER BY ToDate, ID")
                        .arg(where.join(QStringLiteral(" AND "))),
                    binds);
}

// (mode, id, number, unit, amount, due date, memo, flag; var result): "S" lists the bills
// on "QueryProvider" (the result their count), "I" adds and "U" edits an unfinished bill,
// "D" deletes one, "F" finishes one. kNotFound no such bill; kFailed a finished bill to
// change, a blank number or unit, an amount of 0, a due date that is no day, an unknown mode.
void billBookRequest(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString mode = args.text("Mode").trimmed().toUpper();
    const qint64 id = args.integer("ID");
    if (mode == QLatin1String("S")) {
        wire::DataPacket rows = billList(db, args.text("Unit").trimmed(), args.integer("Flag"), args.text("Date").trimmed());
        args.setRef("Result", qint64(rows.rows.size()));
        session.leaveRows(kQueryProvider, std::move(rows));
        return;
    }
    int result = kDone;
    std::optional<int> finished;
    if (mode != QLatin1String("I")) {
        const wire::DataPacket found = db.query(QStringLiteral("SELECT Finish FROM BankBill WHERE ID = ?"), {id});
        if (!found.rows.isEmpty())
            finished = found.rows[0][0].toInt();
    }
    const QString number = args.text("TicketNo").trimmed();
    const QString unit = args.text("Unit").trimmed();
    const QString due = args.text("Date").trimmed();
    const Decimal amount = amountOf(args, "Amount");
    const bool filled = !number.isEmpty() && number.size() <= 25 && !unit.isEmpty() && unit.size() <= 50 && isDay(due)
                        && amount != Decimal(0, Decimal::kMoneyScale) && args.text("Memo").size() <= 100;
    ServerWrite serverRows(db);
    if (mode == QLatin1String("I") || mode == QLatin1String("U")) {
        if (mode == QLatin1String("U") && !finished)
            result = kNotFound;
        else if (finished.value_or(0) == 1 || !filled)
            result = kFailed;
        else if (mode == QLatin1String("I"))
            db.execute(QStringLiteral("INSERT INTO BankBill (TicketNo, BtypeName, ToDate, SumTo, Finish, Memo) VALUES (?, ?, ?, ?, 0, ?)"),
                       {number, unit, due, QVariant::fromValue(amount), args.text("Memo")});
        else
            db.execute(QStringLiteral("UPDATE BankBill SET TicketNo = ?, BtypeName = ?, ToDate = ?, SumTo = ?, Memo = ? WHERE ID = ?"),
                       {number, unit, due, QVariant::fromValue(amount), args.text("Memo"), id});
    } else if (mode == QLatin1String("D") || mode == QLatin1String("F")) {
        if (!finished)
            result = kNotFound;
        else if (*finished == 1)
            result = kFailed;
        else if (mode == QLatin1String("D"))
            db.execute(QStringLiteral("DELETE FROM BankBill WHERE ID = ?"), {id});
        else
            db.execute(QStringLiteral("UPDATE BankBill SET Finish = 1 WHERE ID = ?"), {id});
    } else {
        result = kFailed;
    }
    args.setRef("Result", qint64(result));
}

} // namespace

void registerCashierRegisters(Catalogue &catalogue)
{
    OperationRegistry &operations = catalogue.operations;
    operations.add(QStringLiteral("BuyCheques"), buyCheques, {false, TransactionKind::Write, kChequesRight});
    operations.add(QStringLiteral("ChequeUseRequest"), chequeUseRequest, {false, TransactionKind::Write, kChequesRight});
    operations.add(QStringLiteral("DeleteCheque"), deleteCheque, {false, TransactionKind::Write, kChequesRight});
    operations.add(QStringLiteral("BillBookRequest"), billBookRequest, {false, TransactionKind::Write, kBankBillsRight});
}

} // namespace server::cashier
