// The client's own SQL Server text, run through the T-SQL translator on the open account set.

#include "ClientSql.h"

#include "Decimal.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SessionSubsystem.h"

namespace server {

namespace {

wire::FieldType fieldTypeOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return wire::FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return wire::FieldType::Float;
    case QMetaType::Bool:
        return wire::FieldType::Boolean;
    case QMetaType::QDateTime:
        return wire::FieldType::DateTime;
    case QMetaType::QByteArray:
        return wire::FieldType::Bytes;
    default:
        return type == qMetaTypeId<Decimal>() ? wire::FieldType::Decimal : wire::FieldType::Text;
    }
}

// Runs the client's SQL text (argument 0); its code goes back in argument 1.
tsql::BatchResult runClientSql(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    tsql::BatchResult result = tsql::run(session.database(), args.text(0), tsql::Access::ReadWrite, &session);
    args.setRef(1, qint64(result.code));
    return result;
}

void openQuery(Session &session, OperationArgs &args)
{
    tsql::BatchResult result = runClientSql(session, args);
    if (result.rows) {
        // Moved, not copied: resultPacket then pads the rows without copying them.
        const wire::DataPacket rows = resultPacket(std::move(*result.rows));
        session.leaveRows(kQueryProvider, rows);
        session.leaveRows(QStringLiteral("QueryProvider2"), rows);
    }
}

void execSql(Session &session, OperationArgs &args)
{
    runClientSql(session, args);
}

} // namespace

wire::DataPacket resultPacket(tsql::ResultSet rows)
{
    wire::DataPacket packet;
    for (int c = 0; c < rows.columns.size(); ++c) {
        QMetaType::Type type = c < rows.types.size() ? rows.types[c] : QMetaType::UnknownType;
        if (type == QMetaType::UnknownType) {
            // The first value tells what the translator could not.
            for (const QVariantList &row : rows.rows)
                if (c < row.size() && row[c].isValid() && !row[c].isNull()) {
                    type = QMetaType::Type(row[c].typeId());
                    break;
                }
        }
        // an exact column's size is its scale
        const int scale = c < rows.scales.size() ? rows.scales[c] : -1;
        packet.fields.append({rows.columns[c], fieldTypeOf(type), scale >= 0 ? scale : 0});
    }
    packet.rows = std::move(rows.rows);
    for (QVariantList &row : packet.rows)
        row.resize(packet.fields.size());
    return packet;
}

void registerClientSqlOperations(OperationRegistry &registry)
{
    const OperationNeeds writing{.transaction = TransactionKind::Write};
    registry.add(QStringLiteral("OpenQuery"), openQuery, writing);
    registry.add(QStringLiteral("ExecSql"), execSql, writing);
}

} // namespace server
