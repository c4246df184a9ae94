// The client's own SQL Server text, run through the T-SQL translator on the open account set.

#include "ClientSql.h"

#include "FieldTypes.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SessionSubsystem.h"

#include <optional>

namespace server {

namespace {

// Runs the client's SQL text (argument 0) in a transaction of its own; its code goes back
// in argument 1. A text that only reads runs on the session's read connection: on the WAL
// journal it reads its snapshot beside every other reader and writer, and waits for none;
// one query alone takes its snapshot as it starts, several share one in a deferred
// transaction. A query read so is answered a window at a time: the rest stays open on that
// connection (which the session then leaves to it) for the fetches. Anything else takes
// the write lock on the session's own connection, one writer at a time.
tsql::BatchResult runClientSql(Session &session, OperationArgs &args, bool windowed)
{
    session.requireAccountSet();
    const QString text = args.text("Sql");
    tsql::ResultLimits resultLimits = session.clientSqlLimits();
    const tsql::TranslatedBatch batch = tsql::translate(session.database(), text, resultLimits);
    const bool reading = batch.readsOnly();
    const Database &db = reading ? session.readDatabase() : session.database();
    if (reading && windowed) {
        resultLimits.windowRows = ProvidedRows::kChunkRows;
        resultLimits.windowBytes = ProvidedRows::kChunkBytes;
    }
    std::optional<Transaction> transaction;
    if (!reading || !batch.isSingleQuery())
        transaction.emplace(db, reading ? Transaction::Read : Transaction::Write);
    tsql::BatchResult result =
        tsql::run(db, batch, reading ? tsql::Access::ReadOnly : tsql::Access::ReadWrite, &session, resultLimits);
    // A query left open keeps reading its snapshot after the commit.
    if (transaction)
        transaction->commit();
    args.setRef("Result", qint64(result.code));
    return result;
}

void execSql(Session &session, OperationArgs &args)
{
    runClientSql(session, args, false);
}

} // namespace

void openClientQuery(Session &session, OperationArgs &args)
{
    tsql::BatchResult result = runClientSql(session, args, true);
    if (!result.rows)
        return;
    // Moved, not copied: resultPacket then pads the rows without copying them.
    wire::DataPacket rows = resultPacket(std::move(*result.rows));
    // As the session keys them (lower case): nothing to convert each query.
    static const QStringList providers{kQueryProvider.toLower(), QStringLiteral("queryprovider2")};
    if (result.rest)
        session.leaveRows(providers, std::make_shared<ProvidedRows>(std::move(rows), std::move(result.rest),
                                                                    session.takeReadDatabase(),
                                                                    session.limits().statementSeconds));
    else
        session.leaveRows(providers, std::make_shared<ProvidedRows>(std::move(rows)));
}

wire::DataPacket resultPacket(tsql::ResultSet rows)
{
    wire::DataPacket packet;
    packet.fields.reserve(rows.columns.size());
    for (int c = 0; c < rows.columns.size(); ++c) {
        QMetaType::Type type = c < rows.types.size() ? rows.types.at(c) : QMetaType::UnknownType;
        if (type == QMetaType::UnknownType) {
            // The first value tells what the translator could not.
            for (const QVariantList &row : rows.rows)
                if (c < row.size() && row[c].isValid() && !row[c].isNull()) {
                    type = QMetaType::Type(row[c].typeId());
                    break;
                }
        }
        // an exact column's size is its scale
        const int scale = c < rows.scales.size() ? rows.scales.at(c) : -1;
        packet.fields.append({rows.columns.at(c), wire::fieldTypeOf(type), scale >= 0 ? scale : 0});
    }
    packet.rows = std::move(rows.rows);
    for (QVariantList &row : packet.rows)
        row.resize(packet.fields.size());
    packet.encodedRows = std::move(rows.encodedRows);
    packet.encodedCount = qsizetype(rows.encodedCount);
    return packet;
}

void registerClientSqlOperations(OperationRegistry &registry)
{
    // Each picks its transaction from the text it runs.
    const OperationNeeds ownTransaction{.transaction = TransactionKind::None};
    registry.add(QStringLiteral("OpenQuery"), openClientQuery, ownTransaction);
    registry.add(QStringLiteral("ExecSql"), execSql, ownTransaction);
}

} // namespace server
