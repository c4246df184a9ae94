#pragma once
// The statement windows' saves, each one operation: SaveStatementReport (a computed or audited
// report's head and rows), SaveStatementDefinition (a definition's rows) and
// SaveStatementReportType (a report type's head).

namespace server {

class OperationRegistry;

void registerStatementSaves(OperationRegistry &operations);

} // namespace server
