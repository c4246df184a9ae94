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

// A T kept with the connection under the key while what it reads stays the same, made anew
// (default-constructed) once a commit moved it; where the engine cannot tell, a new one
// that nobody keeps.
template <typename T>
std::shared_ptr<T> keptForSnapshot(const Database &db, const void *key)
{
    struct Kept {
        unsigned snapshot = 0;
        T value;
    };
    const std::optional<unsigned> snapshot = readSnapshot(db);
    if (!snapshot)
        return std::make_shared<T>();
    std::shared_ptr<void> &slot = keptWithConnection(db, key);
    auto kept = std::static_pointer_cast<Kept>(slot);
    if (!kept || kept->snapshot != *snapshot) {
        kept = std::make_shared<Kept>();
        kept->snapshot = *snapshot;
        slot = kept;
    }
    return std::shared_ptr<T>(kept, &kept->value);
}

} // namespace server
