/*
 * Both functions reach the open connection through connectionOf: its engine answers the snapshot,
 * and its kept map holds the slots.
 */
#include "ReadSnapshot.h"

#include "DatabaseConnection.h"

namespace server {

std::optional<unsigned> readSnapshot(const Database &db)
{
    return connectionOf(db).engine->readSnapshot();
}

std::shared_ptr<void> &keptWithConnection(const Database &db, const void *key)
{
    return connectionOf(db).kept[key];
}

} // namespace server
