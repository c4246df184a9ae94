#pragma once
// The one place that registers every subsystem's operations and procedures.

namespace server {

struct Catalogue;

// Built on first use. Throws std::logic_error when a registration does not agree with
// protocol/'s table of operations or repeats a name: the server must not start then.
const Catalogue &catalogue();

} // namespace server
