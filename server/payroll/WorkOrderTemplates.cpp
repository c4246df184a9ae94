// Work-order templates: types (WorkOrderTemplate) with their lines (WorkOrderTemplateLine),
// one line per employee and procedure with a usual quantity. A line is priced at its
// procedure's current price when listed; the template entry writes the day's records from
// the lines through SavePieceRate, which prices each record itself. Deleting a type deletes
// its lines.

#include "PayrollSubsystem.h"
#include "PieceWages.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"

namespace server {

namespace {

using namespace piecewage;

constexpr int kMaxTextLength = 50;

QString modeOf(const OperationArgs &args)
{
    return args.text("Mode").trimmed().toUpper();
}

// PrepareWorkOrderTemplates (mode "A" every type, "U" those in use; var result).
void prepareWorkOrderTemplates(Session &session, OperationArgs &args)
{
    const QString filter = modeOf(args) == QLatin1String("U") ? QStringLiteral("WHERE Used = 1 ") : QString();
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT ID, CodeName, ShortName, Used AS Use FROM WorkOrderTemplate %1ORDER BY ID").arg(filter));
    const bool none = rows.rows.isEmpty();
    session.leaveRows(kQueryProvider, std::move(rows));
    answer(args, none ? kNoRows : 0);
}

// PrepareWorkOrderTemplateLines (type id, mode "A" every line, "U" those in use; var result):
// the lines with the employee's code and name, class and procedure, the procedure's price
// and the line's amount at that price.
void prepareWorkOrderTemplateLines(Session &session, OperationArgs &args)
{
    const QString filter = modeOf(args) == QLatin1String("U") ? QStringLiteral("AND l.Used = 1 ") : QString();
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT l.IndexID, l.ID, l.PersonID, e.CodeName AS EUserCode, e.LongName AS EName, k.id AS KID, "
                       "k.ShortName AS KName, l.OID, o.ShortName AS OName, o.cost, l.Quantity, l.Used AS Use "
                       "FROM WorkOrderTemplateLine l JOIN AAAAAIS o ON o.id = l.OID JOIN AAAAAIQ k ON k.id = o.ParentID "
                       "LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID WHERE l.ID = ? %1ORDER BY l.IndexID")
            .arg(filter),
        {args.integer("ID")});
    const int cost = 9, quantity = 10;
    rows.fields.insert(quantity + 1, {QStringLiteral("SumTo"), wire::FieldType::Decimal, kAmountScale});
    for (QVariantList &row : rows.rows) {
        const Decimal amount = exactValue(row[quantity], kQuantityScale) * exactValue(row[cost], kPriceScale);
        row.insert(quantity + 1, QVariant::fromValue(amount.rescaled(kAmountScale)));
    }
    const bool none = rows.rows.isEmpty();
    session.leaveRows(kQueryProvider, std::move(rows));
    answer(args, none ? kNoRows : 0);
}

// SaveWorkOrderTemplate (id, name, code, use flag, "", mode "A", "M" or "D"; var result): the
// type's id, or -1 for an empty or long name or code, a use flag other than 0 and 1, a
// missing type.
void saveWorkOrderTemplate(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString mode = modeOf(args);
    const QString name = args.text("Name").trimmed();
    const QString code = args.text("Code").trimmed();
    const qint64 used = args.integer("Use");
    qint64 id = args.integer("ID");
    const bool exists = !db.query(QStringLiteral("SELECT 1 FROM WorkOrderTemplate WHERE ID = ?"), {id}).rows.isEmpty();
    if (mode == QLatin1String("D")) {
        if (!exists)
            return answer(args, kFailed);
        ServerWrite serverRows(db);
        db.execute(QStringLiteral("DELETE FROM WorkOrderTemplateLine WHERE ID = ?"), {id});
        db.execute(QStringLiteral("DELETE FROM WorkOrderTemplate WHERE ID = ?"), {id});
        answer(args, id);
        return;
    }
    if (name.isEmpty() || name.size() > kMaxTextLength || code.size() > kMaxTextLength || (used != 0 && used != 1))
        return answer(args, kFailed);
    ServerWrite serverRows(db);
    if (mode == QLatin1String("A")) {
        id = nextId(db, QStringLiteral("WorkOrderTemplate"), QStringLiteral("ID"));
        db.execute(QStringLiteral("INSERT INTO WorkOrderTemplate (ID, CodeName, ShortName, Used) VALUES (?, ?, ?, ?)"),
                   {id, code, name, used});
    } else if (mode == QLatin1String("M") && exists) {
        db.execute(QStringLiteral("UPDATE WorkOrderTemplate SET CodeName = ?, ShortName = ?, Used = ? WHERE ID = ?"),
                   {code, name, used, id});
    } else {
        return answer(args, kFailed);
    }
    answer(args, id);
}

// SaveWorkOrderTemplateLine (line id, type id, employee tree id, procedure id, quantity, use
// flag, mode "A", "M" or "D"; var result): the line's id, or -1 for an unknown type, employee
// or procedure, a quantity below zero, a second line of the employee and procedure in the
// type, a missing line. A change keeps the line in its type.
void saveWorkOrderTemplateLine(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString mode = modeOf(args);
    qint64 id = args.integer("IndexID");
    const wire::DataPacket line = db.query(QStringLiteral("SELECT ID FROM WorkOrderTemplateLine WHERE IndexID = ?"), {id});
    if (mode == QLatin1String("D")) {
        if (line.rows.isEmpty())
            return answer(args, kFailed);
        ServerWrite serverRows(db);
        db.execute(QStringLiteral("DELETE FROM WorkOrderTemplateLine WHERE IndexID = ?"), {id});
        answer(args, id);
        return;
    }
    const QString person = args.text("PersonID").trimmed();
    const qint64 procedure = args.integer("ProcedureID");
    const qint64 used = args.integer("Use");
    const std::optional<Decimal> quantity = nonNegative(args, "Quantity", kQuantityScale);
    qint64 type = args.integer("ID");
    if (mode == QLatin1String("M") && !line.rows.isEmpty())
        type = line.rows[0][0].toLongLong();
    else if (mode != QLatin1String("A"))
        return answer(args, kFailed);
    if (db.query(QStringLiteral("SELECT 1 FROM WorkOrderTemplate WHERE ID = ?"), {type}).rows.isEmpty()
        || !isEmployee(db, person) || !procedureExists(db, procedure) || !quantity || (used != 0 && used != 1))
        return answer(args, kFailed);
    if (!db.query(QStringLiteral("SELECT 1 FROM WorkOrderTemplateLine WHERE ID = ? AND %1 = %2 AND OID = ? AND IndexID <> ?")
                      .arg(db.collated(QStringLiteral("PersonID")), db.collated(QStringLiteral("?"))),
                  {type, person, procedure, id})
             .rows.isEmpty())
        return answer(args, kFailed);
    ServerWrite serverRows(db);
    if (mode == QLatin1String("A")) {
        id = nextId(db, QStringLiteral("WorkOrderTemplateLine"), QStringLiteral("IndexID"));
        db.execute(QStringLiteral("INSERT INTO WorkOrderTemplateLine (IndexID, ID, PersonID, OID, Quantity, Used) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, type, person, procedure, QVariant::fromValue(*quantity), used});
    } else {
        db.execute(QStringLiteral("UPDATE WorkOrderTemplateLine SET PersonID = ?, OID = ?, Quantity = ?, Used = ? WHERE IndexID = ?"),
                   {person, procedure, QVariant::fromValue(*quantity), used, id});
    }
    answer(args, id);
}

} // namespace

void registerWorkOrderTemplates(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PrepareWorkOrderTemplates"), prepareWorkOrderTemplates, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("PrepareWorkOrderTemplateLines"), prepareWorkOrderTemplateLines,
                 {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("SaveWorkOrderTemplate"), saveWorkOrderTemplate,
                 {.transaction = TransactionKind::Write, .right = rights::kWorkOrderTemplates});
    registry.add(QStringLiteral("SaveWorkOrderTemplateLine"), saveWorkOrderTemplateLine,
                 {.transaction = TransactionKind::Write, .right = rights::kWorkOrderTemplates});
}

} // namespace server
