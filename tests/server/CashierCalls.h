/*
 * Wraps the cashier operations a test drives over the wire, each sending the named arguments a
 * cashier window would send and returning the parts the tests check. Most calls go through
 * WireClient::invoke and read the answer's "Result" or another named value. Output values are sent
 * as empty or zero placeholders and read back from the answer. The report calls take two steps: an
 * invoke that prepares the rows, then a dataRequest on "QueryProvider" that fetches them, so both
 * must run in that order on the same client. Journal entries and openings go through
 * ServerTestClient instead, as a stored-procedure call or an OpenQuery text.
 */
#pragma once
// The cashier windows' calls over the wire, with the arguments they send: the start month,
// start and stop, openings, journal entries (AAAABJP), their deletion, the close and its
// reversal.

#include "ResultCodes.h"
#include "ServerTestClient.h"

namespace cashiercalls {

// Sends the cashier's first month and returns the answer's "Result"; CashierTest::start expects 0
// for month 2.
inline int setOpenMonth(wire::WireClient &c, int month)
{
    const wire::OperationCall call = c.invoke(QStringLiteral("SetCashierOpenMonth"), {{"Month", month}});
    return call.value("Result").toInt();
}

struct Started {
    int result = 0;
    QString subject;   // the bank subject whose openings differ, with a negative result
};

inline Started startCashier(wire::WireClient &c)
{
    // SubjectID goes out empty and is read back from the answer together with the result.
    const wire::OperationCall answered = c.invoke(QStringLiteral("StartCashier"), {{"SubjectID", QString()}});
    return {answered.value("Result").toInt(), answered.value("SubjectID").toString()};
}

inline int stopCashier(wire::WireClient &c)
{
    // Takes no arguments and returns the result code alone.
    const wire::OperationCall answered = c.invoke(QStringLiteral("StopCashier"), {});
    return answered.value("Result").toInt();
}

// "exec AAAABJM kind, 'subject', amount, 0" as the opening windows send it: OpenQuery's result.
inline int saveOpening(ServerTestClient &c, int kind, const QString &subject, double amount)
{
    // The amount is formatted with two decimals, so 1234.5 becomes "1234.50"; the subject is
    // quoted into the text as given.
    return c.openQuery(QStringLiteral("exec AAAABJM %1, '%2', %3, 0").arg(kind).arg(subject).arg(amount, 0, 'f', 2));
}

// Each field maps onto one of AAAABJP's parameters in saveEntry; the defaults give a new,
// non-opening entry with serial 1 and no person or bill.
struct Entry {
    int kind = 0;
    QString date;
    QString subject;
    double debit = 0;
    double credit = 0;
    int serial = 1;
    QString person = {};
    qint64 bill = 0;
    // True sends @Period 0 instead of 1.
    bool opening = false;
    qint64 id = 0;   // non-zero: a change of that entry
    QString summary = QStringLiteral("摘要");
};

// What saveEntry reads back from AAAABJP's returned parameters.
struct Saved {
    int code = 0;     // the procedure's result
    QString error;    // why the server refused: its error, or @ErrorMessage with kJournalRefused
    qint64 id = 0;
    int serial = 0;
};

// A non-zero e.id turns the call into an update of that @DailyAcntID (@UpdateType 1); id 0 sends
// @UpdateType 0.
inline Saved saveEntry(ServerTestClient &c, const Entry &e)
{
    Saved saved;
    // The procedure call runs inside errorOf, and errorOf's text, when it is not empty, replaces
    // any error read from the parameters.
    const QString thrown = errorOf([&] {
        // @SettlementDate is sent empty for kind 0 and as the entry's date for any other kind.
        const QList<wire::Param> params = c.runProcedure(
            QStringLiteral("AAAABJP"),
            {{QStringLiteral("@Type"), e.kind},
             {QStringLiteral("@UpdateType"), e.id ? 1 : 0},
             {QStringLiteral("@DailyAcntID"), e.id},
             {QStringLiteral("@Period"), e.opening ? 0 : 1},
             {QStringLiteral("@KeepAcntDate"), e.date},
             {QStringLiteral("@SerialNo"), e.serial},
             {QStringLiteral("@BillID"), e.bill},
             {QStringLiteral("@AccountID"), e.subject},
             {QStringLiteral("@PersonID"), e.person},
             {QStringLiteral("@Summary"), e.summary},
             {QStringLiteral("@DebitTotal"), e.debit},
             {QStringLiteral("@LendTotal"), e.credit},
             {QStringLiteral("@SettlementDate"), e.kind == 0 ? QString() : e.date}});
        // The first returned parameter is taken as the procedure's result code.
        saved.code = params.value(0).value.toInt();
        // @ErrorMessage is read only on kJournalRefused; any other code leaves error empty.
        if (saved.code == resultcode::kJournalRefused)
            saved.error = paramValue(params, QStringLiteral("@ErrorMessage")).toString();
        saved.id = paramValue(params, QStringLiteral("@OutDailyAcntID")).toLongLong();
        saved.serial = paramValue(params, QStringLiteral("@OutSerialNo")).toInt();
    });
    // Fields the lambda did not reach keep their zero defaults; only error is overwritten.
    if (!thrown.isEmpty())
        saved.error = thrown;
    return saved;
}

inline int nextSerial(wire::WireClient &c, int type, const QString &date)
{
    // Returns the "Result" the server gives for that kind and day.
    const wire::OperationCall call = c.invoke(QStringLiteral("GetNextDailySerial"), {{"Kind", type}, {"Date", date}});
    return call.value("Result").toInt();
}

// DailyAccountRequest's delete as the journal list sends it; its third var integer.
inline int deleteEntry(wire::WireClient &c, int kind, qint64 id)
{
    // Action 2 is the delete; only Kind and ID carry data, and every other field goes out as 0 or
    // an empty string to fill the request's shape.
    const wire::OperationCall answered = c.invoke(QStringLiteral("DailyAccountRequest"), {{"Kind", kind},
                                                                                          {"Action", 2},
                                                                                          {"ID", id},
                                                                                          {"Field4", 0},
                                                                                          {"Field5", QString()},
                                                                                          {"Field6", 0},
                                                                                          {"Field7", 0},
                                                                                          {"Field8", QString()},
                                                                                          {"Field9", QString()},
                                                                                          {"Field10", QString()},
                                                                                          {"Field11", QString()},
                                                                                          {"Field12", 0},
                                                                                          {"Field13", 0},
                                                                                          {"Field14", 0},
                                                                                          {"Field15", QString()},
                                                                                          {"Field16", QString()}});
    return answered.value("Result").toInt();
}

struct Closed {
    int result = 0;
    QString lastClose;
};

inline Closed closeCashier(wire::WireClient &c, const QString &date)
{
    // LastClose goes out empty and is read back from the answer along with Result.
    const wire::OperationCall call = c.invoke(QStringLiteral("CloseCashier"), {{"Date", date},
                                                                               {"LastClose", QString()}});
    return {call.value("Result").toInt(), call.value("LastClose").toString()};
}

inline QString reverseClose(wire::WireClient &c)
{
    // The empty CloseDate is read back from the answer and returned as text, without any result
    // code.
    const wire::OperationCall answered = c.invoke(QStringLiteral("ReverseCashierClose"), {{"CloseDate", QString()}});
    return answered.value("CloseDate").toString();
}

// GetCashierBalance's balance as it comes.
inline QVariant journalBalance(wire::WireClient &c, int kind, const QString &subject, const QString &date)
{
    // Balance goes out as 0.0, a placeholder for the value the answer carries.
    const wire::OperationCall answered = c.invoke(QStringLiteral("GetCashierBalance"), {{"Kind", kind},
                                                                                        {"SubjectID", subject},
                                                                                        {"Date", date},
                                                                                        {"Balance", 0.0}});
    return answered.value("Balance");
}

// AAAABIW's rows as the journal list asks them: a subject's entries between two days, all
// states, ranges and directions.
inline wire::DataPacket journalList(wire::WireClient &c, int kind, const QString &subject, const QString &start,
                                    const QString &end)
{
    // First asks DataSetProvider for AAAABIW's parameter list, so the request carries every
    // parameter that list holds, in its order.
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABIW"));
    QList<wire::Param> params = c.getParams(QStringLiteral("DataSetProvider"), owner);
    const QVariantMap values{{QStringLiteral("@Type"), kind},         {QStringLiteral("@SubjectID"), subject},
                             {QStringLiteral("@StartDate"), start},   {QStringLiteral("@EndDate"), end},
                             {QStringLiteral("@InState"), 2},         {QStringLiteral("@RangeType"), 0},
                             {QStringLiteral("@RangeStart"), start},  {QStringLiteral("@RangeEnd"), end},
                             {QStringLiteral("@Direction"), 2}};
    // Only names found in `values` are overwritten, and the rest keep what getParams returned;
    // @InState 2 and @Direction 2 with @RangeType 0 and the range equal to the dates are the
    // list's "all" choices.
    for (wire::Param &p : params)
        if (values.contains(p.name))
            p.value = values.value(p.name);
    // An answer without a packet yields an empty DataPacket rather than failing.
    return c.getRecords(QStringLiteral("DataSetProvider"), owner, params).packet.value_or(wire::DataPacket{});
}

// PrepareBankJournalRows's rows of a side (1 journal, 2 statement) of the subjects.
inline wire::DataPacket bankRows(wire::WireClient &c, int kind, const QString &subjects, bool withChecked)
{
    // The prepare call's answer is ignored; the rows come from the dataRequest that follows, which
    // must be the next request on this client.
    c.invoke(QStringLiteral("PrepareBankJournalRows"), {{"Kind", kind},
                                                        {"SubjectIDs", subjects},
                                                        {"WithChecked", withChecked ? 1 : 0}});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

// BankReconciliationRequest as the reconciliation window sends it; its result.
inline int reconcile(wire::WireClient &c, int mode, int state, int automatic, qint64 id, const QString &date,
                     const QString &end = QString())
{
    // `end` defaults to an empty string, and `automatic` goes out as "Auto".
    const wire::OperationCall call = c.invoke(QStringLiteral("BankReconciliationRequest"), {{"Mode", mode},
                                                                                            {"State", state},
                                                                                            {"Auto", automatic},
                                                                                            {"DailyAcntID", id},
                                                                                            {"Date", date},
                                                                                            {"EndDate", end}});
    return call.value("Result").toInt();
}

// PrepareBankBalanceAdjust's statement rows (CoItem, CoTotal, BankItem, BankTotal).
inline wire::DataPacket balanceAdjust(wire::WireClient &c, const QString &subjects, const QString &end)
{
    // Same two steps as bankRows: prepare, then read from QueryProvider.
    c.invoke(QStringLiteral("PrepareBankBalanceAdjust"), {{"SubjectIDs", subjects}, {"EndDate", end}});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

inline QVariant initialBankBalance(wire::WireClient &c, int kind, const QString &subject)
{
    // Balance goes out as 0.0, and the answer's value is returned unconverted.
    const wire::OperationCall answered = c.invoke(QStringLiteral("GetInitialBankBalance"), {{"Kind", kind},
                                                                                            {"SubjectID", subject},
                                                                                            {"Balance", 0.0}});
    return answered.value("Balance");
}

inline QPair<QVariant, QVariant> initialBankAdjust(wire::WireClient &c, int kind, const QString &subject)
{
    // Both figures go out as 0.0 and come back unconverted as the pair (First, Second).
    const wire::OperationCall answered = c.invoke(QStringLiteral("GetInitialBankAdjust"), {{"Kind", kind},
                                                                                           {"SubjectID", subject},
                                                                                           {"First", 0.0},
                                                                                           {"Second", 0.0}});
    return {answered.value("First"), answered.value("Second")};
}

// PrepareCashierLedgerCheck's day rows (InState 0 posted vouchers only, 2 all).
inline wire::DataPacket ledgerCheck(wire::WireClient &c, const QString &subject, const QString &start, const QString &end,
                                    int inState)
{
    // inState is passed through as "InState", and the rows are read by the dataRequest after the
    // prepare.
    c.invoke(QStringLiteral("PrepareCashierLedgerCheck"), {{"SubjectID", subject},
                                                           {"StartDate", start},
                                                           {"EndDate", end},
                                                           {"InState", inState}});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

// PrepareCashBankDailyReport in mode "D" with the levels as the record holds them (2..5).
inline wire::DataPacket fundsReport(wire::WireClient &c, const QString &first, const QString &last, int firstLevel,
                                    int lastLevel, const QString &day)
{
    // Mode is fixed to "D"; the code bounds, the levels and the day pass through unchanged.
    c.invoke(QStringLiteral("PrepareCashBankDailyReport"), {{"Mode", QStringLiteral("D")},
                                                            {"FirstCode", first},
                                                            {"LastCode", last},
                                                            {"FirstLevel", firstLevel},
                                                            {"LastLevel", lastLevel},
                                                            {"ReportDate", day}});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

inline int buyCheque(wire::WireClient &c, const QString &bank, const QString &number, const QString &bought,
                     const QString &buyer = QStringLiteral("张三"), int kind = 1)
{
    // BankName is a fixed text and BankID carries the bank subject; buyer and kind default to a
    // fixed name and 1.
    const wire::OperationCall call = c.invoke(QStringLiteral("BuyCheques"), {{"BankName", QStringLiteral("银行")},
                                                                             {"BuyTime", bought},
                                                                             {"ChequeNo", number},
                                                                             {"Buyer", buyer},
                                                                             {"Kind", kind},
                                                                             {"BankID", bank}});
    return call.value("Result").toInt();
}

// Values for ChequeUseRequest; status defaults to 1 and the write-off fields to empty text.
struct ChequeUse {
    int status = 1;
    QString useMan = QStringLiteral("李四");
    QString useTime;
    double limit = 0;
    double amount = 0;
    QString writeOffMan = {};
    QString writeOffTime = {};
};

inline int useCheque(wire::WireClient &c, qint64 id, const ChequeUse &u)
{
    // Payee and Purpose are fixed texts; limit and amount go out as UseLimit and UseMoney.
    const wire::OperationCall answered = c.invoke(QStringLiteral("ChequeUseRequest"), {{"ID", id},
                                                                                       {"Status", u.status},
                                                                                       {"UseMan", u.useMan},
                                                                                       {"UseTime", u.useTime},
                                                                                       {"UseLimit", u.limit},
                                                                                       {"UseMoney", u.amount},
                                                                                       {"Payee", QStringLiteral("收款单位")},
                                                                                       {"WriteOffMan", u.writeOffMan},
                                                                                       {"Purpose", QStringLiteral("付货款")},
                                                                                       {"WriteOffTime", u.writeOffTime}});
    return answered.value("Result").toInt();
}

inline int deleteCheque(wire::WireClient &c, qint64 id)
{
    const wire::OperationCall call = c.invoke(QStringLiteral("DeleteCheque"), {{"ID", id}});
    return call.value("Result").toInt();
}

// A bill as billRequest sends it; the defaults give a fixed number and unit, an amount of 100 and
// no due day.
struct Bill {
    QString number = QStringLiteral("HP001");
    QString unit = QStringLiteral("往来单位甲");
    double amount = 100;
    QString due;
    QString memo = {};
};

// BillBookRequest of one mode on one bill; its result.
inline int billRequest(wire::WireClient &c, const QString &mode, qint64 id, const Bill &b = {})
{
    // The mode letter chooses the operation on bill `id`; with the default Bill, the fixed default
    // values are sent.
    const wire::OperationCall answered = c.invoke(QStringLiteral("BillBookRequest"), {{"Mode", mode},
                                                                                      {"ID", id},
                                                                                      {"TicketNo", b.number},
                                                                                      {"Unit", b.unit},
                                                                                      {"Amount", b.amount},
                                                                                      {"Date", b.due},
                                                                                      {"Memo", b.memo}});
    return answered.value("Result").toInt();
}

// The bills under the filters, as the list asks them.
inline wire::DataPacket bills(wire::WireClient &c, const QString &unit, int completion, const QString &day)
{
    // Mode "S" with Amount 0 and completion as Flag; the rows are then read from QueryProvider, as
    // in the other two-step calls.
    c.invoke(QStringLiteral("BillBookRequest"), {{"Mode", QStringLiteral("S")},
                                                 {"Unit", unit},
                                                 {"Amount", 0},
                                                 {"Date", day},
                                                 {"Flag", completion}});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

} // namespace cashiercalls
