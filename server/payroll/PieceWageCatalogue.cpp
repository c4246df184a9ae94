// The work classes (AAAAAIQ) and work procedures (AAAAAIS) that piece wages are paid by. A
// class name names one class, since a procedure is saved with its class's name; a procedure
// name is unique within its class. Each price a procedure is given is kept from its day on
// (ProcedurePrice), so that records pay what stood on their day. A class with procedures, and
// a procedure that records or template lines name, are in use and stay.

#include "PayrollSubsystem.h"
#include "PieceWages.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"

#include <QDate>

namespace server {

namespace {

using namespace piecewage;

constexpr int kDuplicateName = payrollcode::kSameProcedureName;
constexpr int kMaxNameLength = 50;
constexpr int kMaxMemoLength = 100;

bool isMode(const QString &mode, const char *letter)
{
    return mode.trimmed().compare(QLatin1String(letter), Qt::CaseInsensitive) == 0;
}

// PrepareWorkClasses (var result): every class by id; -100 when there is none.
void prepareWorkClasses(Session &session, OperationArgs &args)
{
    wire::DataPacket rows = session.database().query(QStringLiteral("SELECT id, ShortName, memo FROM AAAAAIQ ORDER BY id"));
    const bool none = rows.rows.isEmpty();
    session.leaveRows(kQueryProvider, std::move(rows));
    answer(args, none ? kNoRows : 0);
}

// PrepareWorkProcedures (var result): every procedure with its class, class by class.
void prepareWorkProcedures(Session &session, OperationArgs &args)
{
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT o.id, o.ShortName AS gx, k.ShortName AS gz, k.id AS gzid, o.cost "
                       "FROM AAAAAIS o JOIN AAAAAIQ k ON k.id = o.ParentID ORDER BY k.id, o.id"));
    const bool none = rows.rows.isEmpty();
    session.leaveRows(kQueryProvider, std::move(rows));
    answer(args, none ? kNoRows : 0);
}

// SaveWorkClass (id, "", name, description, 0, mode "A" or "U"; var result): the class's id,
// or -1 for an empty or long name or description, a name another class has, a missing class.
void saveWorkClass(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString mode = args.text("Mode");
    const QString name = args.text("Name").trimmed();
    const QString memo = args.text("Memo").trimmed();
    qint64 id = args.integer("ID");
    if (name.isEmpty() || name.size() > kMaxNameLength || memo.size() > kMaxMemoLength)
        return answer(args, kFailed);
    if (isMode(mode, "A"))
        id = nextId(db, QStringLiteral("AAAAAIQ"), QStringLiteral("id"));
    else if (!isMode(mode, "U") || db.query(QStringLiteral("SELECT 1 FROM AAAAAIQ WHERE id = ?"), {id}).rows.isEmpty())
        return answer(args, kFailed);
    if (id > kMaxId)
        return answer(args, kFailed);
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAIQ WHERE %1 = %2 AND id <> ?")
                      .arg(db.collated(QStringLiteral("ShortName")), db.collated(QStringLiteral("?"))),
                  {name, id})
             .rows.isEmpty())
        return answer(args, kFailed);
    ServerWrite serverRows(db);
    if (isMode(mode, "A"))
        db.execute(QStringLiteral("INSERT INTO AAAAAIQ (id, ShortName, memo) VALUES (?, ?, ?)"), {id, name, memo});
    else
        db.execute(QStringLiteral("UPDATE AAAAAIQ SET ShortName = ?, memo = ? WHERE id = ?"), {name, memo, id});
    answer(args, id);
}

// SaveWorkProcedure (id, the day a new price stands from ("" today), class name, name, price,
// 0, mode "A" or "U"; var result): the procedure's id; -2 when its class has another
// procedure of the name; -1 for an unknown class, an empty or long name, a price below zero
// or a missing procedure.
void saveWorkProcedure(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString mode = args.text("Mode");
    const QString name = args.text("Name").trimmed();
    const std::optional<Decimal> price = nonNegative(args, "Cost", kPriceScale);
    QString since = args.text("Since").trimmed();
    if (since.isEmpty())
        since = QDate::currentDate().toString(Qt::ISODate);
    qint64 id = args.integer("ID");
    const wire::DataPacket parent =
        db.query(QStringLiteral("SELECT id FROM AAAAAIQ WHERE %1 = %2")
                     .arg(db.collated(QStringLiteral("ShortName")), db.collated(QStringLiteral("?"))),
                 {args.text("ClassName").trimmed()});
    if (parent.rows.isEmpty() || name.isEmpty() || name.size() > kMaxNameLength || !price
        || !QDate::fromString(since, Qt::ISODate).isValid())
        return answer(args, kFailed);
    const qint64 classId = parent.rows[0][0].toLongLong();
    std::optional<Decimal> oldPrice;
    if (isMode(mode, "A")) {
        id = nextId(db, QStringLiteral("AAAAAIS"), QStringLiteral("id"));
    } else {
        const wire::DataPacket old = db.query(QStringLiteral("SELECT cost FROM AAAAAIS WHERE id = ?"), {id});
        if (!isMode(mode, "U") || old.rows.isEmpty())
            return answer(args, kFailed);
        oldPrice = exactValue(old.rows[0][0], kPriceScale);
    }
    if (id > kMaxId)
        return answer(args, kFailed);
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAIS WHERE ParentID = ? AND %1 = %2 AND id <> ?")
                      .arg(db.collated(QStringLiteral("ShortName")), db.collated(QStringLiteral("?"))),
                  {classId, name, id})
             .rows.isEmpty())
        return answer(args, kDuplicateName);
    ServerWrite serverRows(db);
    if (!oldPrice) {
        db.execute(QStringLiteral("INSERT INTO AAAAAIS (id, ParentID, ShortName, cost, display) VALUES (?, ?, ?, ?, 0)"),
                   {id, classId, name, QVariant::fromValue(*price)});
        // The first price stands for every day.
        db.execute(QStringLiteral("INSERT INTO ProcedurePrice (ProcedureID, Since, cost) VALUES (?, '', ?)"),
                   {id, QVariant::fromValue(*price)});
    } else {
        db.execute(QStringLiteral("UPDATE AAAAAIS SET ParentID = ?, ShortName = ? WHERE id = ?"), {classId, name, id});
        if (*price != *oldPrice) {
            db.execute(QStringLiteral("DELETE FROM ProcedurePrice WHERE ProcedureID = ? AND Since = ?"), {id, since});
            db.execute(QStringLiteral("INSERT INTO ProcedurePrice (ProcedureID, Since, cost) VALUES (?, ?, ?)"),
                       {id, since, QVariant::fromValue(*price)});
            // The procedure's price is the latest one.
            db.execute(QStringLiteral("UPDATE AAAAAIS SET cost = (SELECT cost FROM ProcedurePrice WHERE ProcedureID = ? "
                                      "AND Since = (SELECT MAX(Since) FROM ProcedurePrice WHERE ProcedureID = ?)) WHERE id = ?"),
                       {id, id, id});
        }
    }
    answer(args, id);
}

// DeleteWorkClass (id; var result): 0; -100 while the class has procedures; -1 when missing.
void deleteWorkClass(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAAIQ WHERE id = ?"), {id}).rows.isEmpty()) 
        return answer(args, kFailed);
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAIS WHERE ParentID = ? LIMIT 1"), {id}).rows.isEmpty()) 
        return answer(args, kInUse);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAIQ WHERE id = ?"), {id});
    answer(args, 0);
}

// DeleteWorkProcedure (id; var result): 0; -100 while records or template lines name it; -1
// when missing.
void deleteWorkProcedure(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    if (!procedureExists(db, id)) 
        return answer(args, kFailed);
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAIT WHERE workoid = ? UNION ALL "
                                 "SELECT 1 FROM WorkOrderTemplateLine WHERE OID = ?"),
                  {id, id})
             .rows.isEmpty()) 
        return answer(args, kInUse);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM ProcedurePrice WHERE ProcedureID = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM AAAAAIS WHERE id = ?"), {id});
    answer(args, 0);
}

} // namespace

void registerPieceWageCatalogue(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PrepareWorkClasses"), prepareWorkClasses, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("PrepareWorkProcedures"), prepareWorkProcedures, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("SaveWorkClass"), saveWorkClass,
                 {.transaction = TransactionKind::Write, .right = rights::kWorkClasses});
    registry.add(QStringLiteral("DeleteWorkClass"), deleteWorkClass,
                 {.transaction = TransactionKind::Write, .right = rights::kWorkClasses});
    registry.add(QStringLiteral("SaveWorkProcedure"), saveWorkProcedure,
                 {.transaction = TransactionKind::Write, .right = rights::kWorkProcedures});
    registry.add(QStringLiteral("DeleteWorkProcedure"), deleteWorkProcedure,
                 {.transaction = TransactionKind::Write, .right = rights::kWorkProcedures});
}

} // namespace server
