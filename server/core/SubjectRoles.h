#pragma once
// The roles of AAAAAGF, the subjects the set assigns to the business logic.

#include <QString>

namespace server {

// A role read as the root of a subtree (the cashier's cash and bank subjects, the receivable
// and payable subjects a line's unit is asked on, the classes): a subject split under it
// stays inside it. Every other role posts to its subject itself, which must be a leaf.
bool subjectRoleIsRoot(const QString &role);

} // namespace server
