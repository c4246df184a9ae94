#pragma once
// Financial statements on the server: the figures a statement reads, prepared per session,
// and the computation of a statement over the books.

namespace server {

struct Catalogue;

void registerStatements(Catalogue &catalogue);

} // namespace server
