/*
 * Registers two read-only procedures over finished vouchers (Draft = 2). AAAABHD either lists the
 * voucher types or, given a parsed search condition, returns one row per voucher line joined with
 * type, account, client and person names. AAAABJJ sums one subject's lines per voucher in a
 * period. Both pass through ownOnly, which hides other operators' vouchers and adds a bind value.
 * So its place in the SQL must match its place in the bind list.
 */
#include "VoucherSearch.h"

#include "Database.h"
#include "Decimal.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "SearchCondition.h"
#include "Session.h"
#include "ResultCodes.h"

namespace server {

namespace {

constexpr int kSearchRight = 201;   // 凭证查询
constexpr int kOthersRight = 418;   // 查看他人凭证

// The condition that keeps others' vouchers out for an operator without right 418.
QString ownOnly(const Session &session, QVariantList &binds)
{
    // With right 418 the clause is empty and no bind is added. Otherwise the operator id is
    // appended to the caller's list, at the spot where this clause's "?" falls.
    if (session.hasRight(kOthersRight))
        return QString();
    binds << session.operatorId();
    return QStringLiteral(" AND h.AuditingMan = ?");
}

int searchVouchers(ProcedureCall &call)
{
    const Database &db = call.db();
    // Trimmed and uppercased, so " s" acts as "S".
    const QString mode = call.text(QStringLiteral("@cMode")).trimmed().toUpper();
    if (mode == QLatin1String("V")) {
        call.setRows(db.query(QStringLiteral("SELECT vtid AS VTID, vtShortName AS VTSHORTNAME FROM AAAAAHS ORDER BY vtid")));
        return resultcode::kDone;
    }
    // Any mode other than V or S fails without running a query.
    if (mode != QLatin1String("S"))
        return resultcode::kFailed;
    const std::optional<SqlCondition> condition = parseSearchCondition(call.text(QStringLiteral("@szMainSQL")), db);
    // An unparsable condition is refused with a message. A parsed but empty condition adds nothing
    // beyond the draft and owner filters.
    if (!condition)
        throw Refusal(QStringLiteral("查询条件不正确！"));
    QVariantList binds;
    // ownOnly's bind goes in before the condition's binds, matching the order of their
    // placeholders in the WHERE clause.
    QString where = QStringLiteral("h.Draft = 2") + ownOnly(call.session(), binds);
    if (!condition->sql.isEmpty()) {
        where += QStringLiteral(" AND ") + condition->sql;
        binds += condition->binds;
    }
    // The ordering keeps each voucher's lines together and in BillSerial order, with vouchers by
    // date, type and number.
    call.setRows(db.query(
        QStringLiteral("SELECT h.\"DATE\", l.COMMENT AS DACOMMENT, coalesce(t.vtShortName, '') || '_' || h.VoucherNo AS COMMENT, "
                       "h.SUMMARY, h.CHECKE, h.ACCOUNTE, h.AdjunctCount, coalesce(a.CodeName, '') AS CodeName, "
                       "coalesce(a.LongName, '') AS AFULLNAME, coalesce(b.LongName, '') AS BFULLNAME, "
                       "coalesce(e.LongName, '') AS EFULLNAME, l.DEBITTOTAL, l.LENDTOTAL, h.BillID, h.AbolishID AS RedVchCode, "
                       "h.OldAbolish, h.VCHTYPE, h.OriginVchcode FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID "
                       "LEFT JOIN AAAAABY b ON b.SelfID = l.ClientID LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID "
                       "WHERE %1 ORDER BY h.\"DATE\", h.COUNTTYPE, h.VoucherNo, l.BillSerial")
            .arg(where),
        binds));
    return 0;
}

// AAAABJJ: the finished vouchers with lines on the subject in the period (with their type's
// short name), their amounts on it summed per voucher; those a cash or bank journal entry of the subject already took only
// with @IncludeTaken 1.
int subjectVouchers(ProcedureCall &call)
{
    const QString subject = call.text(QStringLiteral("@AccountID")).trimmed();
    // Bind order follows the placeholders: subject, period, then ownOnly's operator (if any), then
    // the subject twice for the two NOT EXISTS tests.
    QVariantList binds{subject, call.integer(QStringLiteral("@Period"))};
    QString mine = ownOnly(call.session(), binds);
    // Only 0 leaves out vouchers already taken by an AAAAAHX or AAAAAHU entry for this subject.
    // Any other value keeps them.
    if (call.integer(QStringLiteral("@IncludeTaken")) == 0) {
        mine += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM AAAAAHX x WHERE x.BillID = h.BillID AND x.AccountID = ?) "
                               "AND NOT EXISTS (SELECT 1 FROM AAAAAHU u WHERE u.BillID = h.BillID AND u.AccountID = ?)");
        binds << subject << subject;
    }
    wire::DataPacket rows = call.db().query(
        QStringLiteral("SELECT h.\"DATE\" AS \"Date\", h.VoucherNo, h.SUMMARY AS Summary, "
                       "sum(l.DEBITTOTAL) AS DebitTotal, sum(l.LENDTOTAL) AS LendTotal, "
                       "h.VCHTYPE AS VchType, h.BillID, "
                       "coalesce((SELECT t.vtShortName FROM AAAAAHS t WHERE t.vtid = h.COUNTTYPE), '') AS vtShortName "
                       "FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
                       "WHERE l.AccountID = ? AND h.Period = ? AND h.Draft = 2%1 GROUP BY h.BillID "
                       "ORDER BY h.\"DATE\", h.VoucherNo")
            .arg(mine),
        binds);
    // The sums come back as units of the money columns they add up.
    for (int column : {3, 4}) {
        // Columns 3 and 4 are DebitTotal and LendTotal by their position in the SELECT. Reordering
        // that list would retype the wrong columns. Each sum is converted to an exact value at
        // money scale.
        rows.fields[column] = {rows.fields[column].name, wire::FieldType::Decimal, Decimal::kMoneyScale};
        for (QVariantList &row : rows.rows)
            row[column] = QVariant::fromValue(exactValue(row[column], Decimal::kMoneyScale));
    }
    call.setRows(std::move(rows));
    return 0;
}

} // namespace

void registerVoucherSearchProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    // Calls to AAAABHD are tied to right 201 (kSearchRight).
    registry.add({QStringLiteral("AAAABHD"),
                  {input(QStringLiteral("@cMode"), FieldType::Text, QString()),
                   input(QStringLiteral("@OperateID"), FieldType::Text, QString()),
                   input(QStringLiteral("@szMainSQL"), FieldType::Text, QString())},
                  searchVouchers, /*beforeLogin=*/false, /*writes=*/false, kSearchRight});
    // AAAABJJ is registered with no right number, unlike AAAABHD.
    registry.add({QStringLiteral("AAAABJJ"),
                  {input(QStringLiteral("@AccountID"), FieldType::Text, QString()),
                   input(QStringLiteral("@Period"), FieldType::Integer, 0),
                   input(QStringLiteral("@IncludeTaken"), FieldType::Integer, 0)},
                  subjectVouchers, /*beforeLogin=*/false, /*writes=*/false});
}

} // namespace server
