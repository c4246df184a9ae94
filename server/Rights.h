#pragma once
// The server's own check of an operator's numbered rights, as the client's HasRight does it:
// "00000" has every right; right 0 is his alone; right 10 is the accounting supervisor's;
// rights 1000 and up are everyone's; any other right n is granted when character n of the
// operator's rights string or of one of his groups' strings is '1'.

#include <QString>

namespace server {

class Database;

inline const QString kAdministrator = QStringLiteral("00000");

bool operatorHasRight(const Database &db, const QString &operatorId, int right);

// Throws Refusal with the client's own message when the operator lacks the right.
void requireRight(const Database &db, const QString &operatorId, int right);

} // namespace server
