#pragma once
// SQLite images that carry an account set's rows out of a PostgreSQL cluster into a backup
// file. An image is only a transport: a restore into a cluster reads its rows alone, and a
// restore on SQLite makes the set's file of it. So it is written without the indexes that
// serve lookups and orders (on the collated texts of a year of voucher lines, the larger
// part of its cost), and the restore on SQLite makes what its schema has and it lacks.

namespace server {

class Database;

// Readies the new, empty image for one copy of rows from `source`: no journal and no syncs
// (a copy that fails is thrown away, a finished one is read once into a backup file that is
// synced), no foreign keys looked up row by row (the cluster held the rows to its keys), and
// the schema of `source`'s version without the indexes of lookups (those made by
// CREATE INDEX and not UNIQUE; keys and UNIQUE indexes stay, so that the image still refuses
// what the set refuses). Throws DbError.
void makeImageSchemaOf(const Database &image, const Database &source);

// Makes the indexes that `reference` (a database of the image's schema version) holds and
// the image lacks: those an image left out, whatever version made it. Throws DbError.
void makeMissingIndexes(const Database &image, const Database &reference);

} // namespace server
