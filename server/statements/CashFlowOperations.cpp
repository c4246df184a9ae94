#include "CashFlowOperations.h"

#include "ResultCodes.h"
#include "CashFlowLocks.h"
#include "CashFlowPreparation.h"
#include "CashFlowRows.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SetParameters.h"
#include "VoucherCashFlow.h"
#include "VoucherLoad.h"

#include <QDate>
#include <QRegularExpression>

namespace server {

namespace {

constexpr int kCashFlowRight = 215;   // 现金流量表

const int kMostCodeLength = 25, kMostNameLength = 60;

struct StoredItem {
    qint64 id = 0;
    QString code;
    int children = 0;
    QString direction;
};

std::optional<StoredItem> itemById(const Database &db, qint64 id)
{
    const wire::DataPacket found =
        db.query(QStringLiteral("SELECT id, CodeName, NodeSum, Direction FROM AAAAAGJ WHERE id = ?"), {id});
    if (found.rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = found.rows[0];
    return StoredItem{r[0].toLongLong(), r[1].toString().trimmed(), r[2].toInt(), r[3].toString().trimmed()};
}

std::optional<StoredItem> itemByCode(const Database &db, const QString &code)
{
    const wire::DataPacket found = db.query(QStringLiteral("SELECT id FROM AAAAAGJ WHERE CodeName = ?"), {code});
    if (found.rows.isEmpty())
        return std::nullopt;
    return itemById(db, found.rows[0][0].toLongLong());
}

// An item is in use once a voucher's split or an opening amount names it.
bool inUse(const Database &db, qint64 id)
{
    if (!db.query(QStringLiteral("SELECT 1 FROM CashFlowSplit WHERE msdType = ? LIMIT 1"), {id}).rows.isEmpty())
        return true;
    QStringList amounts;
    for (int month = 1; month <= 12; ++month)
        amounts << QStringLiteral("D_Ttl%1 <> 0 OR L_Ttl%1 <> 0").arg(month, 2, 10, QLatin1Char('0'));
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAGJ WHERE id = ? AND (%1)").arg(amounts.join(QStringLiteral(" OR "))), {id})
                .rows.isEmpty();
}

bool validCode(const QString &code)
{
    static const QRegularExpression pairs(QStringLiteral("^(?:[0-9A-Za-z]{2})+$"));
    return code.size() <= kMostCodeLength && pairs.match(code).hasMatch();
}

void recountChildren(const Database &db, qint64 parent)
{
    if (parent > 0)
        db.execute(QStringLiteral("UPDATE AAAAAGJ SET NodeSum = (SELECT count(*) FROM AAAAAGJ c WHERE c.ParentID = ?) "
                                  "WHERE id = ?"),
                   {parent, parent});
}

// The first month whose cash flows come from the vouchers, as the opening data window counts
// it: the month of the books' start date (INIDATE) once they are opened, the current period
// while they are not.
int cashFlowStartMonth(const Database &db)
{
    const SetParameters parameters(db);
    if (!parameters.booksOpened())
        return parameters.currentPeriod();
    const QDate start = QDate::fromString(parameters.text(QStringLiteral("INIDATE")).trimmed().left(10), Qt::ISODate);
    return start.isValid() ? start.month() : parameters.openPeriod();
}

// Kind 1: the opening inflow and outflow of a month before the books began, on a leaf item.
// A month from the start on is refused: its vouchers count already, so the statement would
// count the month twice.
int saveOpeningAmounts(const Database &db, OperationArgs &args)
{
    const auto item = itemById(db, args.integer("ID"));
    const qint64 month = args.integer("Month");
    const auto inflow = amountArg(args, "Debit"), outflow = amountArg(args, "Credit");
    const Decimal none(0, Decimal::kMoneyScale);
    if (!item || item->children > 0 || month < 1 || month >= cashFlowStartMonth(db) || !inflow || !outflow
        || *inflow < none || *outflow < none)
        return resultcode::kCashFlowOpeningRefused;
    db.execute(QStringLiteral("UPDATE AAAAAGJ SET D_Ttl%1 = ?, L_Ttl%1 = ? WHERE id = ?").arg(month, 2, 10, QLatin1Char('0')),
               {QVariant::fromValue(*inflow), QVariant::fromValue(*outflow), item->id});
    return resultcode::kDone;
}

// Kind 0: adds (ID 0) or changes an item. The parent follows from the code (its last two
// characters less); it must exist, and it may not be an item already in use, which would
// then stop being a leaf. A changed item keeps its parent; one with children keeps its code,
// one in use its direction.
int saveItem(const Database &db, OperationArgs &args)
{
    const qint64 id = args.integer("ID");
    const QString code = args.text("Code").trimmed(), name = args.text("Name").trimmed(),
                  direction = args.text("Direction").trimmed();
    if (!validCode(code) || name.isEmpty() || name.size() > kMostNameLength
        || (direction != QLatin1String("+") && direction != QLatin1String("-")))
        return resultcode::kCashFlowItemRefused;
    const QString parentCode = code.left(code.size() - 2);
    std::optional<StoredItem> parent;
    if (!parentCode.isEmpty()) {
        parent = itemByCode(db, parentCode);
        if (!parent)
            return resultcode::kCashFlowNoParent;
    }
    const std::optional<StoredItem> sameCode = itemByCode(db, code);
    if (sameCode && sameCode->id != id)
        return resultcode::kCashFlowCodeTaken;
    std::optional<StoredItem> stored;
    if (id != 0) {
        stored = itemById(db, id);
        if (!stored)
            return resultcode::kCashFlowItemRefused;
        if (stored->code.left(stored->code.size() - 2).compare(parentCode, Qt::CaseInsensitive) != 0)
            return resultcode::kCashFlowNoParent;
        if ((stored->children > 0 && stored->code != code) || (stored->direction != direction && inUse(db, id)))
            return resultcode::kCashFlowItemRefused;
    } else if (parent && parent->children == 0 && inUse(db, parent->id)) {
        return resultcode::kCashFlowParentInUse;
    }
    const qint64 parentId = parent ? parent->id : 0;
    if (stored) {
        db.execute(QStringLiteral("UPDATE AAAAAGJ SET CodeName = ?, ShortName = ?, Direction = ? WHERE id = ?"),
                   {code, name, direction, id});
    } else {
        db.execute(QStringLiteral("INSERT INTO AAAAAGJ (CodeName, ShortName, ParentID, NodeSum, Direction) VALUES (?, ?, ?, 0, ?)"),
                   {code, name, parentId, direction});
        recountChildren(db, parentId);
    }
    return resultcode::kDone;
}

// (ID, parent code, code, name, direction "+"/"-", inflow, outflow, month, kind 0 item / 1
// opening amounts; var result).
void saveCashFlowItem(Session &session, OperationArgs &args)
{
    // The parent follows from the code; the one the client names is not needed.
    const Database &db = session.database();
    ServerWrite serverRows(db);
    const qint64 kind = args.integer("Kind");
    const int result = kind == 1 ? saveOpeningAmounts(db, args) : kind == 0 ? saveItem(db, args) : resultcode::kCashFlowItemRefused;
    rebuildStaleCashFlowRows(db);
    args.setRef("Result", qint64(result));
}

// (ID; var result): a leaf that no split and no opening amount uses.
void deleteCashFlowItem(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const auto item = itemById(db, args.integer("ID"));
    const auto answer = [&](int result) { args.setRef("Result", qint64(result)); };
    if (!item || item->children > 0)
        return answer(resultcode::kCashFlowItemNotDeleted);
    if (inUse(db, item->id))
        return answer(resultcode::kCashFlowItemInUse);
    const qint64 parent =
        db.query(QStringLiteral("SELECT ParentID FROM AAAAAGJ WHERE id = ?"), {item->id}).rows[0][0].toLongLong();
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAGJ WHERE id = ?"), {item->id});
    recountChildren(db, parent);
    rebuildStaleCashFlowRows(db);
    answer(resultcode::kDone);
}

bool isDay(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// (first day, last day "YYYY-MM-DD", 1 with the vouchers already complete or 0 without; var
// result): on "QueryProvider" the lines of every finished voucher of the span that moves
// cash and that the operator may see, a voucher's lines together, in date and number order. acheck marks a cash line,
// dxcashover a voucher whose movement its split or its counter-subjects assign whole, the
// lock columns its cash-flow lock as it holds now. The result is the number of lines.
void prepareCashFlowVouchers(Session &session, OperationArgs &args)
{
    const QString first = args.text("FromDate").trimmed(), last = args.text("ToDate").trimmed();
    const bool withComplete = args.integer("IncludeComplete") != 0;
    if (!isDay(first) || !isDay(last) || first > last) {
        args.setRef("Result", qint64(resultcode::kCashFlowFailed));
        return;
    }
    const Database &db = session.database();
    const QHash<qint64, VoucherCashFlowAssignment> assigned = assignCashFlow(db, {first, last, false, 0});
    const wire::DataPacket lines = db.query(
        QStringLiteral("SELECT h.BillID, a.CheckMoneySpare, h.VCHTYPE, h.\"DATE\", coalesce(t.vtShortName, ''), h.VoucherNo, "
                       "a.CodeName, a.LongName, l.COMMENT, l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHR h "
                       "JOIN AAAAAHO l ON l.BillID = h.BillID JOIN AAAAAGE a ON a.SelfID = l.AccountID "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE "
                       "WHERE h.Draft = 2 AND h.\"DATE\" >= ? AND h.\"DATE\" <= ? "
                       "ORDER BY h.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial"),
        {first, last});
    // Another operator's vouchers only with the right to see them.
    QHash<qint64, bool> seen;
    const auto visible = [&](qint64 billId) {
        auto known = seen.find(billId);
        if (known == seen.end())
            known = seen.insert(billId, mayLoad(session, billId));
        return *known;
    };
    wire::DataPacket out;
    const auto field = [](const char *name, wire::FieldType type) { return wire::FieldDef{QString::fromLatin1(name), type, 0}; };
    using wire::FieldType;
    out.fields = {field("dxvchcode", FieldType::Integer), field("acheck", FieldType::Text),
                  field("dxcashover", FieldType::Text),   field("dxvchtype", FieldType::Integer),
                  field("cashfloweid", FieldType::Text),  field("cashflowlock", FieldType::Integer),
                  field("date", FieldType::Text),         field("dxpzz", FieldType::Text),
                  field("dxcomment", FieldType::Integer), field("ausercode", FieldType::Text),
                  field("aname", FieldType::Text),        field("dxsummary", FieldType::Text),
                  lines.fields.value(9),                  lines.fields.value(10)};
    out.fields[12].name = QStringLiteral("dadtotal");
    out.fields[13].name = QStringLiteral("daltotal");
    for (const QVariantList &r : lines.rows) {
        const qint64 billId = r[0].toLongLong();
        const auto found = assigned.constFind(billId);
        if (found == assigned.cend())
            continue;
        const bool complete = found->rows.has_value();
        if ((complete && !withComplete) || !visible(billId))
            continue;
        const std::optional<QString> holder = cashFlowLockHolder(db, billId);
        out.rows << QVariantList{billId, r[1].toInt() == 1 ? QStringLiteral("1") : QStringLiteral("0"),
                                 complete ? QStringLiteral("1") : QStringLiteral("0"), r[2], holder.value_or(QString()),
                                 holder ? 1 : 0, r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10]};
    }
    const qint64 count = out.rows.size();
    session.leaveRows(kQueryProvider, std::move(out));
    args.setRef("Result", count == 0 ? qint64(resultcode::kCashFlowNoRows) : count);
}

} // namespace

void registerCashFlowOperations(OperationRegistry &operations)
{
    operations.add(QStringLiteral("SaveCashFlowItem"), saveCashFlowItem, {false, TransactionKind::Write, kCashFlowRight});
    operations.add(QStringLiteral("DeleteCashFlowItem"), deleteCashFlowItem, {false, TransactionKind::Write, kCashFlowRight});
    operations.add(QStringLiteral("PrepareCashFlowVouchers"), prepareCashFlowVouchers,
                   {false, TransactionKind::Read, kCashFlowRight});
}

} // namespace server
