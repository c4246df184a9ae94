#pragma once
// The statement figures prepared per session and the computation of a statement over the
// books (StatementOperations.cpp).

namespace server {

class OperationRegistry;

void registerStatementComputation(OperationRegistry &registry);

} // namespace server
