#pragma once
// Rows of the T-SQL engine as a data packet for the client, typed as the translator knew
// them (or by their first value).

#include "Messages.h"
#include "TsqlEngine.h"

namespace server {

wire::DataPacket resultPacket(tsql::ResultSet rows);

} // namespace server
