#pragma once
// AAAABGU: the multi-column books (the saved schemes, their columns, and the voucher rows
// with one pair of amounts per column).

namespace server {

class ProcedureRegistry;

void registerMultiColumnBooks(ProcedureRegistry &registry);

} // namespace server
