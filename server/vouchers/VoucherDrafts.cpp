/*
 * Serves three procedures on draft vouchers (Draft 1). AAAABDW copies a finished voucher (Draft 2)
 * into a new draft that the session's operator owns, with its lines. AAAABGM lists draft lines
 * within optional dates, limited to the operator's own drafts unless the operator holds right 418.
 * AAAABEA deletes a draft directly, or hands a finished voucher or a red-reversal pair to the
 * voucher rules, and reports the outcome in its output parameters.
 */
#include "VoucherDrafts.h"

#include "Database.h"
#include "Procedures.h"
#include "Session.h"
#include "VoucherCopy.h"
#include "VoucherIds.h"
#include "VoucherSave.h"
#include "VoucherState.h"
#include "VoucherTrail.h"

namespace server {

namespace {

constexpr int kDraft = 1;
constexpr int kDraftRight = 415;        // 存为草稿
constexpr int kDraftListRight = 417;    // 草稿凭证
constexpr int kDraftDeleteRight = 253;  // 删除草稿
// An operator with this right may list and delete drafts that other operators made.
constexpr int kOthersRight = 418;

// AAAABDW: the voucher's copy as a draft of the session's operator; answers its id.
int copyToDrafts(ProcedureCall &call)
{
    Session &session = call.session();
    session.requireRight(kDraftRight);
    const Database &db = call.db();
    const qint64 id = call.integer(QStringLiteral("@BillID"));
    // Only finished vouchers are copied; a draft or a missing id gives kNotFound.
    const wire::DataPacket head = db.query(QStringLiteral("SELECT \"DATE\", Period FROM AAAAAHR WHERE BillID = ? AND Draft = 2"), {id});
    if (head.rows.isEmpty())
        return resultcode::kNotFound;
    const qint64 draftId = reserveVoucherId(db);
    // AuditingMan becomes the session's operator. listDrafts and the delete check compare against
    // this owner.
    db.execute(QStringLiteral("INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, SUMMARY, AdjunctCount, VCHTYPE, "
                              "AuditingMan, Draft) SELECT ?, \"DATE\", Period, COUNTTYPE, SUMMARY, AdjunctCount, VCHTYPE, ?, ? "
                              "FROM AAAAAHR WHERE BillID = ?"),
               {draftId, session.operatorId(), kDraft, id});
    copyVoucherLines(db, id, draftId, head.rows[0][1].toInt(), head.rows[0][0].toString(), /*negate=*/false);
    recordVoucherAction(db, draftId, QStringLiteral("draft of %1").arg(id), session.operatorId());
    // The procedure answers an int, so any larger id comes back as the int maximum.
    return int(std::min<qint64>(draftId, std::numeric_limits<int>::max()));
}

// AAAABGM: the drafts within the dates, one row per line.
int listDrafts(ProcedureCall &call)
{
    Session &session = call.session();
    session.requireRight(kDraftListRight);
    QVariantList binds{kDraft};
    QString where = QStringLiteral("h.Draft = ?");
    // A blank date leaves the range open on that side; the given text is compared directly with
    // "DATE".
    if (const QString from = call.text(QStringLiteral("@begindate")).trimmed(); !from.isEmpty()) {
        where += QStringLiteral(" AND h.\"DATE\" >= ?");
        binds << from;
    }
    if (const QString to = call.text(QStringLiteral("@enddate")).trimmed(); !to.isEmpty()) {
        where += QStringLiteral(" AND h.\"DATE\" <= ?");
        binds << to;
    }
    // Without right 418, only the operator's own drafts are listed.
    if (!session.hasRight(kOthersRight)) {
        where += QStringLiteral(" AND h.AuditingMan = ?");
        binds << session.operatorId();
    }
    // The inner join on lines gives one row per line, so a draft without lines does not appear.
    // The left joins keep lines whose type, account or operator is unknown; in that case the name
    // falls back to the maker's id.
    call.setRows(call.db().query(
        QStringLiteral("SELECT h.BillID, h.\"DATE\" AS date, coalesce(t.vtShortName, '') AS vtShortName, h.VoucherNo AS voucherno, "
                       "h.SUMMARY AS summary, coalesce(o.LongName, h.AuditingMan) AS AuditingName, "
                       "coalesce(a.CodeName, '') AS CodeName, coalesce(a.LongName, '') AS LongName, l.DEBITTOTAL AS DebitTotal, "
                       "l.LENDTOTAL AS LendTotal, h.VCHTYPE AS VchType FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
                       "LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID "
                       "LEFT JOIN AAAAADG o ON o.SelfID = h.AuditingMan WHERE %1 ORDER BY h.\"DATE\", h.BillID, l.BillSerial")
            .arg(where),
        binds));
    return 0;
}

// AAAABEA: deletes a draft (right 253, the maker's unless right 418) or a finished voucher
// under the voucher rules.
int deleteDraftOrVoucher(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = call.db();
    const qint64 id = call.integer(QStringLiteral("@prm_vchcode"));
    // The procedure itself always returns 0. The result code and message travel in @prm_AppCode
    // and @prm_ErrorMsg.
    const auto answer = [&](int code, const QString &message) {
        call.set(QStringLiteral("@prm_AppCode"), code);
        call.set(QStringLiteral("@prm_ErrorMsg"), message);
        return 0;
    };
    const wire::DataPacket head =
        db.query(QStringLiteral("SELECT Draft, AuditingMan, Abolish, OldAbolish FROM AAAAAHR WHERE BillID = ?"), {id});
    if (head.rows.isEmpty())
        return answer(resultcode::kNotFound, QStringLiteral("凭证不存在，可能已被其他操作员删除！"));
    if (head.rows[0][0].toInt() == kDraft) {
        session.requireRight(kDraftDeleteRight);
        // The maker is compared with the operator without regard to case; another operator's draft
        // also needs right 418.
        if (head.rows[0][1].toString().compare(session.operatorId(), Qt::CaseInsensitive) != 0)
            session.requireRight(kOthersRight);
        // The action is recorded while the head row still exists.
        recordVoucherAction(db, id, QStringLiteral("delete draft"), session.operatorId());
        db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {id});
        return answer(resultcode::kDone, QString());
    }
    session.requireRight(200);   // 凭证录入
    // Either half of a red reversal goes only with the other, in this one transaction.
    const bool pair = head.rows[0][2].toString() == QLatin1String("T") || head.rows[0][3].toString() == QLatin1String("T");
    if (const auto refused = pair ? deleteReversalPair(session, id) : deleteFinishedVoucher(session, id))
        return answer(refused->code, refused->message);
    return answer(resultcode::kDone, QString());
}

} // namespace

void registerVoucherDraftProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    // The copy and the delete are registered as writing; the listing only reads.
    registry.add({QStringLiteral("AAAABDW"), {input(QStringLiteral("@BillID"), FieldType::Integer, 0)}, copyToDrafts,
                  /*beforeLogin=*/false, /*writes=*/true});
    registry.add({QStringLiteral("AAAABGM"),
                  {input(QStringLiteral("@begindate"), FieldType::Text, QString()),
                   input(QStringLiteral("@enddate"), FieldType::Text, QString())},
                  listDrafts, /*beforeLogin=*/false, /*writes=*/false});
    registry.add({QStringLiteral("AAAABEA"),
                  {input(QStringLiteral("@prm_vchcode"), FieldType::Integer, 0),
                   output(QStringLiteral("@prm_AppCode"), FieldType::Integer, 0),
                   output(QStringLiteral("@prm_ErrorMsg"), FieldType::Text, QString())},
                  deleteDraftOrVoucher, /*beforeLogin=*/false, /*writes=*/true});
}

} // namespace server
