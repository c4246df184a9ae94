#pragma once
// The cashier windows' calls over the wire, with the arguments they send: the start month,
// start and stop, openings, journal entries (AAAABJP), their deletion, the close and its
// reversal.

#include "ResultCodes.h"
#include "ServerTestClient.h"

namespace cashiercalls {

inline int setOpenMonth(wire::WireClient &c, int month)
{
    QVariantList args{month, 0};
    c.invoke(QStringLiteral("SetCashierOpenMonth"), args, {1});
    return args[1].toInt();
}

struct Started {
    int result = 0;
    QString subject;   // the bank subject whose openings differ, with a negative result
};

inline Started startCashier(wire::WireClient &c)
{
    QVariantList args{QString(), 0};
    c.invoke(QStringLiteral("StartCashier"), args, {0, 1});
    return {args[1].toInt(), args[0].toString()};
}

inline int stopCashier(wire::WireClient &c)
{
    QVariantList args{0};
    c.invoke(QStringLiteral("StopCashier"), args, {0});
    return args[0].toInt();
}

// "exec AAAABJM kind, 'subject', amount, 0" as the opening windows send it: OpenQuery's result.
inline int saveOpening(ServerTestClient &c, int kind, const QString &subject, double amount)
{
    return c.openQuery(QStringLiteral("exec AAAABJM %1, '%2', %3, 0").arg(kind).arg(subject).arg(amount, 0, 'f', 2));
}

struct Entry {
    int kind = 0;
    QString date;
    QString subject;
    double debit = 0;
    double credit = 0;
    int serial = 1;
    QString person = {};
    qint64 bill = 0;
    bool opening = false;
    qint64 id = 0;   // non-zero: a change of that entry
    QString summary = QStringLiteral("摘要");
};

struct Saved {
    int code = 0;     // the procedure's result
    QString error;    // why the server refused: its error, or @ErrorMessage with kJournalRefused
    qint64 id = 0;
    int serial = 0;
};

inline Saved saveEntry(ServerTestClient &c, const Entry &e)
{
    Saved saved;
    const QString thrown = errorOf([&] {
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
        saved.code = params.value(0).value.toInt();
        if (saved.code == resultcode::kJournalRefused)
            saved.error = paramValue(params, QStringLiteral("@ErrorMessage")).toString();
        saved.id = paramValue(params, QStringLiteral("@OutDailyAcntID")).toLongLong();
        saved.serial = paramValue(params, QStringLiteral("@OutSerialNo")).toInt();
    });
    if (!thrown.isEmpty())
        saved.error = thrown;
    return saved;
}

inline int nextSerial(wire::WireClient &c, int type, const QString &date)
{
    QVariantList args{type, date, 0};
    c.invoke(QStringLiteral("GetNextDailySerial"), args, {2});
    return args[2].toInt();
}

// DailyAccountRequest's delete as the journal list sends it; its third var integer.
inline int deleteEntry(wire::WireClient &c, int kind, qint64 id)
{
    QVariantList args{kind, 2, id, 0, QString(), 0, 0, QString(), QString(), QString(), QString(), 0, 0, 0, QString(), QString(),
                      0, 0, 0};
    c.invoke(QStringLiteral("DailyAccountRequest"), args, {16, 17, 18});
    return args[18].toInt();
}

struct Closed {
    int result = 0;
    QString lastClose;
};

inline Closed closeCashier(wire::WireClient &c, const QString &date)
{
    QVariantList args{date, QString(), 0};
    c.invoke(QStringLiteral("CloseCashier"), args, {1, 2});
    return {args[2].toInt(), args[1].toString()};
}

inline QString reverseClose(wire::WireClient &c)
{
    QVariantList args{QString(), 0};
    c.invoke(QStringLiteral("ReverseCashierClose"), args, {0, 1});
    return args[0].toString();
}

// GetCashierBalance's balance as it comes.
inline QVariant journalBalance(wire::WireClient &c, int kind, const QString &subject, const QString &date)
{
    QVariantList args{kind, subject, date, 0.0, 0};
    c.invoke(QStringLiteral("GetCashierBalance"), args, {3, 4});
    return args[3];
}

// AAAABIW's rows as the journal list asks them: a subject's entries between two days, all
// states, ranges and directions.
inline wire::DataPacket journalList(wire::WireClient &c, int kind, const QString &subject, const QString &start,
                                    const QString &end)
{
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABIW"));
    QList<wire::Param> params = c.getParams(QStringLiteral("DataSetProvider"), owner);
    const QVariantMap values{{QStringLiteral("@Type"), kind},         {QStringLiteral("@SubjectID"), subject},
                             {QStringLiteral("@StartDate"), start},   {QStringLiteral("@EndDate"), end},
                             {QStringLiteral("@InState"), 2},         {QStringLiteral("@RangeType"), 0},
                             {QStringLiteral("@RangeStart"), start},  {QStringLiteral("@RangeEnd"), end},
                             {QStringLiteral("@Direction"), 2}};
    for (wire::Param &p : params)
        if (values.contains(p.name))
            p.value = values.value(p.name);
    return c.getRecords(QStringLiteral("DataSetProvider"), owner, params).packet.value_or(wire::DataPacket{});
}

// PrepareBankJournalRows's rows of a side (1 journal, 2 statement) of the subjects.
inline wire::DataPacket bankRows(wire::WireClient &c, int kind, const QString &subjects, bool withChecked)
{
    QVariantList args{kind, subjects, withChecked ? 1 : 0, 0};
    c.invoke(QStringLiteral("PrepareBankJournalRows"), args, {3});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

// BankReconciliationRequest as the reconciliation window sends it; its result.
inline int reconcile(wire::WireClient &c, int mode, int state, int automatic, qint64 id, const QString &date,
                     const QString &end = QString())
{
    QVariantList args{mode, state, automatic, id, date, end, 0};
    c.invoke(QStringLiteral("BankReconciliationRequest"), args, {6});
    return args[6].toInt();
}

// PrepareBankBalanceAdjust's statement rows (CoItem, CoTotal, BankItem, BankTotal).
inline wire::DataPacket balanceAdjust(wire::WireClient &c, const QString &subjects, const QString &end)
{
    QVariantList args{subjects, end, 0};
    c.invoke(QStringLiteral("PrepareBankBalanceAdjust"), args, {2});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

inline QVariant initialBankBalance(wire::WireClient &c, int kind, const QString &subject)
{
    QVariantList args{kind, subject, 0.0, 0};
    c.invoke(QStringLiteral("GetInitialBankBalance"), args, {2, 3});
    return args[2];
}

inline QPair<QVariant, QVariant> initialBankAdjust(wire::WireClient &c, int kind, const QString &subject)
{
    QVariantList args{kind, subject, 0.0, 0.0, 0};
    c.invoke(QStringLiteral("GetInitialBankAdjust"), args, {2, 3, 4});
    return {args[2], args[3]};
}

// PrepareCashierLedgerCheck's day rows (InState 0 posted vouchers only, 2 all).
inline wire::DataPacket ledgerCheck(wire::WireClient &c, const QString &subject, const QString &start, const QString &end,
                                    int inState)
{
    QVariantList args{subject, start, end, inState, 0};
    c.invoke(QStringLiteral("PrepareCashierLedgerCheck"), args, {4});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

// PrepareCashBankDailyReport in mode "D" with the levels as the record holds them (2..5).
inline wire::DataPacket fundsReport(wire::WireClient &c, const QString &first, const QString &last, int firstLevel,
                                    int lastLevel, const QString &day)
{
    QVariantList args{QStringLiteral("D"), first, last, firstLevel, lastLevel, day, 0};
    c.invoke(QStringLiteral("PrepareCashBankDailyReport"), args, {6});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

inline int buyCheque(wire::WireClient &c, const QString &bank, const QString &number, const QString &bought,
                     const QString &buyer = QStringLiteral("张三"), int kind = 1)
{
    QVariantList args{QStringLiteral("银行"), bought, number, buyer, kind, bank, 0};
    c.invoke(QStringLiteral("BuyCheques"), args, {6});
    return args[6].toInt();
}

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
    QVariantList args{id, u.status, u.useMan, u.useTime, u.limit, u.amount, QStringLiteral("收款单位"), u.writeOffMan,
                      QStringLiteral("付货款"), u.writeOffTime, 0};
    c.invoke(QStringLiteral("ChequeUseRequest"), args, {10});
    return args[10].toInt();
}

inline int deleteCheque(wire::WireClient &c, qint64 id)
{
    QVariantList args{id, 0};
    c.invoke(QStringLiteral("DeleteCheque"), args, {1});
    return args[1].toInt();
}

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
    QVariantList args{mode, id, b.number, b.unit, b.amount, b.due, b.memo, 0, 0};
    c.invoke(QStringLiteral("BillBookRequest"), args, {8});
    return args[8].toInt();
}

// The bills under the filters, as the list asks them.
inline wire::DataPacket bills(wire::WireClient &c, const QString &unit, int completion, const QString &day)
{
    QVariantList args{QStringLiteral("S"), 0, QString(), unit, 0, day, QString(), completion, 0};
    c.invoke(QStringLiteral("BillBookRequest"), args, {8});
    return c.dataRequest(QStringLiteral("QueryProvider"));
}

} // namespace cashiercalls
