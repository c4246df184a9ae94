#pragma once
// The subject rules other code asks: whether a subject is in use (see README.md). A subject
// in use cannot be deleted or change its direction.

#include <QString>

namespace server {

class Database;

bool subjectInUse(const Database &db, const QString &selfId);

} // namespace server
