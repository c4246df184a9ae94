#pragma once
// The subject reconciliation: the lines of a subject over a date range, and the group
// numbers that match lines settling each other, kept per line on the server.

namespace server {

class OperationRegistry;

void registerSubjectReconciliation(OperationRegistry &registry);

} // namespace server
