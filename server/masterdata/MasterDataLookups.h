#pragma once
// The lookups of basic information that the pickers and the subject selector use: class
// levels, searches, direct matches, whole tables under a condition, the subject tree and
// single records. They only read.

namespace server {

class OperationRegistry;

// PrepareBasicInfoList, PrepareBasicInfoPick, PrepareBasicInfoMatch, PrepareBasicInfoParents,
// PrepareBasicInfoByWhere, PrepareSubjectList, AddSubject and PrepareBasicInfoRecord.
void registerMasterDataLookups(OperationRegistry &registry);

} // namespace server
