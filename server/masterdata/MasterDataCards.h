#pragma once
// The cards of master data: subjects with their rules, units, employees, departments,
// areas, settlement modes and projects, voucher summaries and the custom items of voucher
// lines. Each file registers its own; registerMasterDataCards registers them all.

namespace server {

struct Catalogue;
class OperationRegistry;
class ProcedureRegistry;

void registerMasterDataCards(Catalogue &catalogue);

// AAAABEX, AAAABHO (add and change a subject) and AAAABDN (is a subject in use).
void registerSubjectRules(ProcedureRegistry &registry);
// SaveUnit, SaveEmployee and SaveRegion.
void registerMasterDataCardOperations(OperationRegistry &registry);
// Departments, settlement modes and projects (AAAABFD/AAAABHZ, AAAABFK/AAAABIM,
// AAAABFH/AAAABIG), the report of a changed unit (AAAABHW) and the SELECT runner AAAABED.
void registerMasterDataCardProcedures(ProcedureRegistry &registry);
// PrepareSummaries, SaveSummaries and DeleteSummaries.
void registerMasterDataCardSummaries(OperationRegistry &registry);
// Custom items: AAAABGL, AAAABIB and AAAABHN.
void registerMasterDataCardCustomItems(ProcedureRegistry &registry);
// DeleteBasicInfo and ClassifyBasicInfo of the list window.
void registerBasicInfoList(OperationRegistry &registry);
// The usage checks of the voucher tables: a row named by a voucher line is in use.
void registerPostingUsage();

} // namespace server
