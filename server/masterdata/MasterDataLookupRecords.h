#pragma once
// The lookups that answer whole rows or whole tables: a table under a condition, the
// subject tree, one class level for the cards and one record.

namespace server {

class OperationRegistry;

// PrepareBasicInfoByWhere, PrepareSubjectList, AddSubject and PrepareBasicInfoRecord.
void registerRecordLookups(OperationRegistry &registry);

} // namespace server
