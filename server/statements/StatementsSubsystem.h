#pragma once
// Statements on the server: the rows of statement definitions and saved reports.

namespace server {

struct Catalogue;

void registerStatements(Catalogue &catalogue);

} // namespace server
