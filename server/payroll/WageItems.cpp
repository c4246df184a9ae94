// The wage items (AAAAAIR): the salary sheet's columns. Item 0 is the income tax itself: it
// keeps its type and state and is never deleted. An income item is always allocated to the
// wages-payable subject of the business-subject mapping, whatever the client sends; a
// deduction's subject must be a live leaf. An item is deleted only when suspended and when
// no saved month holds an amount of it.

#include "PayrollSubsystem.h"

#include "Catalogue.h"
#include "Database.h"
#include "Procedures.h"
#include "RightNumbers.h"
#include "ResultCodes.h"
#include "Session.h"

namespace server {

namespace {

using wire::FieldType;

using payrollcode::kDone;
using payrollcode::kNoRows;
constexpr int kNotSaved = payrollcode::kItemRefused;
constexpr int kExists = payrollcode::kItemExists;
constexpr int kMissing = payrollcode::kItemMissing;
constexpr int kInUse = payrollcode::kItemInUse;
constexpr qint64 kIncomeTaxItem = 0;
constexpr int kMaxNameLength = 66;

const QString kEnabled = QStringLiteral("Enabled");
const QString kSuspended = QStringLiteral("UnEnabled");

struct Subject {
    QString id;
    QString name;
};

// The wages-payable subject of the mapping (ACCOUNT_SHOULD_WAGE_ID), with its name.
Subject wagesPayable(const Database &db)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT g.SelfID, g.LongName FROM AAAAAGF f JOIN AAAAAGE g ON g.SelfID = f.AccountID "
                       "WHERE f.ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID' AND g.Deleted = 0"));
    if (rows.rows.isEmpty())
        return {};
    return {rows.rows[0][0].toString(), rows.rows[0][1].toString()};
}

// A deduction's subject: none, or a live leaf subject; nothing when the id names neither.
std::optional<Subject> deductionSubject(const Database &db, const QString &id)
{
    if (id.trimmed().isEmpty())
        return Subject{};
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT SelfID, LongName FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0 AND NodeSum = 0"),
        {id.trimmed()});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return Subject{rows.rows[0][0].toString(), rows.rows[0][1].toString()};
}

// "Enabled" or "UnEnabled" as the client spells them, in any letter case; empty otherwise.
QString storedState(const QString &state)
{
    for (const QString &known : {kEnabled, kSuspended})
        if (state.trimmed().compare(known, Qt::CaseInsensitive) == 0)
            return known;
    return {};
}

bool nameTaken(const Database &db, const QString &name, qint64 exceptId)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAIR WHERE %1 = %2 AND Id <> ?")
                         .arg(db.collated(QStringLiteral("ShortName")), db.collated(QStringLiteral("?"))),
                     {name, exceptId})
                .rows.isEmpty();
}

// AAAABLR: the items in display order; -100 when there are none.
int listWageItems(ProcedureCall &c)
{
    wire::DataPacket rows = c.db().query(
        QStringLiteral("SELECT Id AS id, orderid, ShortName, type, state, AccountNAME, AccountID FROM AAAAAIR "
                       "ORDER BY orderid, Id"));
    const bool none = rows.rows.isEmpty();
    c.setRows(std::move(rows));
    return none ? kNoRows : kDone;
}

// AAAABLM: adds (@cModal 'A') or changes ('U') one item.
int saveWageItem(ProcedureCall &c)
{
    const Database &db = c.db();
    const bool adding = c.text(QStringLiteral("@cModal")).trimmed().compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
    const QString name = c.text(QStringLiteral("@szName")).trimmed();
    const QString type = c.text(QStringLiteral("@cType")).trimmed().toUpper();
    const QString state = storedState(c.text(QStringLiteral("@szState")));
    if (name.isEmpty() || name.size() > kMaxNameLength || (type != QLatin1String("I") && type != QLatin1String("D"))
        || state.isEmpty())
        return kNotSaved;
    qint64 id = c.integer(QStringLiteral("@lId"));
    if (adding) {
        id = db.query(QStringLiteral("SELECT COALESCE(MAX(Id), 0) + 1 FROM AAAAAIR")).rows[0][0].toLongLong();
    } else {
        if (db.query(QStringLiteral("SELECT 1 FROM AAAAAIR WHERE Id = ?"), {id}).rows.isEmpty())
            return kMissing;
        // The income tax keeps its place among the deductions and is always computed.
        if (id == kIncomeTaxItem && (type != QLatin1String("D") || state != kEnabled))
            return kNotSaved;
    }
    if (nameTaken(db, name, id))
        return kExists;
    Subject subject;
    if (type == QLatin1String("I")) {
        subject = wagesPayable(db);
    } else if (const std::optional<Subject> chosen = deductionSubject(db, c.text(QStringLiteral("@szATypeID")))) {
        subject = *chosen;
    } else {
        return kNotSaved;
    }
    // A new item without a place goes last; the income tax stands at 0.
    qint64 order = c.integer(QStringLiteral("@lOrderid"));
    if (adding && order <= 0)
        order = db.query(QStringLiteral("SELECT COALESCE(MAX(orderid), 0) + 1 FROM AAAAAIR")).rows[0][0].toLongLong();
    if (order < 0)
        return kNotSaved;
    ServerWrite serverRows(db);
    if (adding)
        db.execute(QStringLiteral("INSERT INTO AAAAAIR (Id, orderid, ShortName, type, state, Tax, AccountID, AccountNAME) "
                                  "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
                   {id, order, name, type, state, subject.id, subject.name});
    else
        db.execute(QStringLiteral("UPDATE AAAAAIR SET orderid = ?, ShortName = ?, type = ?, state = ?, AccountID = ?, "
                                  "AccountNAME = ? WHERE Id = ?"),
                   {order, name, type, state, subject.id, subject.name, id});
    return kDone;
}

// AAAABLF: deletes a suspended item that no saved month uses.
int deleteWageItem(ProcedureCall &c)
{
    const Database &db = c.db();
    const qint64 id = c.integer(QStringLiteral("@lId"));
    const wire::DataPacket item = db.query(QStringLiteral("SELECT state FROM AAAAAIR WHERE Id = ?"), {id});
    if (item.rows.isEmpty())
        return kMissing;
    if (id == kIncomeTaxItem || item.rows[0][0].toString() != kSuspended)
        return kNotSaved;
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAIP WHERE SalaryID = ? LIMIT 1"), {id}).rows.isEmpty())
        return kInUse;
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAIR WHERE Id = ?"), {id});
    return kDone;
}

// PreparePayItems (var result): every item for the salary sheet, the income items first and
// the income tax first among the deductions; -100 when there are none.
void preparePayItems(Session &session, OperationArgs &args)
{
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT Id AS ID, ShortName, type AS Type, state, Tax FROM AAAAAIR "
                       "ORDER BY CASE WHEN type = 'I' THEN 0 WHEN Id = 0 THEN 1 ELSE 2 END, orderid, Id"));
    const bool none = rows.rows.isEmpty();
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", qint64(none ? kNoRows : kDone));
}

} // namespace

void registerWageItems(Catalogue &catalogue)
{
    ProcedureRegistry &procedures = catalogue.procedures;
    procedures.add({QStringLiteral("AAAABLR"), {}, listWageItems, /*beforeLogin=*/false, /*writes=*/false});
    procedures.add({QStringLiteral("AAAABLM"),
                    {input(QStringLiteral("@lId"), FieldType::Integer, 0), input(QStringLiteral("@szName"), FieldType::Text),
                     input(QStringLiteral("@cType"), FieldType::Text), input(QStringLiteral("@szState"), FieldType::Text),
                     input(QStringLiteral("@lUndel"), FieldType::Integer, 0), input(QStringLiteral("@cModal"), FieldType::Text),
                     input(QStringLiteral("@lOrderid"), FieldType::Integer, 0),
                     input(QStringLiteral("@szATypeID"), FieldType::Text, QString())},
                    saveWageItem, /*beforeLogin=*/false, /*writes=*/true, rights::kWageItems});
    procedures.add({QStringLiteral("AAAABLF"), {input(QStringLiteral("@lId"), FieldType::Integer)}, deleteWageItem,
                    /*beforeLogin=*/false, /*writes=*/true, rights::kWageItems});
    catalogue.operations.add(QStringLiteral("PreparePayItems"), preparePayItems, {.transaction = TransactionKind::Read});
}

} // namespace server
