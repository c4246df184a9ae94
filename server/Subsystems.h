#pragma once
// The one place that registers every subsystem's operations and procedures.

namespace server {

struct Catalogue;

// Built on first use. Throws std::logic_error when a registration does not agree with
// protocol/'s table of operations or repeats a name: the server must not start then.
const Catalogue &catalogue();

// Registers the dbo. functions of client SQL with the T-SQL engine, once: the server calls it
// as it starts.
void registerTsqlFunctions();

// Gives the account sets' content what subsystems above the session make of it (the
// demonstration set's saved statements): the server calls it as it starts, before it makes a set.
void registerSetContent();

} // namespace server
