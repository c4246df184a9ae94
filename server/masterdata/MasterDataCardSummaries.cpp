// Voucher summaries and their kinds, both rows of AAAAAHB: a kind has KindId 0, a summary
// the Id of its kind.

#include "MasterDataCards.h"

#include "AuditTrail.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"
#include "ResultCodes.h"

namespace server {

using namespace resultcode;

namespace {

// True only for an existing row with KindId 0. Summaries carry the positive Id of their kind, so
// they never pass.
bool isKind(const Database &db, qint64 id)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAHB WHERE Id = ? AND KindId = 0"), {id}).rows.isEmpty();
}

// PrepareSummaries(a, kind id, text, mode, var result): the rows stay in "QueryProvider".
void prepareSummaries(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    const qint64 kind = args.integer("KindID");
    const QString text = args.valueText("Text").trimmed();
    // The mode is trimmed and uppercased, so "q" works like "Q".
    const QString mode = args.valueText("Mode").trimmed().toUpper();
    // Summary rows are those with KindId > 0. The trailing space lets each mode append its
    // condition or order.
    static const QString summaries = QStringLiteral("SELECT Id, CodeName, Abstract, Bopomofo FROM AAAAAHB WHERE KindId > 0 ");
    const QString byCode = QStringLiteral(" ORDER BY %1, Id").arg(db.collated(QStringLiteral("CodeName")));
    wire::DataPacket rows;
    // A lists the kinds by Id, B lists all summaries grouped by kind then by code, S lists the
    // summaries of one kind, and Q finds by text.
    if (mode == QLatin1String("A"))
        rows = db.query(QStringLiteral("SELECT Id, Abstract FROM AAAAAHB WHERE KindId = 0 ORDER BY Id"));
    else if (mode == QLatin1String("B"))
        rows = db.query(summaries + QStringLiteral("ORDER BY KindId, %1, Id").arg(db.collated(QStringLiteral("CodeName"))));
    else if (mode == QLatin1String("S"))
        rows = db.query(summaries + QStringLiteral("AND KindId = ?") + byCode, {kind});
    else if (mode == QLatin1String("Q"))
        // A typed text finds the summaries whose code, query code or text it is.
        rows = db.query(summaries
                            + QStringLiteral("AND (%1 = %4 OR %2 = %4 OR %3 = %4)")
                                  .arg(db.collated(QStringLiteral("CodeName")), db.collated(QStringLiteral("Bopomofo")),
                                       db.collated(QStringLiteral("Abstract")), db.collated(QStringLiteral("?1")))
                            + byCode,
                        {text});
    else {
        // An unknown mode returns without leaving any rows.
        args.setRef("Result", qint64(kOperationFailed));
        return;
    }
    // The rows are left under kQueryProvider for a later read. Result is 0 even when no row
    // matched.
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", qint64(0));
}

// SaveSummaries(id, kind id, text, query code, user code, mode, var result).
void saveSummaries(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    const qint64 kind = args.integer("KindID");
    // A kind's text is trimmed and a summary's is kept as sent, but both must be non-blank to pass
    // the check below.
    const QString text = kind == 0 ? args.valueText("Text").trimmed() : args.valueText("Text");
    const QString pinyin = args.valueText("PinYin").trimmed();
    const QString code = args.valueText("UserCode").trimmed();
    const QString mode = args.valueText("Mode").trimmed().toUpper();
    // Kind 0 adds or edits a kind, and a positive kind must name an existing kind. A negative
    // kind, or a kind that names a summary, is refused.
    const bool valid = !text.trimmed().isEmpty() && kind >= 0 && (kind == 0 || isKind(db, kind));
    qint64 changed = 0;
    if (valid && mode == QLatin1String("A"))
        changed = db.execute(QStringLiteral("INSERT INTO AAAAAHB (KindId, Abstract, CodeName, Bopomofo) VALUES (?, ?, ?, ?)"),
                             {kind, text, code, pinyin});
    else if (valid && mode == QLatin1String("U"))
        // A kind stays a kind and a summary a summary.
        changed = db.execute(QStringLiteral("UPDATE AAAAAHB SET KindId = ?, Abstract = ?, CodeName = ?, Bopomofo = ? "
                                            "WHERE Id = ? AND (KindId = 0) = (? = 0)"),
                             {kind, text, code, pinyin, id, kind});
    // An unknown mode, an invalid row, or an update that matched no row leaves changed at 0. That
    // answers kCardWriteFailed and logs nothing.
    if (changed == 1)
        recordChange(session, QStringLiteral("摘要"), mode == QLatin1String("A") ? QStringLiteral("增加") : QStringLiteral("修改"),
                     recordText(code, text));
    args.setRef("Result", qint64(changed == 1 ? 0 : kCardWriteFailed));
}

// DeleteSummaries(id, kind id, mode, var result): 'G' the summaries of a kind, 'O' one row
// (a kind goes with its summaries).
void deleteSummaries(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    const QString mode = args.valueText("Mode").trimmed().toUpper();
    int code = kCardWriteFailed;
    const qint64 named = mode == QLatin1String("G") ? args.integer("KindID") : args.integer("ID");
    // The log text is read before deleting: the kind's text for G and the row's text for O. A
    // missing row gives an empty text.
    const QString text = db.query(QStringLiteral("SELECT Abstract FROM AAAAAHB WHERE Id = ?"), {named}).rows.value(0).value(0).toString();
    // G deletes only the summaries of the kind and keeps the kind row. The result is 0 even when
    // the kind had no summaries.
    if (mode == QLatin1String("G") && isKind(db, args.integer("KindID"))) {
        db.execute(QStringLiteral("DELETE FROM AAAAAHB WHERE KindId = ?"), {args.integer("KindID")});
        code = 0;
    } else if (mode == QLatin1String("O")) {
        const qint64 id = args.integer("ID");
        // Deleting a kind removes its summaries first and then the row itself. The code is 0 only
        // when exactly one row was removed.
        if (isKind(db, id))
            db.execute(QStringLiteral("DELETE FROM AAAAAHB WHERE KindId = ?"), {id});
        code = db.execute(QStringLiteral("DELETE FROM AAAAAHB WHERE Id = ?"), {id}) == 1 ? 0 : kCardWriteFailed;
    }
    // For G the log names the kind followed by "类的全部摘要"; for O it names the single row's text.
    if (code == 0)
        recordChange(session, QStringLiteral("摘要"), QStringLiteral("删除"),
                     mode == QLatin1String("G") ? text + QStringLiteral("类的全部摘要") : text);
    args.setRef("Result", qint64(code));
}

} // namespace

void registerMasterDataCardSummaries(OperationRegistry &registry)
{
    // PrepareSummaries only reads. Saving and deleting write under the summaries right.
    registry.add(QStringLiteral("PrepareSummaries"), prepareSummaries, {.transaction = TransactionKind::Read});
    const OperationNeeds writing{.transaction = TransactionKind::Write, .right = rights::kSummaries};
    registry.add(QStringLiteral("SaveSummaries"), saveSummaries, writing);
    registry.add(QStringLiteral("DeleteSummaries"), deleteSummaries, writing);
}

} // namespace server
