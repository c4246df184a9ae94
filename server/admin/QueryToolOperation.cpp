// The administrator's query tool: any SQL text on the open account set, in one transaction.
// The translator and its authorizer keep it off the server's own tables and files as they
// do for every client text; the right is what sets it apart from OpenQuery.

#include "AdminSubsystem.h"
#include "ClientSql.h"
#include "OperationRegistry.h"
#include "ServerLog.h"
#include "Session.h"

namespace server {

namespace {

// (text; var result): rows of a SELECT in "QueryProvider2" (and "QueryProvider").
void runQueryTool(Session &session, OperationArgs &args)
{
    qCInfo(lcSession) << session.peer() << "runs the query tool on" << session.accountSet();
    // A text without rows leaves none behind: the tool's grid never shows an earlier result.
    session.leaveRows(QStringLiteral("QueryProvider2"), {});
    openClientQuery(session, args);
}

} // namespace

void registerQueryToolOperations(OperationRegistry &registry)
{
    registry.add(QStringLiteral("RunQueryTool"), runQueryTool, {.transaction = TransactionKind::None, .right = 0});
}

} // namespace server
