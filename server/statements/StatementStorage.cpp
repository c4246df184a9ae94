// The rows of statement definitions and saved reports (AAAAAGK) under their owner's key. The
// statement window writes a grid as rows under a batch number of its own with its SQL, then
// asks SaveStatementHeader to make the batch the key's rows: the old rows go and the new come
// in one transaction, so a save that fails half way leaves the former rows whole, and its
// batch rows, which belong to no report, are swept away a day later.

#include "StatementsSubsystem.h"

#include "ResultCodes.h"
#include "Catalogue.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"
#include "CashFlowOperations.h"
#include "StatementSaves.h"
#include "StatementChecks.h"
#include "StatementLocks.h"
#include "TestHooks.h"

#include <QDateTime>

namespace server {

namespace {

constexpr qint64 kAbandonedAfterMs = 24 * 60 * 60 * 1000;

bool isFixedDefinitionKey(qint64 key)
{
    return key == -100 || key == -200 || key == -300 || key == -400;
}

// What a key owns rows for: a fixed statement's definition, a report type's definition, or a
// saved report (also a fixed statement's working head) with the tag of its head.
struct Owner {
    enum Kind { None, FixedDefinition, TypeDefinition, SavedReport } kind = None;
    qint64 tag = 0;
};

Owner ownerOf(const Database &db, qint64 key)
{
    if (isFixedDefinitionKey(key))
        return {Owner::FixedDefinition, key / 100};
    if (key <= 0)
        return {};
    const wire::DataPacket head = db.query(QStringLiteral("SELECT Tag FROM AAAAAGN WHERE SelfID = ?"), {key});
    if (head.rows.isEmpty())
        return {};
    const qint64 tag = head.rows[0][0].toLongLong();
    // Report types 1 to 4 stand for the fixed statements, whose rows are under their keys.
    if (tag == 0)
        return {key <= 4 ? Owner::None : Owner::TypeDefinition, 0};
    return {Owner::SavedReport, tag};
}

// The right that opens the statement whose rows the owner holds: a fixed statement's (212 to
// 215) by its kind, a custom report's 244.
int openingRight(const Owner &owner)
{
    if (owner.kind == Owner::FixedDefinition)
        return fixedKindRight(int(owner.tag));
    if (owner.kind == Owner::SavedReport && owner.tag < 0)
        return fixedKindRight(int(owner.tag <= -1000 ? owner.tag / 1000 : owner.tag));
    return rights::kCustomReports;
}

// (Key; var Result): the key's rows in "QueryProvider", fields A to Z, in the order they were
// saved; the result is their count, -100 when there are none.
void prepareStatementRows(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 key = args.integer("Key");
    const Owner owner = ownerOf(db, key);
    if (owner.kind == Owner::None) {
        args.setRef("Result", qint64(resultcode::kStatementNoRows));
        return;
    }
    session.requireRight(openingRight(owner));
    QStringList columns;
    for (QChar c = u'A'; c <= u'Z'; c = QChar(c.unicode() + 1))
        columns << c;
    wire::DataPacket rows = db.query(
        QStringLiteral("SELECT %1 FROM AAAAAGK WHERE SelfID = ? ORDER BY ID").arg(columns.join(QStringLiteral(", "))), {key});
    const qint64 count = rows.rows.size();
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", count == 0 ? qint64(resultcode::kStatementNoRows) : count);
}

qint64 serverNow()
{
    // The clock tests move (the login throttle's), so that a sweep is tested without a day's wait.
    const std::function<qint64()> clock = testhooks::throttleClock();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

// Rows under a batch number (a key that names no head) that were there at the last sweep, a
// day or more ago, are what saves that never finished left: removed, once a day at most.
void sweepAbandonedBatches(const Database &db)
{
    const qint64 now = serverNow();
    const wire::DataPacket last = db.query(QStringLiteral("SELECT Mark, SweptAt FROM StatementBatchSweep"));
    const qint64 mark = last.rows.value(0).value(0).toLongLong();
    if (!last.rows.isEmpty() && now - last.rows[0][1].toLongLong() < kAbandonedAfterMs)
        return;
    db.execute(QStringLiteral("DELETE FROM AAAAAGK WHERE ID <= ? AND SelfID > 0 "
                              "AND NOT EXISTS (SELECT 1 FROM AAAAAGN h WHERE h.SelfID = AAAAAGK.SelfID)"),
               {mark});
    db.execute(QStringLiteral("DELETE FROM StatementBatchSweep"));
    db.execute(QStringLiteral("INSERT INTO StatementBatchSweep (Mark, SweptAt) "
                              "SELECT COALESCE(MAX(ID), 0), ? FROM AAAAAGK"),
               {now});
}

bool isAudited(const Database &db, qint64 key)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAGN WHERE SelfID = ? AND AuditEID <> ''"), {key}).rows.isEmpty();
}

// (Key, Batch; var Result): the batch's rows become the key's rows, in the order they were
// inserted, in place of the key's former rows. A definition needs 保存公式 (156); a saved
// report's values come from the computation (152) or the audit (157). A definition locked by
// another operator and an audited report are refused. The result is the
// number of rows, -1 when the key or the batch is not one that can be saved so.
void saveStatementHeader(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 key = args.integer("Key");
    const qint64 batch = args.integer("Batch");
    const Owner owner = ownerOf(db, key);
    // A batch is a positive number that names no head: never another report's rows.
    if (owner.kind == Owner::None || batch <= 0 || ownerOf(db, batch).kind != Owner::None) {
        args.setRef("Result", qint64(resultcode::kStatementNotSaved));
        return;
    }
    if (owner.kind == Owner::SavedReport && !session.hasRight(rights::kAuditStatement))
        session.requireRight(rights::kComputeStatement);
    else if (owner.kind != Owner::SavedReport)
        session.requireRight(rights::kSaveFormulas);
    if (owner.kind == Owner::SavedReport && isAudited(db, key))
        throw Refusal(QStringLiteral("报表已审核，不能修改"));
    if (owner.kind != Owner::SavedReport)
        requireDefinitionNotLockedByOther(session, key);
    args.setRef("Result", makeBatchTheKeysRows(db, key, batch));
}

} // namespace

int fixedKindRight(int kind)
{
    switch (kind) {
    case -1: return rights::kBalanceSheet;
    case -2: return rights::kProfitStatement;
    case -3: return rights::kCashFlowStatement;
    case -4: return rights::kProfitDistribution;
    default: return -1;
    }
}

qint64 makeBatchTheKeysRows(const Database &db, qint64 key, qint64 batch)
{
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAGK WHERE SelfID = ?"), {key});
    const qint64 count = db.execute(QStringLiteral("UPDATE AAAAAGK SET SelfID = ? WHERE SelfID = ?"), {key, batch});
    sweepAbandonedBatches(db);
    return count;
}

void registerStatements(Catalogue &catalogue)
{
    catalogue.operations.add(QStringLiteral("PrepareStatementRows"), prepareStatementRows,
                             {.transaction = TransactionKind::Read});
    catalogue.operations.add(QStringLiteral("SaveStatementHeader"), saveStatementHeader,
                             {.transaction = TransactionKind::Write});
    registerStatementLocks(catalogue.operations);
    registerStatementSaves(catalogue.operations);
    registerCashFlowOperations(catalogue.operations);
    registerStatementChecks(catalogue.operations, catalogue.procedures);
}

} // namespace server
