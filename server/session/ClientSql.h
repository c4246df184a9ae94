#pragma once
// The client's own SQL text on the open account set, and the rows of the T-SQL engine as a
// data packet for the client, typed as the translator knew them (or by their first value).

#include "Messages.h"
#include "TsqlEngine.h"

namespace server {

class OperationArgs;
class Session;

// Runs the client's SQL text (argument 0) on the open account set in one transaction, its
// code into argument 1, and leaves the rows of a SELECT in both query providers.
void openClientQuery(Session &session, OperationArgs &args);

wire::DataPacket resultPacket(tsql::ResultSet rows);

} // namespace server
