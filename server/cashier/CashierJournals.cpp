// The three journals' entries: saving one (AAAABJP), deleting one (DailyAccountRequest), the
// next free day serial, one entry for the editor, a subject's journal balance at a day and
// the journal list (AAAABIW). The rules hold here whatever the client checked before: an
// entry lies after the close date and in the current year (those of the years the year close
// carried are locked, their sum being carried) and, unless it is an opening item, from the
// start month on while the cashier is started; opening items lie before the start month and
// change only before the start; the subject is a leaf of the journal's kind; a day's serial
// numbers stay unique (the write lock orders concurrent cashiers, the table's key backs it);
// a voucher is taken once per subject and journal and keeps its link.

#include "CashierBooks.h"

#include "Catalogue.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "Session.h"
#include "SetParameters.h"

#include <QDate>

namespace server::cashier {

namespace {

using namespace resultcode;

constexpr int kSerialsThroughPeriod = 27;   // option: day serials run through the period

struct StoredEntry {
    QString date;
    int period = 0;
    int serial = 0;
    int isCheck = 0;
};

std::optional<StoredEntry> storedEntry(const Database &db, const Journal &j, qint64 id)
{
    const QString check = j.bank() ? QStringLiteral("IsCheck") : QStringLiteral("0");
    const wire::DataPacket row = db.query(
        QStringLiteral("SELECT KeepAcntDate, Period, SerialNo, %1 FROM %2 WHERE %3 = ?").arg(check, j.table, j.idColumn), {id});
    if (row.rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = row.rows[0];
    return StoredEntry{r[0].toString(), r[1].toInt(), r[2].toInt(), r[3].toInt()};
}

// The rows a day serial is unique among: the day's within its period, or the period's
// when option 27 numbers through the period.
QString serialScope(const Database &db, QVariantList &binds, const QString &date, int period)
{
    binds << period;
    if (SetParameters(db).option(kSerialsThroughPeriod))
        return QStringLiteral("Period = ?");
    binds << date;
    return QStringLiteral("Period = ? AND KeepAcntDate = ?");
}

int nextSerial(const Database &db, const Journal &j, const QString &date, int period)
{
    QVariantList binds;
    const QString scope = serialScope(db, binds, date, period);
    return db.query(QStringLiteral("SELECT coalesce(max(SerialNo), 0) + 1 FROM %1 WHERE %2").arg(j.table, scope), binds)
               .rows.value(0)
               .value(0)
               .toInt();
}

bool serialTaken(const Database &db, const Journal &j, const QString &date, int period, int serial, qint64 except)
{
    QVariantList binds;
    const QString scope = serialScope(db, binds, date, period);
    binds << serial << except;
    return !db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND SerialNo = ? AND %3 <> ?").arg(j.table, scope, j.idColumn), binds)
                .rows.isEmpty();
}

// Opening items are their journal's openings: the bank's (402) for the bank journal and the
// statement, the cash openings' (413) for the cash journal; other entries their journal's.
void requireEntryRight(const Session &session, const Journal &j, bool opening)
{
    session.requireRight(!opening ? j.right : j.bank() ? rights::kBankOpenings : rights::kCashOpenings);
}

// Where an entry of that date may lie, by the cashier's state: nothing when it may, else why not.
QString datePlace(const Database &db, const SetParameters &parameters, const QString &date, bool opening)
{
    const int month = openMonth(parameters);
    if (month == 0)
        return QStringLiteral("请先设置出纳启用月份！");
    const QString start = periodStart(db, month);
    if (opening) {
        if (parameters.cashierStarted())
            return QStringLiteral("出纳已经启用，期初未达项不能再修改！");
        if (date > start)
            return QStringLiteral("开始日期不能大于出纳启用日期(%1)！").arg(start);
        return {};
    }
    if (!parameters.cashierStarted())
        return QStringLiteral("出纳账还没有启用，不能使用该模块！");
    if (date < start)
        return QStringLiteral("开始日期不能小于出纳启用日期(%1)！").arg(start);
    if (periodOfDate(db, date) == 0)
        return QStringLiteral("日期%1不在本年度的会计期间内！").arg(date);
    return {};
}

// Why the handler cannot be named: 0 when he can (or none is named).
int checkHandler(const Database &db, const QString &person)
{
    if (person.isEmpty())
        return kDone;
    const wire::DataPacket found = db.query(QStringLiteral("SELECT NodeSum, Deleted FROM AAAAADG WHERE SelfID = ?"), {person});
    if (found.rows.isEmpty() || found.rows[0][1].toInt() != 0)
        return kJournalHandlerGone;
    return found.rows[0][0].toInt() != 0 ? kJournalHandlerClass : kDone;
}

// A voucher an entry is taken from: finished, with a line on the subject, and not yet taken
// into this journal for the subject by another entry.
void checkVoucherLink(const Database &db, const Journal &j, qint64 bill, const QString &subject, qint64 entry)
{
    if (bill == 0)
        return;
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
                                "WHERE h.BillID = ? AND h.Draft = 2 AND l.AccountID = ?"),
                 {bill, subject})
            .rows.isEmpty())
        throw Refusal(QStringLiteral("凭证不存在，或者凭证中没有该科目，不能登记！"));
    if (!db.query(QStringLiteral("SELECT 1 FROM %1 WHERE BillID = ? AND AccountID = ? AND %2 <> ?").arg(j.table, j.idColumn),
                  {bill, subject, entry})
             .rows.isEmpty())
        throw Refusal(QStringLiteral("该凭证已经登记过日记账，不能重复登记！"));
}

// AAAABJP: adds (@UpdateType 0) or changes (1) an entry; its id and serial in the outputs.
// The codes of the editor's table, or kJournalRefused with the reason.
int saveEntry(ProcedureCall &call)
{
    const Database &db = call.db();
    const Journal *j = journal(call.integer(QStringLiteral("@Type")));
    if (!j)
        return kFailed;
    const bool opening = call.integer(QStringLiteral("@Period")) == 0;
    requireEntryRight(call.session(), *j, opening);
    const bool edit = call.integer(QStringLiteral("@UpdateType")) == 1;
    const qint64 id = edit ? call.integer(QStringLiteral("@DailyAcntID")) : 0;
    const QString date = call.text(QStringLiteral("@KeepAcntDate")).trimmed();
    if (!isDay(date))
        throw Refusal(QStringLiteral("日期不正确：%1").arg(date.left(20)));
    const SetParameters parameters(db);
    if (const QString refused = datePlace(db, parameters, date, opening); !refused.isEmpty())
        throw Refusal(refused);
    if (entryLocked(db, parameters, date))
        return kJournalClosed;
    std::optional<StoredEntry> stored;
    if (edit) {
        stored = storedEntry(db, *j, id);
        if (!stored)
            throw Refusal(QStringLiteral("没有找到该条记录，可能已被其他用户删除！"));
        if (stored->isCheck == 1)
            throw Refusal(QStringLiteral("不能修改已勾兑单据！"));
        if (entryLocked(db, parameters, stored->date))
            return kJournalClosed;
        if ((stored->period == 0) != opening)
            throw Refusal(QStringLiteral("期初未达项与日常数据不能互相转换！"));
    }
    const QString subject = call.text(QStringLiteral("@AccountID")).trimmed();
    if (const int code = checkJournalSubject(db, *j, subject); code != kDone)
        return code;
    const QString person = call.text(QStringLiteral("@PersonID")).trimmed();
    if (const int code = checkHandler(db, person); code != kDone)
        return code;
    const Decimal debit = money(call.value(QStringLiteral("@DebitTotal")));
    const Decimal credit = money(call.value(QStringLiteral("@LendTotal")));
    const Decimal zero(0, Decimal::kMoneyScale);
    if (debit == zero && credit == zero)
        throw Refusal(QStringLiteral("借方金额和贷方金额不能同时为零！"));
    if (debit != zero && credit != zero)
        throw Refusal(QStringLiteral("借方金额和贷方金额不能同时有值！"));
    const QString settlement = j->bank() ? call.text(QStringLiteral("@SettlementType")).trimmed() : QString();
    if (!settlement.isEmpty()
        && db.query(QStringLiteral("SELECT 1 FROM AAAAAIK WHERE SelfID = ? AND Deleted = 0"), {settlement}).rows.isEmpty())
        throw Refusal(QStringLiteral("结算方式已经被其他用户删除！"));
    const qint64 bill = j->kind == 2 ? 0 : call.integer(QStringLiteral("@BillID"));
    checkVoucherLink(db, *j, bill, subject, id);

    const int period = opening ? 0 : periodOfDate(db, date);
    int serial = int(call.integer(QStringLiteral("@SerialNo")));
    if (edit) {
        // A stored entry keeps its serial; moved to a day where it is taken, it takes the next.
        serial = stored->serial;
        if (serialTaken(db, *j, date, period, serial, id))
            serial = nextSerial(db, *j, date, period);
    } else if (serial < 0 || serial > 99999) {
        throw Refusal(QStringLiteral("当日序号不正确：%1").arg(serial));
    } else if (serialTaken(db, *j, date, period, serial, 0)) {
        return kJournalSerialTaken;
    }

    const QVariantList values{period,
                              date,
                              serial,
                              bill,
                              subject,
                              j->kind == 2 ? QString() : call.text(QStringLiteral("@OtherATypeID")),
                              person,
                              call.text(QStringLiteral("@Summary")),
                              QVariant::fromValue(debit),
                              QVariant::fromValue(credit),
                              settlement,
                              j->bank() ? call.text(QStringLiteral("@SettlementNo")) : QString(),
                              j->bank() ? date : QString(),
                              call.session().operatorId()};
    const QString columns = QStringLiteral("Period, KeepAcntDate, SerialNo, BillID, AccountID, OtherATypeID, PersonID, Summary, "
                                           "DebitTotal, LendTotal, SettlementType, SettlementNo, SettlementDate, OperatorID");
    ServerWrite serverRows(db);
    qint64 saved = id;
    if (edit) {
        QStringList sets;
        for (const QString &column : columns.split(QStringLiteral(", ")))
            sets << column + QStringLiteral(" = ?");
        db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(j->table, sets.join(QStringLiteral(", ")), j->idColumn),
                   QVariantList(values) << id);
    } else {
        db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)").arg(j->table, columns, QStringLiteral(", ?").repeated(13)),
                   values);
        saved = db.lastInsertId();
    }
    call.set(QStringLiteral("@OutDailyAcntID"), saved);
    call.set(QStringLiteral("@OutSerialNo"), serial);
    return kDone;
}

// (kind, mode, id, thirteen values; var, var, var result): mode 2 deletes the entry. 0
// deleted; kJournalReconciled, kJournalClosed, kNotFound. Adds and changes go through AAAABJP.
void dailyAccountRequest(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const Journal *j = journal(args.integer("Kind"));
    if (!j || args.integer("Action") != 2)
        throw Refusal(QStringLiteral("日记账只能通过日记账录入窗口增加和修改"));
    const qint64 id = args.integer("ID");
    args.setRef("Out1", qint64(0));
    args.setRef("Out2", qint64(0));
    const std::optional<StoredEntry> stored = storedEntry(db, *j, id);
    requireEntryRight(session, *j, stored && stored->period == 0);
    const SetParameters parameters(db);
    int result = kDone;
    if (!stored)
        result = kNotFound;
    else if (stored->isCheck == 1)
        result = kJournalReconciled;
    else if (entryLocked(db, parameters, stored->date))
        result = kJournalClosed;
    else if (stored->period == 0 && parameters.cashierStarted())
        throw Refusal(QStringLiteral("出纳已经启用，期初未达项不能再修改！"));
    if (result == kDone) {
        ServerWrite serverRows(db);
        db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(j->table, j->idColumn), {id});
    }
    args.setRef("Result", qint64(result));
}

// (kind + 10 for opening items, date; var result): the next free serial of the day (or of
// the period under option 27), 0 for a date outside the year.
void getNextDailySerial(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 type = args.integer("Kind");
    const Journal *j = journal(type % 10);
    const QString date = args.text("Date").trimmed();
    if (!j || type < 0 || type > 12) {
        args.setRef("Result", qint64(0));
        return;
    }
    const bool opening = type >= 10;
    requireEntryRight(session, *j, opening);
    const int period = opening ? 0 : isDay(date) ? periodOfDate(db, date) : -1;
    args.setRef("Result", qint64(period < 0 || !isDay(date) ? 0 : nextSerial(db, *j, date, period)));
}

// The entry columns with the names the list and the editor read, over alias d of the journal.
QString entryColumns(const Journal &j)
{
    return QStringLiteral("d.%1, d.KeepAcntDate, d.SerialNo, d.Period, d.Summary, coalesce(t.vtShortName, '') AS vtShortName, "
                          "coalesce(h.VoucherNo, 0) AS VoucherNo, coalesce(h.Period, 0) AS vPeriod, d.OtherATypeID, "
                          "d.DebitTotal, d.LendTotal, coalesce(e.LongName, '') AS EFullName, coalesce(s.LongName, '') AS JFullName, "
                          "d.SettlementDate, d.SettlementNo, d.SettlementType, d.SettlementType AS SettlementType1, %2 AS IsAutoCheck, "
                          "%3 AS IsCheck, d.BillID, d.PersonID, d.AccountID")
        .arg(j.idColumn, j.bank() ? QStringLiteral("d.IsAutoCheck") : QStringLiteral("''"),
             j.bank() ? QStringLiteral("d.IsCheck") : QStringLiteral("0"));
}

QString entryJoins(const Journal &j)
{
    return QStringLiteral("FROM %1 d LEFT JOIN AAAAAHR h ON h.BillID = d.BillID LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE "
                          "LEFT JOIN AAAAADG e ON e.SelfID = d.PersonID LEFT JOIN AAAAAIK s ON s.SelfID = d.SettlementType")
        .arg(j.table);
}

// (kind, id; var result): the entry's row on "QueryProvider"; 0 found, kNotFound.
void prepareDailyAccountEdit(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const Journal *j = journal(args.integer("Kind"));
    if (!j) {
        args.setRef("Result", qint64(kNotFound));
        return;
    }
    session.requireRight(j->right);
    wire::DataPacket row = db.query(
        QStringLiteral("SELECT %1, e.LongName AS eFullName %2 WHERE d.%3 = ?").arg(entryColumns(*j), entryJoins(*j), j->idColumn),
        {args.integer("ID")});
    args.setRef("Result", qint64(row.rows.isEmpty() ? kNotFound : kDone));
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(row));
}

// (kind, subject, date; var balance; var result).
void getCashierBalance(Session &session, OperationArgs &args)
{
    const Journal *j = journal(args.integer("Kind"));
    const QString subject = args.text("SubjectID").trimmed();
    const QString day = args.text("Date").trimmed();
    if (!j || subject.isEmpty() || !isDay(day)) {
        args.setRef("Balance", QVariant::fromValue(Decimal(0, Decimal::kMoneyScale)));
        args.setRef("Result", qint64(kFailed));
        return;
    }
    if (!session.hasRight(rights::kLedgerCheck))
        session.requireRight(j->right);
    args.setRef("Balance", QVariant::fromValue(journalBalance(session.database(), *j, subject, day)));
    args.setRef("Result", qint64(kDone));
}

// AAAABIW: the journal list of the conditions (@Type kind + 10 for the opening items), in date
// and serial order, each row with the running balance after it.
int listJournal(ProcedureCall &call)
{
    const Database &db = call.db();
    const qint64 type = call.integer(QStringLiteral("@Type"));
    const Journal *j = journal(type % 10);
    if (!j || type < 0 || type > 12)
        return kFailed;
    const bool opening = type >= 10;
    requireEntryRight(call.session(), *j, opening);
    const QString subject = call.text(QStringLiteral("@SubjectID")).trimmed();
    const QString start = call.text(QStringLiteral("@StartDate")).trimmed();
    const QString end = call.text(QStringLiteral("@EndDate")).trimmed();
    QStringList where{QStringLiteral("substr(d.AccountID, 1, length(?)) = ?")};
    QVariantList binds{subject, subject};
    if (opening) {
        where << QStringLiteral("d.Period = 0");
    } else {
        where << QStringLiteral("d.Period > 0 AND d.KeepAcntDate >= ? AND d.KeepAcntDate <= ?");
        binds << start << end;
    }
    if (j->bank()) {
        const qint64 state = call.integer(QStringLiteral("@InState"));
        if (state == 0 || state == 1)
            where << QStringLiteral("d.IsCheck = %1").arg(state == 0 ? 1 : 0);
        const qint64 range = call.integer(QStringLiteral("@RangeType"));
        const QString rangeStart = call.text(QStringLiteral("@RangeStart")).trimmed();
        const QString rangeEnd = call.text(QStringLiteral("@RangeEnd")).trimmed();
        if (range == 1 && isDay(rangeStart) && isDay(rangeEnd)) {
            where << QStringLiteral("d.SettlementDate >= ? AND d.SettlementDate <= ?");
            binds << rangeStart << rangeEnd;
        } else if (range == 2 && isDay(rangeStart)) {
            // Unreconciled at the cut-off for more than the number of days.
            where << QStringLiteral("d.IsCheck = 0 AND d.KeepAcntDate <= ?");
            binds << QDate::fromString(rangeStart, Qt::ISODate).addDays(-rangeEnd.toInt()).toString(Qt::ISODate);
        }
        if (const QString mode = call.text(QStringLiteral("@SettlementType")).trimmed(); !mode.isEmpty()) {
            where << QStringLiteral("d.SettlementType = ?");
            binds << mode;
        }
        if (const QString from = call.text(QStringLiteral("@StartSettlementNO")).trimmed(); !from.isEmpty()) {
            where << QStringLiteral("d.SettlementNo >= ?");
            binds << from;
        }
        if (const QString to = call.text(QStringLiteral("@EndSettlementNo")).trimmed(); !to.isEmpty()) {
            where << QStringLiteral("d.SettlementNo <= ?");
            binds << to;
        }
    }
    const Decimal low = money(call.value(QStringLiteral("@StartTotal")));
    const Decimal high = money(call.value(QStringLiteral("@EndTotal")));
    const Decimal zero(0, Decimal::kMoneyScale);
    if (low != zero) {
        where << QStringLiteral("d.DebitTotal + d.LendTotal >= ?");
        binds << QVariant::fromValue(low);
    }
    if (high != zero) {
        where << QStringLiteral("d.DebitTotal + d.LendTotal <= ?");
        binds << QVariant::fromValue(high);
    }
    const qint64 direction = call.integer(QStringLiteral("@Direction"));
    if (direction == 0 || direction == 1)
        where << (direction == 0 ? QStringLiteral("d.DebitTotal <> 0") : QStringLiteral("d.LendTotal <> 0"));
    wire::DataPacket rows =
        db.query(QStringLiteral("SELECT %1 %2 WHERE %3 ORDER BY d.KeepAcntDate, d.SerialNo")
                     .arg(entryColumns(*j), entryJoins(*j), where.join(QStringLiteral(" AND "))),
                 binds);
    rows.fields.append({QStringLiteral("BalanceTotal"), wire::FieldType::Decimal, Decimal::kMoneyScale});
    Decimal balance = opening || !isDay(start)
                          ? zero
                          : journalBalance(db, *j, subject, QDate::fromString(start, Qt::ISODate).addDays(-1).toString(Qt::ISODate));
    const int debitColumn = 9, creditColumn = 10;
    for (QVariantList &row : rows.rows) {
        const Decimal debit = exactValue(row[debitColumn], Decimal::kMoneyScale);
        const Decimal credit = exactValue(row[creditColumn], Decimal::kMoneyScale);
        balance = j->kind == 2 ? balance + credit - debit : balance + debit - credit;
        row.append(QVariant::fromValue(balance));
    }
    call.setRows(std::move(rows));
    return kDone;
}

} // namespace

void registerCashierJournals(Catalogue &catalogue)
{
    OperationRegistry &operations = catalogue.operations;
    // The rights depend on the journal asked for: each checks its own.
    operations.add(QStringLiteral("DailyAccountRequest"), dailyAccountRequest, {false, TransactionKind::Write});
    operations.add(QStringLiteral("GetNextDailySerial"), getNextDailySerial, {false, TransactionKind::Read});
    operations.add(QStringLiteral("PrepareDailyAccountEdit"), prepareDailyAccountEdit, {false, TransactionKind::Read});
    operations.add(QStringLiteral("GetCashierBalance"), getCashierBalance, {false, TransactionKind::Read});

    using wire::FieldType;
    const QVariant noAmount = QVariant::fromValue(Decimal());
    catalogue.procedures.add({QStringLiteral("AAAABJP"),
                              {input(QStringLiteral("@Type"), FieldType::Integer, 0),
                               input(QStringLiteral("@UpdateType"), FieldType::Integer, 0),
                               input(QStringLiteral("@DailyAcntID"), FieldType::Integer, 0),
                               input(QStringLiteral("@Period"), FieldType::Integer, 0),
                               input(QStringLiteral("@KeepAcntDate"), FieldType::Text, QString()),
                               input(QStringLiteral("@SerialNo"), FieldType::Integer, 0),
                               input(QStringLiteral("@BillID"), FieldType::Integer, 0),
                               input(QStringLiteral("@AccountID"), FieldType::Text, QString()),
                               input(QStringLiteral("@OtherATypeID"), FieldType::Text, QString()),
                               input(QStringLiteral("@PersonID"), FieldType::Text, QString()),
                               input(QStringLiteral("@Summary"), FieldType::Text, QString()),
                               input(QStringLiteral("@DebitTotal"), FieldType::Decimal, noAmount),
                               input(QStringLiteral("@LendTotal"), FieldType::Decimal, noAmount),
                               input(QStringLiteral("@SettlementType"), FieldType::Text, QString()),
                               input(QStringLiteral("@SettlementNo"), FieldType::Text, QString()),
                               input(QStringLiteral("@SettlementDate"), FieldType::Text, QString()),
                               output(QStringLiteral("@OutDailyAcntID"), FieldType::Integer, 0),
                               output(QStringLiteral("@OutSerialNo"), FieldType::Integer, 0),
                               output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString())},
                              refusalsAsCode(saveEntry), /*beforeLogin=*/false, /*writes=*/true});
    catalogue.procedures.add({QStringLiteral("AAAABIW"),
                              {input(QStringLiteral("@Type"), FieldType::Integer, 0),
                               input(QStringLiteral("@SubjectID"), FieldType::Text, QString()),
                               input(QStringLiteral("@StartDate"), FieldType::Text, QString()),
                               input(QStringLiteral("@EndDate"), FieldType::Text, QString()),
                               input(QStringLiteral("@InState"), FieldType::Integer, 2),
                               input(QStringLiteral("@RangeType"), FieldType::Integer, 0),
                               input(QStringLiteral("@RangeStart"), FieldType::Text, QString()),
                               input(QStringLiteral("@RangeEnd"), FieldType::Text, QString()),
                               input(QStringLiteral("@SettlementType"), FieldType::Text, QString()),
                               input(QStringLiteral("@StartSettlementNO"), FieldType::Text, QString()),
                               input(QStringLiteral("@EndSettlementNo"), FieldType::Text, QString()),
                               input(QStringLiteral("@StartTotal"), FieldType::Decimal, noAmount),
                               input(QStringLiteral("@EndTotal"), FieldType::Decimal, noAmount),
                               input(QStringLiteral("@Direction"), FieldType::Integer, 2)},
                              listJournal, /*beforeLogin=*/false, /*writes=*/false});
}

} // namespace server::cashier
