// The wage cost allocation set-up: the mode ("PayAllotSetup") and each employee's cost
// subject with its auxiliary items (AAAAAIU). Saved whole in one transaction after every row
// has been checked, so that the allocation never meets a half-written set-up, a subject that
// cannot take a voucher line, or an auxiliary item that is gone.

#include "PayrollMonths.h"
#include "PayrollSubsystem.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SetParameters.h"

#include <QSet>

namespace server {

namespace {

constexpr int kSetupQuantityScale = 8;

struct SetupRow {
    QString person, subject, subjectName, client, employee, department, project;
    Decimal debitQty, lendQty, sumTo;
};

Decimal quantity(const QString &text, const QString &person)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Decimal(0, kSetupQuantityScale);
    const std::optional<Decimal> value = Decimal::parse(trimmed);
    if (!value || value->scale() > kSetupQuantityScale)
        throw Refusal(QStringLiteral("职员[%1]的数量“%2”无效。").arg(person, text));
    return value->rescaled(kSetupQuantityScale);
}

// One employee a line: his tree id, the subject, unit, employee, department and project ids,
// the debit and credit quantities, separated by tabs.
QList<SetupRow> readRows(const Database &db, const QString &text)
{
    QList<SetupRow> rows;
    QSet<QString> seen;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        SetupRow row{cells.value(0).trimmed(), cells.value(1).trimmed(), {}, cells.value(2).trimmed(),
                     cells.value(3).trimmed(), cells.value(4).trimmed(), cells.value(5).trimmed(),
                     {}, {}, Decimal(0, Decimal::kMoneyScale)};
        const wire::DataPacket person = db.query(
            QStringLiteral("SELECT LongName FROM AAAAADG WHERE SelfID = ? AND Deleted = 0 AND NodeSum = 0"), {row.person});
        if (person.rows.isEmpty() || seen.contains(row.person))
            throw Refusal(QStringLiteral("职员[%1]不存在或重复。").arg(row.person));
        seen.insert(row.person);
        const QString name = person.rows[0][0].toString();
        const wire::DataPacket subject = db.query(
            QStringLiteral("SELECT LongName FROM AAAAAGE s WHERE SelfID = ? AND Deleted = 0 AND length(SelfID) > 5 "
                           "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"),
            {row.subject});
        if (subject.rows.isEmpty())
            throw Refusal(QStringLiteral("职员[%1]的工资费用分配科目不存在或不是明细科目。").arg(name));
        row.subjectName = subject.rows[0][0].toString();
        if (!auxiliaryItemsExist(db, row.client, row.employee, row.department, row.project))
            throw Refusal(QStringLiteral("职员[%1]的辅助核算项目不存在。").arg(name));
        row.debitQty = quantity(cells.value(6), name);
        row.lendQty = quantity(cells.value(7), name);
        rows.append(row);
    }
    return rows;
}

// SavePayAllotSetup (1 by employee, 0 by hand; the rows; var result): 0 saved. By employee
// every employee in the list is rewritten, keeping the amount stored for him; by hand the
// rows stay as they were, for the next switch back.
void savePayAllotSetup(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 byEmployee = args.integer("ByEmployee");
    if (byEmployee != 0 && byEmployee != 1)
        throw Refusal(QStringLiteral("分配方式只能是0或1。"));
    const QList<SetupRow> rows = byEmployee ? readRows(db, args.text("Rows")) : QList<SetupRow>();
    ServerWrite serverRows(db);
    SetParameters(db).write(QStringLiteral("PayAllotSetup"), QString::number(byEmployee));
    // Only this operation changes the mode, also where the write had to add its row.
    db.execute(QStringLiteral("UPDATE AAAAAHJ SET Owner = 1 WHERE Name = 'PayAllotSetup'"));
    if (byEmployee) {
        QHash<QString, QVariant> sumTo;
        for (const QVariantList &r : db.query(QStringLiteral("SELECT PersonID, SumTo FROM AAAAAIU")).rows)
            sumTo.insert(r[0].toString().trimmed(), r[1]);
        db.execute(QStringLiteral("DELETE FROM AAAAAIU"));
        for (const SetupRow &row : rows)
            db.execute(QStringLiteral("INSERT INTO AAAAAIU (PersonID, AccountID, AccountNAME, ClientID, EType, ProjectID, ItemsID, "
                                      "DebitQty, LendQty, SumTo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {row.person, row.subject, row.subjectName, row.client, row.employee, row.department, row.project,
                        QVariant::fromValue(row.debitQty), QVariant::fromValue(row.lendQty), sumTo.value(row.person, 0)});
    }
    args.setRef("Result", qint64(payrollcode::kDone));
}

} // namespace

void registerPayAllotSetup(OperationRegistry &registry)
{
    registry.add(QStringLiteral("SavePayAllotSetup"), savePayAllotSetup,
                 {.transaction = TransactionKind::Write, .right = payrollrights::kAllotSetup});
}

} // namespace server
