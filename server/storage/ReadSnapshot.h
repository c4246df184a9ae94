#pragma once
// What a connection reads now, and what the code above keeps with a connection: work worth
// keeping while the data it was worked out from stays the same.

#include <memory>
#include <optional>

namespace server {

class Database;

// While the connection reads inside a transaction (or a statement of its own is still
// reading) and has written nothing it has not committed: what it reads, equal answers of one
// connection meaning the same rows; any commit to the file moves it. nullopt otherwise. In a
// transaction that has not read yet it starts reading.
std::optional<unsigned> readSnapshot(const Database &db);

// What the code above keeps with the open connection (it goes when the connection closes),
// under a key of its own: the address of an object of that code.
std::shared_ptr<void> &keptWithConnection(const Database &db, const void *key);

} // namespace server
