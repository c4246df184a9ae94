// Piece-wage records (AAAAAIT): an employee's quantity of one procedure on one day, paid at
// the procedure's price as it stood on that day, whatever the client computed; a later price
// change leaves earned wages alone. Records are written only on days of an open period whose
// month's wages are not yet allocated. A month's piece wage of an employee is the sum of his
// records dated inside it; the salary sheet reads it through GetPayrollTotal.

#include "PayrollSubsystem.h"
#include "PieceWages.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"
#include "SetParameters.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace server {

namespace piecewage {

void answer(OperationArgs &args, qint64 result)
{
    args.setRef("Result", result);
}

std::optional<Decimal> nonNegative(const OperationArgs &args, const char *name, int scale)
{
    const std::optional<Decimal> value = Decimal::parse(args.valueText(name).trimmed());
    if (!value || *value < Decimal())
        return std::nullopt;
    return value->rescaled(scale);
}

bool isEmployee(const Database &db, const QString &selfId)
{
    return !selfId.trimmed().isEmpty()
        && !db.query(QStringLiteral("SELECT 1 FROM AAAAADG WHERE %1 = %2 AND NodeSum = 0 AND Deleted = 0")
                         .arg(db.collated(QStringLiteral("SelfID")), db.collated(QStringLiteral("?"))),
                     {selfId.trimmed()})
                .rows.isEmpty();
}

bool procedureExists(const Database &db, qint64 id)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAIS WHERE id = ?"), {id}).rows.isEmpty();
}

Decimal priceOn(const Database &db, qint64 procedure, const QString &day)
{
    const wire::DataPacket price = db.query(
        QStringLiteral("SELECT cost FROM ProcedurePrice WHERE ProcedureID = ? AND Since <= ? ORDER BY Since DESC LIMIT 1"),
        {procedure, day});
    if (!price.rows.isEmpty())
        return exactValue(price.rows[0][0], kPriceScale);
    return exactValue(db.query(QStringLiteral("SELECT cost FROM AAAAAIS WHERE id = ?"), {procedure}).rows.value(0).value(0),
                      kPriceScale);
}

bool dayIsOpen(const Database &db, const QString &day)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(day).hasMatch() || !QDate::fromString(day, Qt::ISODate).isValid())
        return false;
    const wire::DataPacket period = db.query(
        QStringLiteral("SELECT period, StartDate, EndDate FROM AAAAAGH WHERE StartDate <> '' AND StartDate <= ? AND EndDate >= ?"),
        {day, day});
    if (period.rows.isEmpty())
        return false;
    const SetParameters parameters(db);
    if (period.rows[0][0].toInt() < parameters.currentPeriod() || parameters.lastPeriodClosed())
        return false;
    return db.query(QStringLiteral("SELECT 1 FROM AAAAAIP WHERE ETypeRec = -400 AND SalaryID = -400 AND SumTo <> 0 "
                                   "AND Date >= ? AND Date <= ?"),
                    {period.rows[0][1], period.rows[0][2]})
        .rows.isEmpty();
}

qint64 nextId(const Database &db, const QString &table, const QString &column)
{
    return db.query(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table)).rows[0][0].toLongLong();
}

} // namespace piecewage

namespace {

using namespace piecewage;

// SavePieceRate (record id, employee tree id, date, procedure id, quantity, mode "A" or "U";
// var result): the record's id, or -1. The server pays the quantity at the day's price. A
// change must leave the old day's month open too.
void savePieceRate(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString mode = args.text("Mode").trimmed().toUpper();
    const QString person = args.text("PersonID").trimmed();
    const QString day = args.text("Date").trimmed();
    const qint64 procedure = args.integer("ProcedureID");
    const std::optional<Decimal> quantity = nonNegative(args, "Quantity", kQuantityScale);
    qint64 id = args.integer("ID");
    if ((mode != QLatin1String("A") && mode != QLatin1String("U")) || !quantity || !isEmployee(db, person)
        || !procedureExists(db, procedure) || !dayIsOpen(db, day))
        return answer(args, kFailed);
    if (mode == QLatin1String("U")) {
        const wire::DataPacket old = db.query(QStringLiteral("SELECT date FROM AAAAAIT WHERE ID = ?"), {id});
        if (old.rows.isEmpty() || !dayIsOpen(db, old.rows[0][0].toString()))
            return answer(args, kFailed);
    }
    const Decimal amount = (*quantity * priceOn(db, procedure, day)).rescaled(kAmountScale);
    ServerWrite serverRows(db);
    if (mode == QLatin1String("A")) {
        id = nextId(db, QStringLiteral("AAAAAIT"), QStringLiteral("ID"));
        db.execute(QStringLiteral("INSERT INTO AAAAAIT (ID, PersonID, workoid, date, Quantity, SumTo) VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, person, procedure, day, QVariant::fromValue(*quantity), QVariant::fromValue(amount)});
    } else {
        db.execute(QStringLiteral("UPDATE AAAAAIT SET PersonID = ?, workoid = ?, date = ?, Quantity = ?, SumTo = ? WHERE ID = ?"),
                   {person, procedure, day, QVariant::fromValue(*quantity), QVariant::fromValue(amount), id});
    }
    answer(args, id);
}

// DeletePieceRate (record id; var result): 0, or -1 for a record that is not there or lies
// in a month that is closed or allocated.
void deletePieceRate(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    const wire::DataPacket old = db.query(QStringLiteral("SELECT date FROM AAAAAIT WHERE ID = ?"), {id});
    if (old.rows.isEmpty() || !dayIsOpen(db, old.rows[0][0].toString())) 
        return answer(args, kFailed);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAIT WHERE ID = ?"), {id});
    answer(args, 0);
}

// RepricePieceWages (filter "T" the days from first to last, "F" every record; var count; var
// result): 重算. Each record of an open, unallocated month is paid anew at its procedure's
// price on the record's day, in exact decimals; the records of other months keep their
// amounts. The count of records whose amount changed; -1 for a filter that is neither.
void repricePieceWages(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString filter = args.text("Filter").trimmed().toUpper();
    if (filter != QLatin1String("T") && filter != QLatin1String("F"))
        return answer(args, kFailed);
    QString sql = QStringLiteral("SELECT ID, workoid, date, Quantity, SumTo FROM AAAAAIT");
    QVariantList binds;
    if (filter == QLatin1String("T")) {
        sql += QStringLiteral(" WHERE date >= ? AND date <= ?");
        binds = {args.text("FirstDay").trimmed(), args.text("LastDay").trimmed()};
    }
    QHash<QString, bool> openDays;
    qint64 changed = 0;
    ServerWrite serverRows(db);
    for (const QVariantList &r : db.query(sql, binds).rows) {
        const QString day = r[2].toString();
        const auto open = openDays.constFind(day);
        if (!(open == openDays.cend() ? *openDays.insert(day, dayIsOpen(db, day)) : *open))
            continue;
        const Decimal amount = (exactValue(r[3], kQuantityScale) * priceOn(db, r[1].toLongLong(), day)).rescaled(kAmountScale);
        if (amount == exactValue(r[4], kAmountScale))
            continue;
        db.execute(QStringLiteral("UPDATE AAAAAIT SET SumTo = ? WHERE ID = ?"), {QVariant::fromValue(amount), r[0]});
        ++changed;
    }
    args.setRef("Count", changed);
    answer(args, 0);
}

// PreparePieceRates (filter "T" the days from first to last, "F" every record; var result):
// the records with their employee, class and procedure names and the procedure's current
// price, by day; -100 when there are none.
void preparePieceRates(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const bool period = args.text("Filter").trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    QString sql = QStringLiteral(
        "SELECT r.ID AS id, r.PersonID, e.LongName AS ShortName, r.date, k.ShortName AS workkname, "
        "o.ShortName AS workoname, r.workoid, r.Quantity, o.cost, r.SumTo "
        "FROM AAAAAIT r JOIN AAAAAIS o ON o.id = r.workoid JOIN AAAAAIQ k ON k.id = o.ParentID "
        "LEFT JOIN AAAAADG e ON e.SelfID = r.PersonID ");
    QVariantList binds;
    if (period) {
        sql += QStringLiteral("WHERE r.date >= ? AND r.date <= ? ");
        binds = {args.text("FirstDay").trimmed(), args.text("LastDay").trimmed()};
    }
    wire::DataPacket rows = db.query(sql + QStringLiteral("ORDER BY r.date, r.ID"), binds);
    const bool none = rows.rows.isEmpty();
    session.leaveRows(kQueryProvider, std::move(rows));
    answer(args, none ? kNoRows : 0);
}

// GetPayrollTotal (employee tree id, first day, last day; var amount; var result): the sum of
// the employee's records dated from the first to the last day, 0 without any.
void getPayrollTotal(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QVariant sum =
        db.query(QStringLiteral("SELECT SUM(SumTo) FROM AAAAAIT WHERE %1 = %2 AND date >= ? AND date <= ?")
                     .arg(db.collated(QStringLiteral("PersonID")), db.collated(QStringLiteral("?"))),
                 {args.text("PersonID").trimmed(), args.text("FirstDay").trimmed(), args.text("LastDay").trimmed()})
            .rows.value(0)
            .value(0);
    const Decimal total = sum.isNull() ? Decimal() : exactValue(sum, kAmountScale);
    args.setRef("Amount", QVariant::fromValue(Decimal::parse(total.toShortString()).value_or(Decimal())));
    answer(args, 0);
}

} // namespace

void registerPieceWages(OperationRegistry &registry)
{
    registry.add(QStringLiteral("SavePieceRate"), savePieceRate,
                 {.transaction = TransactionKind::Write, .right = rights::kPieceWages});
    registry.add(QStringLiteral("DeletePieceRate"), deletePieceRate,
                 {.transaction = TransactionKind::Write, .right = rights::kPieceWages});
    registry.add(QStringLiteral("RepricePieceWages"), repricePieceWages,
                 {.transaction = TransactionKind::Write, .right = rights::kPieceWages});
    registry.add(QStringLiteral("PreparePieceRates"), preparePieceRates, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("GetPayrollTotal"), getPayrollTotal, {.transaction = TransactionKind::Read});
}

} // namespace server
