// The list window's delete and classify of basic information (DeleteBasicInfo,
// ClassifyBasicInfo), and the usage checks of the voucher tables. The rules are in README.md.

#include "MasterDataCardTree.h"
#include "AuditTrail.h"
#include "MasterDataCards.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"
#include "ResultCodes.h"

#include <optional>

namespace server {

using namespace resultcode;

namespace {

// The kinds by table name, each with the right of its list.
struct ListKind {
    QChar kind;
    int right;
};
std::optional<ListKind> listKind(const QString &table)
{
    static const ListKind kinds[] = {{'A', rights::kSubjects},    {'B', rights::kUnits},
                                     {'E', rights::kEmployees},   {'D', rights::kDepartments},
                                     {'Z', rights::kAreas},       {'J', rights::kSettlementModes},
                                     {'M', rights::kProjects}};
    for (const ListKind &k : kinds)
        if (cardTable(k.kind).table.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

bool anyRow(const Database &db, const QString &sql, const QString &id)
{
    return !db.query(sql, {id}).rows.isEmpty();
}

// The column of the auxiliary opening rows (AAAAAGP) that names a row of the kind.
QString openingColumn(QChar kind)
{
    switch (kind.unicode()) {
    case 'A': return QStringLiteral("AccountID = ?1");
    case 'B': return QStringLiteral("ClientID = ?1 OR client2id = ?1");
    case 'D': return QStringLiteral("BranchID = ?1");
    case 'E': return QStringLiteral("PersonID = ?1");
    case 'M': return QStringLiteral("ItemsID = ?1");
    default: return QString();
    }
}

bool hasOpeningRows(const Database &db, QChar kind, const QString &id)
{
    const QString column = openingColumn(kind);
    return !column.isEmpty() && anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAGP WHERE %1").arg(column), id);
}

// What keeps the row as it is, by kind (-2): figures or rows that hang on it.
bool hasFigures(const Database &db, QChar kind, const QString &id)
{
    switch (kind.unicode()) {
    case 'A':
        return anyRow(db,
                      QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND (DEBITTTL00 <> 0 OR LENDTTL00 <> 0 OR "
                                     "DEBIT00 <> 0 OR LEND00 <> 0 OR DEBITTTL <> 0 OR LENDTTL <> 0 OR Debit <> 0 OR "
                                     "Lend <> 0 OR DebitLend <> 0)"),
                      id)
               || anyRow(db, QStringLiteral("SELECT 1 FROM PeriodBalance WHERE AccountID = ?"), id);
    case 'B':
        return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAABY WHERE SelfID = ? AND (ReceiveSumTo <> 0 OR PayableSumTo <> 0)"), id);
    case 'D':
        return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAADG WHERE BranchID = ? AND Deleted = 0"), id);
    case 'E':
        return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAIJ WHERE FzRen = ? AND Deleted = 0"), id);
    case 'Z':
        return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAABY WHERE AreaID = ? AND Deleted = 0"), id);
    case 'M':
        return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAGE WHERE CheckMtypeID = ? AND Deleted = 0"), id);
    default:
        return false;
    }
}

bool isOperator(const Database &db, QChar kind, const QString &id)
{
    return kind == u'E' && anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAHA WHERE PersonID = ?"), id);
}

int deleteRefusal(const Database &db, const CardTable &table, const QString &id)
{
    const QChar kind = table.kind;
    if (liveChildren(db, table, id) > 0)
        return kListNode;
    if (kind == u'A') {
        if (anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND ParentID = '00000'"), id))
            return kListChartClass;
        if (anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND SYSROW <> 0"), id)
            || anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAGF WHERE AccountID = ?"), id))
            return kListSystemSubject;
    }
    if (isOperator(db, kind, id))
        return kListOperator;
    if (hasFigures(db, kind, id))
        return kListHasFigures;
    if (hasOpeningRows(db, kind, id))
        return kListOpeningRows;
    if (usedElsewhere(db, kind, id))
        return kListUsed;
    return kDone;
}

// The deepest level whose rows may still become classes, by kind.
int classifyDepth(QChar kind)
{
    return kind == u'J' ? 1 : (kind == u'A' || kind == u'M') ? 9 : 4;
}

int classifyRefusal(const Database &db, const CardTable &table, const QString &id)
{
    const QChar kind = table.kind;
    if (liveChildren(db, table, id) > 0)
        return kDone;   // a class already: nothing hangs on it
    if (id.size() / 5 > classifyDepth(kind))
        return kListFailed;
    if (isOperator(db, kind, id))
        return kListOperator;
    if (hasFigures(db, kind, id) || hasOpeningRows(db, kind, id))
        return kListHasFigures;
    if (usedElsewhere(db, kind, id))
        return kListUsed;
    return kDone;
}

struct Target {
    CardTable table;
    QString id;
};

// The record named by the arguments, after the rights check of its list; nullopt when the
// table is not one of basic information or the row is not there.
std::optional<Target> target(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const QString id = args.text("SelfID").trimmed();
    const std::optional<ListKind> kind = listKind(args.text("TableName"));
    if (!kind)
        return std::nullopt;
    session.requireRight(kind->right);
    const CardTable table = cardTable(kind->kind);
    if (id.isEmpty() || id == kTreeRoot || !liveRow(session.database(), table, id))
        return std::nullopt;
    return Target{table, id};
}

// (record id, table name; var result): deletes one row (it stays in the table, marked
// deleted, so that its id is never given again).
void deleteBasicInfo(Session &session, OperationArgs &args)
{
    const std::optional<Target> row = target(session, args);
    if (!row) {
        args.setRef("Result", qint64(kListFailed));
        return;
    }
    const Database &db = session.database();
    int code = kListFailed;
    try {
        code = deleteRefusal(db, row->table, row->id);
    } catch (const DbError &) {
        code = kListFailed;
    }
    if (code == kDone) {
        const QVariantList stored =
            db.query(QStringLiteral("SELECT ParentID, CodeName, LongName FROM %1 WHERE SelfID = ?").arg(row->table.table), {row->id})
                .rows[0];
        db.execute(QStringLiteral("UPDATE %1 SET Deleted = 1 WHERE SelfID = ?").arg(row->table.table), {row->id});
        recountChildren(db, row->table, stored[0].toString());
        recordChange(session, cardListName(row->table.kind), QStringLiteral("删除"), recordText(stored[1].toString(), stored[2].toString()));
    }
    args.setRef("Result", qint64(code));
}

// (record id, table name; var result): whether the row may become a class; the card then
// adds its first member (and checks again in its own transaction).
void classifyBasicInfo(Session &session, OperationArgs &args)
{
    const std::optional<Target> row = target(session, args);
    int code = kListFailed;
    if (row) {
        try {
            code = classifyRefusal(session.database(), row->table, row->id);
        } catch (const DbError &) {
            code = kListFailed;
        }
    }
    args.setRef("Result", qint64(code));
}

bool posted(const Database &db, const QString &column, const QString &id)
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAHO WHERE %1 = ? LIMIT 1").arg(column), id);
}

} // namespace

void registerPostingUsage()
{
    // Voucher lines name a subject and the auxiliary rows of their posting.
    addUsageCheck('A', [](const Database &db, const QString &id) { return posted(db, QStringLiteral("AccountID"), id); });
    addUsageCheck('B', [](const Database &db, const QString &id) { return posted(db, QStringLiteral("ClientID"), id); });
    addUsageCheck('D', [](const Database &db, const QString &id) { return posted(db, QStringLiteral("PROJECTID"), id); });
    addUsageCheck('E', [](const Database &db, const QString &id) { return posted(db, QStringLiteral("PersonID"), id); });
    addUsageCheck('M', [](const Database &db, const QString &id) { return posted(db, QStringLiteral("ItemsID"), id); });
    addUsageCheck('J', [](const Database &db, const QString &id) { return posted(db, QStringLiteral("SettleID"), id); });
}

void registerBasicInfoList(OperationRegistry &registry)
{
    registry.add(QStringLiteral("DeleteBasicInfo"), deleteBasicInfo, {.transaction = TransactionKind::Write});
    registry.add(QStringLiteral("ClassifyBasicInfo"), classifyBasicInfo, {.transaction = TransactionKind::Read});
}

} // namespace server
